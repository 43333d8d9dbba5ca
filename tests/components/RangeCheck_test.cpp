/*
 * Tests the three text helpers behind the range check. CheckRangeOrder takes a TRangeSettings and
 * a begin and final text, and returns both texts (possibly trimmed or rewritten) with a Swapped
 * flag. The comparison depends on the value type: bytes for strings and times, values for numbers
 * and floats, parsed dates for dates. The discard word, the empty mask text and AutoChangeDateSite
 * can exempt a range from the check. ParseRangeDate returns 0 when it reads no date, so expected
 * dates are built with EncodeDateTime and 0 stands for "nothing read". RewriteDecimal is tested on
 * its own and also through the float cases.
 */
#include "ui/RangeCheck.h"

#include <gtest/gtest.h>

#include "platform/DateUtils.h"

namespace {

// Builds a midnight TDateTime, so it compares exactly with ParseRangeDate's results, which the
// date cases expect to carry no time of day.
TDateTime Date(int year, int month, int day) {
  return EncodeDateTime(year, month, day, 0, 0, 0, 0);
}

// Only Type and DateType are set; the rest comes from TRangeSettings' defaults. The table relies
// on those defaults allowing reordering, since it expects swaps, and on no discard word or edit
// mask being in force.
TRangeSettings Settings(SelectPnl::TValueType type, TDateType dateType = dt_NoneCare) {
  TRangeSettings settings;
  settings.Type = type;
  settings.DateType = dateType;
  return settings;
}

// ---- the check, by value type ----

struct TOrderCase {
  // Name becomes the gtest name through the generator below, so it must be a unique identifier
  // within the table.
  const char* Name;
  SelectPnl::TValueType Type;
  TDateType DateType;
  const char* Begin;
  const char* Final;
  // The expected texts are what CheckRangeOrder hands back after trimming, rewriting and any swap,
  // not just the inputs in some order.
  const char* ExpectedBegin;
  const char* ExpectedFinal;
  // True only when the check exchanged the two values; a pair that is only tidied, such as "   "
  // turning into "", stays false.
  bool Swapped;
};

class RangeOrderCases : public ::testing::TestWithParam<TOrderCase> {};

TEST_P(RangeOrderCases, PutsTheRangeInOrder) {
  const TOrderCase& c = GetParam();
  // The begin and final strings convert to the settings' text type at the call; CheckRangeOrder
  // works on the pair in one call and does not change the settings.
  TRangeResult result = CheckRangeOrder(Settings(c.Type, c.DateType), c.Begin, c.Final);
  // Both texts are checked even when Swapped is false, because texts change without a swap: in
  // EmptyBeginStops the blank begin "   " comes back as "", and the order stops there.
  EXPECT_EQ(result.Begin, c.ExpectedBegin);
  EXPECT_EQ(result.Final, c.ExpectedFinal);
  EXPECT_EQ(result.Swapped, c.Swapped);
}

// Worked cases. StringUpperCaseFirst: "B" is byte 0x42 and "a" is 0x61, so byte order keeps the
// pair. NumberByValue: 20 > 3 swaps, although the text "20" sorts before "3".
// NumberNotANumberIsZero: "abc" reads as 0, and 0 < 5. NumberBeyond32Bits: 3000000000 compares as
// larger than 5, so it is not cut to 32 bits. NumberHexadecimal: "$10" reads as 16, which is more
// than 15. DateMinguoYear: 90 and 89 read as 2001 and 2000. DateNoneCareIsText: '9' is after '1'
// by byte, so "2001-9" moves to the end.
INSTANTIATE_TEST_SUITE_P(
    ValueTypes, RangeOrderCases,
    ::testing::Values(
        TOrderCase{"StringByBytes", vt_String, dt_NoneCare, "b", "a", "a", "b", true},
        TOrderCase{"StringUpperCaseFirst", vt_String, dt_NoneCare, "B", "a", "B", "a", false},
        TOrderCase{"StringTrimmed", vt_String, dt_NoneCare, "  b ", "a", "a", "b", true},
        TOrderCase{"StringInOrder", vt_String, dt_NoneCare, "A001", "A002", "A001", "A002", false},
        TOrderCase{"TimeAsText", vt_Time, dt_NoneCare, "12:30", "09:15", "09:15", "12:30", true},
        TOrderCase{"NumberByValue", vt_Number, dt_NoneCare, "20", "3", "3", "20", true},
        TOrderCase{"NumberNotTextOrder", vt_Number, dt_NoneCare, "3", "20", "3", "20", false},
        TOrderCase{"NumberNotANumberIsZero", vt_Number, dt_NoneCare, "abc", "5", "abc", "5", false},
        TOrderCase{"NumberNegative", vt_Number, dt_NoneCare, "-1", "-7", "-7", "-1", true},
        TOrderCase{"NumberBeyond32Bits", vt_Number, dt_NoneCare, "3000000000", "5", "5",
                   "3000000000", true},
        TOrderCase{"NumberHexadecimal", vt_Number, dt_NoneCare, "$10", "15", "15", "$10", true},
        TOrderCase{"DateDayCompleted", vt_Date, dt_YYYYMMDD, "2001/05", "2001/04/30", "2001/04/30",
                   "2001/05", true},
        TOrderCase{"DateInOrder", vt_Date, dt_YYYYMMDD, "2001/04/30", "2001/05/01", "2001/04/30",
                   "2001/05/01", false},
        TOrderCase{"DateMonthFirst", vt_Date, dt_MMDDYYYY, "12/31/2000", "01/01/2001", "12/31/2000",
                   "01/01/2001", false},
        TOrderCase{"DateMonthFirstSwapped", vt_Date, dt_MMDDYYYY, "01/02/2001", "12/31/2000",
                   "12/31/2000", "01/02/2001", true},
        TOrderCase{"DateDayFirst", vt_Date, dt_DDMMYYYY, "02/01/2001", "31/12/2000", "31/12/2000",
                   "02/01/2001", true},
        TOrderCase{"DateMinguoYear", vt_Date, dt_YYMMDD, "90/01/01", "89/12/31", "89/12/31",
                   "90/01/01", true},
        TOrderCase{"DateMinguoThreeDigits", vt_Date, dt_YYYMMDD, "100/01/01", "99/12/31",
                   "99/12/31", "100/01/01", true},
        // Text order would swap these; the date order does not.
        TOrderCase{"DateNotTextOrder", vt_Date, dt_DDMMYYYY, "31/01/2000", "01/02/2000",
                   "31/01/2000", "01/02/2000", false},
        TOrderCase{"DateNoneCareIsText", vt_Date, dt_NoneCare, "2001-9", "2001-10", "2001-10",
                   "2001-9", true},
        // An unparsable begin counts as day 0: later only than dates before 1899-12-30.
        TOrderCase{"DateUnparsableBegin", vt_Date, dt_YYYYMMDD, "soon", "2001/01/01", "soon",
                   "2001/01/01", false},
        TOrderCase{"DateUnparsableFinal", vt_Date, dt_YYYYMMDD, "2001/01/01", "soon", "soon",
                   "2001/01/01", true},
        TOrderCase{"DateBefore1899", vt_Date, dt_YYYYMMDD, "x", "1800/01/01", "1800/01/01", "x",
                   true},
        TOrderCase{"FloatRewrittenAndSwapped", vt_Float, dt_NoneCare, " 12.5", "3.25", "3.25",
                   "12.5", true},
        TOrderCase{"FloatByValue", vt_Float, dt_NoneCare, "9.5", "10.25", "9.5", "10.25", false},
        TOrderCase{"FloatLeadingZerosKept", vt_Float, dt_NoneCare, "3.5", "3.05", "3.05", "3.5",
                   true},
        TOrderCase{"FloatSignKept", vt_Float, dt_NoneCare, "0.5", "-0.5", "-0.5", "0.5", true},
        TOrderCase{"FloatPartsTidied", vt_Float, dt_NoneCare, "007 . 50", "+2.x", "2.0", "7.50",
                   true},
        TOrderCase{"OtherMaskUntouched", vt_OtherMask, dt_NoneCare, "z", "a", "z", "a", false},
        TOrderCase{"EmptyBeginStops", vt_String, dt_NoneCare, "   ", "a", "", "a", false},
        TOrderCase{"EmptyFinalStops", vt_Number, dt_NoneCare, "9", "", "9", "", false}),
    [](const ::testing::TestParamInfo<TOrderCase>& paramInfo) {
      // gtest accepts only letters, digits and underscores in generated names; the table's Name
      // fields keep to that.
      return std::string(paramInfo.param.Name);
    });

// With AutoChangeDateSite off, even two reversed, parsable dates keep their order.
TEST(RangeOrder, AutoChangeDateSiteOffNeverReordersDates) {
  TRangeSettings settings = Settings(vt_Date, dt_YYYYMMDD);
  settings.AutoChangeDateSite = false;
  TRangeResult result = CheckRangeOrder(settings, "2001/05/01", "2001/04/30");
  EXPECT_FALSE(result.Swapped);
  EXPECT_EQ(result.Begin, "2001/05/01");
  // Type stays vt_Date, so this checks that the flag also stops the byte comparison used for a
  // date range with no date type.
  settings.DateType = dt_NoneCare;
  EXPECT_FALSE(CheckRangeOrder(settings, "b", "a").Swapped);
}

// When UseDiscard is set, the Discard word on either side exempts the range. The word is compared
// as a whole text.
TEST(RangeOrder, TheDiscardWordExemptsTheRange) {
  TRangeSettings settings = Settings(vt_String);
  settings.UseDiscard = true;
  settings.Discard = "*";
  EXPECT_FALSE(CheckRangeOrder(settings, "*", "A").Swapped);
  // By byte order "z" comes after "*", so without the exemption this pair would swap, as the last
  // assertion shows once UseDiscard is cleared.
  EXPECT_FALSE(CheckRangeOrder(settings, "z", "*").Swapped);
  settings.Type = vt_Date;
  settings.DateType = dt_YYYYMMDD;
  // For a date range the "*" cannot be parsed, and the discard word exempts the range before any
  // parsing.
  EXPECT_FALSE(CheckRangeOrder(settings, "*", "2001/01/01").Swapped);
  // Without UseDiscard the word is an ordinary text.
  settings.UseDiscard = false;
  settings.Type = vt_String;
  EXPECT_TRUE(CheckRangeOrder(settings, "z", "*").Swapped);
}

// A final box equal to EmptyMaskText exempts the range, even though a space sorts before '2' and
// the blank text reads as no date.
TEST(RangeOrder, TheEmptyMaskTextExemptsTheRange) {
  TRangeSettings settings = Settings(vt_String);
  settings.EditMask = "!9999/99/99;1;_";
  settings.EmptyMaskText = "    /  /  ";
  // A mask starting with "!" keeps the blanks, so an empty box still reads as the
  // empty mask text.
  TRangeResult result = CheckRangeOrder(settings, "2001/01/01", "    /  /  ");
  EXPECT_FALSE(result.Swapped);
  // The blanks survive because the mask starts with "!", so the comparison with EmptyMaskText
  // still matches.
  EXPECT_EQ(result.Final, "    /  /  ");
  settings.Type = vt_Date;
  settings.DateType = dt_YYYYMMDD;
  // As a date, the unparsable blank final would count as day 0 and swap, as DateUnparsableFinal
  // shows; the mask-text match prevents that.
  EXPECT_FALSE(CheckRangeOrder(settings, "2001/01/01", "    /  /  ").Swapped);
}

// Trimming depends on the mask's first character. "9999;1;_" lets both sides be trimmed, while
// "!9999;1;_" keeps leading and trailing blanks intact. "12" before "34" needs no swap in either
// case.
TEST(RangeOrder, WithoutALeadingExclamationMarkBlanksAreTrimmed) {
  TRangeSettings settings = Settings(vt_String);
  settings.EditMask = "9999;1;_";
  TRangeResult result = CheckRangeOrder(settings, "  12", "34  ");
  EXPECT_EQ(result.Begin, "12");
  EXPECT_EQ(result.Final, "34");
  settings.EditMask = "!9999;1;_";
  result = CheckRangeOrder(settings, "  12", "34  ");
  EXPECT_EQ(result.Begin, "  12");
  EXPECT_EQ(result.Final, "34  ");
}

// ---- the date parser ----

struct TDateCase {
  // Text is parsed with the separator Sign in the order Type names. Year 0 marks a case where
  // ParseRangeDate should return 0, and Month and Day are then ignored.
  const char* Name;
  const char* Text;
  TDateType Type;
  const char* Sign;
  int Year, Month, Day;  // 0: no date
};

class ParseRangeDateCases : public ::testing::TestWithParam<TDateCase> {};

TEST_P(ParseRangeDateCases, ReadsTheDate) {
  const TDateCase& c = GetParam();
  // A Year of 0 expects the raw 0, not a date, because EncodeDateTime would reject year 0.
  TDateTime expected = c.Year == 0 ? 0 : Date(c.Year, c.Month, c.Day);
  // Every case passes the same blank mask text as the fourth argument; the EmptyMaskText case also
  // feeds that same text as the input.
  EXPECT_EQ(ParseRangeDate(c.Text, c.Type, c.Sign, "    /  /  "), expected);
}

// Worked cases. A missing day becomes 1: "2001/05" gives 2001-05-01. Minguo years add 1911: 90
// gives 2001, and 101 gives 2012, which makes 02/29 valid. A separator of two characters or one
// surrounded by blanks still splits the parts. Anything that is not exactly two or three parts, a
// month of 13, 2001-02-30, a word, an empty part, year 0, an empty text, an empty sign or
// dt_NoneCare gives 0.
INSTANTIATE_TEST_SUITE_P(
    Dates, ParseRangeDateCases,
    ::testing::Values(
        TDateCase{"YearFirst", "2001/05/31", dt_YYYYMMDD, "/", 2001, 5, 31},
        TDateCase{"YearFirstDayMissing", "2001/05", dt_YYYYMMDD, "/", 2001, 5, 1},
        TDateCase{"MonthFirst", "05/31/2001", dt_MMDDYYYY, "/", 2001, 5, 31},
        TDateCase{"MonthFirstDayMissing", "05/2001", dt_MMDDYYYY, "/", 2001, 5, 1},
        TDateCase{"MonthFirstDayMissingBlank", "05/ 2001", dt_MMDDYYYY, "/", 2001, 5, 1},
        TDateCase{"DayFirst", "31/05/2001", dt_DDMMYYYY, "/", 2001, 5, 31},
        TDateCase{"DayFirstDayMissing", "05/2001", dt_DDMMYYYY, "/", 2001, 5, 1},
        TDateCase{"Minguo", "90/01/01", dt_YYMMDD, "/", 2001, 1, 1},
        TDateCase{"MinguoThreeDigits", "101/02/29", dt_YYYMMDD, "/", 2012, 2, 29},
        TDateCase{"MinguoDayMissing", "90/07", dt_YYMMDD, "/", 2001, 7, 1},
        TDateCase{"OtherSign", "2001-05-31", dt_YYYYMMDD, "-", 2001, 5, 31},
        TDateCase{"LongSign", "2001--05--31", dt_YYYYMMDD, "--", 2001, 5, 31},
        TDateCase{"BlanksAroundParts", " 2001 / 5 / 31 ", dt_YYYYMMDD, "/", 2001, 5, 31},
        TDateCase{"NoneCareGivesNothing", "2001/05/31", dt_NoneCare, "/", 0, 0, 0},
        TDateCase{"NoSign", "20010531", dt_YYYYMMDD, "/", 0, 0, 0},
        TDateCase{"ThreeSigns", "2001/05/31/1", dt_YYYYMMDD, "/", 0, 0, 0},
        TDateCase{"MonthThirteen", "2001/13/01", dt_YYYYMMDD, "/", 0, 0, 0},
        TDateCase{"FebruaryThirtieth", "2001/02/30", dt_YYYYMMDD, "/", 0, 0, 0},
        TDateCase{"NotANumber", "2001/May/01", dt_YYYYMMDD, "/", 0, 0, 0},
        TDateCase{"MissingPart", "2001//01", dt_YYYYMMDD, "/", 0, 0, 0},
        TDateCase{"YearZero", "0000/01/01", dt_YYYYMMDD, "/", 0, 0, 0},
        TDateCase{"Empty", "", dt_YYYYMMDD, "/", 0, 0, 0},
        TDateCase{"EmptyMaskText", "    /  /  ", dt_YYYYMMDD, "/", 0, 0, 0},
        TDateCase{"EmptySign", "2001/05/31", dt_YYYYMMDD, "", 0, 0, 0}),
    [](const ::testing::TestParamInfo<TDateCase>& paramInfo) {
      return std::string(paramInfo.param.Name);
    });

TEST(ParseRangeDate, ASignWithinADoubleByteCharacterIsNoSign) {
  // "年" in GB is 0xC4 0xEA; a two-byte sign must be found on character boundaries only.
  std::string year = "\xC4\xEA";
  // Both signs sit right after whole characters ("2001" and "05"), so the date parses. The empty
  // fourth argument does not stop the reading.
  EXPECT_EQ(ParseRangeDate("2001" + year + "05" + year + "31", dt_YYYYMMDD, year, ""),
            Date(2001, 5, 31));
  // 0xB0 0xC4 0xEA 0xB0 holds the bytes C4 EA across two characters: not a sign.
  EXPECT_EQ(ParseRangeDate("2001\xB0\xC4\xEA\xB0"
                           "05/31",
                           dt_YYYYMMDD, year, ""),
            0);
}

// RewriteDecimal keeps the digits written on each side of the point and writes "0" for a side that
// is empty or not all digits.
TEST(RewriteDecimal, KeepsTheValueAndMakesOnePoint) {
  EXPECT_EQ(RewriteDecimal(" 12.5"), "12.5");
  EXPECT_EQ(RewriteDecimal("3.05"), "3.05");
  EXPECT_EQ(RewriteDecimal("-0.5"), "-0.5");
  // With no point, ".0" is appended. A lone "." becomes "0.0", with both sides zero.
  EXPECT_EQ(RewriteDecimal("12"), "12.0");
  EXPECT_EQ(RewriteDecimal("."), "0.0");
  EXPECT_EQ(RewriteDecimal("abc.def"), "0.0");
  // Twenty integer digits come back whole, which is more than a 64-bit integer can hold, so the
  // integer part stays as text.
  EXPECT_EQ(RewriteDecimal("99999999999999999999.1"), "99999999999999999999.1");
  // Only the first point separates the parts. The fractional text "2.3" is not all digits, so it
  // becomes 0, just as "+2.x" gives "2.0" in the order table.
  EXPECT_EQ(RewriteDecimal("1.2.3"), "1.0");
}

}  // namespace
