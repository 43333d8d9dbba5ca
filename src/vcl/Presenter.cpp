/*
 * Chooses how a progress form is shown, using BALTROVE_PROGRESS, whether stderr is a terminal and,
 * on Windows, whether a desktop is attended, and builds a presenter that receives FormShown,
 * ControlChanged and FormClosed. The bar presenter redraws one line in place, and the plain
 * presenter prints log lines at each tenth of the gauge. NextBoundary lets both skip gauge moves
 * with one integer comparison. When BALTROVE_PROGRESS_PNG is set, a snapshot presenter wraps the
 * chosen one and saves a picture when the form is hidden. Captions and labels are recoded to the
 * terminal's code page.
 */
#include "vcl/Presenter.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/CodePage.h"
#include "vcl/Gauges.h"
#include "vcl/Snapshot.h"
#include "vcl/StdCtrls.h"
#ifdef _WIN32
#include "platform/MessageBox.h"
#endif

namespace {

using TClock = std::chrono::steady_clock;
// This is the least time between two bar redraws caused by gauge moves; label changes redraw at
// once.
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
// The bar has this many cells between its brackets.
constexpr int kBarWidth = 24;

// The controls a progress line is made of: the first label and the first gauge.
struct TProgressParts {
  TCustomLabel* Label = nullptr;
  TGauge* Gauge = nullptr;
};

// The search goes depth first through child controls in order and keeps the first label and the
// first gauge it meets.
void FindParts(TWinControl& parent, TProgressParts& parts) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* control = parent.Controls(i);
    if (!parts.Label) parts.Label = dynamic_cast<TCustomLabel*>(control);
    if (!parts.Gauge) parts.Gauge = dynamic_cast<TGauge*>(control);
    if (auto* win = dynamic_cast<TWinControl*>(control)) FindParts(*win, parts);
  }
}

TProgressParts PartsOf(TCustomForm& form) {
  TProgressParts parts;
  FindParts(form, parts);
  return parts;
}

class TLinePresenter : public TFormPresenter {
 public:
  TLinePresenter(TTextSink sink, unsigned codePage) : sink_(std::move(sink)), codePage_(codePage) {}

 protected:
  std::string CaptionText(TCustomForm& form) const {
    return CaptionForTerminal(form.Caption(), codePage_);
  }
  std::string LabelText() const {
    // With no label found, the text is empty.
    return parts_.Label ? TextForTerminal(parts_.Label->Caption(), parts_.Label->Font(), codePage_)
                        : std::string();
  }
  void Write(std::string_view text) { sink_(text); }

  TProgressParts parts_;

 private:
  TTextSink sink_;
  unsigned codePage_;
};

// The first position at which the gauge shows the next step of `steps` (100 for
// percent, 10 for tenths), so that a presenter compares one integer per change.
int NextBoundary(const TGauge& gauge, int steps) {
  int64_t range = static_cast<int64_t>(gauge.MaxValue()) - gauge.MinValue();
  // An empty or inverted range returns INT32_MAX, which no position reaches.
  if (range <= 0) return INT32_MAX;
  // Example with MinValue 0, MaxValue 200, Progress 37 and 100 steps: done is 3700 / 200 = 18, and
  // next is (19 * 200 + 99) / 100 = 38. This is the first position that shows 19%. The 64-bit
  // arithmetic keeps range * steps from overflowing.
  int64_t done = (static_cast<int64_t>(gauge.Progress()) - gauge.MinValue()) * steps / range;
  // At or past the last step no boundary remains.
  if (done >= steps) return INT32_MAX;
  int64_t next = gauge.MinValue() + ((done + 1) * range + steps - 1) / steps;
  return static_cast<int>(std::min<int64_t>(next, INT32_MAX));
}

// One line, drawn again in place; the clock is read only when the percentage changes.
class TBarPresenter : public TLinePresenter {
 public:
  using TLinePresenter::TLinePresenter;

