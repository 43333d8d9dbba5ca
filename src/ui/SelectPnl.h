// The selection panel: a captioned group box in which the user gives a condition on
// one field, as a range (a begin and a final value) or as a list of values, or
// chooses between the two with a check box. Each value box has a lookup button that
// asks the owning form (WM_OPENWIN) to open its lookup window for that box. When the
// focus leaves the panel the range is put in order by its value type (RangeCheck.h).
//
//   TSelectPanel* panel = new TSelectPanel(form);   // the form owns it
//   panel->SetParent(form);
//   panel->SetCaption(GB(u8"日期"));
//   panel->SetValueType(vt_Date);
//   panel->SetDateType(dt_YYYYMMDD);
//   panel->SetEditMask("!9999/99/99;1;_");
//   panel->SetStyle(sp_UserChoice);                 // 353 x 45 becomes 200 x 105
//
// Shapes: the horizontal range is wide and low (353 x 45 by default); the vertical
// range, the list and the user choice are tall (200 x 105). Switching between the
// range and another style swaps the panel's size with OtherWidth and OtherHeight,
// unless UseVertical is set or a form is being read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/BtChkBox.h"
#include "ui/F2Button.h"
#include "ui/GSpdBtn.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Mask.h"
#include "vcl/StdCtrls.h"

// The value type lives in a namespace of the unit's name: the form-stream layer has a
// TValueType of its own (the tags of stored values), and both may meet in one source.
namespace SelectPnl {
enum TValueType : uint8_t { vt_String, vt_Number, vt_Date, vt_Time, vt_Float, vt_OtherMask };
}  // namespace SelectPnl
using SelectPnl::vt_Date;
using SelectPnl::vt_Float;
using SelectPnl::vt_Number;
using SelectPnl::vt_OtherMask;
using SelectPnl::vt_String;
using SelectPnl::vt_Time;

enum TSelectStyle : uint8_t { sp_Range, sp_Discrete, sp_UserChoice };
enum TDateType : uint8_t {
  dt_NoneCare,
  dt_YYYYMMDD,
  dt_MMDDYYYY,
  dt_DDMMYYYY,
  dt_YYMMDD,
  dt_YYYMMDD
};
enum TCheckDuplicate : uint8_t { cd_None, cd_CheckCase, cd_CaseInsensitive };

class TSelectPanel;

using TOpenWinClickEvent = std::function<void(TSelectPanel* senderParent, TWinControl* sender)>;
using TDeleteClickEvent = std::function<void(TObject* sender, bool& accept)>;
using TStyleChangingEvent = std::function<void(TObject* sender, TSelectStyle nowStyle,
                                               TSelectStyle& newStyle, bool& accept)>;
using TStyleChangeEvent =
    std::function<void(TObject* sender, TSelectStyle oldStyle, TSelectStyle newStyle)>;
using TListViewSelectItemEvent =
    std::function<void(TObject* sender, TListItem* xItem, int xIndex, bool xIsSelect)>;
using TListViewDataChangeEvent = TLVChangeEvent;
using TListViewDataChangingEvent = TLVChangingEvent;

// The panel's value boxes: a masked edit whose change notification can be held back.
class TKipMaskEdit : public TMaskEdit {
 public:
  explicit TKipMaskEdit(TComponent* owner) : TMaskEdit(owner) {}
  const char* ClassName() const noexcept override { return "TKipMaskEdit"; }
  bool ChangeLocked = false;

 protected:
  void Change() override;
};

// The panel's list: takes the focus before a left press reaches it.
class TKipListView : public TListView {
 public:
  explicit TKipListView(TComponent* owner) : TListView(owner) {}
  const char* ClassName() const noexcept override { return "TKipListView"; }
  bool ColumnsAutoSize = true;
  void WndProc(TMessage& message) override;
};

// The panel's own check box, a class of its own so that it can be told apart.
class TKipCheckBox : public TBitCheckBox {
 public:
  explicit TKipCheckBox(TComponent* owner) : TBitCheckBox(owner) {}
  const char* ClassName() const noexcept override { return "TKipCheckBox"; }
};

class TSelectPanel : public TGroupBox {
 public:
  explicit TSelectPanel(TComponent* owner);
  ~TSelectPanel() override;
  const char* ClassName() const noexcept override { return "TSelectPanel"; }

