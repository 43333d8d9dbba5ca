// The window presenter (Windows only): the form's picture in a real window on the
// desktop, drawn by the drawing back-end and redrawn as the bar presenter redraws its
// line. The job runs on the same thread as the window, so every update also handles
// the window's waiting messages; between updates the window does not answer.
#include <chrono>
#include <cstdint>

#include "platform/CodePage.h"
#include "vcl/Gauges.h"
#include "vcl/Presenter.h"
#include "vcl/Snapshot.h"
#include "vcl/StdCtrls.h"
#include "vcl/gdi/PictureWindow.h"

namespace {

using TClock = std::chrono::steady_clock;
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
// The clock is read once in this many changes that draw nothing, to pump the messages.
constexpr unsigned kChangesPerClockRead = 64;

std::wstring WindowCaption(const TCustomForm& form) {
  // Title bars are drawn in the system code page whatever the form's font.
  return AnsiToWide(form.Caption(), GetACP());
}

class TWindowPresenter : public TFormPresenter {
 public:
  TWindowPresenter(std::unique_ptr<TPictureWindow> window, TTextSink errors)
      : window_(std::move(window)), errors_(std::move(errors)) {}

  void FormShown(TCustomForm& form) override {
    if (!window_ && !closedByUser_) {
      std::string reason;
      window_ = TPictureWindow::Create(WindowCaption(form), form.Width(), form.Height(), reason);
      if (!window_) Fail("no window: " + reason);
    }
    Draw(form);
  }

  void ControlChanged(TCustomForm& form, TControl& control) override {
    if (!window_) return;
    if (gauge_ && &control == gauge_) {
      const int position = gauge_->Progress();
      if (position >= nextBoundary_ || position < lastPosition_) {
        lastPosition_ = position;
        nextBoundary_ = NextPercent(*gauge_);
        dirty_ = true;
      } else if (++quietChanges_ % kChangesPerClockRead != 0) {
        return;
      }
      if (TClock::now() - lastUpdate_ < kRedrawInterval) return;
      if (dirty_) {
        Draw(form);
      } else {
        Pump();
      }
      return;
    }
    // Any other control (the label's text, a control shown or hidden): drawn at once.
    Draw(form);
  }

  void FormClosed(TCustomForm&) override {
    window_.reset();
    closedByUser_ = false;
  }

 private:
  static int NextPercent(const TGauge& gauge) {
    const int64_t range = static_cast<int64_t>(gauge.MaxValue()) - gauge.MinValue();
    if (range <= 0) return INT32_MAX;
    const int64_t done = (static_cast<int64_t>(gauge.Progress()) - gauge.MinValue()) * 100 / range;
    if (done >= 100) return INT32_MAX;
    const int64_t next = gauge.MinValue() + ((done + 1) * range + 99) / 100;
    return static_cast<int>(std::min<int64_t>(next, INT32_MAX));
  }

  // The first gauge of the form, looked up again at every drawing: one may have gone.
  static TGauge* FindGauge(TWinControl& parent) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
      TControl* control = parent.Controls(i);
      if (auto* gauge = dynamic_cast<TGauge*>(control)) return gauge;
      if (auto* win = dynamic_cast<TWinControl*>(control))
        if (TGauge* inner = FindGauge(*win)) return inner;
    }
    return nullptr;
  }

  // The user closed the window: the job goes on without it until the form is hidden.
  bool StillOpen() {
    if (window_ && !window_->Open()) {
      window_.reset();
      closedByUser_ = true;
    }
    return window_ != nullptr;
  }

  void Draw(TCustomForm& form) {
    if (!StillOpen()) return;
    try {
      gauge_ = FindGauge(form);
      if (gauge_) {
        lastPosition_ = gauge_->Progress();
        nextBoundary_ = NextPercent(*gauge_);
      }
      PaintForm(form, picture_);
      window_->SetCaption(WindowCaption(form));
      window_->SetSize(form.Width(), form.Height());
      window_->Show(picture_.Buffer(), TPoint{form.FrameWidth(), form.FrameTop()});
      dirty_ = false;
    } catch (const std::exception& e) {
      // Without a picture the window has nothing to show: it goes, the job goes on.
      window_.reset();
      Fail(std::string("no picture of the window: ") + e.what());
      return;
    }
    Pump();
  }

  void Pump() {
    window_->PumpMessages();
    StillOpen();
    lastUpdate_ = TClock::now();
  }

  void Fail(const std::string& what) {
    if (reported_) return;
    reported_ = true;
    errors_("BALTROVE_PROGRESS=window: " + what + "; the run goes on without the window\n");
  }

  std::unique_ptr<TPictureWindow> window_;
  TTextSink errors_;
  TBitmap picture_;
  TGauge* gauge_ = nullptr;
  int lastPosition_ = 0;
  int nextBoundary_ = 0;
  unsigned quietChanges_ = 0;
  bool dirty_ = false;
  bool closedByUser_ = false;
  bool reported_ = false;
  TClock::time_point lastUpdate_{};
};

}  // namespace

std::unique_ptr<TFormPresenter> MakeWindowPresenter(TCustomForm& form, TTextSink errors,
                                                    std::string& reason) {
  std::unique_ptr<TPictureWindow> window =
      TPictureWindow::Create(WindowCaption(form), form.Width(), form.Height(), reason);
  if (!window) return nullptr;
  return std::make_unique<TWindowPresenter>(std::move(window), std::move(errors));
}
