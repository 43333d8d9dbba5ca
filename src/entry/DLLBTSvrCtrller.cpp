#include "entry/DLLBTSvrCtrller.h"

#include "batch/BaseBatchSD.h"
#include "entry/ProgressWindow.h"
#include "platform/CodePage.h"

TdmBatchClass dmBatchClass = nullptr;

namespace {

std::wstring ToWide(const std::string& text) noexcept {
  try {
    return AnsiToWide(text, GetACP());
  } catch (...) {
    // The result must reach the host even when the code page cannot be read.
    std::wstring plain;
    for (unsigned char c : text) plain.push_back(c < 0x80 ? c : L'?');
    return plain;
  }
}

}  // namespace

std::wstring TDLLBTSvrCtrller::ResultCode() const noexcept {
  return BatchModule ? ToWide(BatchModule->ResultCode) : L"-1";
}

std::wstring TDLLBTSvrCtrller::ResultMessage() const noexcept {
  return BatchModule ? ToWide(BatchModule->ResultMessage) : L"Com Does not Execute!";
}

void TDLLBTSvrCtrller::Run(const TVariant& params) {
  if (BatchModule == nullptr) {
    if (dmBatchClass == nullptr)
      throw Exception("ZVK DLL Internal Error :\rNot Assign \"dmBatchClass\" varible");
    BatchModule.reset(dmBatchClass(nullptr));
    BatchModule->ProgressClass = ProgressWindow;
  }
  BatchModule->RunBatch(params);
}

void TDLLBTSvrCtrller::Release() noexcept {
  std::unique_ptr<TdmBatch> module = std::move(BatchModule);
  // A module already on its way out (released from its own destructor) is freed by
  // whoever is destroying it.
  if (module && module->Destroying()) static_cast<void>(module.release());
}

#ifdef _WIN32

void __stdcall TDLLBTSvrCtrller::Initialize() noexcept {}

TOleString __stdcall TDLLBTSvrCtrller::GetResultCode() noexcept {
  return NewOleString(ResultCode());
}

TOleString __stdcall TDLLBTSvrCtrller::GetResultMessage() noexcept {
  return NewOleString(ResultMessage());
}

// The start-up's exception goes to the host as the thread's error information: no
// exception may leave the module.
TOleResult __stdcall TDLLBTSvrCtrller::Execute(const tagVARIANT* params) noexcept {
  try {
    Run(params ? FromOleVariant(*params) : TVariant());
    return OleOk;
  } catch (const std::exception& e) {
    SetOleErrorText(e.what());
  } catch (...) {
    SetOleErrorText("The batch module failed with an unknown exception");
  }
  return OleFailed;
}

void __stdcall TDLLBTSvrCtrller::ReleaseBatch() noexcept { Release(); }

#else

void TDLLBTSvrCtrller::Initialize() {}

std::wstring TDLLBTSvrCtrller::GetResultCode() noexcept { return ResultCode(); }

std::wstring TDLLBTSvrCtrller::GetResultMessage() noexcept { return ResultMessage(); }

void TDLLBTSvrCtrller::Execute(TVariant params) { Run(params); }

void TDLLBTSvrCtrller::ReleaseBatch() noexcept { Release(); }

#endif

TDLLBTSvrCtrller::~TDLLBTSvrCtrller() { Release(); }

void InitializeDLLBTSvrCtrller() {
  DLLSvrControllerClass = []() -> TDLLBaseSvrController* { return new TDLLBTSvrCtrller(); };
}
