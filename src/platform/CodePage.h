// Code pages and wide strings. System texts are bytes in the GB (936) or BIG5 (950)
// code page; conversions go through iconv with CP936/GBK and CP950/BIG5.
#pragma once

#include <string>
#include <string_view>

// The system ANSI code page: the registry's ...\Nls\CodePage value ACP; 936 when absent.
unsigned GetACP();

// Converts between code pages (936, 950, 65001 for UTF-8, 1252, ...). Characters the
// target lacks become '?'; invalid input bytes become '?' too. Never raises.
std::string ConvertCodePage(std::string_view text, unsigned fromCodePage, unsigned toCodePage);
std::wstring AnsiToWide(std::string_view text, unsigned codePage);
std::string WideToAnsi(std::wstring_view text, unsigned codePage);
// The iconv name of a code page ("CP936", "BIG5", "UTF-8").
std::string CodePageName(unsigned codePage);
// The code page of the terminal's locale (65001 for UTF-8 locales).
unsigned TerminalCodePage();

// A built-in text written in UTF-8 in the sources, as GB (936) bytes at run time.
// The conversion is made once per literal and cached.
const std::string& GB(const char* utf8);
// The same for u8"..." literals (char8_t in C++20).
inline const std::string& GB(const char8_t* utf8) {
  return GB(reinterpret_cast<const char*>(utf8));
}
