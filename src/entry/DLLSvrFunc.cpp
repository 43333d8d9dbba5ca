#include "entry/DLLBaseSvrCtrller.h"
#include "platform/SysUtils.h"

extern "C" __attribute__((visibility("default"))) TDLLBaseSvrController* GetSvrController() {
  if (DLLSvrControllerClass == nullptr)
    throw Exception("ZVK DLL Internal Error :\rNot Assign \"DLLSvrControllerClass\" varible");
  return DLLSvrControllerClass();
}
