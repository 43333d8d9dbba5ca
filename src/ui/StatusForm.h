// The progress window of a run: a caption naming the kind of job, a label naming the
// queue entry, and a gauge that advances by one per unit of work.
//
//   TfrmStatus status(dataModule);              // created hidden
//   status.ShowProgress("B", queueId, rows, 0);  // set up, convert, show, paint
//   for (...) status.StepProgress();             // cheap: once per row
//
// How the shown window reaches a person is the presenter's matter (vcl/Presenter.h,
// BALTROVE_PROGRESS).
#pragma once

#include <string>

#include "lang/ZVForm.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Gauges.h"
#include "vcl/StdCtrls.h"

class TfrmStatus : public TZVForm {
 public:
  // Created hidden, with its bevel, gauge and label; may raise what the code
  // converter raises (a missing conversion library when the form is to be converted).
  explicit TfrmStatus(TComponent* owner);
  ~TfrmStatus() override;
  const char* ClassName() const noexcept override { return "TfrmStatus"; }

  // Sets the captions for the kind ("B" batch, "R" report, "T" audit, any other
  // named by itself), the range minimum..maximum with the position at its start,
  // converts the texts, shows the window and paints it at once.
  void ShowProgress(const std::string& kind, const std::string& title, int maximum, int minimum);
  // One step on; the gauge keeps the position within its range.
  void StepProgress() { StatusBar->SetProgress(StatusBar->Progress() + 1); }

  // The controls, in the order of the form's fields.
  TGauge* StatusBar = nullptr;
  TLabel* Label1 = nullptr;
  TBevel* Bevel1 = nullptr;

 protected:
  void FormDestroy(TObject* sender);
};
