/*
 * Tests TDateTime as a day count from 1899-12-30, with the time of day as the fraction. It covers
 * encoding and decoding, FormatDateTime tokens, the default date and time formats, Now against the
 * C clock, and ISO parsing. Sample, 2024-03-05 07:08:09.045, feeds every format case. Invalid
 * parts and unparsable texts must raise EConvertError.
 */
#include "platform/DateUtils.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

const TDateTime Sample = EncodeDateTime(2024, 3, 5, 7, 8, 9, 45);

struct TFormatCase {
  const char* format;
  const char* expected;
};

class FormatDateTimeCases : public testing::TestWithParam<TFormatCase> {};

TEST_P(FormatDateTimeCases, FormatsThePlatformTokens) {
  EXPECT_EQ(FormatDateTime(GetParam().format, Sample), GetParam().expected) << GetParam().format;
}

// "mm" right after an hour token means minutes and means the month elsewhere. One-letter tokens
// drop leading zeros, so z gives 45 where zzz gives 045. Quoted text is copied without its quotes,
// and brackets are plain text.
INSTANTIATE_TEST_SUITE_P(
    DateUtils, FormatDateTimeCases,
    testing::Values(TFormatCase{"YYYYMMDD", "20240305"},
                    TFormatCase{"YYYYMMDDHHNNSSZZZ", "20240305070809045"},
                    TFormatCase{"yyyy/mm/dd hh:nn:ss", "2024/03/05 07:08:09"},
                    TFormatCase{"yy-m-d", "24-3-5"}, TFormatCase{"h:n:s.z", "7:8:9.45"},
                    TFormatCase{"hh:mm", "07:08"}, TFormatCase{"HH:MM:SS", "07:08:09"},
                    TFormatCase{"mm/dd hh mm", "03/05 07 08"}, TFormatCase{"zzz", "045"},
                    TFormatCase{"[yyyy]", "[2024]"}, TFormatCase{"'yyyy' yyyy", "yyyy 2024"},
                    TFormatCase{"\"at\" hh", "at 07"}, TFormatCase{"ddd dddd", "Tue Tuesday"},
                    TFormatCase{"mmm mmmm", "Mar March"}, TFormatCase{"", ""}));

struct TDecodeCase {
  int year, month, day, hour, minute, second, millisecond;
  double serial;
};

class DateSerialCases : public testing::TestWithParam<TDecodeCase> {};

TEST_P(DateSerialCases, EncodesAndDecodesDaysSince1899) {
  const auto& c = GetParam();
  TDateTime value =
      EncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
  EXPECT_NEAR(value, c.serial, 1e-9);
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(value, y, mo, d, h, mi, s, ms);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}),
            (std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond}));
}

// Serial 2.0 is 1900-01-01 because day 0 is 1899-12-30. For -1.25, the whole part picks 1899-12-29
// and the fraction .25 counts forward as 06:00, not backward from midnight. The 2024 case is the
// last millisecond of a leap day.
INSTANTIATE_TEST_SUITE_P(DateUtils, DateSerialCases,
                         testing::Values(TDecodeCase{1899, 12, 30, 0, 0, 0, 0, 0.0},
                                         TDecodeCase{1900, 1, 1, 0, 0, 0, 0, 2.0},
                                         TDecodeCase{2000, 1, 1, 12, 0, 0, 0, 36526.5},
                                         TDecodeCase{1899, 12, 29, 6, 0, 0, 0, -1.25},
                                         TDecodeCase{2024, 2, 29, 23, 59, 59, 999,
                                                     45351.0 + 86399999.0 / 86400000.0},
                                         TDecodeCase{9999, 12, 31, 0, 0, 0, 0, 2958465.0}));

}  // namespace

TEST(DateUtils, EncodeRejectsInvalidParts) {
  // 2023 is not a leap year, so February has only 28 days.
  EXPECT_THROW(EncodeDateTime(2023, 2, 29, 0, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeDateTime(2024, 13, 1, 0, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeDateTime(2024, 1, 1, 24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeDateTime(2024, 1, 1, 0, 0, 0, 1000), EConvertError);
  int y, mo, d, h, mi, s, ms;
  // 1e300 days lies far beyond any year the date parts can hold.
  EXPECT_THROW(DecodeDateTime(1e300, y, mo, d, h, mi, s, ms), EConvertError);
}

TEST(DateUtils, DateTimeToStrWritesShortDateAndLongTime) {
  EXPECT_EQ(DateTimeToStr(Sample), "2024/03/05 07:08:09");
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(2024, 3, 5, 0, 0, 0, 0)), "2024/03/05 00:00:00");
  EXPECT_STREQ(ShortDateFormat, "yyyy/mm/dd");
  EXPECT_STREQ(LongTimeFormat, "hh:nn:ss");
}

TEST(DateUtils, MillisecondsRoundAcrossMidnight) {
  // 1e-12 days is about 8.6e-5 ms, so rounding to the millisecond carries the time into 1899-12-31
  // 00:00:00.000.
  EXPECT_EQ(FormatDateTime("yyyymmddhhnnsszzz", 1.0 - 1e-12), "18991231000000000");
}

TEST(DateUtils, NowIsTheLocalClock) {
  // The clock is read before Now is called, so the expected time is never later than the value
  // under test.
  std::time_t before = std::time(nullptr);
  TDateTime now = Now();
  std::tm local{};
  localtime_r(&before, &local);
  TDateTime expected = EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                      local.tm_hour, local.tm_min, local.tm_sec, 0);
  // Within a minute: the clock moves on while the test runs.
  EXPECT_NEAR(now, expected, 60.0 / 86400.0);
}

struct TIsoCase {
  const char* text;
  bool valid;
  TDateTime expected;
};

class IsoCases : public testing::TestWithParam<TIsoCase> {};

TEST_P(IsoCases, ParsesOrRaises) {
  const auto& c = GetParam();
  if (c.valid) {
    // 1e-10 days is about 9 microseconds, well under the one millisecond the parser can express.
    EXPECT_NEAR(ParseIsoDateTime(c.text), c.expected, 1e-10) << c.text;
  } else {
    try {
      ParseIsoDateTime(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const EConvertError& e) {
      // The message quotes the input text exactly as it was given.
      EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid date and time");
    }
  }
}

// Fraction digits are read as a fraction of a second, so ".5" is 500 ms; four digits are rejected.
// A single-digit month or day, missing seconds, a bare dot, trailing text and an empty string are
// rejected too.
INSTANTIATE_TEST_SUITE_P(
    DateUtils, IsoCases,
    testing::Values(
        TIsoCase{"2024-03-05", true, EncodeDateTime(2024, 3, 5, 0, 0, 0, 0)},
        TIsoCase{"2024-03-05 07:08:09", true, EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)},
        TIsoCase{"2024-03-05T07:08:09.045", true, EncodeDateTime(2024, 3, 5, 7, 8, 9, 45)},
        TIsoCase{"2024-03-05 07:08:09.5", true, EncodeDateTime(2024, 3, 5, 7, 8, 9, 500)},
        TIsoCase{"2024-3-5", false, 0}, TIsoCase{"2024-02-30", false, 0},
        TIsoCase{"2024-03-05 25:00:00", false, 0}, TIsoCase{"2024-03-05 07:08", false, 0},
        TIsoCase{"2024-03-05 07:08:09.", false, 0}, TIsoCase{"2024-03-05 07:08:09.1234", false, 0},
        TIsoCase{"2024-03-05x", false, 0}, TIsoCase{"", false, 0}));
