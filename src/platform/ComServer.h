// An in-process COM server made of automation objects (Windows build only): the class
// factories, the unloading rule and the registration a DLL's exported Dll* functions
// need. The DLL keeps one TComServer and forwards to it:
//
//   TComServer& Server() {
//     static TComServer server({{"My.Class1", "{...}", {"Name", "Ping"},
//                                [] { return std::make_shared<TMyObject>(); }}},
//                              reinterpret_cast<const void*>(&Server));
//     return server;
//   }
//   STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
//     return Server().GetClassObject(clsid, iid, object);
//   }
//
// The objects are the IDispatch of ComAutomation.h over what Create makes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Automation.h"

struct _GUID;

struct TComClass {
  std::string ProgId;
  std::string Clsid;  // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", fixed for the class
  std::vector<std::string> Methods;  // the names its objects answer
  std::function<std::shared_ptr<IAutomationObject>()> Create;
};

class TComServer {
 public:
  // moduleAddress: any address inside the server's DLL (its file is what registration names).
  TComServer(std::vector<TComClass> classes, const void* moduleAddress);

  // The HRESULTs of DllGetClassObject, DllCanUnloadNow, DllRegisterServer and
  // DllUnregisterServer. None raises.
  long GetClassObject(const _GUID& clsid, const _GUID& iid, void** object) noexcept;
  // S_OK when no object, class factory or lock of this DLL is left.
  long CanUnloadNow() const noexcept;
  // Writes HKEY_CLASSES_ROOT\<ProgID>\CLSID, HKEY_CLASSES_ROOT\CLSID\{...} with its
  // ProgID and InprocServer32 (the DLL's full path, ThreadingModel Both) for each class.
  long RegisterServer() noexcept;
  // Removes exactly those keys; keys others have added below them are left in place.
  long UnregisterServer() noexcept;

  // The folder of the server's DLL (system text, with the trailing delimiter): where it
  // keeps the files that ship beside it.
  std::string ModuleFolder() const;

 private:
  std::vector<TComClass> classes_;
  const void* moduleAddress_;
};
