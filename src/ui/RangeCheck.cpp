/*
 * Implements the range order check and the date and decimal readers it uses. The general
 * CheckRangeOrder trims the texts unless the mask starts with "!", picks a comparison by value
 * type, and exchanges the texts through the TRangeTexts functions. The two other overloads only
 * adapt: one wraps plain strings in a TRangeResult, and the other reads a TSelectPanel's settings
 * and edits. Integers are read in 64 bits, decimals after RewriteDecimal, and dates through
 * ParseRangeDate, which completes a missing day and maps the parts by TDateType.
 */
#include "ui/RangeCheck.h"

#include <charconv>
#include <cstdint>

#include "platform/DateUtils.h"
#include "platform/SysUtils.h"
#include "vcl/AnsiStrings.h"

namespace {

// An empty text does not count as all digits, so RewriteDecimal turns an empty integer part or
// fraction into 0.
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A whole number as the platform reads it, in 64 bits: texts beyond 32 bits still
// compare by their value; anything else is 0.
int64_t IntegerValue(std::string_view text) {
  int small = 0;
  // Texts the platform reads as 32-bit values are handled here; the rest are parsed below.
  if (TryStrToInt(text, small)) return small;
  size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  // The sign is noted before it is skipped; the digits after it are read as unsigned.
  bool negative = pos < text.size() && text[pos] == '-';
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), magnitude);
  // Only a full match counts: a sign with nothing after it, trailing blanks or any other character
  // gives 0.
  if (pos == text.size() || ec != std::errc() || end != text.data() + text.size()) return 0;
  // Magnitudes above INT64_MAX give 0 instead of wrapping, so "5000000000" compares above "3", but
  // a 20-digit number compares as 0.
  if (magnitude > static_cast<uint64_t>(INT64_MAX)) return 0;
  return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
}

double FloatValue(const std::string& text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Only a text read to its end counts; CheckRangeOrder passes RewriteDecimal output, so "-7.5"
  // gives -7.5.
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Compares as the platform compares strings: byte by byte, unsigned.
bool BytesAfter(const std::string& a, const std::string& b) { return a.compare(b) > 0; }

bool Exempt(const TRangeSettings& settings, const std::string& begin, const std::string& final) {
  // A text equal to the mask's empty display, or with UseDiscard a trimmed text equal to Discard,
  // on either side exempts the pair, so such a pair is never exchanged.
  if (begin == settings.EmptyMaskText || final == settings.EmptyMaskText) return true;
  return settings.UseDiscard &&
         (Trim(begin) == settings.Discard || Trim(final) == settings.Discard);
}

void Swap(const TRangeTexts& texts) {
  // Both texts are read before either is written; writing begin first would lose its old value.
  std::string begin = texts.GetBegin();
  std::string final = texts.GetFinal();
  texts.SetBegin(final);
  texts.SetFinal(begin);
}

// The date texts with one separator get the missing day as the first of the month.
std::string CompleteDay(std::string text, TDateType dateType, std::string_view sign) {
  switch (dateType) {
    case dt_YYYYMMDD:
    case dt_YYMMDD:
    case dt_YYYMMDD:
      // YYYY/MM becomes YYYY/MM/01.
      return text + std::string(sign) + "01";
    case dt_MMDDYYYY: {
      // The whole rest follows the month: cutting it to a fixed length would shorten a
      // year that a blank or a longer separator pushed further right.
      size_t head = std::min<size_t>(2, text.size());
      // MM/YYYY becomes MM/01/YYYY: the first two characters, the separator and "01", then the
      // rest with its own separator.
      return text.substr(0, head) + std::string(sign) + "01" + text.substr(head);
    }
    case dt_DDMMYYYY:
      // MM/YYYY becomes 01/MM/YYYY.
      return "01" + std::string(sign) + text;
    case dt_NoneCare:
      // dt_NoneCare is left as it is; ParseRangeDate returns 0 for it once the parts are read.
      return text;
  }
  return text;
}

// The next part of the text up to the separator; the text keeps what follows.
std::string TakePart(std::string& rest, std::string_view sign) {
  // Without a separator the whole rest is the last part, so after two separators the third call
  // returns what remains.
  size_t at = AnsiPos(rest, sign);
  if (at == std::string::npos) {
    std::string part = rest;
    rest.clear();
    return part;
  }
  std::string part = rest.substr(0, at);
  // The separator is dropped together with the part, so a separator of several characters is
  // removed whole.
  rest.erase(0, at + sign.size());
  return part;
}

}  // namespace

