// The registry on Windows: the system's own, read-only. The process is 32-bit, so it
// sees the 32-bit view (HKEY_LOCAL_MACHINE\Software is Software\Wow6432Node on a 64-bit
// system); KEY_WOW64_32KEY asks for that view by name, so a 64-bit build of the same
// code would read the same keys.
#include <windows.h>

namespace {
// The root keys are macros in <winreg.h>, and the platform's TRootKey uses their names.
const HKEY LocalMachine = HKEY_LOCAL_MACHINE;
const HKEY CurrentUser = HKEY_CURRENT_USER;
const HKEY ClassesRoot = HKEY_CLASSES_ROOT;
const HKEY Users = HKEY_USERS;
}  // namespace
#undef HKEY_LOCAL_MACHINE
#undef HKEY_CURRENT_USER
#undef HKEY_CLASSES_ROOT
#undef HKEY_USERS

#include <fmt/format.h>

#include "platform/Registry.h"
#include "platform/Win32Calls.h"

namespace {

HKEY SystemRoot(TRootKey root) {
  switch (root) {
    case TRootKey::HKEY_LOCAL_MACHINE:
      return LocalMachine;
    case TRootKey::HKEY_CURRENT_USER:
      return CurrentUser;
    case TRootKey::HKEY_CLASSES_ROOT:
      return ClassesRoot;
    case TRootKey::HKEY_USERS:
      return Users;
  }
  return LocalMachine;
}

const char* TypeName(DWORD type) {
  switch (type) {
    case REG_SZ:
      return "text (REG_SZ)";
    case REG_EXPAND_SZ:
      return "text (REG_EXPAND_SZ)";
    case REG_MULTI_SZ:
      return "a list of texts (REG_MULTI_SZ)";
    case REG_DWORD:
      return "a number (REG_DWORD)";
    case REG_QWORD:
      return "a number (REG_QWORD)";
    case REG_BINARY:
      return "binary (REG_BINARY)";
    case REG_NONE:
      return "without a type (REG_NONE)";
    default:
      return "of an unknown type";
  }
}

// Names and texts are system texts, in the ANSI code page. (CodePage.h is not included
// here: its GetACP would meet the system's of <windows.h>.)
std::wstring Wide(const std::string& systemText) { return win32::SystemTextToWide(systemText); }
std::string SystemText(const std::wstring& wide) { return win32::WideToSystemText(wide); }

// The value's type and, for text, its characters without the terminating nulls; false
// when the key has no such value.
bool QueryValue(HKEY key, const std::string& name, DWORD& type, std::wstring& text) {
  const std::wstring wideName = Wide(name);
  DWORD size = 0;
  if (::RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return true;
  // The value may change between the calls: ask again until the buffer holds it.
  for (int attempt = 0; attempt < 8; ++attempt) {
    text.assign(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LSTATUS status = ::RegQueryValueExW(key, wideName.c_str(), nullptr, &type,
                                              reinterpret_cast<BYTE*>(text.data()), &got);
    if (status == ERROR_MORE_DATA) {
      size = got;
      continue;
    }
    if (status != ERROR_SUCCESS) return false;
    text.resize(got / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return true;
  }
  return false;
}

}  // namespace

std::string RegistryFileName() { return {}; }  // the system's registry is in no file of ours

std::shared_ptr<const TRegistryData> LoadRegistry() { return nullptr; }

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  CloseKey();
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(SystemRoot(RootKey), Wide(key).c_str(), 0, KEY_READ | KEY_WOW64_32KEY,
                      &opened) != ERROR_SUCCESS) {
    return false;
  }
  key_ =
      std::shared_ptr<void>(opened, [](void* handle) { ::RegCloseKey(static_cast<HKEY>(handle)); });
  keyPath_ = std::string(RootName(RootKey)) + "\\" + key;
  return true;
}

void TRegistry::CloseKey() noexcept {
  key_.reset();
  keyPath_.clear();
}

bool TRegistry::ValueExists(const std::string& name) const {
  if (!key_) return false;
  return ::RegQueryValueExW(static_cast<HKEY>(key_.get()), Wide(name).c_str(), nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS;
}

std::string TRegistry::ReadString(const std::string& name) const {
  if (!key_) return {};
  DWORD type = REG_NONE;
  std::wstring text;
  if (!QueryValue(static_cast<HKEY>(key_.get()), name, type, text)) return {};
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    throw ERegistryException(
        fmt::format("Invalid data type for '{0}': value \"{0}\" of key [{1}] is {2}, but it must "
                    "be text (REG_SZ)",
                    name, keyPath_, TypeName(type)));
  }
  return SystemText(text);
}
