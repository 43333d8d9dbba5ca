// Code pages on Windows: the system's own tables through MultiByteToWideChar and
// WideCharToMultiByte, and the system's ANSI code page. Wide strings are UTF-16 here.
#include <map>
#include <mutex>
#include <shared_mutex>

#include "platform/CodePage.h"
#include "platform/Win32Calls.h"

namespace {

// What a code page the system lacks still gives: ASCII kept, every other byte or
// character '?', as the iconv build does for a code page iconv lacks.
std::wstring AsciiOnlyWide(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (unsigned char c : text) wide += c < 0x80 ? static_cast<wchar_t>(c) : L'?';
  return wide;
}

std::string AsciiOnlyBytes(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (wchar_t c : text) bytes += c < 0x80 ? static_cast<char>(c) : '?';
  return bytes;
}

// The system marks a byte that is no character with U+FFFD; the platform layer's
// contract is '?', on every system.
void ReplacementToQuestionMark(std::wstring& wide) {
  for (wchar_t& c : wide) {
    if (c == L'\xFFFD') c = L'?';
  }
}

}  // namespace

unsigned GetACP() { return win32::AnsiCodePage(); }

std::wstring AnsiToWide(std::string_view text, unsigned codePage) {
  std::wstring wide;
  if (!win32::MultiByteToWide(text, codePage, wide)) return AsciiOnlyWide(text);
  // A U+FFFD written in UTF-8 input is a character, not a bad byte: such text keeps them.
  if (codePage != 65001 || text.find("\xEF\xBF\xBD") == std::string_view::npos)
    ReplacementToQuestionMark(wide);
  return wide;
}

std::string WideToAnsi(std::wstring_view text, unsigned codePage) {
  std::string bytes;
  if (!win32::WideToMultiByte(text, codePage, bytes)) return AsciiOnlyBytes(text);
  return bytes;
}

std::string ConvertCodePage(std::string_view text, unsigned fromCodePage, unsigned toCodePage) {
  if (text.empty()) return {};
  return WideToAnsi(AnsiToWide(text, fromCodePage), toCodePage);
}

unsigned TerminalCodePage() {
  // Without a console (output to a file or a pipe) the text goes out in the system's code page.
  const unsigned console = win32::ConsoleOutputCodePage();
  return console != 0 ? console : win32::AnsiCodePage();
}