  void FormShown(TCustomForm& form) override {
    parts_ = PartsOf(form);
    Draw(form);
  }

  void ControlChanged(TCustomForm& form, TControl& control) override {
    if (&control == parts_.Gauge) {
      int position = parts_.Gauge->Progress();
      // A move that stays below the boundary and does not go backward changes nothing; a backward
      // move is always handled.
      if (position < nextBoundary_ && position >= lastPosition_) return;
      lastPosition_ = position;
      nextBoundary_ = NextBoundary(*parts_.Gauge, 100);
      // Tracking is updated before this check, so a skipped redraw still moves the boundary on.
      if (TClock::now() - lastDraw_ < kRedrawInterval) return;
    } else if (&control != parts_.Label) {
      return;
    }
    Draw(form);
  }

  void FormClosed(TCustomForm& form) override {
    // Only a form that drew a line gets a final line and the newline that ends it.
    if (!drawn_) return;
    Draw(form);
    Write("\n");
    drawn_ = false;
  }

 private:
  // The controls are found again on every drawing: one may have gone since the last.
  void Draw(TCustomForm& form) {
    parts_ = PartsOf(form);
    int percent = parts_.Gauge ? parts_.Gauge->PercentDone() : 0;
    std::string line = "\r" + CaptionText(form);
    std::string label = LabelText();
    if (!label.empty()) line += " | " + label;
    if (parts_.Gauge) {
      // Example: 37% fills 37 * 24 / 100 = 8 cells with "#", and the other 16 get ".".
      int filled = percent * kBarWidth / 100;
      line += fmt::format(" | {:3}% [{}{}]", percent, std::string(static_cast<size_t>(filled), '#'),
                          std::string(static_cast<size_t>(kBarWidth - filled), '.'));
      lastPosition_ = parts_.Gauge->Progress();
      nextBoundary_ = NextBoundary(*parts_.Gauge, 100);
    }
    // The ANSI erase-to-end-of-line sequence removes what a longer earlier line left behind the
    // "\r".
    line += "\x1b[K";
    Write(line);
    lastDraw_ = TClock::now();
    drawn_ = true;
  }

  int lastPosition_ = 0;
  int nextBoundary_ = 0;
  TClock::time_point lastDraw_{};
  bool drawn_ = false;
};

// Lines for logs: at the start, at every tenth of the range and at the end.
class TPlainPresenter : public TLinePresenter {
 public:
  using TLinePresenter::TLinePresenter;

  // Showing and repainting at once give one line, not two.
  void FormShown(TCustomForm& form) override {
    parts_ = PartsOf(form);
    // A line identical to the last one printed is not printed again.
    if (Line(form) != lastLine_) Print(form);
  }

  void ControlChanged(TCustomForm& form, TControl& control) override {
    if (&control != parts_.Gauge) return;
    int position = parts_.Gauge->Progress();
    if (position < nextBoundary_ && position >= lastPosition_) return;
    // Only forward moves that reach a boundary print. A backward move just resets the tracking.
    bool forward = position >= nextBoundary_;
    lastPosition_ = position;
    nextBoundary_ = NextBoundary(*parts_.Gauge, 10);
    if (forward) Print(form);
  }

  void FormClosed(TCustomForm& form) override {
    if (!shown_) return;
    parts_ = PartsOf(form);
    // The final line is printed only when the position differs from the last one printed;
    // lastPrinted_ starts at -1, so the first close always prints.
    if (Position() != lastPrinted_) Print(form);
    shown_ = false;
  }

 private:
  int Position() const { return parts_.Gauge ? parts_.Gauge->Progress() : 0; }

  std::string Line(TCustomForm& form) const {
    std::string line = CaptionText(form) + " | " + LabelText();
    if (parts_.Gauge)
      line += fmt::format(" | {}/{}", parts_.Gauge->Progress(), parts_.Gauge->MaxValue());
    return line + "\n";
  }

