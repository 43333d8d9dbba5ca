// Standard controls: labels, group boxes, edits, buttons, check boxes, list boxes
// and combo boxes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "vcl/Controls.h"

// Where the caption sits vertically within the label's bounds. It is read through Layout and
// changed through SetLayout.
enum class TTextLayout { tlTop, tlCenter, tlBottom };

// A caption control. Its setters for alignment, layout, transparency and auto-size are defined out
// of line, while the WordWrap and FocusControl setters only store their value.
class TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(TComponent* owner);
  const char* ClassName() const noexcept override { return "TCustomLabel"; }

  TAlignment Alignment() const noexcept { return alignment_; }
  void SetAlignment(TAlignment value);
  // An auto-sized label takes the size of its caption in its font.
  bool AutoSize() const noexcept { return autoSize_; }
  void SetAutoSize(bool value);
  bool Transparent() const noexcept { return transparent_; }
  void SetTransparent(bool value);
  TTextLayout Layout() const noexcept { return layout_; }
  void SetLayout(TTextLayout value);
  bool WordWrap() const noexcept { return wordWrap_; }
  // Only stores the flag; nothing in this setter re-measures or redraws the label.
  void SetWordWrap(bool value) { wordWrap_ = value; }
  TWinControl* FocusControl() const noexcept { return focusControl_; }
  // Keeps a raw pointer to a control the label does not own; nothing here resets it when that
  // control is destroyed.
  void SetFocusControl(TWinControl* control) { focusControl_ = control; }

  void Paint(TCanvas& canvas) override;

 protected:
  // Caption and font changes arrive as messages; both alter the text's extent, which AdjustBounds
  // measures.
  void CMTextChanged(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  // Sizes the label to its caption: at once when it is aligned (its siblings move with
  // it), otherwise when its bounds are next read or it is drawn.
  void AdjustBounds();
  // The hook through which a size that AdjustBounds deferred is applied later.
  void ApplyPostponedSize() override;

 private:
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TTextLayout layout_ = TTextLayout::tlTop;
  // Labels start auto-sized, so a new label's size follows its caption until this is turned off.
  bool autoSize_ = true;
  bool transparent_ = false;
  bool wordWrap_ = false;
  TWinControl* focusControl_ = nullptr;
};

class TLabel : public TCustomLabel {
 public:
  explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
  // Each class returns its own literal name, so ClassName identifies the most derived type.
  const char* ClassName() const noexcept override { return "TLabel"; }
};

// A string list that tells its control when it changes (items, lines, tabs).
class TControlStrings : public TStringList {
 public:
  TControlStrings() = default;
  // Copies the contents through Assign rather than replacing the object, so OnChange is left in
  // place and references to this list stay valid.
  TControlStrings& operator=(const TStringList& other) {
    Assign(other);
    return *this;
  }
  // While this is empty, Changed does nothing.
  std::function<void()> OnChange;

 protected:
  // Because Changed is virtual, edits made through a plain TStringList pointer, such as one from
  // LinesPtr or ItemsPtr, still reach OnChange.
  void Changed() override {
    if (OnChange) OnChange();
  }
};

// A captioned, etched frame around other controls.
class TCustomGroupBox : public TCustomControl {
 public:
  explicit TCustomGroupBox(TComponent* owner);
  const char* ClassName() const noexcept override { return "TCustomGroupBox"; }
  TRect ClientRect() const override;
  void Paint(TCanvas& canvas) override;
};

class TGroupBox : public TCustomGroupBox {
 public:
  explicit TGroupBox(TComponent* owner) : TCustomGroupBox(owner) {}
  const char* ClassName() const noexcept override { return "TGroupBox"; }
};

