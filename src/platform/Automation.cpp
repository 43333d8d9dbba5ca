/*
 * Linux automation looks the ProgID up in the registry file, loads the plugin named by its
 * InprocServer32 default value, and calls the plugin's exported factory. The new object is wrapped
 * in a TVariant that releases it when the last holder goes. The plugin's module handle is not
 * freed. Each failure raises EOleSysError, and each text past the lookup names both the plugin and
 * the ProgID.
 */
#include "platform/Automation.h"

#include <fmt/format.h>

#include "platform/DynLib.h"
#include "platform/Registry.h"

namespace {

// The platform's own text; callers add which service it was.
[[noreturn]] void RaiseInvalidClass() { throw EOleSysError("Invalid class string"); }

// A backslash would reach a deeper key: "A\\B" would read A\\B\\InprocServer32. A missing key or a
// blank value gives the same error.
std::string PluginOf(const std::string& progId) {
  if (progId.empty() || progId.find('\\') != std::string::npos) RaiseInvalidClass();
  TRegistry registry;
  registry.RootKey = TRootKey::HKEY_CLASSES_ROOT;
  if (!registry.OpenKeyReadOnly(progId + "\\InprocServer32")) RaiseInvalidClass();
  std::string plugin = Trim(registry.ReadString(""));
  if (plugin.empty()) RaiseInvalidClass();
  return plugin;
}

}  // namespace

// Plugins need no set-up of the thread.
TAutomationThread::TAutomationThread() = default;
TAutomationThread::~TAutomationThread() = default;

TVariant CreateOleObject(const std::string& progId) {
  const std::string plugin = PluginOf(progId);
  // Searched from this module's folder too: the module that creates the object ships its plugins.
  const HMODULE module = LoadLibrary(plugin, reinterpret_cast<const void*>(&CreateOleObject));
  if (module == 0) {
    throw EOleSysError(fmt::format("Cannot load the automation server {} for {}: {}", plugin,
                                   progId, LastLibraryError()));
  }
  auto factory =
      reinterpret_cast<TCreateAutomationObject>(GetProcAddress(module, "CreateAutomationObject"));
  if (!factory) {
    throw EOleSysError(fmt::format("The automation server {} for {} has no CreateAutomationObject",
                                   plugin, progId));
  }
  IAutomationObject* object = nullptr;
  // Only std::exception is rewrapped with its text; other exceptions pass through unchanged.
  try {
    object = factory(progId.c_str());
  } catch (const std::exception& error) {
    throw EOleSysError(fmt::format("The automation server {} failed to create {}: {}", plugin,
                                   progId, error.what()));
  }
  if (!object)
    throw EOleSysError(fmt::format("The automation server {} did not create {}", plugin, progId));
  // Takes over the factory's single reference, so no AddRef is made here.
  return TVariant(AdoptAutomationObject(object));
}
