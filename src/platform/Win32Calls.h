// The few Windows calls whose names the platform layer itself uses for its portable
// interface (GetACP, LoadLibrary, GetProcAddress, FreeLibrary, HMODULE, MessageBox), in
// plain C++ types. Only the Windows build has them. Their implementation is the one
// file that includes <windows.h> next to none of the platform's own headers, so the
// two sets of names never meet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace win32 {

// GetACP: the system ANSI code page.
unsigned AnsiCodePage() noexcept;
// GetConsoleOutputCP; 0 when the process has no console.
unsigned ConsoleOutputCodePage() noexcept;
// MultiByteToWideChar / WideCharToMultiByte over the whole text. Bytes that are not a
// character and characters the code page lacks become '?'. Returns false when the
// code page is not installed (the result is then empty).
bool MultiByteToWide(std::string_view text, unsigned codePage, std::wstring& wide);
bool WideToMultiByte(std::wstring_view text, unsigned codePage, std::string& bytes);
// The same in the system's ANSI code page, the code page of the platform's own texts
// (names, messages, values); what it lacks becomes '?'.
std::wstring SystemTextToWide(std::string_view text);
std::string WideToSystemText(std::wstring_view text);

// LoadLibraryW of a path in wide characters; 0 on failure (LastErrorText says why).
uintptr_t LoadModule(const std::wstring& path) noexcept;
void* ModuleSymbol(uintptr_t module, const char* name) noexcept;
bool ReleaseModule(uintptr_t module) noexcept;
// The full file name of the module that contains the address; empty when none does.
std::wstring ModuleFileNameOf(const void* address);
// The message of GetLastError() as the system words it, without the trailing line break.
std::wstring LastErrorText();

// True when the process runs on a desktop a person can see (an interactive, visible
// window station), so that a window could be answered.
bool HasVisibleDesktop() noexcept;
// MessageBoxW with an OK button; returns its result.
int MessageBoxOk(const std::wstring& text, const std::wstring& caption) noexcept;

}  // namespace win32
