// The clock and the date formats the system uses.
#pragma once

#include <string>

#include "platform/Variant.h"

TDateTime Now();
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& millisecond);
// Format patterns of the platform, case-insensitive: yyyy, yy, mm (month, or minutes right
// after hh), dd, hh, nn, ss, zzz, m, d, h, n, s, literal characters as they stand.
// "YYYYMMDD" and "YYYYMMDDHHNNSSZZZ" are the forms the system uses.
std::string FormatDateTime(const std::string& format, TDateTime value);
// The system's short date and long time: "yyyy/mm/dd hh:nn:ss".
std::string DateTimeToStr(TDateTime value);
extern const char* const ShortDateFormat;  // "yyyy/mm/dd"
extern const char* const LongTimeFormat;   // "hh:nn:ss"
// Parses "YYYY-MM-DD[ HH:MM:SS[.ZZZ]]" (also with 'T'); raises EConvertError.
TDateTime ParseIsoDateTime(const std::string& text);
