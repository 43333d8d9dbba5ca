/*
 * Owns a module's controller through a std::unique_ptr and offers one portable set of calls over
 * both of its calling forms. On Windows, automation strings become std::wstring, and a failed
 * result with thread error information becomes an Exception; elsewhere the calls pass straight
 * through. Without a controller, Initialize and Execute raise, the result getters answer defaults
 * and ReleaseBatch does nothing.
 */
#include "batch/SvrClient.h"

#include "platform/SysUtils.h"

namespace {

// Lets Initialize and Execute raise Exception instead of dereferencing a null controller.
TDLLBaseSvrController& Controller(const std::unique_ptr<TDLLBaseSvrController>& controller) {
  if (!controller) throw Exception("The batch module handed out no controller");
  return *controller;
}

}  // namespace

TSvrControllerClient::TSvrControllerClient(TDLLBaseSvrController* controller) noexcept
    : controller_(controller) {}
TSvrControllerClient::~TSvrControllerClient() = default;
TSvrControllerClient::TSvrControllerClient(TSvrControllerClient&&) noexcept = default;
TSvrControllerClient& TSvrControllerClient::operator=(TSvrControllerClient&&) noexcept = default;

TSvrControllerClient TSvrControllerClient::Create(TGetSvrController getSvrController) {
  TSvrControllerClient client(getSvrController());
  // A module that cannot build its controller leaves its reason as the thread's error information;
  // that text wins over the generic message.
  if (client) return client;
#ifdef _WIN32
  std::string text = TakeOleErrorText();
  if (!text.empty()) throw Exception(text);
#endif
  throw Exception("The batch module handed out no controller");
}

void TSvrControllerClient::Initialize() { Controller(controller_).Initialize(); }

void TSvrControllerClient::ReleaseBatch() noexcept {
  if (controller_) controller_->ReleaseBatch();
}

// Deletes through the virtual destructor, whose code belongs to the module, so this must come
// before the library is freed.
void TSvrControllerClient::Reset() noexcept { controller_.reset(); }

#ifdef _WIN32

std::wstring TSvrControllerClient::ResultCode() const noexcept {
  // "-1" without a controller, matching what a controller answers before any run.
  return controller_ ? TakeOleString(controller_->GetResultCode()) : L"-1";
}

std::wstring TSvrControllerClient::ResultMessage() const noexcept {
  return controller_ ? TakeOleString(controller_->GetResultMessage()) : L"";
}

void TSvrControllerClient::Execute(const TVariant& params) {
  TDLLBaseSvrController& controller = Controller(controller_);
  const TOleVariant ole(params);
  if (OleSucceeded(controller.Execute(ole.Get()))) return;
  std::string text = TakeOleErrorText();
  if (text.empty()) text = "The batch module failed without saying why";
  throw Exception(text);
}

#else

std::wstring TSvrControllerClient::ResultCode() const noexcept {
  return controller_ ? controller_->GetResultCode() : L"-1";
}

std::wstring TSvrControllerClient::ResultMessage() const noexcept {
  return controller_ ? controller_->GetResultMessage() : L"";
}

void TSvrControllerClient::Execute(const TVariant& params) {
  Controller(controller_).Execute(params);
}

#endif
