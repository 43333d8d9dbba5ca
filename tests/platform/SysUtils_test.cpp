/*
 * Checks the string helpers against fixed inputs: trimming, case changes that must leave the bytes
 * of two-byte characters untouched, case-insensitive comparison, integer parsing with its error
 * text and default, decimal formatting, and the codes and class names carried by the error types.
 */
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

TEST(SysUtils, TrimDropsBlanksAndControlCharacters) {
  // Trim removes the control bytes 0x01 and 0x1F as well as blanks, from both ends.
  EXPECT_EQ(Trim(" \t\r\n abc \x01\x1f "), "abc");
  EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
}

TEST(SysUtils, CaseChangesLeaveMultiByteTextAlone) {
  const std::string gb = "\xC5\xFA\xB4\xA6";  // two GB characters with high bytes
  EXPECT_EQ(UpperCase("abc" + gb + "xyz"), "ABC" + gb + "XYZ");
  EXPECT_EQ(LowerCase("ABC" + gb + "XYZ"), "abc" + gb + "xyz");
  EXPECT_TRUE(SameText("Software\\ZVK", "SOFTWARE\\zvk"));
  EXPECT_FALSE(SameText("abc", "abd"));
  EXPECT_FALSE(SameText("abc", "abcd"));
  // These lead bytes differ only in bit 0x20, the bit that separates ASCII upper and lower case,
  // so a comparison that folded case outside ASCII would call them equal.
  EXPECT_FALSE(SameText("\xC5\xFA", "\xE5\xFA"));
}

struct TIntCase {
  const char* text;
  bool valid;
  int value;
};

class StrToIntCases : public testing::TestWithParam<TIntCase> {};

TEST_P(StrToIntCases, ParsesOrRaises) {
  const auto& c = GetParam();
  if (c.valid) {
    EXPECT_EQ(StrToInt(c.text), c.value);
    EXPECT_EQ(StrToIntDef(c.text, 77), c.value);
  } else {
    try {
      StrToInt(c.text);
      FAIL() << "no error for '" << c.text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid integer value");
      EXPECT_STREQ(e.ClassName(), "EConvertError");
    }
    // 77 is only a marker default, and every invalid text must return it.
    EXPECT_EQ(StrToIntDef(c.text, 77), 77);
  }
}

// Accepted forms include a sign, leading blanks and hex with a $ or 0x prefix ($1F is 1*16 + 15 =
// 31). Trailing blanks, fractions, a bare sign or prefix, and anything above 2147483647 are
// rejected. The minimum is written -2147483647 - 1 because the literal 2147483648 does not fit in
// an int.
INSTANTIATE_TEST_SUITE_P(SysUtils, StrToIntCases,
                         testing::Values(TIntCase{"0", true, 0}, TIntCase{"42", true, 42},
                                         TIntCase{"-17", true, -17}, TIntCase{"+5", true, 5},
                                         TIntCase{"  12", true, 12}, TIntCase{"$1F", true, 31},
                                         TIntCase{"0x10", true, 16}, TIntCase{"-0x10", true, -16},
                                         TIntCase{"2147483647", true, 2147483647},
                                         TIntCase{"-2147483648", true, -2147483647 - 1},
                                         TIntCase{"2147483648", false, 0}, TIntCase{"", false, 0},
                                         TIntCase{"12 ", false, 0}, TIntCase{"1.5", false, 0},
                                         TIntCase{"abc", false, 0}, TIntCase{"-", false, 0},
                                         TIntCase{"0x", false, 0},
                                         TIntCase{"99999999999999999999999", false, 0}));

TEST(SysUtils, IntToStrWritesPlainDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-12), "-12");
  // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so this passes only if the
  // conversion never goes through floating point.
  EXPECT_EQ(IntToStr(9007199254740993LL), "9007199254740993");
}

TEST(SysUtils, OsErrorsKeepTheirCodeAndClass) {
  EWin32Error error(2, "The system cannot find the file specified");
  const EOSError& base = error;
  EXPECT_EQ(base.ErrorCode, 2);
  EXPECT_STREQ(base.ClassName(), "EWin32Error");
  EXPECT_STREQ(EVariantBadIndexError("x").ClassName(), "EVariantBadIndexError");
}

// A BIG5 or GB trail byte may look like an ASCII letter: it must keep its case.
TEST(SysUtilsCase, TwoByteCharactersKeepTheirTrailByte) {
  const std::string big5 = "a\xA4\x61z";  // 'a', a two-byte character ending in 0x61, 'z'
  EXPECT_EQ(UpperCase(big5), "A\xA4\x61Z");
  EXPECT_EQ(LowerCase("A\xB3\x42Z"), "a\xB3\x42z");
  EXPECT_TRUE(SameText("x\xA4\x61", "X\xA4\x61"));
  // The trail bytes differ as 'a' and 'A' would, yet the strings must compare unequal because each
  // trail byte belongs to a two-byte character.
  EXPECT_FALSE(SameText("\xA4\x61", "\xA4\x41"));
}
