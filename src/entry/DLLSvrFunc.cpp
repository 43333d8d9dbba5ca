#include "entry/DLLBaseSvrCtrller.h"
#include "platform/DynLib.h"
#include "platform/SysUtils.h"

namespace {

constexpr const char* NoControllerClass =
    "ZVK DLL Internal Error :\rNot Assign \"DLLSvrControllerClass\" varible";

}  // namespace

#ifdef _WIN32

// No exception may leave the module: a host learns of the missing class from the
// thread's error information.
BALTROVE_EXPORT TDLLBaseSvrController* GetSvrController() {
  try {
    if (DLLSvrControllerClass == nullptr) throw Exception(NoControllerClass);
    return DLLSvrControllerClass();
  } catch (const std::exception& e) {
    SetOleErrorText(e.what());
  } catch (...) {
    SetOleErrorText("The batch module failed to make its controller");
  }
  return nullptr;
}

#else

BALTROVE_EXPORT TDLLBaseSvrController* GetSvrController() {
  if (DLLSvrControllerClass == nullptr) throw Exception(NoControllerClass);
  return DLLSvrControllerClass();
}

#endif
