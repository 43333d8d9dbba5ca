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
#ifdef _WIN32
  void __stdcall Initialize() noexcept override;
  TOleString __stdcall GetResultCode() noexcept override;
  TOleString __stdcall GetResultMessage() noexcept override;
  TOleResult __stdcall Execute(const tagVARIANT* params) noexcept override;
  void __stdcall ReleaseBatch() noexcept override;
#else
  void Initialize() override;
  std::wstring GetResultCode() noexcept override;
  std::wstring GetResultMessage() noexcept override;
  void Execute(TVariant params) override;
  void ReleaseBatch() noexcept override;
#endif
  ~TDLLBTSvrCtrller() override;

  // The operations in the portable types, whichever form the interface has.
  std::wstring ResultCode() const noexcept;
  std::wstring ResultMessage() const noexcept;
  void Run(const TVariant& params);
  void Release() noexcept;

  // The job's data module, from the first Execute until ReleaseBatch.
  std::unique_ptr<TdmBatch> BatchModule;
};

// The unit's start-up: registers TDLLBTSvrCtrller as the controller class. Called by
// the module's start-up before it registers its job class.
void InitializeDLLBTSvrCtrller();
