/*
 * Converts between calendar fields and TDateTime, a number of days from 1899-12-30 whose fraction
 * is the time of day, and formats and parses such values. EncodeDateTime and DecodeDateTime pass
 * day numbers through DaysFromCivil and CivilFromDays, shifted by EpochDay. FormatDateTime decodes
 * once into TParts and then walks the format in runs of one letter. ParseIsoDateTime reads
 * fixed-width fields and ends in EncodeDateTime. Out-of-range fields and values raise
 * EConvertError.
 */
#include "platform/DateUtils.h"

#include <fmt/format.h>
#include <time.h>

#include <cctype>
#include <cmath>
#include <cstdint>

const char* const ShortDateFormat = "yyyy/mm/dd";
const char* const LongTimeFormat = "hh:nn:ss";

namespace {

constexpr int64_t MsPerDay = 86400000;
// Days counted from 1 March of year 0 (proleptic Gregorian calendar).
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) noexcept {
  // January and February count as the last months of the previous year, so a leap day falls at the
  // end of the shifted year.
  y -= m <= 2;
  // Floor division, so year -1 belongs to era -1 and not to era 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Counts from 1 March as day 0. For example, 30 December gives (153*9+2)/5 + 29 = 304.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe);
}
// For 1899-12-30: era 4, yoe 299, doy 304, so doe = 109511 and the day number is 4*146097 + 109511
// = 693899.
constexpr int64_t EpochDay = DaysFromCivil(1899, 12, 30);

// Inverse of DaysFromCivil, taking a day number counted from 1 March of year 0.
void CivilFromDays(int64_t z, int& year, int& month, int& day) noexcept {
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Months 1 and 2 were counted in the previous shifted year, so one year is added back.
  year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

bool IsLeapYear(int year) noexcept { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) noexcept {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Precondition: month is 1 to 12. ValidDateTime meets it, because && checks the month before
  // this call.
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool ValidDateTime(int year, int month, int day, int hour, int minute, int second,
                   int millisecond) noexcept {
  // Years run from 1 to 9999, and seconds stop at 59, so a leap second is rejected.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
         second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000;
}

struct TParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0,
      DayOfWeek = 0;
};

TParts Decode(TDateTime value) {
  TParts p;
  DecodeDateTime(value, p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond);
  int64_t dayNumber =
      DaysFromCivil(p.Year, static_cast<unsigned>(p.Month), static_cast<unsigned>(p.Day));
  // Day 0 is a Wednesday, so adding 3 puts Sunday at 0. For 693899, (693899+3) % 7 = 6, a
  // Saturday. Adding 7 before the second modulo keeps negative day numbers in 0 to 6.
  p.DayOfWeek = static_cast<int>(((dayNumber + 3) % 7 + 7) % 7);  // 0 = Sunday
  return p;
}

const char* const MonthNames[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};
const char* const DayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                "Thursday", "Friday", "Saturday"};

}  // namespace

TDateTime Now() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local {};
  localtime_r(&now.tv_sec, &local);
  // tm_sec can be 60 during a leap second, which ValidDateTime would reject.
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                        static_cast<int>(now.tv_nsec / 1000000));
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
  if (!ValidDateTime(year, month, day, hour, minute, second, millisecond)) {
    throw EConvertError(
        fmt::format("Invalid argument to date encode: {:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}",
                    year, month, day, hour, minute, second, millisecond));
  }
  const double days = static_cast<double>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - EpochDay);
  // Worked example: 1899-12-31 06:00 gives days 1 and time 0.25, so 1.25. 1899-12-29 06:00 gives
  // days -1, so -1.25.
  const double time =
      static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) /
      static_cast<double>(MsPerDay);
  // Before the epoch the day counts down while the time still counts up.
  return days >= 0 ? days + time : days - time;
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& millisecond) {
  // The bound keeps value * MsPerDay well inside int64 and the decoded year inside int.
  if (!std::isfinite(value) || std::fabs(value) > 3e6) {
    throw EConvertError(fmt::format("Invalid date and time value {}", value));
  }
  int64_t dayNumber = 0;
  int64_t msOfDay = 0;
  if (value >= 0) {
    // Rounding to whole milliseconds comes before splitting. For example, 1.25 gives 108000000 ms,
    // which is day 1 plus 21600000 ms, or 06:00.
    const int64_t totalMs = std::llround(value * static_cast<double>(MsPerDay));
    dayNumber = totalMs / MsPerDay;
    msOfDay = totalMs % MsPerDay;
  } else {
    // The integer part is the day and the fraction's magnitude is the time: -1.25 gives day -1 and
    // 21600000 ms, which is 1899-12-29 06:00.
    dayNumber = static_cast<int64_t>(std::trunc(value));
    msOfDay = std::llround(std::fabs(value - static_cast<double>(dayNumber)) *
                           static_cast<double>(MsPerDay));
    // A fraction that rounds up to a whole day would give hour 24, so it is held at 23:59:59.999.
    if (msOfDay >= MsPerDay) msOfDay = MsPerDay - 1;
  }
  CivilFromDays(dayNumber + EpochDay, year, month, day);
  millisecond = static_cast<int>(msOfDay % 1000);
  second = static_cast<int>(msOfDay / 1000 % 60);
  minute = static_cast<int>(msOfDay / 60000 % 60);
  hour = static_cast<int>(msOfDay / 3600000);
}