// How typed text is cased, as set through SetCharCase.
enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// A one-line text box; its Text is the user's input.
class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner);
  const char* ClassName() const noexcept override { return "TCustomEdit"; }
  bool ReadOnly() const noexcept { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  int MaxLength() const noexcept { return maxLength_; }
  // Negative lengths are clamped. For example, SetMaxLength(-5) stores 0, the same value as the
  // default.
  void SetMaxLength(int value) { maxLength_ = value < 0 ? 0 : value; }
  TEditCharCase CharCase() const noexcept { return charCase_; }
  void SetCharCase(TEditCharCase value) { charCase_ = value; }
  TBorderStyle BorderStyle() const noexcept { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);
  int SelStart() const noexcept { return selStart_; }
  void SetSelStart(int value);
  int SelLength() const noexcept { return selLength_; }
  void SetSelLength(int value);
  std::string SelText() const;
  void SelectAll();
  // Clears through the virtual SetText, so a descendant's SetText override also sees the text
  // being cleared.
  void Clear() { SetText(std::string()); }
  // The selection to and from the clipboard (also through WM_CUT, WM_COPY, WM_PASTE).
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void SetText(const std::string& text) override;
  void WndProc(TMessage& message) override;
  void Paint(TCanvas& canvas) override;
  // Raised by Change, which a descendant may override to withhold it.
  TNotifyEvent OnChange;

 protected:
  void CMTextChanged(TMessage& message) override;
  // Raises OnChange; descendants may hold it back.
  virtual void Change();
  void KeyPress(char& key) override;
  void ReplaceSelection(const std::string& text);

 private:
  bool readOnly_ = false;
  int maxLength_ = 0;
  // The selection is held as a start and a length. Both begin at 0, which is an empty selection at
  // the beginning of the text.
  int selStart_ = 0;
  int selLength_ = 0;
  TEditCharCase charCase_ = TEditCharCase::ecNormal;
  TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
  const char* ClassName() const noexcept override { return "TEdit"; }
};

// A text box of several lines, held in Lines.
class TCustomMemo : public TCustomEdit {
 public:
  explicit TCustomMemo(TComponent* owner);
  const char* ClassName() const noexcept override { return "TCustomMemo"; }
  // Returns the list together with its OnChange hook; LinesPtr hands out the same object as a
  // base-class pointer for code that takes any TStringList.
  TControlStrings& Lines() noexcept { return lines_; }
  TStringList* LinesPtr() noexcept { return &lines_; }
  void Paint(TCanvas& canvas) override;

 private:
  // The list is a member, so it lives and dies with the memo; pointers from LinesPtr must not
  // outlive the memo.
  TControlStrings lines_;
};

class TMemo : public TCustomMemo {
 public:
  explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
  const char* ClassName() const noexcept override { return "TMemo"; }
};

class TButtonControl : public TWinControl {
 public:
  // Every button-like control starts as a tab stop; a descendant can change that afterward.
  explicit TButtonControl(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }
  const char* ClassName() const noexcept override { return "TButtonControl"; }
};

class TButton : public TButtonControl {
 public:
  explicit TButton(TComponent* owner);
  const char* ClassName() const noexcept override { return "TButton"; }
  bool Default() const noexcept { return default_; }
  void SetDefault(bool value) { default_ = value; }
  bool Cancel() const noexcept { return cancel_; }
  void SetCancel(bool value) { cancel_ = value; }
  int ModalResult() const noexcept { return modalResult_; }
  void SetModalResult(int value) { modalResult_ = value; }
  void Paint(TCanvas& canvas) override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = 0;
};