  void Print(TCustomForm& form) {
    parts_ = PartsOf(form);
    lastLine_ = Line(form);
    Write(lastLine_);
    lastPrinted_ = Position();
    lastPosition_ = Position();
    // Without a gauge the boundary is INT32_MAX, so no later change prints.
    nextBoundary_ = parts_.Gauge ? NextBoundary(*parts_.Gauge, 10) : INT32_MAX;
    shown_ = true;
  }

  std::string lastLine_;
  int lastPosition_ = 0;
  int nextBoundary_ = INT32_MAX;
  int lastPrinted_ = -1;
  bool shown_ = false;
};

// The picture when the form is hidden; not while it is destroyed, since its controls
// are going then (a form is hidden before it is freed when a picture is wanted).
class TSnapshotPresenter : public TFormPresenter {
 public:
  TSnapshotPresenter(std::unique_ptr<TFormPresenter> inner, std::string fileName, TTextSink errors)
      : inner_(std::move(inner)), fileName_(std::move(fileName)), errors_(std::move(errors)) {}

  void FormShown(TCustomForm& form) override {
    if (inner_) inner_->FormShown(form);
  }
  void ControlChanged(TCustomForm& form, TControl& control) override {
    if (inner_) inner_->ControlChanged(form, control);
  }
  void FormClosed(TCustomForm& form) override {
    if (inner_) inner_->FormClosed(form);
    // A destroying form gets no picture, and its inner presenter is still told about the close
    // first.
    if (form.Destroying()) return;
    try {
      SaveFormToPng(form, fileName_);
    } catch (const std::exception& e) {
      // A failed save is reported to the errors sink, and the close goes on.
      errors_(fmt::format("BALTROVE_PROGRESS_PNG: no picture of the window: {}\n", e.what()));
    }
  }

 private:
  std::unique_ptr<TFormPresenter> inner_;
  std::string fileName_;
  TTextSink errors_;
};

std::unique_ptr<TFormPresenter> TerminalPresenter(TProgressDisplay display) {
  switch (display) {
    case TProgressDisplay::Bar:
      return MakeBarPresenter(StandardErrorSink(), TerminalCodePage());
    case TProgressDisplay::Plain:
      return MakePlainPresenter(StandardErrorSink(), TerminalCodePage());
    default:
      // Auto, None and Window all yield no presenter here.
      return nullptr;
  }
}

// Auto's rule where there is no window to show.
TProgressDisplay TerminalDisplay() {
  // Auto draws a bar only when stderr is a terminal. Redirected stderr shows nothing unless plain
  // is chosen.
  return isatty(STDERR_FILENO) ? TProgressDisplay::Bar : TProgressDisplay::None;
}

#ifdef _WIN32
// A window, else the terminal: an explicit choice says why there is no window (once per
// process; a process without a desktop does not try again).
std::unique_ptr<TFormPresenter> WindowPresenter(TCustomForm& form, bool chosen) {
  // Once a window presenter fails, every later form in the process goes straight to the terminal.
  static bool noWindows = false;
  if (!noWindows) {
    std::string reason;
    if (auto presenter = MakeWindowPresenter(form, StandardErrorSink(), reason)) return presenter;
    noWindows = true;
    // The reason is printed only when window was chosen explicitly. It is converted from UTF-8
    // (65001) to the terminal's code page.
    if (chosen)
      std::fprintf(stderr,
                   "BALTROVE_PROGRESS: no window can be shown here: %s; showing progress as auto "
                   "does without a desktop (use bar, plain or none)\n",
                   ConvertCodePage(reason, 65001, TerminalCodePage()).c_str());
  }
  return TerminalPresenter(TerminalDisplay());
}
#endif

}  // namespace

