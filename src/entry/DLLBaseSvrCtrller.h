// The export of a batch module. The controller interface that hosts drive is
// TDLLBaseSvrController (batch/SvrController.h, where the framework, loading sibling
// modules, finds it too).
#pragma once

#include "batch/SvrController.h"

// The controller class the module hands out: a constructor function, set by the
// module's start-up; empty until then.
using TDLLSvrControllerClass = TDLLBaseSvrController* (*)();
extern TDLLSvrControllerClass DLLSvrControllerClass;

extern "C" {
// The module's only export. Raises Exception "ZVK DLL Internal Error :\rNot Assign
// \"DLLSvrControllerClass\" varible" when no controller class is registered.
TDLLBaseSvrController* GetSvrController();
}
