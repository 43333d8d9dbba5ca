// Code pages through the system's own tables: the same round trips as on Linux, and the
// system's ANSI code page.
#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {

struct TRoundTripCase {
  const char* label;
  const char* utf8;
  unsigned codePage;
  const char* bytes;
};

class CodePageRoundTrips : public testing::TestWithParam<TRoundTripCase> {};

TEST_P(CodePageRoundTrips, ConvertBothWays) {
  const auto& c = GetParam();
  EXPECT_EQ(ConvertCodePage(c.utf8, 65001, c.codePage), c.bytes) << c.label;
  EXPECT_EQ(ConvertCodePage(c.bytes, c.codePage, 65001), c.utf8) << c.label;
  const std::wstring wide = AnsiToWide(c.bytes, c.codePage);
  EXPECT_EQ(WideToAnsi(wide, c.codePage), c.bytes) << c.label;
  EXPECT_EQ(WideToAnsi(wide, 65001), c.utf8) << c.label;
}

// The Linux table, and GB↔BIG5 texts the system module converts between.
INSTANTIATE_TEST_SUITE_P(
    CodePage, CodePageRoundTrips,
    testing::Values(TRoundTripCase{"GB", "批处理", 936, "\xC5\xFA\xB4\xA6\xC0\xED"},
                    TRoundTripCase{"BIG5", "批處理", 950, "\xA7\xE5\xB3\x42\xB2\x7A"},
                    TRoundTripCase{"GB mixed", "Log 日志.txt", 936, "Log \xC8\xD5\xD6\xBE.txt"},
                    TRoundTripCase{"GB euro", "€", 936, "\x80"},
                    TRoundTripCase{"Western", "Café", 1252, "Caf\xE9"},
                    TRoundTripCase{"ASCII", "plain", 936, "plain"},
                    TRoundTripCase{"BIG5 second byte in ASCII range", "功能", 950,
                                   "\xA5\x5C\xAF\xE0"},
                    TRoundTripCase{"BIG5 mixed", "報表 R1", 950, "\xB3\xF8\xAA\xED R1"}));

}  // namespace

TEST(CodePage, GbAndBig5ConvertThroughWideText) {
  // 中文 in GB and in BIG5: the same characters by way of the wide text.
  EXPECT_EQ(ConvertCodePage("\xD6\xD0\xCE\xC4", 936, 950), "\xA4\xA4\xA4\xE5");
  EXPECT_EQ(ConvertCodePage("\xA4\xA4\xA4\xE5", 950, 936), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(AnsiToWide("\xD6\xD0\xCE\xC4", 936), L"\x4E2D\x6587");
}

TEST(CodePage, WhatCannotBeConvertedBecomesAQuestionMark) {
  EXPECT_EQ(ConvertCodePage("批处理", 65001, 1252), "???");
  EXPECT_EQ(WideToAnsi(L"\x6279x", 1252), "?x");
  // A lead byte without its second byte, and bytes that are no UTF-8.
  EXPECT_EQ(AnsiToWide("a\xC5", 936), L"a?");
  EXPECT_EQ(ConvertCodePage("a\xFF"
                            "b",
                            65001, 936),
            "a?b");
  // A replacement character written in the text stays one.
  EXPECT_EQ(AnsiToWide("\xEF\xBF\xBD", 65001), L"\xFFFD");
}

TEST(CodePage, UnknownCodePagesKeepAsciiOnly) {
  EXPECT_EQ(ConvertCodePage("abc\xC5\xFA", 936, 12345), "abc?");
  EXPECT_EQ(AnsiToWide("abc\xC5", 12345), L"abc?");
  EXPECT_EQ(ConvertCodePage("", 936, 950), "");
}

TEST(CodePage, AnsiCodePageIsTheSystemsAndBuiltInTextsAreGb) {
  const unsigned acp = GetACP();
  EXPECT_GT(acp, 0u);
  EXPECT_NE(acp, 65001u) << "the module's servers run in an ANSI code page";
  EXPECT_EQ(GB(u8"批处理"), "\xC5\xFA\xB4\xA6\xC0\xED");
  EXPECT_EQ(&GB(u8"注意"), &GB(u8"注意"));
  EXPECT_EQ(CodePageName(950), "BIG5");
  EXPECT_GT(TerminalCodePage(), 0u);
}
