// The range order check: when the focus leaves a selection panel, its begin value must
// not come after its final value. The two texts are compared by the panel's value type
// and exchanged when they are in the wrong order; dates are read by ParseRangeDate in
// five orders of year, month and day. Nothing is ever shown to the user: the check
// only tidies (trims, rewrites decimals) and reorders the two texts.
//
//   TRangeSettings settings;                       // what the panel says
//   settings.Type = vt_Number;
//   auto result = CheckRangeOrder(settings, "20", "3");   // {"3", "20", swapped}
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Variant.h"
#include "ui/SelectPnl.h"

// The panel settings the check reads.
struct TRangeSettings {
  std::string EditMask;  // BeginEdit's mask: one starting with "!" keeps the blanks
  SelectPnl::TValueType Type = vt_String;
  bool AutoChangeDateSite = true;
  TDateType DateType = dt_NoneCare;
  std::string DateSign = "/";
  bool UseDiscard = false;
  std::string Discard;
  std::string EmptyMaskText;
};

// The two texts as the check reads and writes them (a panel's edits, or plain texts).
struct TRangeTexts {
  std::function<std::string()> GetBegin;
  std::function<std::string()> GetFinal;
  std::function<void(const std::string&)> SetBegin;
  std::function<void(const std::string&)> SetFinal;
};

// Runs the check; true when the two texts were exchanged.
bool CheckRangeOrder(const TRangeSettings& settings, const TRangeTexts& texts);

struct TRangeResult {
  std::string Begin;
  std::string Final;
  bool Swapped = false;
};
// The check on two plain texts.
TRangeResult CheckRangeOrder(const TRangeSettings& settings, std::string begin, std::string final);
// The check on a selection panel: reads its settings and edits, writes the edits.
bool CheckRangeOrder(TSelectPanel& panel);

// A date text as a day number (days from 30 December 1899); 0 for no date: an empty
// text, the empty mask text, a text with no or more than two separators, a part that
// is no number, or no valid date. One separator means the day is missing: it counts
// as the first of the month. With dt_YYMMDD and dt_YYYMMDD the year counts from 1912
// as year 1. An empty separator finds nothing, so gives 0.
TDateTime ParseRangeDate(std::string_view text, TDateType dateType, std::string_view dateSign,
                         std::string_view emptyMaskText);
// A decimal text rewritten as integer part, ".", fraction: each part trimmed; an
// integer part that is no whole number becomes 0 and one that is keeps its sign;
// fraction digits are kept as typed (leading zeros too), anything else becomes 0. A
// text without a point is taken as the integer part.
std::string RewriteDecimal(std::string_view text);
