/*
 * Turns an edit mask into a list of places, each a literal or an input place with its kind and
 * case, plus the save, blank and reverse settings, and converts values and shown text through that
 * list. The shown text holds one character per place, while the value holds either the input
 * characters alone or those characters with the literals, depending on SaveLiterals.
 * TCustomMaskEdit keeps the mask string and its parsed info_ together. Its key handling edits a
 * copy of the shown text one place at a time and writes the copy back. The registrations at the
 * end list TMaskEdit's published properties, with Text bound to the value rather than the shown
 * text.
 */
#include "vcl/Mask.h"

#include <algorithm>
#include <cctype>

#include "vcl/TypInfo.h"

namespace {

// The mask part ends at the first ";" that no "\" escapes; the fields follow.
size_t FieldSeparator(std::string_view mask) {
  // Example: in "a\;b;0" the escaped ";" at index 2 is passed over, so the separator is index 4.
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '\\') {
      // Steps past the escaped character. A trailing "\" moves i beyond the end, and the loop
      // stops without finding a separator.
      ++i;
    } else if (mask[i] == ';') {
      return i;
    }
  }
  return std::string_view::npos;
}

// Only these nine characters make input places; every other body character becomes a literal.
bool IsMaskChar(char c) {
  switch (c) {
    case '0':
    case '9':
    case '#':
    case 'L':
    case 'l':
    case 'A':
    case 'a':
    case 'C':
    case 'c':
      return true;
    default:
      return false;
  }
}

bool IsRequired(char c) { return c == '0' || c == 'L' || c == 'A' || c == 'C'; }

// Only ASCII ranges are tested, so the locale never changes which characters fit L, l, A or a.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

