/*
 * Thin wrappers over the Win32 calls the platform layer needs: code page queries and text
 * conversion, loading modules and finding their symbols, module file names, system error messages,
 * and a check for a visible desktop before showing a message box. Handles cross the interface as
 * plain integers and pointers, so callers never include the Windows header. Text conversion
 * measures first and converts second. Code pages that refuse a default character are handled
 * separately.
 */
#include <windows.h>

#include "platform/Win32Calls.h"

namespace win32 {

unsigned AnsiCodePage() noexcept { return ::GetACP(); }

unsigned ConsoleOutputCodePage() noexcept { return ::GetConsoleOutputCP(); }

namespace {

// Code pages that take no flags and no default character (UTF-7, UTF-8, ISO-2022 and the
// like): the calls refuse both there.
bool TakesNoFlags(unsigned codePage) noexcept {
  return codePage == CP_UTF7 || codePage == CP_UTF8 || codePage == 54936 || codePage == 42 ||
         (codePage >= 50220 && codePage <= 50229) || (codePage >= 57002 && codePage <= 57011);
}

}  // namespace

bool MultiByteToWide(std::string_view text, unsigned codePage, std::wstring& wide) {
  wide.clear();
  // The conversion calls report 0 for empty input, which would read as failure, so empty text only
  // checks that the code page is installed.
  if (text.empty()) return ::IsValidCodePage(codePage) != FALSE;
  const int size = static_cast<int>(text.size());
  // First call with no buffer measures the result in wide characters; the second fills the sized
  // string, and success requires both counts to agree.
  const int needed = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (needed <= 0) return false;
  wide.resize(static_cast<size_t>(needed));
  return ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), needed) == needed;
}

bool WideToMultiByte(std::wstring_view text, unsigned codePage, std::string& bytes) {
  bytes.clear();
  if (text.empty()) return ::IsValidCodePage(codePage) != FALSE;
  const int size = static_cast<int>(text.size());
  // Pages listed in TakesNoFlags must get a null default character or the call fails, so only the
  // other pages substitute '?'.
  const bool plain = TakesNoFlags(codePage);
  const char* defaultChar = plain ? nullptr : "?";
  const int needed =
      ::WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, defaultChar, nullptr);
  if (needed <= 0) return false;
  bytes.resize(static_cast<size_t>(needed));
  return ::WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), needed, defaultChar,
                               nullptr) == needed;
}

std::wstring SystemTextToWide(std::string_view text) {
  std::wstring wide;
  // The success flag is dropped: an unusable code page simply yields empty text.
  MultiByteToWide(text, AnsiCodePage(), wide);
  return wide;
}

std::string WideToSystemText(std::wstring_view text) {
  std::string bytes;
  WideToMultiByte(text, AnsiCodePage(), bytes);
  return bytes;
}

uintptr_t LoadModule(const std::wstring& path) noexcept {
  // The HMODULE is carried as an integer so the header stays free of Windows types; a failed load
  // gives 0.
  return reinterpret_cast<uintptr_t>(::LoadLibraryW(path.c_str()));
}

void* ModuleSymbol(uintptr_t module, const char* name) noexcept {
  // FARPROC to a data pointer: the platform hands symbols out untyped, as dlsym does.
  return reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(module), name));
}

bool ReleaseModule(uintptr_t module) noexcept {
  return ::FreeLibrary(reinterpret_cast<HMODULE>(module)) != FALSE;
}

std::wstring ModuleFileNameOf(const void* address) {
  HMODULE module = nullptr;
  // FROM_ADDRESS treats the pointer as an address inside a module; UNCHANGED_REFCOUNT means no
  // FreeLibrary is owed for the handle.
  if (!::GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(address), &module)) {
    return {};
  }
  // Paths may be longer than MAX_PATH; the buffer grows until the name fits.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(name.size());
    const DWORD length = ::GetModuleFileNameW(module, name.data(), size);
    if (length == 0) return {};
    // A result equal to the buffer size means the name was cut. The buffer then doubles: 260, 520,
    // up to 33280 characters, after which the name is given up as empty.
    if (length < size) {
      name.resize(length);
      return name;
    }
    if (name.size() >= 32768) return {};
    name.resize(name.size() * 2);
  }
}

std::wstring LastErrorText() {
  // Read before any other call can overwrite the thread's last error.
  const DWORD code = ::GetLastError();
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  // FormatMessageW allocated the buffer with LocalAlloc, so LocalFree releases it. When no message
  // exists, the text becomes "error N" with the code.
  std::wstring text = length ? std::wstring(buffer, length) : L"error " + std::to_wstring(code);
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  return text;
}

bool HasVisibleDesktop() noexcept {
  HWINSTA station = ::GetProcessWindowStation();
  USEROBJECTFLAGS flags{};
  // A station that cannot be queried counts as not visible.
  if (!station || !::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr))
    return false;
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

int MessageBoxOk(const std::wstring& text, const std::wstring& caption) noexcept {
  // No owner window; MB_SETFOREGROUND brings the box in front of other windows.
  return ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_SETFOREGROUND);
}

}  // namespace win32
