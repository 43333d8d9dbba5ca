// Dynamic libraries on Windows: LoadLibrary, GetProcAddress and FreeLibrary themselves.
// Names keep their ".dll"; a bare name is searched in the same order as on Linux (the
// executable's folder, the calling module's folder, then the system's search), so a
// module finds its plugins beside the program that loads it on both systems.
#include "platform/CodePage.h"
#include "platform/DynLib.h"
#include "platform/Paths.h"
#include "platform/Win32Calls.h"

namespace {

thread_local std::string lastError;

std::string SystemText(const std::wstring& wide) { return WideToAnsi(wide, GetACP()); }

bool HasFolder(const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; }

HMODULE Open(const std::string& fileName) {
  const HMODULE module = win32::LoadModule(AnsiToWide(fileName, GetACP()));
  if (module == 0) lastError = fileName + ": " + SystemText(win32::LastErrorText());
  return module;
}

// Loads the file from the folder when it is there; found says whether it was, so that
// a present but broken library is reported instead of passed over.
HMODULE OpenIn(const std::string& folder, const std::string& fileName, bool& found) {
  found = !folder.empty() && FileExists(folder + fileName);
  return found ? Open(folder + fileName) : 0;
}

}  // namespace

std::string MapLibraryName(const std::string& name) { return name; }

HMODULE LoadLibrary(const std::string& name, const void* callerAddress) {
  lastError.clear();
  if (name.empty()) {
    lastError = "no library name given";
    return 0;
  }
  if (HasFolder(name)) return Open(name);

  bool found = false;
  if (HMODULE module = OpenIn(ExecutableFolder(), name, found); found) return module;
  if (callerAddress) {
    if (HMODULE module = OpenIn(ModuleFolderOf(callerAddress), name, found); found) return module;
  }
  return Open(name);
}

void* GetProcAddress(HMODULE module, const char* procName) {
  if (module == 0 || procName == nullptr) {
    lastError = "no library or no procedure name given";
    return nullptr;
  }
  void* address = win32::ModuleSymbol(module, procName);
  if (!address) lastError = std::string(procName) + ": " + SystemText(win32::LastErrorText());
  return address;
}

bool FreeLibrary(HMODULE module) {
  if (module == 0) return false;
  if (!win32::ReleaseModule(module)) {
    lastError = "the library could not be unloaded: " + SystemText(win32::LastErrorText());
    return false;
  }
  return true;
}

std::string LastLibraryError() { return lastError; }

std::string ModuleFolderOf(const void* address) {
  if (!address) return {};
  const std::wstring fileName = win32::ModuleFileNameOf(address);
  if (fileName.empty()) return {};
  return ExtractFilePath(SystemText(fileName), TPathStyle::Windows);
}
