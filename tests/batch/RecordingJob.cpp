/*
 * Records which framework hooks run and in what order: most overrides call their TdmBatch
 * counterpart and then append their own name to Calls. When BALTROVE_HOOK_TRACE is set, the same
 * names also go to that file, which is how a run inside a separate batchhost process is observed.
 * InitBatch names the batch Recorder, and GetJobParams takes the mode from JobParams[1]. The
 * per-row hooks can be made to throw, on the second row seen or on the row whose N is 3.
 */
#include "RecordingJob.h"

#include <cstdlib>
#include <fstream>

#include "batch/TextUtils.h"

TdmRecordingJob::TdmRecordingJob(TComponent* owner) : TdmBatch(owner) {}

void TdmRecordingJob::Record(const std::string& call) {
  Calls.push_back(call);
  // A module run through batchhost leaves its trace in a file the test names.
  if (const char* trace = std::getenv("BALTROVE_HOOK_TRACE")) {
    // The file is opened in append mode on each call, so the names from every hook and every run
    // accumulate in one file.
    std::ofstream out(trace, std::ios::app);
    out << call << "\n";
  }
}

void TdmRecordingJob::InitBatch() {
  TdmBatch::InitBatch();
  Record("InitBatch");
  SetBatchID("Recorder");
}
void TdmRecordingJob::StartServices() {
  TdmBatch::StartServices();
  Record("StartServices");
}
bool TdmRecordingJob::CheckBatch() {
  const bool ok = TdmBatch::CheckBatch();
  Record(ok ? "CheckBatch" : "CheckBatch=false");
  return ok;
}
bool TdmRecordingJob::GetJobParams() {
  // The name is recorded only when the base parameters were read; otherwise false is returned with
  // no entry.
  if (!TdmBatch::GetJobParams()) return false;
  Record("GetJobParams");
  try {
    // If reading JobParams[1] throws, GetJobParams reports false instead of letting the exception
    // out.
    Mode = GetParamValue(JobParams, 1).AsString();
  } catch (...) {
    return false;
  }
  return true;
}
void TdmRecordingJob::StartCompanyValidator() {
  TdmBatch::StartCompanyValidator();
  Record("StartCompanyValidator");
}
void TdmRecordingJob::PrepareBatch() {
  TdmBatch::PrepareBatch();
  Record("PrepareBatch");
  // "single" switches off the per-row loop; any mode other than "single" or "loop" keeps the
  // framework's defaults.
  if (Mode == "single") RecordLoopMode = false;
  if (Mode == "loop") {
    SetQuerySQL(*qryMain, " SELECT * FROM $$LOOPROWS ORDER BY N");
    KeyFields = "K";
  }
}
void TdmRecordingJob::BeforeBatch() {
  TdmBatch::BeforeBatch();
  Record(StatusForm ? "BeforeBatch(window)" : "BeforeBatch");
}
void TdmRecordingJob::ProcessBatch() {
  TdmBatch::ProcessBatch();
  Record("ProcessBatch");
  WriteLog("processing <all> & done");
}
void TdmRecordingJob::AfterBatch() {
  TdmBatch::AfterBatch();
  Record("AfterBatch");
}
bool TdmRecordingJob::BeforeOneBatch() {
  TdmBatch::BeforeOneBatch();
  ++rowsSeen_;
  Record("BeforeOneBatch:" + qryMain->FieldByName("N").AsString());
  // rowsSeen_ is never reset, so with the flag set the second row this job ever sees throws, even
  // across runs.
  if (FailBeforeOneBatchOnSecond && rowsSeen_ == 2) throw Exception("second row refused");
  return true;
}
void TdmRecordingJob::OneBatch() {
  TdmBatch::OneBatch();
  Record("OneBatch");
}
void TdmRecordingJob::AfterOneBatch() {
  TdmBatch::AfterOneBatch();
  Record("AfterOneBatch");
}
void TdmRecordingJob::DoOneBatch() {
  TdmBatch::DoOneBatch();
  if (qryMain->FieldByName("N").AsString() == "3") throw Exception("row 3 fails");
}
