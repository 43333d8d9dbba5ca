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

// UTF-16 (1200 little-endian, 1201 big-endian) is no code page the system's converters
// take: its units are the wide string's own, byte-swapped for big-endian. A last odd
// byte is no character and becomes '?'.
constexpr unsigned Utf16Le = 1200;
constexpr unsigned Utf16Be = 1201;
bool IsUtf16(unsigned codePage) noexcept { return codePage == Utf16Le || codePage == Utf16Be; }

std::wstring Utf16BytesToWide(std::string_view text, bool bigEndian) {
  std::wstring wide;
  wide.reserve(text.size() / 2 + 1);
  for (size_t at = 0; at + 1 < text.size(); at += 2) {
    const auto first = static_cast<unsigned char>(text[at]);
    const auto second = static_cast<unsigned char>(text[at + 1]);
    wide += static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  if (text.size() % 2 != 0) wide += L'?';
  return wide;
}

std::string WideToUtf16Bytes(std::wstring_view text, bool bigEndian) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (wchar_t unit : text) {
    const auto high = static_cast<char>((unit >> 8) & 0xFF);
    const auto low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

}  // namespace

unsigned GetACP() { return win32::AnsiCodePage(); }

std::wstring AnsiToWide(std::string_view text, unsigned codePage) {
  if (IsUtf16(codePage)) return Utf16BytesToWide(text, codePage == Utf16Be);
  std::wstring wide;
  if (!win32::MultiByteToWide(text, codePage, wide)) return AsciiOnlyWide(text);
  // A U+FFFD written in UTF-8 input is a character, not a bad byte: such text keeps them.
  if (codePage != 65001 || text.find("\xEF\xBF\xBD") == std::string_view::npos)
    ReplacementToQuestionMark(wide);
  return wide;
}

std::string WideToAnsi(std::wstring_view text, unsigned codePage) {
  if (IsUtf16(codePage)) return WideToUtf16Bytes(text, codePage == Utf16Be);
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