  // ---- published properties, in declaration order ----
  bool AutoChangeDateSite() const noexcept { return autoChangeDateSite_; }
  void SetAutoChangeDateSite(bool value) { autoChangeDateSite_ = value; }
  // Line 0 shows in the horizontal range, line 1 in the vertical one.
  TStringList* BeginWords() noexcept { return &beginWords_; }
  void SetBeginWords(const TStringList* words);
  bool ColumnsAutoSize() const noexcept;
  void SetColumnsAutoSize(bool value);
  bool CanOpenWin() const noexcept { return canOpenWin_; }
  void SetCanOpenWin(bool value);
  TCheckDuplicate CheckDuplicate() const noexcept { return checkDuplicate_; }
  void SetCheckDuplicate(TCheckDuplicate value);
  // Nine hint lines, one per child (see the children below); every change hands them out.
  TStringList* ChildHints() noexcept { return &childHints_; }
  void SetChildHints(const TStringList* hints);
  // Reading rebuilds the list from the columns; writing (or changing the list) makes
  // one column per line, fitted to its widest item.
  TStringList* ColumnCaptions();
  void SetColumnCaptions(const TStringList* captions);
  TListColumns* Columns() noexcept;
  void SetColumns(const TListColumns& columns);
  TDateType DateType() const noexcept { return dateType_; }
  void SetDateType(TDateType value) { dateType_ = value; }
  const std::string& DateSign() const noexcept { return dateSign_; }
  void SetDateSign(const std::string& value) { dateSign_ = value; }
  const std::string& Discard() const noexcept { return discard_; }
  void SetDiscard(const std::string& value) { discard_ = value; }
  const std::string& EditMask() const noexcept { return editMask_; }
  void SetEditMask(const std::string& value);
  TStringList* FinalWords() noexcept { return &finalWords_; }
  void SetFinalWords(const TStringList* words);
  int GlyphIndex() const noexcept { return glyphIndex_; }
  void SetGlyphIndex(int value);
  const std::string& HintWord() const noexcept { return hintWord_; }
  void SetHintWord(const std::string& value);
  bool HideSelection() const noexcept;
  void SetHideSelection(bool value);
  TListItems* Items() noexcept;
  void SetItems(const TListItems& items);
  int OtherHeight() const noexcept { return otherHeight_; }
  void SetOtherHeight(int value) { otherHeight_ = value; }
  int OtherWidth() const noexcept { return otherWidth_; }
  void SetOtherWidth(int value) { otherWidth_ = value; }
  bool ShowColumnHeader() const noexcept;
  void SetShowColumnHeader(bool value);
  bool SortListBox() const noexcept { return sortListBox_; }
  void SetSortListBox(bool value);
  TSelectStyle Style() const noexcept { return style_; }
  void SetStyle(TSelectStyle value);
  bool UseDiscard() const noexcept { return useDiscard_; }
  void SetUseDiscard(bool value) { useDiscard_ = value; }
  bool UserChoice() const noexcept { return userChoice_; }
  void SetUserChoice(bool value);
  bool UseVertical() const noexcept { return useVertical_; }
  void SetUseVertical(bool value);
  SelectPnl::TValueType ValueType() const noexcept { return valueType_; }
  void SetValueType(SelectPnl::TValueType value) { valueType_ = value; }

  // ---- state ----
  // The text of an empty BeginEdit under the current mask.
  const std::string& EmptyMaskText() const noexcept { return emptyMaskText_; }
  int SortColumn() const noexcept { return sortColumn_; }
  bool SortAscending() const noexcept { return sortAscending_; }
  // Range input: the range style, or the user choice with its check box checked.
  bool RangeInputActive() const noexcept;
  void SetEnabled(bool enabled) override;
  // Focuses the panel and, unless range input is active, the list.
  void SetFocus() override;

  // ---- the children (owned by the panel) ----
  TKipCheckBox* ChoiceCheckBox() const noexcept { return choiceCheckBox_; }
  TPanel* RangePanel() const noexcept { return rangePanel_; }
  TLabel* BeginLabel() const noexcept { return beginLabel_; }
  TKipMaskEdit* BeginEdit() const noexcept { return beginEdit_; }
  TF2Button* BeginButton() const noexcept { return beginButton_; }
  TLabel* FinalLabel() const noexcept { return finalLabel_; }
  TKipMaskEdit* FinalEdit() const noexcept { return finalEdit_; }
  TF2Button* FinalButton() const noexcept { return finalButton_; }
  TPanel* ListPanel() const noexcept { return listPanel_; }
  TF2Button* ListButton() const noexcept { return listButton_; }
  TGSpeedButton* DeleteButton() const noexcept { return deleteButton_; }
  TGSpeedButton* ClearButton() const noexcept { return clearButton_; }
  TKipListView* ListView() const noexcept { return listView_; }

