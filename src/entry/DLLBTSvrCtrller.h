// The batch controller: creates the module's job data module on the first Execute,
// with the module's progress window, and runs it.
#pragma once

#include <memory>

#include "entry/DLLBaseSvrCtrller.h"

class TComponent;
class TdmBatch;

// The job class the controller creates: a constructor function taking the owner,
// set by the module's start-up; empty until then.
using TdmBatchClass = TdmBatch* (*)(TComponent* owner);
extern TdmBatchClass dmBatchClass;

// The job class registration every module's start-up makes, for one job type.
template <class TJob>
TdmBatchClass JobClass() {
  return [](TComponent* owner) -> TdmBatch* { return new TJob(owner); };
}

class TDLLBTSvrCtrller : public TDLLBaseSvrController {
 public:
  void Initialize() override;
  std::wstring GetResultCode() noexcept override;
  std::wstring GetResultMessage() noexcept override;
  void Execute(TVariant params) override;
  void ReleaseBatch() noexcept override;
  ~TDLLBTSvrCtrller() override;

  // The job's data module, from the first Execute until ReleaseBatch.
  std::unique_ptr<TdmBatch> BatchModule;
};

// The unit's start-up: registers TDLLBTSvrCtrller as the controller class. Called by
// the module's start-up before it registers its job class.
void InitializeDLLBTSvrCtrller();
