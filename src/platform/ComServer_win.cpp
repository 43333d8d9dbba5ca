/*
 * Implements TComServer for Windows. GetClassObject matches the requested CLSID against each
 * class's text CLSID and hands out a new TClassFactory. That factory's CreateInstance wraps what
 * the class's Create returns in the IDispatch from DispatchOf. CanUnloadNow reads the two counters
 * kept here together with LiveDispatchObjects. RegisterServer and UnregisterServer write and
 * delete keys under HKEY_CLASSES_ROOT through SetText and DeleteKey. A factory refers to a class
 * inside the server's classes_, so that vector has to stay in place while any factory lives.
 */
#include <ole2.h>
#include <windows.h>

#include <atomic>
#include <utility>

#include "platform/ComAutomation.h"
#include "platform/ComServer.h"
#include "platform/Win32Calls.h"

namespace {

// Counts factories constructed and not yet destroyed. It is atomic because COM may call the DLL
// from several threads at once.
std::atomic<long> liveFactories{0};
// Net count of LockServer(TRUE) minus LockServer(FALSE) calls, summed over all factories.
std::atomic<long> serverLocks{0};

std::wstring Wide(const std::string& systemText) { return win32::SystemTextToWide(systemText); }

// COM interfaces have no virtual destructor: an object is destroyed by its own Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class TClassFactory final : public IClassFactory {
 public:
  // Changing the counter here and in the destructor lets CanUnloadNow keep the DLL loaded while
  // any factory lives.
  explicit TClassFactory(const TComClass& comClass) : class_(comClass) { ++liveFactories; }
  ~TClassFactory() { --liveFactories; }
  TClassFactory(const TClassFactory&) = delete;
  TClassFactory& operator=(const TClassFactory&) = delete;

  // Only IUnknown and IClassFactory are answered, and a successful answer adds the reference that
  // the caller will later release.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(::InterlockedIncrement(&refCount_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count comes from the decrement's result, because the member no longer exists once delete
    // has run.
    const LONG left = ::InterlockedDecrement(&refCount_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    IDispatch* dispatch = nullptr;
    // Exceptions from Create or DispatchOf become E_FAIL, since none may leave a COM method.
    try {
      dispatch = DispatchOf(class_.Create(), class_.Methods, class_.ProgId);
    } catch (...) {
      return E_FAIL;
    }
    if (!dispatch) return E_FAIL;
    // The caller's reference comes from this QueryInterface, and the following Release gives up
    // the reference held here.
    const HRESULT result = dispatch->QueryInterface(iid, object);
    dispatch->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      ++serverLocks;
    else
      --serverLocks;
    return S_OK;
  }

 private:
  // Starts at 1 for the creator, which GetClassObject releases right after QueryInterface. A
  // failed QueryInterface therefore deletes the factory.
  LONG refCount_ = 1;
  // Refers into the server's classes_, which must neither move nor be destroyed while the factory
  // lives.
  const TComClass& class_;
};
#pragma GCC diagnostic pop

// Writes a key's text value (the default value for an empty name).
LONG SetText(const std::wstring& key, const wchar_t* name, const std::wstring& text) {
  HKEY handle = nullptr;
  LONG result =
      ::RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &handle, nullptr);
  if (result != ERROR_SUCCESS) return result;
  // The size is in bytes and counts the terminating null: "Both" is 5 wide characters, so 10
  // bytes.
  result = ::RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(handle);
  return result;
}

// Deletes a key without subkeys; a key that is already gone is no failure.
LONG DeleteKey(const std::wstring& key) {
  // RegDeleteKeyW fails on a key that still has subkeys, which is why UnregisterServer deletes the
  // deepest keys first.
  const LONG result = ::RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
  return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

}  // namespace

TComServer::TComServer(std::vector<TComClass> classes, const void* moduleAddress)
    : classes_(std::move(classes)), moduleAddress_(moduleAddress) {}

long TComServer::GetClassObject(const GUID& clsid, const GUID& iid, void** object) noexcept {
  if (!object) return E_POINTER;
  *object = nullptr;
  try {
    for (const auto& comClass : classes_) {
      CLSID own{};
      const std::wstring text = Wide(comClass.Clsid);
      // Each class's text CLSID is parsed again on every call, and one that does not parse never
      // matches.
      if (FAILED(::CLSIDFromString(text.c_str(), &own)) || !IsEqualCLSID(own, clsid)) continue;
      IClassFactory* factory = new TClassFactory(comClass);
      const HRESULT result = factory->QueryInterface(iid, object);
      factory->Release();
      return result;
    }
  } catch (...) {
    // An exception from building the wide string or allocating the factory is reported as
    // E_OUTOFMEMORY.
    return E_OUTOFMEMORY;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

std::string TComServer::ModuleFolder() const {
  const std::wstring module = win32::ModuleFileNameOf(moduleAddress_);
  // When no delimiter appears, find_last_of gives npos and npos + 1 wraps to 0, so the folder is
  // empty. For example, C:\dir\x.dll gives C:\dir\.
  return win32::WideToSystemText(module.substr(0, module.find_last_of(L"\\/") + 1));
}

long TComServer::CanUnloadNow() const noexcept {
  return LiveDispatchObjects() == 0 && liveFactories == 0 && serverLocks == 0 ? S_OK : S_FALSE;
}

long TComServer::RegisterServer() noexcept {
  try {
    const std::wstring module = win32::ModuleFileNameOf(moduleAddress_);
    // An empty path is taken as a failure of ModuleFileNameOf and is reported through
    // GetLastError.
    if (module.empty()) return HRESULT_FROM_WIN32(::GetLastError());
    for (const auto& comClass : classes_) {
      const std::wstring progId = Wide(comClass.ProgId);
      const std::wstring clsid = Wide(comClass.Clsid);
      const std::wstring classKey = L"CLSID\\" + clsid;
      // The braced list runs all six writes left to right before any result is checked. Every
      // write is therefore attempted, and the first failure in list order is returned.
      for (LONG result :
           {SetText(progId, nullptr, progId), SetText(progId + L"\\CLSID", nullptr, clsid),
            SetText(classKey, nullptr, progId), SetText(classKey + L"\\ProgID", nullptr, progId),
            SetText(classKey + L"\\InprocServer32", nullptr, module),
            SetText(classKey + L"\\InprocServer32", L"ThreadingModel", L"Both")}) {
        if (result != ERROR_SUCCESS) return HRESULT_FROM_WIN32(static_cast<DWORD>(result));
      }
    }
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

long TComServer::UnregisterServer() noexcept {
  try {
    // Deletion goes on past failures and reports only the first one. Keys that are already gone
    // count as success, so unregistering twice succeeds.
    LONG failure = ERROR_SUCCESS;
    for (const auto& comClass : classes_) {
      const std::wstring progId = Wide(comClass.ProgId);
      const std::wstring classKey = L"CLSID\\" + Wide(comClass.Clsid);
      // Deepest first: a key is deleted only once what we wrote below it is gone.
      for (const std::wstring& key : {progId + L"\\CLSID", progId, classKey + L"\\ProgID",
                                      classKey + L"\\InprocServer32", classKey}) {
        const LONG result = DeleteKey(key);
        if (result != ERROR_SUCCESS && failure == ERROR_SUCCESS) failure = result;
      }
    }
    return failure == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(static_cast<DWORD>(failure));
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}