char ApplyCase(char c, TMaskCase mode) {
  if (mode == TMaskCase::mcUpper && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (mode == TMaskCase::mcLower && c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

// Indices of the input places in mask order, which LayOutInput uses to map the k-th character to
// its place.
std::vector<size_t> InputPlaces(const TEditMaskInfo& info) {
  std::vector<size_t> places;
  for (size_t i = 0; i < info.Places.size(); ++i) {
    if (!info.Places[i].Literal) places.push_back(i);
  }
  return places;
}

// The input characters laid out with the literals: from the left, or (reverse) from
// the right so that missing characters leave blanks at the left. Extra characters are
// dropped: the edit has no place for them.
std::string LayOutInput(const TEditMaskInfo& info, std::string_view chars, char blank) {
  // Example for "000-000" with blank "_": the characters "12345" give "123-45_"; with Reverse they
  // give "_12-345", because first is 6 - 5 = 1.
  std::string text(info.Places.size(), blank);
  std::vector<size_t> inputs = InputPlaces(info);
  size_t count = std::min(chars.size(), inputs.size());
  // With Reverse the characters take the last count input places, which leaves the blanks at the
  // left.
  size_t first = info.Reverse ? inputs.size() - count : 0;
  for (size_t i = 0; i < info.Places.size(); ++i) {
    if (info.Places[i].Literal) text[i] = info.Places[i].Char;
  }
  // Since count is at most inputs.size(), first + k always stays inside inputs.
  for (size_t k = 0; k < count; ++k) text[inputs[first + k]] = chars[k];
  return text;
}

// The literal that closes the run of input places starting at place i, or '\0'.
char ClosingLiteral(const TEditMaskInfo& info, size_t i) {
  // Called with an input place, this finds the literal that ends the run. A '\0' result means the
  // run reaches the end of the mask.
  for (; i < info.Places.size(); ++i) {
    if (info.Places[i].Literal) return info.Places[i].Char;
  }
  return '\0';
}

// A value that holds literals, fitted to the mask: each literal of the value meets its
// place, and a field the value leaves short is filled with blanks.
std::string PadInputLiterals(const TEditMaskInfo& info, std::string_view value, char blank) {
  std::string text;
  size_t v = 0;
  for (size_t i = 0; i < info.Places.size(); ++i) {
    const TMaskPlace& place = info.Places[i];
    if (place.Literal) {
      text += place.Char;
      // A literal missing from the value is still written, and v stays put, so the value's next
      // character goes to the next input place.
      if (v < value.size() && value[v] == place.Char) ++v;
      continue;
    }
    char closing = ClosingLiteral(info, i);
    // Example for "9999/99/99" and "2001/5/01": place 6 meets the "/" that closes its run, so it
    // gets a blank, and the result is "2001/5_/01".
    if (v < value.size() && !(closing != '\0' && value[v] == closing)) {
      text += value[v++];
    } else {
      text += blank;
    }
  }
  return text;
}

// The characters of the input places, the blanks at the open end dropped and the
// others shown as spaces.
std::string InputChars(const TEditMaskInfo& info, std::string_view editText) {
  std::string chars;
  for (size_t i = 0; i < info.Places.size(); ++i) {
    // A shown text shorter than the mask counts as blanks in its missing places.
    if (!info.Places[i].Literal) chars += i < editText.size() ? editText[i] : info.Blank;
  }
  if (info.Reverse) {
    size_t first = chars.find_first_not_of(info.Blank);
    // When every place is blank, find_first_not_of gives npos and everything is erased, so the
    // result is "".
    chars.erase(0, first == std::string::npos ? chars.size() : first);
  } else {
    size_t last = chars.find_last_not_of(info.Blank);
    // Example: "1_3-45_" gives "1_345_", which is trimmed to "1_345" and then becomes "1 345" at
    // the replace below.
    chars.erase(last == std::string::npos ? 0 : last + 1);
  }
  std::replace(chars.begin(), chars.end(), info.Blank, ' ');
  return chars;
}

}  // namespace

TEditMaskInfo ParseEditMask(std::string_view mask) {
  TEditMaskInfo info;
  size_t separator = FieldSeparator(mask);
  // substr with npos keeps the whole mask when there is no separator.
  std::string_view body = mask.substr(0, separator);
  if (separator != std::string_view::npos) {
    std::string_view fields = mask.substr(separator + 1);
    size_t second = fields.find(';');
    std::string_view save = fields.substr(0, second);
    // An empty save field counts as saving. Only a first character of '0' turns saving off, so
    // "000;0;_" does not save and "000;;*" does.
    info.SaveLiterals = save.empty() || save[0] != '0';
    // Only the first character after the second ";" becomes the blank. Without one, the default
    // '_' stays.
    if (second != std::string_view::npos && second + 1 < fields.size())
      info.Blank = fields[second + 1];
  }
  // The case mode belongs to every place pushed after it until the next "<", ">" or "<>".
  TMaskCase mode = TMaskCase::mcNone;
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    // A "!" anywhere in the body sets Reverse and makes no place.
    if (c == '!') {
      info.Reverse = true;
    } else if (c == '<' && i + 1 < body.size() && body[i + 1] == '>') {
      mode = TMaskCase::mcNone;
      ++i;
    } else if (c == '<') {
      mode = TMaskCase::mcLower;
    } else if (c == '>') {
      mode = TMaskCase::mcUpper;
    } else if (c == '\\') {
      // An escaped mask character, such as "\0", becomes a literal. A "\" at the very end pushes
      // nothing.
      if (++i < body.size()) info.Places.push_back(TMaskPlace{true, body[i], false, mode});
    } else if (IsMaskChar(c)) {
      info.Places.push_back(TMaskPlace{false, c, IsRequired(c), mode});
    } else {
      // A "_" in the body becomes a space literal.
      info.Places.push_back(TMaskPlace{true, c == '_' ? ' ' : c, false, mode});
    }
  }
  return info;
}

// The whole mask is parsed on each call.
bool MaskGetMaskSave(std::string_view mask) { return ParseEditMask(mask).SaveLiterals; }

char MaskGetMaskBlank(std::string_view mask) { return ParseEditMask(mask).Blank; }

bool MaskCharFits(const TMaskPlace& place, char c) {
  if (place.Literal) return c == place.Char;
  switch (place.Char) {
    case '0':
    case '9':
      return IsAsciiDigit(c);
    case '#':
      // A '#' place also takes a sign.
      return IsAsciiDigit(c) || c == '+' || c == '-';
    case 'L':
    case 'l':
      return IsAsciiLetter(c);
    case 'A':
    case 'a':
      return IsAsciiLetter(c) || IsAsciiDigit(c);
    default:
      // The 'C' and 'c' places take any byte from space upward; the unsigned cast lets bytes from
      // 0x80 fit as well.
      return static_cast<unsigned char>(c) >= ' ';
  }
}

std::string FormatMaskText(std::string_view mask, std::string_view value) {
  TEditMaskInfo info = ParseEditMask(mask);
  // A mask without places, such as "" or "!", leaves the value as it is.
  if (!info.Masked()) return std::string(value);
  // Spaces replace the mask's blank here. For example, "000-000;0;_" with "12345" gives "123-45 ".
  return info.SaveLiterals ? PadInputLiterals(info, value, ' ') : LayOutInput(info, value, ' ');
}

std::string MaskEmptyText(std::string_view mask) {
  TEditMaskInfo info = ParseEditMask(mask);
  // This is a round trip of the empty value. For "!9999/99/99;1;_" the empty value becomes
  // "____/__/__", whose input characters trim to "", which is laid out as "    /  /  ".
  return MaskEditTextToValue(info, MaskValueToEditText(info, ""));
}

std::string MaskValueToEditText(const TEditMaskInfo& info, std::string_view value) {
  if (!info.Masked()) return std::string(value);
  return info.SaveLiterals ? PadInputLiterals(info, value, info.Blank)
                           : LayOutInput(info, value, info.Blank);
}

std::string MaskEditTextToValue(const TEditMaskInfo& info, std::string_view editText) {
  if (!info.Masked()) return std::string(editText);
  std::string chars = InputChars(info, editText);
  // Without SaveLiterals the value is only the trimmed input characters, with no literals.
  return info.SaveLiterals ? LayOutInput(info, chars, ' ') : chars;
}

// ---- TCustomMaskEdit ----

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TCustomMaskEdit::SetEditMask(const std::string& mask) {
  if (mask == editMask_) return;
  // The characters are read under the old info_ before it is replaced, since InputChars needs the
  // mask that laid the text out.
  std::string chars = info_.Masked() ? InputChars(info_, EditText()) : EditText();
  editMask_ = mask;
  info_ = ParseEditMask(mask);
  // LayOutInput is used even when the new mask saves literals, because the characters held here
  // never contain literals.
  SetEditText(info_.Masked() ? LayOutInput(info_, chars, info_.Blank) : chars);
}

std::string TCustomMaskEdit::Text() const { return MaskEditTextToValue(info_, EditText()); }

void TCustomMaskEdit::SetText(const std::string& text) {
  SetEditText(MaskValueToEditText(info_, text));
}

int TCustomMaskEdit::NextInputPlace(int from) const {
  // A negative start counts as 0. The result is -1 when no input place lies at or after from.
  for (int i = std::max(from, 0); i < static_cast<int>(info_.Places.size()); ++i) {
    if (!info_.Places[static_cast<size_t>(i)].Literal) return i;
  }
  return -1;
}

void TCustomMaskEdit::KeyPress(char& key) {
  if (!IsMasked()) {
    TCustomEdit::KeyPress(key);
    return;
  }
  // TWinControl's handler runs instead of TCustomEdit's, and the masked editing follows. A key
  // cleared to 0 there, or a read-only edit, ends the call.
  TWinControl::KeyPress(key);
  if (key == 0 || ReadOnly()) return;
  if (key == static_cast<char>(VK_BACK)) {
    EraseBefore();
  } else if (static_cast<unsigned char>(key) >= 0x20) {
    TypeChar(key);
  }
}

void TCustomMaskEdit::TypeChar(char key) {
  std::string text = EditText();
  // The working copy always has exactly one character per place: short text is padded with blanks
  // and long text is cut.
  text.resize(info_.Places.size(), info_.Blank);
  int caret = SelStart();
  // A selection is emptied first, as typing over it does.
  for (int i = caret; i < caret + SelLength() && i < static_cast<int>(text.size()); ++i) {
    // Only input places are cleared; literals inside the selection keep their characters.
    if (!info_.Places[static_cast<size_t>(i)].Literal) text[static_cast<size_t>(i)] = info_.Blank;
  }
  // Typing the literal that stands at the caret steps over it.
  if (caret < static_cast<int>(info_.Places.size()) &&
      info_.Places[static_cast<size_t>(caret)].Literal &&
      info_.Places[static_cast<size_t>(caret)].Char == key) {
    SetEditText(text);
    // The caret moves past the literal, and no input place changes.
    SetSelStart(caret + 1);
    return;
  }
  int place = NextInputPlace(caret);
  // With no place left, or a key that does not fit, the call returns without writing, so even the
  // cleared selection stays as shown.
  if (place < 0 || !MaskCharFits(info_.Places[static_cast<size_t>(place)], key)) return;
  // Example for "000-000" with the caret on "-" and key "5": NextInputPlace(3) is 4, so text[4]
  // becomes "5" and the caret moves to 5.
  text[static_cast<size_t>(place)] = ApplyCase(key, info_.Places[static_cast<size_t>(place)].Case);
  SetEditText(text);
  int next = NextInputPlace(place + 1);
  // After the last input place the caret goes to the end of the text.
  SetSelStart(next < 0 ? static_cast<int>(text.size()) : next);
}

void TCustomMaskEdit::EraseBefore() {
  std::string text = EditText();
  text.resize(info_.Places.size(), info_.Blank);
  // The walk leftward from the caret passes over literals. The first input place it meets is
  // blanked, and the caret moves there. With the caret at 0, or only literals before it, nothing
  // changes.
  for (int i = SelStart() - 1; i >= 0; --i) {
    if (info_.Places[static_cast<size_t>(i)].Literal) continue;
    text[static_cast<size_t>(i)] = info_.Blank;
    SetEditText(text);
    SetSelStart(i);
    return;
  }
}

namespace {

// TCustomMaskEdit is registered with no callback, so it gets no property list or factory here.
const TClassRegistration customMaskEditClass("TCustomMaskEdit", "TCustomEdit", nullptr);
const TClassRegistration maskEditClass("TMaskEdit", "TCustomMaskEdit", [](TClassInfo& c) {
  c.Properties<TMaskEdit>()
      .Enum("CharCase", "TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"},
            &TMaskEdit::CharCase, &TMaskEdit::SetCharCase, 0)
      .Integer("Color", "TColor", &TMaskEdit::Color, &TMaskEdit::SetColor, clWindow)
      .String("EditMask", "string", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask)
      .Boolean("Enabled", &TMaskEdit::Enabled, &TMaskEdit::SetEnabled, true)
      .Object("Font", "TFont", &TMaskEdit::FontPtr)
      .Integer("MaxLength", "Integer", &TMaskEdit::MaxLength, &TMaskEdit::SetMaxLength, 0)
      .Boolean("ParentFont", &TMaskEdit::ParentFont, &TMaskEdit::SetParentFont, true)
      .Boolean("ParentShowHint", &TMaskEdit::ParentShowHint, &TMaskEdit::SetParentShowHint, true)
      .Boolean("ReadOnly", &TMaskEdit::ReadOnly, &TMaskEdit::SetReadOnly, false)
      .Boolean("ShowHint", &TMaskEdit::ShowHint, &TMaskEdit::SetShowHint)
      .Integer("TabOrder", "TTabOrder", &TMaskEdit::TabOrder, &TMaskEdit::SetTabOrder, -1)
      .String("Text", "TMaskedText", &TMaskEdit::Text, &TMaskEdit::SetText)
      .Boolean("Visible", &TMaskEdit::Visible, &TMaskEdit::SetVisible, true)
      .Event("OnChange", "TNotifyEvent", &TMaskEdit::OnChange)
      .Event("OnEnter", "TNotifyEvent", &TMaskEdit::OnEnter)
      .Event("OnExit", "TNotifyEvent", &TMaskEdit::OnExit)
      .Event("OnKeyDown", "TKeyEvent", &TMaskEdit::OnKeyDown)
      .Event("OnKeyPress", "TKeyPressEvent", &TMaskEdit::OnKeyPress);
  // The factory makes TMaskEdit creatable by its registered name.
  SetComponentFactory<TMaskEdit>(c);
});

}  // namespace
