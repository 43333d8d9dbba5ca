// Automation objects on Windows: COM objects found by ProgID and called through
// IDispatch. COM itself is initialised by the host program, which owns the thread's
// apartment; a library that called CoInitialize could change the host's threading model.
#include <fmt/format.h>
#include <ole2.h>
#include <windows.h>

#include "platform/Automation.h"
#include "platform/ComAutomation.h"
#include "platform/Win32Calls.h"

namespace {

[[noreturn]] void RaiseNotInitialised(const std::string& progId) {
  throw EOleSysError(fmt::format(
      "Cannot create {}: COM is not initialised in this thread; the host program must call "
      "CoInitialize (or CoInitializeEx) before it creates automation objects",
      progId));
}

// Releases a COM interface however its scope is left.
struct TReleaser {
  void operator()(IUnknown* unknown) const noexcept { unknown->Release(); }
};

}  // namespace

TAutomationThread::TAutomationThread() {
  const HRESULT result = ::CoInitialize(nullptr);
  if (FAILED(result))
    throw EOleSysError("Cannot initialise COM for this thread: " + OleErrorText(result));
}

TAutomationThread::~TAutomationThread() { ::CoUninitialize(); }

TVariant CreateOleObject(const std::string& progId) {
  const std::wstring wideProgId = win32::SystemTextToWide(progId);
  CLSID clsid{};
  // A backslash would make the identifier a path into the registry.
  HRESULT result = progId.empty() || progId.find('\\') != std::string::npos
                       ? CO_E_CLASSSTRING
                       : ::CLSIDFromProgID(wideProgId.c_str(), &clsid);
  if (result == CO_E_CLASSSTRING || result == REGDB_E_CLASSNOTREG || result == REGDB_E_READREGDB)
    throw EOleSysError("Invalid class string");
  if (result == CO_E_NOTINITIALIZED) RaiseNotInitialised(progId);
  if (FAILED(result))
    throw EOleSysError(fmt::format("Cannot look up {}: {}", progId, OleErrorText(result)));

  IDispatch* created = nullptr;
  result = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                              IID_IDispatch, reinterpret_cast<void**>(&created));
  if (result == CO_E_NOTINITIALIZED) RaiseNotInitialised(progId);
  if (FAILED(result))
    throw EOleSysError(fmt::format("Cannot create {}: {}", progId, OleErrorText(result)));
  if (!created)
    throw EOleSysError(fmt::format("Cannot create {}: the server gave no object", progId));
  const std::unique_ptr<IDispatch, TReleaser> dispatch(created);
  return TVariant(AutomationObjectOf(dispatch.get(), progId));
}