// Checked is true only for cbChecked, so a grayed box reads as unchecked through Checked.
enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCustomCheckBox : public TButtonControl {
 public:
  explicit TCustomCheckBox(TComponent* owner);
  const char* ClassName() const noexcept override { return "TCustomCheckBox"; }
  bool Checked() const noexcept { return state_ == TCheckBoxState::cbChecked; }
  // Maps true to cbChecked and false to cbUnchecked, so this setter never produces cbGrayed. It
  // goes through the virtual SetState, so overrides of SetState see the change.
  void SetChecked(bool value) {
    SetState(value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
  }
  TCheckBoxState State() const noexcept { return state_; }
  virtual void SetState(TCheckBoxState state);
  bool AllowGrayed() const noexcept { return allowGrayed_; }
  void SetAllowGrayed(bool value) { allowGrayed_ = value; }
  TAlignment Alignment() const noexcept { return alignment_; }
  void SetAlignment(TAlignment value) { alignment_ = value; }
  void Paint(TCanvas& canvas) override;

 protected:
  // A click toggles the state (through grayed when that is allowed) and raises OnClick.
  void DoClick() override;
  virtual void Toggle();

 private:
  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
  // Defaults to taRightJustify, unlike the label, which starts with taLeftJustify.
  TAlignment alignment_ = TAlignment::taRightJustify;
  bool allowGrayed_ = false;
};

class TCheckBox : public TCustomCheckBox {
 public:
  explicit TCheckBox(TComponent* owner) : TCustomCheckBox(owner) {}
  const char* ClassName() const noexcept override { return "TCheckBox"; }
};

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

// What list boxes and combo boxes share: a list of items and the one chosen.
class TCustomListControl : public TWinControl {
 public:
  const char* ClassName() const noexcept override { return "TCustomListControl"; }
  TControlStrings& Items() noexcept { return items_; }
  const TControlStrings& Items() const noexcept { return items_; }
  TStringList* ItemsPtr() noexcept { return &items_; }
  // -1 for none; an index outside the list selects none.
  int ItemIndex() const noexcept { return itemIndex_; }
  void SetItemIndex(int index);
  int ItemHeight() const noexcept { return itemHeight_; }
  // Non-positive heights are ignored and the old value is kept. For example, on a new control
  // SetItemHeight(0) leaves the height at 13.
  void SetItemHeight(int value) { itemHeight_ = value > 0 ? value : itemHeight_; }
  bool Sorted() const noexcept { return sorted_; }
  // Only stores the flag; items_ is not re-sorted here.
  void SetSorted(bool value) { sorted_ = value; }

 protected:
  // Protected, so it is only reached through list boxes and combo boxes, each passing its own
  // starting width and height.
  TCustomListControl(TComponent* owner, int width, int height);
  // Another item has been chosen (or none).
  virtual void ItemIndexChanged() {}

  // Protected, so descendants can read and change the items, the chosen index and the row height
  // directly, bypassing the setters' checks.
  TControlStrings items_;
  // -1 means no item is chosen, which is the state of a new, empty list.
  int itemIndex_ = -1;
  int itemHeight_ = 13;

 private:
  bool sorted_ = false;
};

// A list of lines of which one (or several) may be selected.
class TCustomListBox : public TCustomListControl {
 public:
  explicit TCustomListBox(TComponent* owner);
  const char* ClassName() const noexcept override { return "TCustomListBox"; }
  TListBoxStyle Style() const noexcept { return style_; }
  void SetStyle(TListBoxStyle style);
  bool MultiSelect() const noexcept { return multiSelect_; }
  // Only stores the flag; the control still records a single chosen index in itemIndex_.
  void SetMultiSelect(bool value) { multiSelect_ = value; }
  void Paint(TCanvas& canvas) override;

 private:
  TListBoxStyle style_ = TListBoxStyle::lbStandard;
  bool multiSelect_ = false;
};

class TListBox : public TCustomListBox {
 public:
  explicit TListBox(TComponent* owner) : TCustomListBox(owner) {}
  const char* ClassName() const noexcept override { return "TListBox"; }
};

enum class TComboBoxStyle {
  csDropDown,
  csSimple,
  csDropDownList,
  csOwnerDrawFixed,
  csOwnerDrawVariable
};

// An edit box with a drop-down list of items. Selecting an item shows its text.
class TCustomComboBox : public TCustomListControl {
 public:
  explicit TCustomComboBox(TComponent* owner);
  const char* ClassName() const noexcept override { return "TCustomComboBox"; }
  TComboBoxStyle Style() const noexcept { return style_; }
  void SetStyle(TComboBoxStyle style);
  int DropDownCount() const noexcept { return dropDownCount_; }
  // Stored unchecked, unlike SetItemHeight, so zero or negative counts are kept as given.
  void SetDropDownCount(int value) { dropDownCount_ = value; }
  void Paint(TCanvas& canvas) override;
  // A separate event from TCustomEdit::OnChange, because the combo box derives from
  // TCustomListControl and not from TCustomEdit.
  TNotifyEvent OnChange;

 protected:
  // The combo box's reaction to a new ItemIndex, replacing the base version that does nothing.
  void ItemIndexChanged() override;

 private:
  int dropDownCount_ = 8;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
};

// The concrete combo box. Like TLabel, TEdit and the other leaf classes, it adds only its
// ClassName.
class TComboBox : public TCustomComboBox {
 public:
  explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
  const char* ClassName() const noexcept override { return "TComboBox"; }
};
