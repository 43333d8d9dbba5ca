// Automation objects: late-bound objects made by their ProgID.
//
// On Windows they are COM objects (Automation_win.cpp): CreateOleObject goes through
// CLSIDFromProgID and CoCreateInstance (in-process and local servers) and Invoke through
// IDispatch; ComAutomation.h has the bridge for COM servers. The host program initialises
// COM (CoInitialize) in the thread before it creates any object.
//
// On Linux they are served by plugins named in the registry file. CreateOleObject(progId) reads the
// default value of HKEY_CLASSES_ROOT\<ProgID>\InprocServer32 in the registry file: the plugin to
// load (a path, or a bare name searched like any library). The plugin exports the C factory
//
//   extern "C" IAutomationObject* CreateAutomationObject(const char* progId);
//
// which returns a new object with a reference count of one (the caller's), or null.
// The object is released when the last TVariant holding it is cleared. Plugins are
// built with the same compiler and platform library as the module, since TVariant
// crosses the boundary by value.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Variant.h"

class IAutomationObject {
 public:
  virtual void AddRef() noexcept = 0;
  virtual void Release() noexcept = 0;
  // Late-bound call of a method by name (without regard to case, as automation does).
  // Raises EOleError (or any Exception) when the method fails or is unknown.
  virtual TVariant Invoke(const std::string& method, const std::vector<TVariant>& args) = 0;

 protected:
  virtual ~IAutomationObject() = default;
};

extern "C" {
using TCreateAutomationObject = IAutomationObject* (*)(const char* progId);
}

// The host's set-up of automation for the thread that creates objects, for the thread's
// life or the holder's: CoInitialize and CoUninitialize on Windows (which a library must
// leave to its host), nothing on Linux. A failure raises EOleSysError.
class TAutomationThread {
 public:
  TAutomationThread();
  ~TAutomationThread();
  TAutomationThread(const TAutomationThread&) = delete;
  TAutomationThread& operator=(const TAutomationThread&) = delete;
};

// Creates the object; an unknown identifier raises EOleSysError "Invalid class string".
// Linux: a plugin that cannot be loaded or lacks the factory raises EOleSysError naming
// it, a factory returning null raises EOleSysError; the plugin stays loaded for the
// process. Windows: any other failure of COM raises EOleSysError with the system's text
// and the ProgID; without CoInitialize in the thread it raises EOleSysError saying so.
TVariant CreateOleObject(const std::string& progId);

// Takes over the caller's reference of an object (a factory's result): the pointer
// Releases it when the last copy goes. Null gives null.
inline std::shared_ptr<IAutomationObject> AdoptAutomationObject(IAutomationObject* object) {
  if (!object) return nullptr;
  return std::shared_ptr<IAutomationObject>(object,
                                            [](IAutomationObject* held) { held->Release(); });
}

// Convenience base for plugin objects: a reference count that deletes at zero.
class TAutomationObject : public IAutomationObject {
 public:
  void AddRef() noexcept override { ++refCount_; }
  void Release() noexcept override {
    if (--refCount_ == 0) delete this;
  }

 private:
  long refCount_ = 1;
};