std::string FormatDateTime(const std::string& format, TDateTime value) {
  const TParts p = Decode(value);
  std::string out;
  char lastToken = 0;
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    // Quoted text is copied without its quotes, and an unclosed quote runs to the end of the
    // format.
    if (c == '"' || c == '\'') {
      size_t close = format.find(c, i + 1);
      if (close == std::string::npos) close = format.size();
      out.append(format, i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    char token = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Runs are counted case-insensitively, so "yyyy" and "YYYY" are both one run of four.
    size_t count = 1;
    while (i + count < format.size() &&
           std::toupper(static_cast<unsigned char>(format[i + count])) == token)
      ++count;
    // Non-letters are copied one by one and leave lastToken as it was, so the ':' in "hh:mm" does
    // not interrupt the minute rule.
    if (token < 'A' || token > 'Z') {
      out += c;
      ++i;
      continue;
    }
    // In "hh:mm" the "mm" means minutes, while in "yyyy/mm/dd" it means the month.
    if (token == 'M' && lastToken == 'H') token = 'N';
    lastToken = token;
    switch (token) {
      case 'Y':
        // One or two letters give two digits, and three or more give four.
        out += count <= 2 ? fmt::format("{:02}", p.Year % 100) : fmt::format("{:04}", p.Year);
        break;
      case 'M':
        if (count == 1)
          out += fmt::format("{}", p.Month);
        else if (count == 2)
          out += fmt::format("{:02}", p.Month);
        else if (count == 3)
          out += std::string(MonthNames[p.Month - 1]).substr(0, 3);
        else
          out += MonthNames[p.Month - 1];
        break;
      // "d" and "dd" give the day of the month, "ddd" the abbreviated weekday and "dddd" the full
      // weekday. Five or more give the whole ShortDateFormat date through recursion.
      case 'D':
        if (count == 1)
          out += fmt::format("{}", p.Day);
        else if (count == 2)
          out += fmt::format("{:02}", p.Day);
        else if (count == 3)
          out += std::string(DayNames[p.DayOfWeek]).substr(0, 3);
        else if (count == 4)
          out += DayNames[p.DayOfWeek];
        else
          out += FormatDateTime(ShortDateFormat, value);
        break;
      case 'H':
        out += count == 1 ? fmt::format("{}", p.Hour) : fmt::format("{:02}", p.Hour);
        break;
      case 'N':
        out += count == 1 ? fmt::format("{}", p.Minute) : fmt::format("{:02}", p.Minute);
        break;
      case 'S':
        out += count == 1 ? fmt::format("{}", p.Second) : fmt::format("{:02}", p.Second);
        break;
      case 'Z':
        // "z" and "zz" give the milliseconds unpadded, while "zzz" pads them to three digits.
        out += count < 3 ? fmt::format("{}", p.Millisecond) : fmt::format("{:03}", p.Millisecond);
        break;
      default:
        out.append(format, i, count);  // letters without a meaning stand as they are
        break;
    }
    i += count;
  }
  return out;
}

std::string DateTimeToStr(TDateTime value) {
  return FormatDateTime(std::string(ShortDateFormat) + " " + LongTimeFormat, value);
}

namespace {

bool ReadDigits(const std::string& text, size_t& pos, size_t count, int& value) {
  // On failure pos does not move, though value may already be partly overwritten.
  if (pos + count > text.size()) return false;
  value = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool Expect(const std::string& text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

// Accepts "yyyy-mm-dd", optionally followed by ' ' or 'T' and "hh:nn:ss", and then optionally '.'
// with one to three digits that must end the text.
TDateTime ParseIsoDateTime(const std::string& text) {
  auto invalid = [&]() {
    return EConvertError(fmt::format("'{}' is not a valid date and time", text));
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  size_t pos = 0;
  if (!ReadDigits(text, pos, 4, year) || !Expect(text, pos, '-') ||
      !ReadDigits(text, pos, 2, month) || !Expect(text, pos, '-') ||
      !ReadDigits(text, pos, 2, day)) {
    throw invalid();
  }
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') throw invalid();
    ++pos;
    if (!ReadDigits(text, pos, 2, hour) || !Expect(text, pos, ':') ||
        !ReadDigits(text, pos, 2, minute) || !Expect(text, pos, ':') ||
        !ReadDigits(text, pos, 2, second)) {
      throw invalid();
    }
    if (pos < text.size()) {
      if (!Expect(text, pos, '.')) throw invalid();
      size_t digits = text.size() - pos;
      if (digits < 1 || digits > 3 || !ReadDigits(text, pos, digits, millisecond)) throw invalid();
      // The fraction is scaled to milliseconds: ".5" becomes 500 and ".05" becomes 50.
      for (size_t i = digits; i < 3; ++i) millisecond *= 10;
    }
  }
  // Checked here so that an impossible field is reported with this parse message and not the
  // encoding one.
  if (!ValidDateTime(year, month, day, hour, minute, second, millisecond)) throw invalid();
  return EncodeDateTime(year, month, day, hour, minute, second, millisecond);
}
