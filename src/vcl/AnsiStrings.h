// Text functions for system texts in a double-byte code page (GB 936, BIG5 950): a
// byte from 0x81 to 0xFE starts a two-byte character, whose second byte may look like
// an ASCII letter or sign and must never be taken for one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether the byte starts a two-byte character.
constexpr bool IsDbcsLeadByte(unsigned char c) noexcept { return c >= 0x81 && c <= 0xFE; }

// Upper case of the ASCII letters; two-byte characters pass unchanged.
std::string AnsiUpperCase(std::string_view text);
// The locale's comparison without regard to case: ASCII letters compare as upper
// case, everything else by byte value. Negative, 0 or positive.
int AnsiCompareText(std::string_view a, std::string_view b);
// With regard to case: as AnsiCompareText, and of two texts that differ only in case
// the one with the lower-case letter first comes first.
int AnsiCompareStr(std::string_view a, std::string_view b);
// The byte offset of the first occurrence of sub that starts on a character boundary;
// npos when there is none or sub is empty.
size_t AnsiPos(std::string_view text, std::string_view sub);