  // ---- published events ----
  TOpenWinClickEvent OnOpenWinClick;
  TNotifyEvent OnClearClick;
  TDeleteClickEvent OnDeleteClick;
  TNotifyEvent OnTypeClick;
  TStyleChangingEvent OnStyleChanging;
  TStyleChangeEvent OnStyleChange;
  // The panel's own: the group box's exit and key events are never raised for it.
  TNotifyEvent OnExit;
  TListViewSelectItemEvent OnItemSelect;
  TListViewDataChangeEvent OnItemChange;
  TListViewDataChangingEvent OnItemChanging;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  void WMSize(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  // The range order check, then OnExit.
  void CMExit(TMessage& message) override;

 private:
  void CreateChildren();
  TF2Button* CreateLookupButton(TWinControl* parent, bool autoAlign);
  TGSpeedButton* CreateToolButton(int glyph, int numGlyphs);
  void WireEvents();
  void ForwardMouse(TControl& child, bool keepSender);
  void ForwardKeys(TWinControl& child);
  // Drag events and the dock events every control has (end dock, start dock): the
  // panel is the sender, coordinates in its client space.
  void ForwardDrag(TControl& child);
  // The events of a dock site: dock drop, dock over, get site info, undock.
  void ForwardDock(TWinControl& child);
  TPoint ToPanel(const TControl& child, int x, int y) const;

  void Relayout();
  void LayoutFor(TSelectStyle style);
  void RangeLayout();
  void DiscreteLayout();
  void UserChoiceLayout();
  void UserChoicePlacement();
  void PlaceSubPanels(TPanel* front, TPanel* back, int top, int bevelTerm);
  void HorizontalRange();
  void VerticalRange();
  void ListArrangement();
  void ApplyStyleVisibility(TSelectStyle style);
  void SwapOtherSize();
  void SizeCheckBox();
  int CaptionHeight() const;
  void CopyWords(TStringList& target, const TStringList* source, TLabel* label);
  std::string Word(const TStringList& words, int line) const;

  void ChoiceChanged();
  void OpenWin(TWinControl* target);
  void ClearClick();
  void DeleteClick();
  void RemoveDuplicates();
  void ColumnClick(TListColumn* column);
  int CompareItems(const TListItem& a, const TListItem& b) const;
  void ApplyChildHints();
  void ApplyColumnCaptions();

  TKipCheckBox* choiceCheckBox_ = nullptr;
  TPanel* rangePanel_ = nullptr;
  TLabel* beginLabel_ = nullptr;
  TKipMaskEdit* beginEdit_ = nullptr;
  TF2Button* beginButton_ = nullptr;
  TLabel* finalLabel_ = nullptr;
  TKipMaskEdit* finalEdit_ = nullptr;
  TF2Button* finalButton_ = nullptr;
  TPanel* listPanel_ = nullptr;
  TF2Button* listButton_ = nullptr;
  TGSpeedButton* deleteButton_ = nullptr;
  TGSpeedButton* clearButton_ = nullptr;
  TKipListView* listView_ = nullptr;
  bool ready_ = false;  // every child exists: layouts may run

  bool autoChangeDateSite_ = true;
  TControlStrings beginWords_;
  bool canOpenWin_ = true;
  TCheckDuplicate checkDuplicate_ = cd_None;
  TControlStrings childHints_;
  TControlStrings columnCaptions_;
  bool rebuildingCaptions_ = false;
  TDateType dateType_ = dt_NoneCare;
  std::string dateSign_ = "/";
  std::string discard_;
  std::string editMask_;
  TControlStrings finalWords_;
  int glyphIndex_ = 8;
  std::string hintWord_;
  int otherHeight_ = 105;
  int otherWidth_ = 200;
  bool sortListBox_ = false;
  TSelectStyle style_ = sp_Range;
  bool useDiscard_ = false;
  bool userChoice_ = true;
  bool useVertical_ = false;
  SelectPnl::TValueType valueType_ = vt_String;

  std::string emptyMaskText_;
  int sortColumn_ = 0;
  bool sortAscending_ = true;
  bool lastEnabled_ = true;
};
