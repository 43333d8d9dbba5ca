#include "platform/CodePage.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "platform/Registry.h"

namespace {

constexpr unsigned DefaultCodePage = 936;
const char* const Utf32Native =
    std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

struct TIconvCloser {
  void operator()(void* handle) const noexcept { iconv_close(static_cast<iconv_t>(handle)); }
};
using TIconv = std::unique_ptr<void, TIconvCloser>;

// Converters are opened once per thread and direction: an iconv state may not be shared.
iconv_t Converter(const std::string& to, const std::string& from) {
  thread_local std::map<std::string, TIconv> open;
  const std::string key = to + '\n' + from;
  auto found = open.find(key);
  if (found == open.end()) {
    iconv_t handle = iconv_open(to.c_str(), from.c_str());
    if (handle == reinterpret_cast<iconv_t>(-1)) return handle;
    found = open.emplace(key, TIconv(handle)).first;
  }
  iconv(static_cast<iconv_t>(found->second.get()), nullptr, nullptr, nullptr,
        nullptr);  // fresh shift state
  return static_cast<iconv_t>(found->second.get());
}

// Text in the code page to code points; bytes that are not a character give '?'.
std::u32string Decode(std::string_view text, unsigned codePage) {
  std::u32string result;
  iconv_t cd = Converter(Utf32Native, CodePageName(codePage));
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (unsigned char c : text) result += c < 0x80 ? char32_t{c} : U'?';
    return result;
  }
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char32_t buffer[256];
  while (inLeft > 0) {
    char* out = reinterpret_cast<char*>(buffer);
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    result.append(buffer,
                  static_cast<size_t>(out - reinterpret_cast<char*>(buffer)) / sizeof(char32_t));
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    result += U'?';  // an invalid or cut-off sequence: one byte is replaced, then go on
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return result;
}

// Code points to the code page; characters it lacks give '?'.
std::string Encode(std::u32string_view text, unsigned codePage) {
  std::string result;
  iconv_t cd = Converter(CodePageName(codePage), Utf32Native);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (char32_t c : text) result += c < 0x80 ? static_cast<char>(c) : '?';
    return result;
  }
  char* in = reinterpret_cast<char*>(const_cast<char32_t*>(text.data()));
  size_t inLeft = text.size() * sizeof(char32_t);
  char buffer[1024];
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    result.append(buffer, static_cast<size_t>(out - buffer));
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    result += '?';
    in += sizeof(char32_t);
    inLeft -= std::min(inLeft, sizeof(char32_t));
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Stateful targets end in their initial shift state.
  char* out = buffer;
  size_t outLeft = sizeof buffer;
  if (iconv(cd, nullptr, nullptr, &out, &outLeft) != static_cast<size_t>(-1)) {
    result.append(buffer, static_cast<size_t>(out - buffer));
  }
  return result;
}

unsigned CodePageOfCharset(std::string charset) {
  for (char& c : charset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string compact;
  for (char c : charset) {
    if (c != '-' && c != '_') compact += c;
  }
  if (compact == "UTF8") return 65001;
  if (compact == "GBK" || compact == "GB2312" || compact == "GB18030" || compact == "CP936" ||
      compact == "EUCCN") {
    return 936;
  }
  if (compact.starts_with("BIG5") || compact == "CP950") return 950;
  return 0;
}

// The charset part of a locale name ("zh_TW.Big5@x" -> "Big5").
std::string CharsetOfLocaleName(const std::string& name) {
  auto dot = name.find('.');
  if (dot == std::string::npos) return {};
  auto at = name.find('@', dot);
  return name.substr(dot + 1, at == std::string::npos ? std::string::npos : at - dot - 1);
}

}  // namespace

namespace {

// The ACP value as Windows keeps it (text), or as a dword: number; 0 when unusable.
unsigned CodePageOfValue(const TRegistryValue& value) {
  if (value.Kind == TRegistryValue::TKind::DWord) return value.Number;
  int number = 0;
  if (value.Kind == TRegistryValue::TKind::String && TryStrToInt(Trim(value.Text), number) &&
      number > 0) {
    return static_cast<unsigned>(number);
  }
  return 0;
}

}  // namespace

unsigned GetACP() {
  try {
    auto registry = LoadRegistry();
    if (!registry) return DefaultCodePage;
    const auto* values =
        registry->FindKey("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Nls\\CodePage");
    if (!values) return DefaultCodePage;
    auto found = values->find("ACP");
    if (found == values->end()) return DefaultCodePage;
    if (unsigned codePage = CodePageOfValue(found->second); codePage != 0) return codePage;
  } catch (const ERegistryException&) {
    // A registry that cannot be read is reported where keys are read; here the default stands.
  }
  return DefaultCodePage;
}

std::string ConvertCodePage(std::string_view text, unsigned fromCodePage, unsigned toCodePage) {
  if (text.empty()) return {};
  return Encode(Decode(text, fromCodePage), toCodePage);
}

std::wstring AnsiToWide(std::string_view text, unsigned codePage) {
  std::u32string points = Decode(text, codePage);
  return std::wstring(points.begin(), points.end());
}

std::string WideToAnsi(std::wstring_view text, unsigned codePage) {
  std::u32string points;
  points.reserve(text.size());
  for (wchar_t c : text) points += static_cast<char32_t>(c);
  return Encode(points, codePage);
}

unsigned TerminalCodePage() {
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    unsigned codePage = CodePageOfCharset(nl_langinfo_l(CODESET, locale));
    freelocale(locale);
    if (codePage != 0) return codePage;
  }
  // The locale may name a charset whose locale data is not installed.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      unsigned codePage = CodePageOfCharset(CharsetOfLocaleName(value));
      return codePage != 0 ? codePage : 65001;
    }
  }
  return 65001;
}
