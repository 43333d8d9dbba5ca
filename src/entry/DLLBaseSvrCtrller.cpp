/*
 * Defines the registered controller constructor, empty until a module's start-up sets it.
 */
#include "entry/DLLBaseSvrCtrller.h"

TDLLSvrControllerClass DLLSvrControllerClass = nullptr;