bool ParseProgressDisplay(std::string_view text, TProgressDisplay& display) {
  if (SameText(text, "auto")) {
    display = TProgressDisplay::Auto;
  } else if (SameText(text, "bar")) {
    display = TProgressDisplay::Bar;
  } else if (SameText(text, "plain")) {
    display = TProgressDisplay::Plain;
  } else if (SameText(text, "none")) {
    display = TProgressDisplay::None;
#ifdef _WIN32
  } else if (SameText(text, "window")) {
    display = TProgressDisplay::Window;
#endif
  } else {
    // An unknown text leaves display untouched. "window" is known only on Windows.
    return false;
  }
  return true;
}

TProgressDisplay ProgressDisplayFromEnvironment() {
  const char* value = std::getenv("BALTROVE_PROGRESS");
  // An unset or empty variable means Auto.
  if (!value || !*value) return TProgressDisplay::Auto;
  TProgressDisplay display = TProgressDisplay::Auto;
  if (!ParseProgressDisplay(value, display)) {
    // An unknown value is reported once per process, and Auto is used each time.
    static bool reported = false;
    if (!reported) {
      reported = true;
      std::fprintf(stderr, "BALTROVE_PROGRESS: unknown value '%s' (%s); using auto\n", value,
#ifdef _WIN32
                   "auto, bar, plain, window or none"
#else
                   "auto, bar, plain or none"
#endif
      );
    }
  }
  return display;
}

TProgressDisplay ResolveProgressDisplay(TProgressDisplay display) {
  // An explicit choice is kept as it is; only Auto is resolved.
  if (display != TProgressDisplay::Auto) return display;
#ifdef _WIN32
  if (AttendedDesktop()) return TProgressDisplay::Window;
#endif
  return TerminalDisplay();
}

TTextSink StandardErrorSink() {
  return [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    // Flushing after each write makes a partial "\r" line appear at once.
    std::fflush(stderr);
  };
}

std::unique_ptr<TFormPresenter> MakeBarPresenter(TTextSink sink, unsigned terminalCodePage) {
  return std::make_unique<TBarPresenter>(std::move(sink), terminalCodePage);
}

std::unique_ptr<TFormPresenter> MakePlainPresenter(TTextSink sink, unsigned terminalCodePage) {
  return std::make_unique<TPlainPresenter>(std::move(sink), terminalCodePage);
}

std::unique_ptr<TFormPresenter> MakeSnapshotPresenter(std::unique_ptr<TFormPresenter> inner,
                                                      std::string fileName, TTextSink errors) {
  return std::make_unique<TSnapshotPresenter>(std::move(inner), std::move(fileName),
                                              std::move(errors));
}

std::unique_ptr<TFormPresenter> CreatePresenter([[maybe_unused]] TCustomForm& form) {
  const TProgressDisplay chosen = ProgressDisplayFromEnvironment();
  const TProgressDisplay display = ResolveProgressDisplay(chosen);
#ifdef _WIN32
  std::unique_ptr<TFormPresenter> presenter =
      display == TProgressDisplay::Window
          ? WindowPresenter(form, chosen == TProgressDisplay::Window)
          : TerminalPresenter(display);
#else
  std::unique_ptr<TFormPresenter> presenter = TerminalPresenter(display);
#endif
  const char* picture = std::getenv("BALTROVE_PROGRESS_PNG");
  if (picture == nullptr || *picture == '\0') return presenter;
  // The snapshot presenter wraps even a null presenter, since it checks inner_ before each call.
  return MakeSnapshotPresenter(std::move(presenter), picture, StandardErrorSink());
}

namespace {

std::string Recode(const std::string& text, unsigned source, unsigned target) {
  // When the code pages are equal, the text is returned without conversion.
  return source == target ? text : ConvertCodePage(text, source, target);
}

}  // namespace

std::string TextForTerminal(const std::string& text, const TFont& font, unsigned terminalCodePage) {
  // Label text is read in the code page of its font's charset.
  return Recode(text, CharsetCodePage(font.Charset()), terminalCodePage);
}

std::string CaptionForTerminal(const std::string& caption, unsigned terminalCodePage) {
  // Captions are read in the ANSI code page that GetACP returns.
  return Recode(caption, GetACP(), terminalCodePage);
}