TDateTime ParseRangeDate(std::string_view text, TDateType dateType, std::string_view dateSign,
                         std::string_view emptyMaskText) {
  std::string trimmed = Trim(text);
  // Both sides are trimmed, so an empty mask display with blanks still matches.
  if (trimmed.empty() || trimmed == Trim(emptyMaskText)) return 0;
  int signs = 0;
  if (!dateSign.empty()) {
    std::string rest = trimmed;
    // Counts separators by cutting the text after each one; with "/", the text "1/2/3" counts 2.
    for (size_t at = AnsiPos(rest, dateSign); at != std::string::npos;
         at = AnsiPos(rest, dateSign)) {
      ++signs;
      rest.erase(0, at + dateSign.size());
    }
  }
  // One separator means the day is missing and two a full date; none, or three or more, give 0.
  if (signs == 0 || signs >= 3) return 0;
  std::string rest = signs == 1 ? CompleteDay(trimmed, dateType, dateSign) : trimmed;
  int parts[3];
  for (int& part : parts) {
    // Each part is trimmed and read as a number; an empty part or one that is no number reads as
    // -1 and gives 0.
    part = StrToIntDef(Trim(TakePart(rest, dateSign)), -1);
    if (part == -1) return 0;
  }
  int year = 0, month = 0, day = 0;
  switch (dateType) {
    case dt_YYYYMMDD:
      year = parts[0], month = parts[1], day = parts[2];
      break;
    case dt_MMDDYYYY:
      month = parts[0], day = parts[1], year = parts[2];
      break;
    case dt_DDMMYYYY:
      day = parts[0], month = parts[1], year = parts[2];
      break;
    case dt_YYMMDD:
    case dt_YYYMMDD:
      // Year parts count from 1912: a year part of 100 gives 2011.
      year = parts[0] + 1911, month = parts[1], day = parts[2];
      break;
    case dt_NoneCare:
      return 0;
  }
  try {
    // An impossible date such as month 13 raises EConvertError, which reads as no date.
    return EncodeDateTime(year, month, day, 0, 0, 0, 0);
  } catch (const EConvertError&) {
    return 0;
  }
}

std::string RewriteDecimal(std::string_view text) {
  size_t point = text.find('.');
  // The integer part is what comes before the first point and the fraction what follows it; a
  // second point stays in the fraction, which then counts as no number.
  std::string whole = Trim(point == std::string_view::npos ? text : text.substr(0, point));
  std::string fraction =
      point == std::string_view::npos ? std::string() : Trim(text.substr(point + 1));
  bool negative = !whole.empty() && whole[0] == '-';
  std::string digits =
      (!whole.empty() && (whole[0] == '-' || whole[0] == '+')) ? whole.substr(1) : whole;
  if (AllDigits(digits)) {
    size_t first = digits.find_first_not_of('0');
    // Leading zeros are dropped, with one zero kept for an all-zero part: "-007" gives "-7", "000"
    // gives "0".
    digits = first == std::string::npos ? "0" : digits.substr(first);
    whole = (negative ? "-" : "") + digits;
  } else {
    whole = "0";
  }
  // An empty fraction becomes "0", so "12" gives "12.0" and "abc" gives "0.0".
  if (!AllDigits(fraction)) fraction = "0";
  return whole + "." + fraction;
}

