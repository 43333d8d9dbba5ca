// The names forms write for colours, character sets and cursors.
#include "vcl/FormStream.h"
#include "vcl/FormStreamDetail.h"
#include "vcl/Graphics.h"
#include "vcl/TypInfo.h"

// ---- identifiers of integer properties ----

namespace {

// Pairs an integer value with the name a form writes for it. The tables below are searched front
// to back, so if two entries shared a value, the earlier name would be the one produced.
struct TIdentMapEntry {
  int64_t Value;
  const char* Name;
};

// Colour names used for TColor properties and by ColorToIdent and IdentToColor. A colour that is
// not listed has no name and stays a number.
constexpr TIdentMapEntry kColors[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

// A character set value that is not in this table has no identifier, so IntegerIdent returns
// nullopt for it.
constexpr TIdentMapEntry kCharsets[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
};

// Cursor names with their fixed values, matched both ways; for example crHourGlass is -11. Any
// other cursor number has no name.
constexpr TIdentMapEntry kCursors[] = {
    {0, "crDefault"}, {-2, "crArrow"}, {-4, "crIBeam"}, {-11, "crHourGlass"}, {-21, "crHandPoint"},
};

// The array is taken by reference so N is deduced and the loop covers the whole table. Returns
// nullopt when no entry has exactly this value.
template <size_t N>
std::optional<std::string> ToIdent(const TIdentMapEntry (&map)[N], int64_t value) {
  for (const auto& entry : map) {
    if (entry.Value == value) return std::string(entry.Name);
  }
  return std::nullopt;
}

// Names match case-insensitively through SameText, so "CLBTNFACE" finds the clBtnFace entry.
template <size_t N>
std::optional<int64_t> FromIdent(const TIdentMapEntry (&map)[N], std::string_view ident) {
  for (const auto& entry : map) {
    if (SameText(entry.Name, ident)) return entry.Value;
  }
  return std::nullopt;
}

}  // namespace

// The table is chosen by the property's type name, compared exactly and with case. Any other type,
// and any unlisted value, yields nullopt, and the writer then stores the plain integer.
std::optional<std::string> formstream::IntegerIdent(const TPropInfo& prop, int64_t value) {
  if (prop.TypeName == "TColor") return ToIdent(kColors, value);
  if (prop.TypeName == "TFontCharset") return ToIdent(kCharsets, value);
  if (prop.TypeName == "TCursor") return ToIdent(kCursors, value);
  return std::nullopt;
}

// The reverse lookup, using the same choice of table. A name from another type's table is not
// found; for example "crArrow" gives nullopt for a TColor property.
std::optional<int64_t> formstream::IdentInteger(const TPropInfo& prop, std::string_view ident) {
  if (prop.TypeName == "TColor") return FromIdent(kColors, ident);
  if (prop.TypeName == "TFontCharset") return FromIdent(kCharsets, ident);
  if (prop.TypeName == "TCursor") return FromIdent(kCursors, ident);
  return std::nullopt;
}

std::optional<std::string> ColorToIdent(int64_t color) { return ToIdent(kColors, color); }
std::optional<int64_t> IdentToColor(std::string_view ident) { return FromIdent(kColors, ident); }
