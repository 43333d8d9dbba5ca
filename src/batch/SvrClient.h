// Drives a module's controller with the portable types, whichever form its calling
// interface has on this system (batch/SvrController.h): hosts, the framework loading a
// sibling module and the tests all go through it.
//
//   TSvrControllerClient controller(getSvrController());
//   controller.Execute(params);                  // raises Exception with the module's text
//   std::wstring code = controller.ResultCode();
#pragma once

#include <memory>
#include <string>

#include "batch/SvrController.h"
#include "platform/Variant.h"

class TSvrControllerClient {
 public:
  // Takes over the controller (may be null: then every call raises Exception).
  explicit TSvrControllerClient(TDLLBaseSvrController* controller) noexcept;
  ~TSvrControllerClient();
  TSvrControllerClient(TSvrControllerClient&&) noexcept;
  TSvrControllerClient& operator=(TSvrControllerClient&&) noexcept;

  // A new controller from a module's export; raises Exception with the module's text
  // when it hands out none.
  static TSvrControllerClient Create(TGetSvrController getSvrController);

  explicit operator bool() const noexcept { return controller_ != nullptr; }
  TDLLBaseSvrController* Get() const noexcept { return controller_.get(); }

  void Initialize();
  // Never raise, as the controller's own operations.
  std::wstring ResultCode() const noexcept;
  std::wstring ResultMessage() const noexcept;
  // Runs the job; the start-up's exception is raised here as Exception with its text.
  void Execute(const TVariant& params);
  void ReleaseBatch() noexcept;
  // Deletes the controller (before its module is freed).
  void Reset() noexcept;

 private:
  std::unique_ptr<TDLLBaseSvrController> controller_;
};
