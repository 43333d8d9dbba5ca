#include "platform/SysUtils.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>

namespace {

bool IsTrimmed(char c) noexcept { return static_cast<unsigned char>(c) <= ' '; }

char AsciiUpper(char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whole number as the platform's Val reads it: leading blanks, a sign, then decimal
// digits or hexadecimal after '$' or "0x". Nothing may follow.
bool ParseInteger(std::string_view s, int& result) noexcept {
  size_t pos = 0;
  while (pos < s.size() && s[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    negative = s[pos] == '-';
    ++pos;
  }
  int base = 10;
  if (pos < s.size() && s[pos] == '$') {
    base = 16;
    ++pos;
  } else if (pos + 1 < s.size() && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  if (pos >= s.size()) return false;
  uint64_t magnitude = 0;
  const char* first = s.data() + pos;
  const char* last = s.data() + s.size();
  auto [end, ec] = std::from_chars(first, last, magnitude, base);
  if (ec != std::errc() || end != last) return false;
  // Hexadecimal may spell the full 32-bit pattern ("0xFFFFFFFF" is -1), as the platform allows.
  if (base == 16 && !negative && magnitude <= std::numeric_limits<uint32_t>::max()) {
    result = static_cast<int>(static_cast<uint32_t>(magnitude));
    return true;
  }
  const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  if (magnitude > limit) return false;
  result =
      negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
  return true;
}

}  // namespace

std::string Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

std::string TrimLeft(std::string_view s) {
  size_t first = 0;
  while (first < s.size() && IsTrimmed(s[first])) ++first;
  return std::string(s.substr(first));
}

std::string TrimRight(std::string_view s) {
  size_t last = s.size();
  while (last > 0 && IsTrimmed(s[last - 1])) --last;
  return std::string(s.substr(0, last));
}

namespace {

// GB and BIG5 characters are a lead byte of 0x81 or more and a trail byte that may
// look like an ASCII letter: the trail byte must not change case.
bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x81; }

template <class TChange>
std::string ChangeAsciiCase(std::string_view s, TChange change) {
  std::string result(s);
  for (size_t i = 0; i < result.size(); ++i) {
    if (IsLeadByte(result[i]))
      ++i;
    else
      result[i] = change(result[i]);
  }
  return result;
}

}  // namespace

std::string UpperCase(std::string_view s) { return ChangeAsciiCase(s, AsciiUpper); }

std::string LowerCase(std::string_view s) { return ChangeAsciiCase(s, AsciiLower); }

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (IsLeadByte(a[i]) || IsLeadByte(b[i])) {
      // A two-byte character compares whole and exactly.
      if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1])) return false;
      ++i;
    } else if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
      return false;
    }
  }
  return true;
}

int StrToInt(std::string_view s) {
  int result = 0;
  if (!ParseInteger(s, result))
    throw EConvertError(fmt::format("'{}' is not a valid integer value", s));
  return result;
}

int StrToIntDef(std::string_view s, int defaultValue) {
  int result = 0;
  return ParseInteger(s, result) ? result : defaultValue;
}

bool TryStrToInt(std::string_view s, int& value) { return ParseInteger(s, value); }

std::string IntToStr(int64_t value) { return std::to_string(value); }
