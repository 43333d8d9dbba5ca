// A job that records every hook the framework calls, for the run-sequence tests. Its
// JobParams[1] chooses the mode: "single" clears RecordLoopMode in PrepareBatch and
// selects nothing; "loop" selects the rows of table LOOPROWS (column K is the key).
#pragma once

#include <string>
#include <vector>

#include "batch/BaseBatchSD.h"

class TdmRecordingJob : public TdmBatch {
 public:
  explicit TdmRecordingJob(TComponent* owner);
  std::vector<std::string> Calls;
  std::string Mode;
  bool FailBeforeOneBatchOnSecond = false;

  void BeforeBatch() override;
  void AfterBatch() override;
  void PrepareBatch() override;
  bool BeforeOneBatch() override;
  void OneBatch() override;
  void AfterOneBatch() override;
  void DoOneBatch() override;
  void ProcessBatch() override;
  bool GetJobParams() override;
  void InitBatch() override;
  void StartServices() override;
  void StartCompanyValidator() override;
  bool CheckBatch() override;

 private:
  void Record(const std::string& call);
  int rowsSeen_ = 0;
};
