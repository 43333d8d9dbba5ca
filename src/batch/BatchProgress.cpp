/*
 * Supplies a progress display whose calls all do nothing, for a run that was given no window.
 */
#include "batch/BatchProgress.h"

namespace {

class TNoProgress : public TBatchProgress {
 public:
  void ShowProgress(const std::string&, const std::string&, int, int) override {}
  void StepProgress() override {}
  void CloseProgress() override {}
};

}  // namespace

std::unique_ptr<TBatchProgress> NoProgress() { return std::make_unique<TNoProgress>(); }
