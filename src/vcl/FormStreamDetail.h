// What the form-stream units share among themselves: value kinds and the names of
// integer properties. Not part of the visual layer's interface.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "vcl/FormStream.h"

struct TPropInfo;

namespace formstream {

// Nesting deeper than this is no form a person made: refuse it rather than recurse on.
inline constexpr int kMaxDepth = 64;

[[noreturn]] inline void InvalidValue() { throw EReadError("Invalid property value"); }

inline bool IsIntegerType(TValueType type) {
  return type == vaInt8 || type == vaInt16 || type == vaInt32 || type == vaInt64;
}

inline bool IsStringType(TValueType type) {
  return type == vaString || type == vaLString || type == vaUTF8String || type == vaWString;
}

inline bool IsFloatType(TValueType type) {
  return type == vaExtended || type == vaSingle || type == vaDouble || type == vaDate ||
         type == vaCurrency;
}

inline TValueType SmallestIntegerType(int64_t value) {
  if (value >= -128 && value <= 127) return vaInt8;
  if (value >= -32768 && value <= 32767) return vaInt16;
  if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
    return vaInt32;
  return vaInt64;
}

// A string value in the program's own 8-bit code page.
std::string StringOf(const TFormValue& value);

// The names that forms write for some integer types (TColor "clBtnFace", TFontCharset,
// TCursor); nothing for a value or a type without one.
std::optional<std::string> IntegerIdent(const TPropInfo& prop, int64_t value);
std::optional<int64_t> IdentInteger(const TPropInfo& prop, std::string_view ident);

}  // namespace formstream
