// Edit masks and the masked edit, with the platform's mask rules.
//
// A mask has up to three fields separated by ";": the mask itself, whether the
// literals are saved with the text ("0": no; anything else or nothing: yes), and the
// character that shows an empty place (default "_"). In the mask:
//   0 digit, required        9 digit, optional       # digit, "+" or "-", optional
//   L letter, required       l letter, optional
//   A letter or digit, req.  a letter or digit, optional
//   C any character, req.    c any character, optional
//   > upper case follows     < lower case follows    <> no case change follows
//   ! optional places are taken from the left (leading blanks), not from the right
//   \ the next character is a literal; every other character is a literal ("_" a blank).
//
//   FormatMaskText("!9999/99/99;1;_", "2001/05/01")   // "2001/05/01"
//   FormatMaskText("000-000;0;_", "12345")            // "123-45 "
//   MaskEmptyText("!9999/99/99;1;_")                  // "    /  /  "
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vcl/StdCtrls.h"

enum class TMaskCase { mcNone, mcUpper, mcLower };

// One place of the edit text: a literal, or a place the user fills.
struct TMaskPlace {
  bool Literal = false;
  char Char = ' ';  // the literal, or the mask character (0 9 # L l A a C c)
  bool Required = false;
  TMaskCase Case = TMaskCase::mcNone;
};

// A mask taken apart. Any text is a mask: characters that mean nothing to the rules
// are literals, and a "\" at the very end stands for nothing.
struct TEditMaskInfo {
  std::vector<TMaskPlace> Places;
  bool SaveLiterals = true;
  char Blank = '_';
  bool Reverse = false;
  bool Masked() const noexcept { return !Places.empty(); }
};

TEditMaskInfo ParseEditMask(std::string_view mask);
bool MaskGetMaskSave(std::string_view mask);
char MaskGetMaskBlank(std::string_view mask);
// Whether the character may stand in the place (literals take only themselves).
bool MaskCharFits(const TMaskPlace& place, char c);

// The value laid out in the mask, empty places as spaces: the value holds the literals
// when the mask saves them, else only the characters of the input places.
std::string FormatMaskText(std::string_view mask, std::string_view value);
// The text of an empty masked edit under the mask.
std::string MaskEmptyText(std::string_view mask);

// The text a masked edit shows for a value (empty places as the blank character).
std::string MaskValueToEditText(const TEditMaskInfo& info, std::string_view value);
// The value of a shown text: the input characters without the blanks at the open end,
// blanks as spaces, laid out again with the literals when the mask saves them.
std::string MaskEditTextToValue(const TEditMaskInfo& info, std::string_view editText);

// An edit box whose text follows an edit mask. EditText is what it shows (its window
// text); Text is the value, as MaskEditTextToValue makes it. Without a mask it is a
// plain edit.
class TCustomMaskEdit : public TCustomEdit {
 public:
  explicit TCustomMaskEdit(TComponent* owner);
  const char* ClassName() const noexcept override { return "TCustomMaskEdit"; }

  const std::string& EditMask() const noexcept { return editMask_; }
  // Lays the current input characters out in the new mask.
  void SetEditMask(const std::string& mask);
  bool IsMasked() const noexcept { return info_.Masked(); }
  const std::string& EditText() const noexcept { return TCustomEdit::Text(); }
  void SetEditText(const std::string& text) { TCustomEdit::SetText(text); }
  std::string Text() const;
  void SetText(const std::string& text) override;

 protected:
  // Typing fills the next input place that takes the character; backspace empties
  // the place before the caret.
  void KeyPress(char& key) override;

 private:
  void TypeChar(char key);
  void EraseBefore();
  int NextInputPlace(int from) const;

  std::string editMask_;
  TEditMaskInfo info_;
};

class TMaskEdit : public TCustomMaskEdit {
 public:
  explicit TMaskEdit(TComponent* owner) : TCustomMaskEdit(owner) {}
  const char* ClassName() const noexcept override { return "TMaskEdit"; }
};
