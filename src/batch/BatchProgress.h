// The progress display of a run, as the framework and its jobs use it.
//
// The framework knows only this interface: the module's controller hands the job a
// constructor for its progress window (entry/ProgressWindow.h), and a job made without
// one shows nothing. So the framework, and a job's tests, need no window and no drawing.
//
//   StatusForm->ShowProgress("B", QueueID, rows, 0);  // captions for a batch run, shown
//   for (...) StatusForm->StepProgress();             // cheap: once per row
#pragma once

#include <memory>
#include <string>

class TComponent;

class TBatchProgress {
 public:
  virtual ~TBatchProgress() = default;
  // Sets the captions for the kind of job ("B" batch, "R" report, "T" audit, any other
  // named by itself) and the queue entry, the range minimum..maximum with the position at
  // its start, and shows the display.
  virtual void ShowProgress(const std::string& kind, const std::string& title, int maximum,
                            int minimum) = 0;
  // One step on; the position stays within the range.
  virtual void StepProgress() = 0;
  // Hides the display; freeing it closes it too.
  virtual void CloseProgress() = 0;
};

// Makes the progress display of a run, owned by the caller; the owner is the job's data
// module. May raise (a conversion library that a converted window needs).
using TBatchProgressClass = std::unique_ptr<TBatchProgress> (*)(TComponent* owner);

// A display that shows nothing: the framework's own when the job was given none.
std::unique_ptr<TBatchProgress> NoProgress();
