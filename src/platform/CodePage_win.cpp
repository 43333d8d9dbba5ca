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

std::string CodePageName(unsigned codePage) {
  switch (codePage) {
    case 936:
      return "CP936";
    case 950:
      return "BIG5";
    case 65001:
      return "UTF-8";
    case 1200:
      return "UTF-16LE";
    case 1201:
      return "UTF-16BE";
    case 20127:
      return "ASCII";
    case 20936:
      return "GB2312";
    case 54936:
      return "GB18030";
    case 28591:
      return "ISO-8859-1";
    default:
      break;
  }
  if (codePage >= 28592 && codePage <= 28605) return "ISO-8859-" + std::to_string(codePage - 28590);
  return "CP" + std::to_string(codePage);
}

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

const std::string& GB(const char* utf8) {
  static std::shared_mutex lock;
  static std::map<std::string, std::string, std::less<>> converted;
  const std::string_view key(utf8 ? utf8 : "");
  {
    std::shared_lock<std::shared_mutex> reading(lock);
    if (auto found = converted.find(key); found != converted.end()) return found->second;
  }
  std::string bytes = ConvertCodePage(key, 65001, 936);
  std::unique_lock<std::shared_mutex> writing(lock);
  return converted.try_emplace(std::string(key), std::move(bytes)).first->second;
}
