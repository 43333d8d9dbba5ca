#include "entry/ProgressWindow.h"

#include "ui/StatusForm.h"

namespace {

class TProgressWindow : public TBatchProgress {
 public:
  // The job owns the window as a component too, as the form designer made it; the window
  // goes with this object, however the run ends.
  explicit TProgressWindow(TComponent* owner) : form_(new TfrmStatus(owner)) {}
  // Hidden first, so that a presenter that takes a picture sees the whole window.
  ~TProgressWindow() override {
    CloseProgress();
    delete form_;
  }
  TProgressWindow(const TProgressWindow&) = delete;
  TProgressWindow& operator=(const TProgressWindow&) = delete;

  void ShowProgress(const std::string& kind, const std::string& title, int maximum,
                    int minimum) override {
    form_->ShowProgress(kind, title, maximum, minimum);
  }
  void StepProgress() override { form_->StepProgress(); }
  void CloseProgress() noexcept override {
    try {
      form_->Hide();
    } catch (...) {
      // Hiding tells the presenters, which swallow their own failures; nothing is left to stop.
    }
  }

 private:
  TfrmStatus* form_;
};

}  // namespace

std::unique_ptr<TBatchProgress> ProgressWindow(TComponent* owner) {
  return std::make_unique<TProgressWindow>(owner);
}
