// The calling interface between a job host and a batch module.
//
// A module exports one C function, GetSvrController, which returns a new controller
// owned by the caller. The host drives it through five virtual operations, in this
// slot order (the first five entries of the object's virtual table; the destructor
// follows them):
//
//   1 Initialize()                  prepares nothing in batch modules; may be skipped
//   2 GetResultCode()     -> wide   "E;-1; ..." entries of the last run, "-1" before any
//   3 GetResultMessage()  -> wide   the last run's messages, "Com Does not Execute!" before any
//   4 Execute(params)               runs the job; params is a variant holding the array
//                                   [QueueID, CompanyID, UserID, JobParams, DatabaseName,
//                                   LogNameSuffix]; an exception of the start-up passes out
//   5 ReleaseBatch()                frees the job's data module (harmless when repeated)
//
// GetResultCode and GetResultMessage never raise. Deleting the controller releases the
// job. Hosts and modules must be built with the same C++ toolchain (std::wstring and
// TVariant cross the boundary by value). The framework is such a host too: it loads
// sibling modules (TdmBatch::LoadBatchServer). Example host:
//
//   TLibrary lib(LoadLibrary("ZENK07S.DLL"));
//   auto get = reinterpret_cast<TGetSvrController>(lib.Symbol("GetSvrController"));
//   std::unique_ptr<TDLLBaseSvrController> ctl(get());
//   ctl->Execute(TVariant::ArrayOf({"Q1", "C1", "U1", jobParams, "CO1", "01"}));
//   std::wcout << ctl->GetResultCode() << L"\n" << ctl->GetResultMessage() << L"\n";
//   ctl.reset();          // before the library goes
#pragma once

#include <string>

#include "platform/Variant.h"

class TDLLBaseSvrController {
 public:
  virtual void Initialize() = 0;
  virtual std::wstring GetResultCode() noexcept = 0;
  virtual std::wstring GetResultMessage() noexcept = 0;
  virtual void Execute(TVariant params) = 0;
  virtual void ReleaseBatch() noexcept = 0;
  virtual ~TDLLBaseSvrController() = default;
};

// The module's export, as a host finds it.
extern "C" {
using TGetSvrController = TDLLBaseSvrController* (*)();
}
