// The sample services (SampleServices.h) as plugin objects, made by the factory that
// the Linux CreateOleObject calls.
#include "SampleServices.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

std::string DefaultSysInfoFile() { return ExtractFilePath(RegistryFileName()) + "sysinfo.ini"; }

extern "C" __attribute__((visibility("default"))) IAutomationObject* CreateAutomationObject(
    const char* progId) {
  if (progId == nullptr || !SampleProgId(progId)) return nullptr;
  return new TSampleBackend(progId);
}
