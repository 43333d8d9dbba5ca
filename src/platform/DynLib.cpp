/*
 * Loads, queries and unloads shared libraries through dlopen, dlsym and dlclose, and keeps the
 * text of the last failure for LastLibraryError. LoadLibrary first turns a name ending in ".dll"
 * into one ending in ".so". A name containing '/' is then opened as given. A bare name is tried in
 * the executable's folder, then in the folder of the module holding callerAddress, then through
 * dlopen's own search. A folder that holds the file ends the search even when loading that file
 * fails.
 */
#include "platform/DynLib.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>

#include "platform/Paths.h"
#include "platform/SysUtils.h"

namespace {

// Held per thread, so a failure in one thread never overwrites the text another thread is about to
// read; LoadLibrary clears it on entry.
thread_local std::string lastError;

bool HasFolder(const std::string& name) { return name.find('/') != std::string::npos; }

HMODULE Open(const std::string& fileName) {
  // Clears any stale error so that the dlerror after a failed dlopen reports this call's reason.
  dlerror();
  // RTLD_NOW resolves every symbol at load, so a library with unresolved dependencies fails here
  // rather than at its first call; RTLD_LOCAL keeps its symbols from serving later loads.
  void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    lastError = why ? why : fileName + ": cannot be loaded";
    return 0;
  }
  return reinterpret_cast<HMODULE>(handle);
}

// Loads the file from the folder when it is there; *found says whether it was, so that
// a present but broken library is reported instead of passed over.
HMODULE OpenIn(const std::string& folder, const std::string& fileName, bool& found) {
  found = !folder.empty() && FileExists(folder + fileName);
  return found ? Open(folder + fileName) : 0;
}

}  // namespace

std::string MapLibraryName(const std::string& name) {
  constexpr std::string_view windowsSuffix = ".dll";
  // Example: "lib.DLL" gives "lib.so"; "lib.so" and "a" (shorter than the suffix) come back
  // unchanged.
  if (name.size() >= windowsSuffix.size() &&
      SameText(std::string_view(name).substr(name.size() - windowsSuffix.size()), windowsSuffix)) {
    return name.substr(0, name.size() - windowsSuffix.size()) + ".so";
  }
  return name;
}

HMODULE LoadLibrary(const std::string& name, const void* callerAddress) {
  lastError.clear();
  if (name.empty()) {
    lastError = "no library name given";
    return 0;
  }
  const std::string fileName = MapLibraryName(name);
  if (HasFolder(fileName)) return Open(fileName);

  bool found = false;
  if (HMODULE module = OpenIn(ExecutableFolder(), fileName, found); found) return module;
  if (callerAddress) {
    if (HMODULE module = OpenIn(ModuleFolderOf(callerAddress), fileName, found); found)
      return module;
  }
  return Open(fileName);
}

void* GetProcAddress(HMODULE module, const char* procName) {
  if (module == 0 || procName == nullptr) {
    lastError = "no library or no procedure name given";
    return nullptr;
  }
  dlerror();
  void* address = dlsym(reinterpret_cast<void*>(module), procName);
  if (!address) {
    const char* why = dlerror();
    lastError = why ? why : std::string(procName) + ": not found";
  }
  return address;
}

bool FreeLibrary(HMODULE module) {
  if (module == 0) return false;
  if (dlclose(reinterpret_cast<void*>(module)) != 0) {
    const char* why = dlerror();
    lastError = why ? why : "the library could not be unloaded";
    return false;
  }
  return true;
}

std::string LastLibraryError() { return lastError; }

std::string ModuleFolderOf(const void* address) {
  if (!address) return {};
  Dl_info info{};
  struct link_map* map = nullptr;
  // RTLD_DL_LINKMAP also returns the loader's entry for the object containing the address, whose
  // l_name is the path that object was loaded by.
  if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) return {};
  // The main program's entry has no name; its file is the running executable.
  if (!map || !map->l_name || !*map->l_name) return ExecutableFolder();
  // realpath resolves a relative or linked l_name; when it fails, the folder is cut from l_name as
  // it stands.
  char* resolved = realpath(map->l_name, nullptr);
  if (!resolved) return ExtractFilePath(map->l_name, TPathStyle::Posix);
  std::string path(resolved);
  std::free(resolved);
  return ExtractFilePath(path, TPathStyle::Posix);
}