bool CheckRangeOrder(const TRangeSettings& settings, const TRangeTexts& texts) {
  // The trimmed texts are written back before being read, so even a pair that is not exchanged
  // ends up trimmed.
  if (settings.EditMask.empty() || settings.EditMask[0] != '!') {
    texts.SetBegin(Trim(texts.GetBegin()));
    texts.SetFinal(Trim(texts.GetFinal()));
  }
  std::string begin = texts.GetBegin();
  std::string final = texts.GetFinal();
  // An empty text on either side leaves the pair unchecked.
  if (begin.empty() || final.empty()) return false;
  bool swap = false;
  switch (settings.Type) {
    case vt_String:
    case vt_Time:
      // Strings and times compare byte by byte: begin "10" comes before final "9", so that pair
      // stays as it is.
      swap = !Exempt(settings, begin, final) && BytesAfter(begin, final);
      break;
    case vt_Number:
      // Numbers are not exempted: a text that is no whole number counts as 0, so begin "x" against
      // final "-3" is exchanged.
      swap = IntegerValue(begin) > IntegerValue(final);
      break;
    case vt_Date:
      // Dates are left alone unless AutoChangeDateSite is set.
      if (!settings.AutoChangeDateSite || Exempt(settings, begin, final)) return false;
      if (settings.DateType == dt_NoneCare) {
        swap = BytesAfter(begin, final);
      } else {
        // Texts that are no date read as 0 and compare as that day number.
        swap = ParseRangeDate(begin, settings.DateType, settings.DateSign, settings.EmptyMaskText) >
               ParseRangeDate(final, settings.DateType, settings.DateSign, settings.EmptyMaskText);
      }
      break;
    case vt_Float: {
      // Floats are rewritten into both texts even when they are not exchanged.
      std::string beginValue = RewriteDecimal(begin);
      std::string finalValue = RewriteDecimal(final);
      texts.SetBegin(beginValue);
      texts.SetFinal(finalValue);
      swap = FloatValue(beginValue) > FloatValue(finalValue);
      break;
    }
    case vt_OtherMask:
      // Other masks are never reordered, but the trimming above has already been written.
      return false;
  }
  // Swap reads the texts back through the getters, so it sees any rewrite made above.
  if (swap) Swap(texts);
  return swap;
}

TRangeResult CheckRangeOrder(const TRangeSettings& settings, std::string begin, std::string final) {
  TRangeResult result;
  result.Begin = std::move(begin);
  result.Final = std::move(final);
  // The getters and setters capture result by reference; they are used only during the call below,
  // while result is alive.
  TRangeTexts texts{[&] { return result.Begin; }, [&] { return result.Final; },
                    [&](const std::string& value) { result.Begin = value; },
                    [&](const std::string& value) { result.Final = value; }};
  result.Swapped = CheckRangeOrder(settings, texts);
  return result;
}

bool CheckRangeOrder(TSelectPanel& panel) {
  TRangeSettings settings;
  // EditMask comes from the begin edit, so only its mask decides whether blanks are trimmed.
  settings.EditMask = panel.BeginEdit()->EditMask();
  settings.Type = panel.ValueType();
  settings.AutoChangeDateSite = panel.AutoChangeDateSite();
  settings.DateType = panel.DateType();
  settings.DateSign = panel.DateSign();
  settings.UseDiscard = panel.UseDiscard();
  settings.Discard = panel.Discard();
  settings.EmptyMaskText = panel.EmptyMaskText();
  TKipMaskEdit* begin = panel.BeginEdit();
  TKipMaskEdit* final = panel.FinalEdit();
  // Reads and writes go straight to the edits, so the check changes what the user sees.
  TRangeTexts texts{[begin] { return begin->Text(); }, [final] { return final->Text(); },
                    [begin](const std::string& value) { begin->SetText(value); },
                    [final](const std::string& value) { final->SetText(value); }};
  return CheckRangeOrder(settings, texts);
}
