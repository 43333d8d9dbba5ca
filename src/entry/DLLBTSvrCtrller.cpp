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

void TDLLBTSvrCtrller::Initialize() {}

std::wstring TDLLBTSvrCtrller::GetResultCode() noexcept {
  return BatchModule ? ToWide(BatchModule->ResultCode) : L"-1";
}

std::wstring TDLLBTSvrCtrller::GetResultMessage() noexcept {
  return BatchModule ? ToWide(BatchModule->ResultMessage) : L"Com Does not Execute!";
}

void TDLLBTSvrCtrller::Execute(TVariant params) {
  if (BatchModule == nullptr) {
    if (dmBatchClass == nullptr)
      throw Exception("ZVK DLL Internal Error :\rNot Assign \"dmBatchClass\" varible");
    BatchModule.reset(dmBatchClass(nullptr));
    BatchModule->ProgressClass = ProgressWindow;
  }
  BatchModule->RunBatch(params);
}

void TDLLBTSvrCtrller::ReleaseBatch() noexcept {
  std::unique_ptr<TdmBatch> module = std::move(BatchModule);
  // A module already on its way out (released from its own destructor) is freed by
  // whoever is destroying it.
  if (module && module->Destroying()) static_cast<void>(module.release());
}

TDLLBTSvrCtrller::~TDLLBTSvrCtrller() { ReleaseBatch(); }

void InitializeDLLBTSvrCtrller() {
  DLLSvrControllerClass = []() -> TDLLBaseSvrController* { return new TDLLBTSvrCtrller(); };
}
