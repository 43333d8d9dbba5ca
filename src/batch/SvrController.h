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
// job. On this system hosts and modules must be built with the same C++ toolchain
// (std::wstring and TVariant cross the boundary by value); on Windows see below. The framework is
// such a host too: it loads sibling modules (TdmBatch::LoadBatchServer). Example host:
//
//   TLibrary lib(LoadLibrary("ZENK07S.DLL"));
//   auto get = reinterpret_cast<TGetSvrController>(lib.Symbol("GetSvrController"));
//   TSvrControllerClient ctl(get());          // batch/SvrClient.h, both systems
//   ctl.Execute(TVariant::ArrayOf({"Q1", "C1", "U1", jobParams, "CO1", "01"}));
//   std::wcout << ctl.ResultCode() << L"\n" << ctl.ResultMessage() << L"\n";
//   ctl.Reset();          // before the library goes
#pragma once

#include <string>

#include "platform/Variant.h"

#ifdef _WIN32
#include "platform/OleVariant.h"

// On Windows the five operations take and give the platform's automation types with the
// stdcall convention, so that a host of any compiler or language can drive a module:
//
//   1 Initialize()
//   2 GetResultCode()    -> BSTR     the host frees it with SysFreeString
//   3 GetResultMessage() -> BSTR     likewise
//   4 Execute(params)    -> HRESULT  params: a VARIANT holding a SAFEARRAY of VARIANT;
//                                    S_OK, or E_FAIL with the start-up's exception as the
//                                    thread's error information (GetErrorInfo)
//   5 ReleaseBatch()
//
// No C++ exception crosses the module's boundary: each module carries its own run-time
// library, whose exceptions another module cannot catch. TSvrControllerClient
// (batch/SvrClient.h) drives either form with the portable types.
class TDLLBaseSvrController {
 public:
  virtual void __stdcall Initialize() noexcept = 0;
  virtual TOleString __stdcall GetResultCode() noexcept = 0;
  virtual TOleString __stdcall GetResultMessage() noexcept = 0;
  virtual TOleResult __stdcall Execute(const tagVARIANT* params) noexcept = 0;
  virtual void __stdcall ReleaseBatch() noexcept = 0;
  virtual ~TDLLBaseSvrController() = default;
};
#else
class TDLLBaseSvrController {
 public:
  virtual void Initialize() = 0;
  virtual std::wstring GetResultCode() noexcept = 0;
  virtual std::wstring GetResultMessage() noexcept = 0;
  virtual void Execute(TVariant params) = 0;
  virtual void ReleaseBatch() noexcept = 0;
  virtual ~TDLLBaseSvrController() = default;
};
#endif

// The module's export, as a host finds it. On Windows it never raises: a module whose
// controller class is missing answers null and sets the thread's error information.
extern "C" {
using TGetSvrController = TDLLBaseSvrController* (*)();
}
