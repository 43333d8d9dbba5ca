// The sample services (SampleServices.h) as an in-process COM server, SampleBackends.dll:
// one class with a fixed CLSID per ProgID, registered by `regsvr32 SampleBackends.dll`.
// The exports are named, without decoration, in SampleBackends.def.
#include <ole2.h>
#include <olectl.h>
#include <windows.h>

#include "SampleServices.h"
#include "platform/ComServer.h"

namespace {

struct TSampleClass {
  const char* ProgId;
  const char* Clsid;
};

// Fixed for good: registrations and callers' configurations name them.
constexpr TSampleClass SampleClasses[] = {
    {"CounterS.Class1", "{A16138AF-9730-4AE7-B073-D0BD21D00DCC}"},
    {"TransManager.TxnManager", "{31478A51-6075-4E0B-8488-17E445E14018}"},
    {"ValidatorS.Class1", "{3F512127-0EB5-49C2-A4F1-9D852A68CC5B}"},
    {"CompanyAuditor.Sample", "{CDEB4DCD-7C7B-4C52-9A91-11156BA8C081}"},
};

TComServer& Server() {
  static TComServer server = [] {
    std::vector<TComClass> classes;
    for (const auto& sample : SampleClasses) {
      const std::string progId = sample.ProgId;
      classes.push_back({progId, sample.Clsid, SampleMethods(progId),
                         [progId] { return AdoptAutomationObject(new TSampleBackend(progId)); }});
    }
    return TComServer(std::move(classes), reinterpret_cast<const void*>(&Server));
  }();
  return server;
}

}  // namespace

std::string DefaultSysInfoFile() { return Server().ModuleFolder() + "sysinfo.ini"; }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object) {
  return Server().GetClassObject(clsid, iid, object);
}

STDAPI DllCanUnloadNow() { return Server().CanUnloadNow(); }

STDAPI DllRegisterServer() { return Server().RegisterServer(); }

STDAPI DllUnregisterServer() { return Server().UnregisterServer(); }
