// Dynamic libraries over dlopen, with the platform's names.
//
// A name ending in ".dll" (any case) loads the file with ".so" in its place
// ("ZENK07S.DLL" -> "ZENK07S.so"). A bare name (no folder) is searched in the folder
// of the running executable, then the folder of the calling module, then by the
// system's own search. A name with a folder is loaded from there only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

using HMODULE = uintptr_t;  // 0 when loading failed; real handles are above 32

// Marks a C function a library exports (its only exports: everything else is hidden).
#ifdef _WIN32
#define BALTROVE_EXPORT extern "C" __declspec(dllexport)
#else
#define BALTROVE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The file name the name maps to (".dll" -> ".so"), folder kept.
std::string MapLibraryName(const std::string& name);
// callerAddress: any address inside the calling module (for the search order); may
// be null. Returns 0 on failure; LastLibraryError() then says why.
HMODULE LoadLibrary(const std::string& name, const void* callerAddress = nullptr);
void* GetProcAddress(HMODULE module, const char* procName);
bool FreeLibrary(HMODULE module);
std::string LastLibraryError();
// Folder of the module that contains the address, with the trailing delimiter.
std::string ModuleFolderOf(const void* address);

// Owns a loaded library and frees it when it goes, however the owner is left (an
// exception on the way included). Move-only: one owner at a time.
//
//   TLibrary module(LoadLibrary("ZENK07S.DLL"));
//   if (!module) throw ...(LastLibraryError());
//   auto entry = reinterpret_cast<TEntry>(module.Symbol("GetSvrController"));
class TLibrary {
 public:
  TLibrary() noexcept = default;
  explicit TLibrary(HMODULE handle) noexcept : handle_(handle) {}
  ~TLibrary() { Reset(); }
  TLibrary(TLibrary&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
  TLibrary& operator=(TLibrary&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
  }
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;

  explicit operator bool() const noexcept { return handle_ != 0; }
  HMODULE Handle() const noexcept { return handle_; }
  // The exported symbol, or null.
  void* Symbol(const char* name) const { return handle_ ? GetProcAddress(handle_, name) : nullptr; }
  void Reset() noexcept {
    if (handle_) FreeLibrary(handle_);
    handle_ = 0;
  }

 private:
  HMODULE handle_ = 0;
};
