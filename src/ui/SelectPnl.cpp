/*
 * Builds and runs TSelectPanel, a group box that takes either a begin and final value (range
 * sub-panel: labels, mask edits, lookup buttons) or a list of values (list sub-panel: list view
 * with lookup, delete and clear buttons); the user-choice style adds a check box that picks
 * between them. The constructor makes every child, routes their events to the panel's own and lays
 * them out; afterwards size and font messages call Relayout, which picks a layout by style_.
 * Setters update the children and send WM_SIZE to lay out again. ready_ blocks layout before the
 * children exist and during destruction.
 */
#include "ui/SelectPnl.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "ui/RangeCheck.h"
#include "vcl/AnsiStrings.h"
#include "vcl/ComponentState.h"
#include "vcl/Resources.h"
#include "vcl/TypInfo.h"

namespace {

// The panel's icon for a form designer: a group box holding two value boxes.
const std::vector<std::string_view> kIconRows = {
    ".........................", ".........................", "..DDDDDDDDDDDDDDDDDDDDD..",
    "..DWWWWWWWWWWWWWWWWWWWDW.", "..DW.................DW..", "..DW.BBBB.............DW.",
    "..DW.................DW..", "..DW.................DW..", "..DW.DDDDDDDDDDDDD.DD.DW.",
    "..DW.DWWWWWWWWWWWW.D..DW.", "..DW.DW...........DDD.DW.", "..DW.................DW..",
    "..DW.................DW..", "..DW.DDDDDDDDDDDDD.DD.DW.", "..DW.DWWWWWWWWWWWW.D..DW.",
    "..DW.DW...........DDD.DW.", "..DW.................DW..", "..DW.................DW..",
    "..DW.................DW..", "..DWWWWWWWWWWWWWWWWWWWDW.", "..DDDDDDDDDDDDDDDDDDDDDW.",
    "...WWWWWWWWWWWWWWWWWWWWW.", ".........................", ".........................",
    ".........................",
};

// Runs during static initialisation: the resource "TSELECTPANEL" paints kIconRows, one character
// per pixel, in the four colours listed.
const bool kIconRegistered = [] {
  RegisterBitmapResource("TSELECTPANEL", [](TBitmap& bitmap) {
    PaintPixelArt(bitmap, kIconRows,
                  {{'.', RGB(0xC0, 0xC0, 0xC0)},
                   {'D', RGB(0x80, 0x80, 0x80)},
                   {'W', RGB(0xFF, 0xFF, 0xFF)},
                   {'B', RGB(0x00, 0x00, 0x80)}});
  });
  return true;
}();

// Recurses into windowed children, so the edits, buttons and list inside the sub-panels follow the
// panel, not just the sub-panels.
void SetChildrenEnabled(TWinControl& parent, bool value) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* child = parent.Controls(i);
    child->SetEnabled(value);
    if (auto* windowed = dynamic_cast<TWinControl*>(child);
        windowed && windowed->ControlCount() > 0) {
      SetChildrenEnabled(*windowed, value);
    }
  }
}

}  // namespace

// ---- companions ----

void TKipMaskEdit::Change() {
  // ChangeLocked silences change notifications; SetEditMask sets it while it empties and refills
  // the begin edit.
  if (!ChangeLocked) TMaskEdit::Change();
}

void TKipListView::WndProc(TMessage& message) {
  if (message.Msg == WM_LBUTTONDOWN) {
    // A left press first pulls the focus to the list; if the focus does not arrive, the press is
    // dropped and the list does not act on it.
    if (CanFocus()) SetFocus();
    if (!Focused()) return;
  }
  TListView::WndProc(message);
}

// ---- construction ----

TSelectPanel::TSelectPanel(TComponent* owner) : TGroupBox(owner) {
  InheritDesigning(*this);
  SetBounds(Left(), Top(), 353, 45);
  beginWords_.Add(GB(u8"起"));
  beginWords_.Add(GB(u8"起"));
  finalWords_.Add(GB(u8"止"));
  finalWords_.Add(GB(u8"止"));
  hintWord_ = GB(u8"区间选择");
  // The nine hints match, line for line, the nine children that ApplyChildHints sets.
  for (const char8_t* hint :
       {u8"用户自定输入方式", u8"区间选择-起始信息", u8"区间选择-起始信息开窗",
        u8"区间选择-截止信息", u8"区间选择-截止信息开窗", u8"多选-己选择的信息", u8"多选-信息开窗",
        u8"多选-删除一笔信息", u8"多选-删除己选信息"}) {
    childHints_.Add(GB(hint));
  }
  // Children are made before their events are wired, and ready_ is set before any layout, since
  // Relayout and LayoutFor do nothing while it is false.
  CreateChildren();
  WireEvents();
  ready_ = true;
  // Hints reach the children only once the list changes (reading a form that stores
  // it is such a change).
  childHints_.OnChange = [this] { ApplyChildHints(); };
  columnCaptions_.OnChange = [this] {
    if (!rebuildingCaptions_) ApplyColumnCaptions();
  };
  // A new panel's list shows its items in one fitted column.
  columnCaptions_.Add("Data");
  // Visibility comes before layout, so the sub-panel that the layout brings to the front is also
  // the one shown.
  ApplyStyleVisibility(style_);
  Relayout();
}

TSelectPanel::~TSelectPanel() {
  // Handlers are unhooked and ready_ cleared first, so list changes and size messages during
  // teardown reach no child.
  childHints_.OnChange = nullptr;
  columnCaptions_.OnChange = nullptr;
  ready_ = false;
  // The children go before the panel's members they call into.
  DestroyComponents();
}

TF2Button* TSelectPanel::CreateLookupButton(TWinControl* parent, bool autoAlign) {
  auto* button = new TF2Button(this);  // the panel owns its children and frees them
  button->SetParent(parent);
  button->SetAutoAlign(autoAlign);
  button->SetFlat(true);
  button->SetBounds(button->Left(), button->Top(), 23, 23);
  // New buttons take the panel's current number, so a later SetGlyphIndex with the same number
  // returns early without touching them.
  button->SetGlyphIndex(glyphIndex_);
  button->SetNumGlyphs(1);
  button->SetParentFont(true);
  button->SetShowHint(ShowHint());
  return button;
}

// The list's delete and clear buttons: a numbered glyph, an image count, and the same flat 23 by
// 23 size as the lookup buttons.
TGSpeedButton* TSelectPanel::CreateToolButton(int glyph, int numGlyphs) {
  auto* button = new TGSpeedButton(this);
  button->SetParent(listPanel_);
  button->SetFlat(true);
  button->SetGlyphIndex(glyph);
  button->SetNumGlyphs(numGlyphs);
  button->SetBounds(button->Left(), button->Top(), 23, 23);
  button->SetParentFont(true);
  button->SetShowHint(ShowHint());
  return button;
}

void TSelectPanel::CreateChildren() {
  // Each sub-panel starts out filling the group box; PlaceSubPanels gives it its real bounds at
  // every layout.
  auto subPanel = [this] {
    auto* panel = new TPanel(this);
    panel->SetParent(this);
    panel->SetBevelOuter(TPanelBevel::bvNone);
    panel->SetBevelInner(TPanelBevel::bvNone);
    panel->SetCaption(" ");
    panel->SetAlign(TAlign::alNone);
    panel->SetBounds(panel->Left(), panel->Top(), Width() - panel->Left() - panel->BevelWidth() - 2,
                     Height() - panel->Top() - panel->BevelWidth() - 2);
    return panel;
  };
  // Edits and labels are parented to rangePanel_, so they can only be made after rangePanel_ is
  // assigned below.
  auto edit = [this] {
    auto* box = new TKipMaskEdit(this);
    box->SetParent(rangePanel_);
    box->SetHeight(24);
    box->SetParentFont(true);
    box->SetShowHint(ShowHint());
    box->SetEditMask(std::string());
    box->SetText(std::string());
    return box;
  };
  auto label = [this] {
    auto* created = new TLabel(this);
    created->SetParent(rangePanel_);
    created->SetAutoSize(true);
    created->SetParentFont(true);
    return created;
  };

  choiceCheckBox_ = new TKipCheckBox(this);
  choiceCheckBox_->SetParent(this);
  choiceCheckBox_->SetCaption(hintWord_);
  choiceCheckBox_->SetBounds(16, 17, choiceCheckBox_->Width(), choiceCheckBox_->Height());
  choiceCheckBox_->SetParentFont(true);
  choiceCheckBox_->SetShowHint(ShowHint());
  // In step with UserChoice from the start, so that a panel made in code and put in the
  // user-choice style shows the input its UserChoice names (a designed panel shows it
  // checked anyway).
  choiceCheckBox_->SetChecked(userChoice_ || Designing());

  rangePanel_ = subPanel();
  beginLabel_ = label();
  beginEdit_ = edit();
  beginButton_ = CreateLookupButton(rangePanel_, true);
  finalLabel_ = label();
  finalEdit_ = edit();
  // The final edit takes the begin edit's height so both rows line up in either range layout.
  finalEdit_->SetHeight(beginEdit_->Height());
  finalButton_ = CreateLookupButton(rangePanel_, true);

  // listPanel_ must exist before the tool buttons, because CreateToolButton parents them to it.
  listPanel_ = subPanel();
  listButton_ = CreateLookupButton(listPanel_, false);
  deleteButton_ = CreateToolButton(47, 1);
  clearButton_ = CreateToolButton(4, 2);

  // A read-only report view with hidden headers, multiple selection and whole-row selection;
  // sorting stays off until SetSortListBox turns it on.
  listView_ = new TKipListView(this);
  listView_->SetParent(listPanel_);
  listView_->SetCursor(TCursor::crHandPoint);
  listView_->SetMultiSelect(true);
  listView_->SetRowSelect(true);
  listView_->SetViewStyle(TViewStyle::vsReport);
  listView_->SetReadOnly(true);
  listView_->SetShowColumnHeaders(false);
  listView_->SetSortType(TSortType::stNone);
  listView_->SetHideSelection(false);
  listView_->SetParentFont(true);
  listView_->SetShowHint(ShowHint());
}

// ---- event wiring ----

TPoint TSelectPanel::ToPanel(const TControl& child, int x, int y) const {
  // Both origins are screen positions, so their difference moves a child point into panel
  // coordinates: with the child at (110, 220) and the panel at (100, 200), the point (5, 5) gives
  // (15, 25).
  TPoint childOrigin = child.ClientOrigin();
  TPoint panelOrigin = ClientOrigin();
  return TPoint{x + childOrigin.X - panelOrigin.X, y + childOrigin.Y - panelOrigin.Y};
}

// Mouse events of a child reach the panel's: with the child as sender and its own
// coordinates (keepSender), or with the panel as sender in panel coordinates.
void TSelectPanel::ForwardMouse(TControl& child, bool keepSender) {
  TControl* source = &child;
  child.OnMouseDown = [this, source, keepSender](TObject*, TMouseButton button, TShiftState shift,
                                                 int x, int y) {
    // The panel's handler is looked up at each event, so a handler assigned after the wiring still
    // gets called.
    if (!OnMouseDown) return;
    TPoint p = keepSender ? TPoint{x, y} : ToPanel(*source, x, y);
    OnMouseDown(keepSender ? static_cast<TObject*>(source) : this, button, shift, p.X, p.Y);
  };
  child.OnMouseUp = [this, source, keepSender](TObject*, TMouseButton button, TShiftState shift,
                                               int x, int y) {
    if (!OnMouseUp) return;
    TPoint p = keepSender ? TPoint{x, y} : ToPanel(*source, x, y);
    OnMouseUp(keepSender ? static_cast<TObject*>(source) : this, button, shift, p.X, p.Y);
  };
  child.OnMouseMove = [this, source, keepSender](TObject*, TShiftState shift, int x, int y) {
    if (!OnMouseMove) return;
    TPoint p = keepSender ? TPoint{x, y} : ToPanel(*source, x, y);
    OnMouseMove(keepSender ? static_cast<TObject*>(source) : this, shift, p.X, p.Y);
  };
}

void TSelectPanel::ForwardKeys(TWinControl& child) {
  // Keys keep the child as sender; the key is passed by reference, so a panel handler that changes
  // it changes what the child receives.
  child.OnKeyDown = [this](TObject* sender, uint16_t& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(sender, key, shift);
  };
  child.OnKeyUp = [this](TObject* sender, uint16_t& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(sender, key, shift);
  };
  child.OnKeyPress = [this](TObject* sender, char& key) {
    if (OnKeyPress) OnKeyPress(sender, key);
  };
}

void TSelectPanel::ForwardDrag(TControl& child) {
  TControl* source = &child;
  // Drag events always name the panel as sender, in panel coordinates, so a drop on a label or an
  // edit looks like a drop on the panel.
  child.OnDragDrop = [this, source](TObject*, TObject* dragged, int x, int y) {
    if (!OnDragDrop) return;
    TPoint p = ToPanel(*source, x, y);
    OnDragDrop(this, dragged, p.X, p.Y);
  };
  child.OnDragOver = [this, source](TObject*, TObject* dragged, int x, int y, TDragState state,
                                    bool& accept) {
    if (!OnDragOver) return;
    TPoint p = ToPanel(*source, x, y);
    OnDragOver(this, dragged, p.X, p.Y, state, accept);
  };
  child.OnEndDrag = [this, source](TObject*, TObject* target, int x, int y) {
    if (!OnEndDrag) return;
    TPoint p = ToPanel(*source, x, y);
    OnEndDrag(this, target, p.X, p.Y);
  };
  child.OnEndDock = [this, source](TObject*, TObject* target, int x, int y) {
    if (!OnEndDock) return;
    TPoint p = ToPanel(*source, x, y);
    OnEndDock(this, target, p.X, p.Y);
  };
  // The drag object is passed by reference so the panel's handler can supply it.
  child.OnStartDrag = [this](TObject*, TDragObject*& dragObject) {
    if (OnStartDrag) OnStartDrag(this, dragObject);
  };
  child.OnStartDock = [this](TObject*, TDragDockObject*& dragObject) {
    if (OnStartDock) OnStartDock(this, dragObject);
  };
}

void TSelectPanel::ForwardDock(TWinControl& child) {
  TControl* source = &child;
  child.OnDockDrop = [this, source](TObject*, TDragDockObject* dragged, int x, int y) {
    if (!OnDockDrop) return;
    TPoint p = ToPanel(*source, x, y);
    OnDockDrop(this, dragged, p.X, p.Y);
  };
  child.OnDockOver = [this, source](TObject*, TDragDockObject* dragged, int x, int y,
                                    TDragState state, bool& accept) {
    if (!OnDockOver) return;
    TPoint p = ToPanel(*source, x, y);
    OnDockOver(this, dragged, p.X, p.Y, state, accept);
  };
  // Unlike the drop and over events, site info passes the mouse point on without converting it.
  child.OnGetSiteInfo = [this](TObject*, TControl* client, TRect& influence, TPoint mouse,
                               bool& canDock) {
    if (OnGetSiteInfo) OnGetSiteInfo(this, client, influence, mouse, canDock);
  };
  child.OnUnDock = [this](TObject*, TControl* client, TWinControl* newTarget, bool& allow) {
    if (OnUnDock) OnUnDock(this, client, newTarget, allow);
  };
}

void TSelectPanel::WireEvents() {
  // With keepSender false, a child's clicks arrive as the panel's; with true, as the child's own,
  // so a handler can tell the begin edit, the final edit and the list apart.
  auto clicks = [this](TControl& child, bool keepSender) {
    TControl* source = &child;
    child.OnClick = [this, source, keepSender](TObject*) {
      if (OnClick) OnClick(keepSender ? static_cast<TObject*>(source) : this);
    };
    child.OnDblClick = [this, source, keepSender](TObject*) {
      if (OnDblClick) OnDblClick(keepSender ? static_cast<TObject*>(source) : this);
    };
  };

  // A click on the check box switches the input instead of reaching OnClick; its double click
  // reaches OnDblClick as the panel's.
  choiceCheckBox_->OnClick = [this](TObject*) { ChoiceChanged(); };
  choiceCheckBox_->OnDblClick = [this](TObject*) {
    if (OnDblClick) OnDblClick(this);
  };
  ForwardMouse(*choiceCheckBox_, false);
  ForwardKeys(*choiceCheckBox_);
  ForwardDrag(*choiceCheckBox_);
  ForwardDock(*choiceCheckBox_);

  // Sub-panels and labels pass on clicks, mouse and drag events as the panel's; only the two
  // sub-panels are windowed, so only they get dock events next.
  for (TControl* child :
       std::initializer_list<TControl*>{rangePanel_, listPanel_, beginLabel_, finalLabel_}) {
    clicks(*child, false);
    ForwardMouse(*child, false);
    ForwardDrag(*child);
  }
  for (TWinControl* child : std::initializer_list<TWinControl*>{rangePanel_, listPanel_})
    ForwardDock(*child);
  // Edits and the list pass on everything, naming themselves as sender for clicks and mouse
  // events.
  for (TWinControl* child :
       std::initializer_list<TWinControl*>{beginEdit_, finalEdit_, listView_}) {
    clicks(*child, true);
    ForwardMouse(*child, true);
    ForwardKeys(*child);
    ForwardDrag(*child);
    ForwardDock(*child);
  }
  // Buttons pass on only mouse events; their clicks go to the actions below.
  for (TControl* button : std::initializer_list<TControl*>{beginButton_, finalButton_, listButton_,
                                                           deleteButton_, clearButton_}) {
    ForwardMouse(*button, false);
  }

  beginButton_->OnClick = [this](TObject*) { OpenWin(beginEdit_); };
  finalButton_->OnClick = [this](TObject*) { OpenWin(finalEdit_); };
  listButton_->OnClick = [this](TObject*) { OpenWin(listView_); };
  deleteButton_->OnClick = [this](TObject*) { DeleteClick(); };
  clearButton_->OnClick = [this](TObject*) { ClearClick(); };

  listView_->OnColumnClick = [this](TObject*, TListColumn* column) { ColumnClick(column); };
  // Sorting calls this for each pair; CompareItems reads the sortColumn_ and sortAscending_ that
  // ColumnClick sets.
  listView_->OnCompare = [this](TObject*, TListItem* a, TListItem* b, int, int& compare) {
    compare = CompareItems(*a, *b);
  };
  listView_->OnSelectItem = [this](TObject* sender, TListItem* item, bool selected) {
    // The item's position is added, or -1 when there is no item.
    if (OnItemSelect) OnItemSelect(sender, item, item ? item->Index() : -1, selected);
  };
  listView_->OnChange = [this](TObject* sender, TListItem* item, TItemChange change) {
    if (OnItemChange) OnItemChange(sender, item, change);
  };
  listView_->OnChanging = [this](TObject* sender, TListItem* item, TItemChange change,
                                 bool& allow) {
    if (OnItemChanging) OnItemChanging(sender, item, change, allow);
  };
}

// ---- layout ----

int TSelectPanel::CaptionHeight() const { return MeasureText(Font(), Caption()).cy; }

std::string TSelectPanel::Word(const TStringList& words, int line) const {
  // A list of one line shows it in both arrangements; an empty list shows nothing.
  if (words.Count() == 0) return std::string();
  return words[std::min(line, words.Count() - 1)];
}

void TSelectPanel::SizeCheckBox() {
  TSize text = MeasureText(choiceCheckBox_->Font(), choiceCheckBox_->Caption());
  // The width is the text plus 24 pixels for the box and its gap; the height is the text plus 2.
  choiceCheckBox_->SetBounds(choiceCheckBox_->Left(), choiceCheckBox_->Top(), text.cx + 24,
                             text.cy + 2);
}

void TSelectPanel::Relayout() {
  // Destroying is checked as well, since size and font messages can still arrive while the panel
  // is being freed.
  if (!ready_ || Destroying()) return;
  SizeCheckBox();
  LayoutFor(style_);
}

void TSelectPanel::LayoutFor(TSelectStyle style) {
  if (!ready_) return;
  switch (style) {
    case sp_Range:
      RangeLayout();
      break;
    case sp_Discrete:
      DiscreteLayout();
      break;
    case sp_UserChoice:
      UserChoiceLayout();
      break;
  }
}

// The front sub-panel is measured, the other takes the same bounds.
void TSelectPanel::PlaceSubPanels(TPanel* front, TPanel* back, int top, int bevelTerm) {
  front->BringToFront();
  back->SendToBack();
  const int left = 2;
  // Both sub-panels get the same bounds: 2 from the left, and bevelTerm plus 2 short of the right
  // and bottom. A 353 by 45 box with a 12-pixel caption and no bevel gives 2, 15, 349 by 28.
  front->SetBounds(left, top, Width() - left - bevelTerm - 2, Height() - top - bevelTerm - 2);
  back->SetBounds(front->Left(), front->Top(), front->Width(), front->Height());
}

void TSelectPanel::RangeLayout() {
  choiceCheckBox_->Hide();
  // The hidden check box goes behind the sub-panels so it cannot cover them.
  choiceCheckBox_->SendToBack();
  PlaceSubPanels(rangePanel_, listPanel_, CaptionHeight() + 3, rangePanel_->BevelWidth());
  if (useVertical_) {
    VerticalRange();
  } else {
    HorizontalRange();
  }
}

void TSelectPanel::DiscreteLayout() {
  choiceCheckBox_->Hide();
  choiceCheckBox_->SendToBack();
  PlaceSubPanels(listPanel_, rangePanel_, CaptionHeight() + 3, listPanel_->BevelWidth());
  ListArrangement();
}

void TSelectPanel::UserChoiceLayout() {
  choiceCheckBox_->Show();
  UserChoicePlacement();
  // Both arrangements are laid out, since a click on the check box only swaps which sub-panel is
  // in front and does not lay them out again.
  VerticalRange();
  ListArrangement();
}

void TSelectPanel::UserChoicePlacement() {
  choiceCheckBox_->BringToFront();
  choiceCheckBox_->SetBounds(16, CaptionHeight() + 1, choiceCheckBox_->Width(),
                             choiceCheckBox_->Height());
  // Checked puts the range in front, unchecked the list; the sub-panels start 2 pixels below the
  // check box's text.
  TPanel* front = userChoice_ ? rangePanel_ : listPanel_;
  TPanel* back = userChoice_ ? listPanel_ : rangePanel_;
  int top = MeasureText(choiceCheckBox_->Font(), choiceCheckBox_->Caption()).cy +
            choiceCheckBox_->Top() + 2;
  PlaceSubPanels(front, back, top, 0);
}

void TSelectPanel::HorizontalRange() {
  const int w = rangePanel_->Width();
  const int h = rangePanel_->Height();
  beginLabel_->SetCaption(Word(beginWords_, 0));
  // The label sits at the left, at the height that centres an edit in the panel.
  beginLabel_->SetBounds(2, (h - beginEdit_->Height()) / 2, beginLabel_->Width(),
                         beginLabel_->Height());
  const int top = beginLabel_->Top();
  const int labelRight = beginLabel_->Left() + beginLabel_->Width();
  int editWidth = 0;
  if (canOpenWin_) {
    // What is left after the label, both buttons, the final label and four 2-pixel gaps is halved,
    // less 1. Width 349, labels 14 wide, buttons 23: (349 - 16 - 2 - 23 - 2 - 14 - 2 - 23 - 2) / 2
    // - 1 = 131.
    editWidth = (w - labelRight - 2 - beginButton_->Width() - 2 - finalLabel_->Width() - 2 -
                 finalButton_->Width() - 2) /
                    2 -
                1;
  } else {
    // Without buttons, only the final label and two gaps are taken off: the same width gives (349
    // - 16 - 2 - 14 - 2) / 2 - 1 = 156.
    editWidth = (w - labelRight - 2 - finalLabel_->Width() - 2) / 2 - 1;
  }
  beginEdit_->SetBounds(labelRight + 1, top, editWidth, beginEdit_->Height());
  if (canOpenWin_) {
    beginButton_->SetBounds(beginEdit_->Left() + beginEdit_->Width() + 2, top,
                            beginButton_->Width(), beginButton_->Height());
  }
  finalLabel_->SetCaption(Word(finalWords_, 0));
  int finalLeft = canOpenWin_ ? beginButton_->Left() + beginButton_->Width() + 2
                              : beginEdit_->Left() + beginEdit_->Width() + 4;
  finalLabel_->SetBounds(finalLeft, top, finalLabel_->Width(), finalLabel_->Height());
  finalEdit_->SetBounds(finalLabel_->Left() + finalLabel_->Width() + 2, top, beginEdit_->Width(),
                        finalEdit_->Height());
  if (canOpenWin_) {
    finalButton_->SetBounds(finalEdit_->Left() + finalEdit_->Width() + 2, top,
                            finalButton_->Width(), finalButton_->Height());
  }
}

void TSelectPanel::VerticalRange() {
  const int w = rangePanel_->Width();
  const int h = rangePanel_->Height();
  beginLabel_->SetCaption(Word(beginWords_, 1));
  // The height left after both edits is split into three equal gaps: above, between and below.
  // Height 70 with 24-pixel edits gives 7, so the rows start at 7 and 38.
  const int gap = (h - beginEdit_->Height() - finalEdit_->Height()) / 3;
  beginLabel_->SetBounds(2, gap, beginLabel_->Width(), beginLabel_->Height());
  const int labelRight = beginLabel_->Left() + beginLabel_->Width();
  // Each edit takes the whole width after its label, less the button and a gap when the buttons
  // show.
  int editWidth = canOpenWin_ ? w - labelRight - 2 - beginButton_->Width() - 2 : w - labelRight - 2;
  beginEdit_->SetBounds(labelRight + 2, beginLabel_->Top(), editWidth, beginEdit_->Height());
  if (canOpenWin_) {
    beginButton_->SetBounds(beginEdit_->Left() + beginEdit_->Width() + 1, beginLabel_->Top(),
                            beginButton_->Width(), beginButton_->Height());
  }
  finalLabel_->SetCaption(Word(finalWords_, 1));
  finalLabel_->SetBounds(beginLabel_->Left(), gap + beginLabel_->Top() + beginEdit_->Height(),
                         finalLabel_->Width(), finalLabel_->Height());
  finalEdit_->SetBounds(beginEdit_->Left(), finalLabel_->Top(), beginEdit_->Width(),
                        finalEdit_->Height());
  if (canOpenWin_) {
    finalButton_->SetBounds(beginButton_->Left(), finalLabel_->Top(), finalButton_->Width(),
                            finalButton_->Height());
  }
}

void TSelectPanel::ListArrangement() {
  // The list fills the panel's height and all its width except the button column and 3 pixels; the
  // three buttons stack down the right edge.
  int listWidth = listPanel_->Width() - listView_->Left() - listButton_->Width() - 3;
  listView_->SetBounds(listView_->Left(), 0, listWidth, listPanel_->Height());
  listButton_->SetBounds(listView_->Width() + 2, listView_->Top(), listButton_->Width(),
                         listButton_->Height());
  deleteButton_->SetBounds(listButton_->Left(), listButton_->Top() + listButton_->Height(),
                           deleteButton_->Width(), deleteButton_->Height());
  clearButton_->SetBounds(deleteButton_->Left(), deleteButton_->Top() + deleteButton_->Height(),
                          clearButton_->Width(), clearButton_->Height());
}

void TSelectPanel::ApplyStyleVisibility(TSelectStyle style) {
  // While designing, visibility is left as it is.
  if (Designing()) return;
  choiceCheckBox_->SetVisible(style == sp_UserChoice);
  // The range shows in the range style, or in the user-choice style while the box is checked;
  // otherwise the list shows.
  bool range = style == sp_Range || (choiceCheckBox_->Visible() && choiceCheckBox_->Checked());
  rangePanel_->SetVisible(range);
  listPanel_->SetVisible(!range);
  // The size message runs the layout again through WMSize; it is sent only while some
  // component-state flag is set.
  if (ComponentState() != 0) Perform(WM_SIZE, 0, MakeMousePos(ClientWidth(), ClientHeight()));
}

// Exchanges the current size with OtherWidth and OtherHeight, so each shape takes back its own
// size: 353 by 45 with 353 by 120 stored becomes 353 by 120, with 353 by 45 stored.
void TSelectPanel::SwapOtherSize() {
  // A parent being read (as it stands or as an inherited form in the designer) keeps
  // the stored size: it already is the shape of the stored style.
  if (TWinControl* parent = Parent()) {
    TComponentState state = parent->ComponentState();
    if (state == (csLoading | csReading) ||
        state == (csLoading | csReading | csDesigning | csAncestor))
      return;
  }
  int width = Width();
  int height = Height();
  SetBounds(Left(), Top(), otherWidth_, otherHeight_);
  otherWidth_ = width;
  otherHeight_ = height;
}

void TSelectPanel::WMSize(TMessage& message) {
  // The base handler runs first, so Width and Height are current when the layout reads them.
  TGroupBox::WMSize(message);
  Relayout();
}

void TSelectPanel::CMFontChanged(TMessage& message) {
  TGroupBox::CMFontChanged(message);
  Relayout();
}

// ---- property writes ----

void TSelectPanel::SetStyle(TSelectStyle value) {
  bool accept = true;
  TSelectStyle newStyle = value;
  // The handler gets the current style, newStyle and accept; everything below uses newStyle, and
  // false in accept stops the change before anything is touched.
  if (!Designing() && OnStyleChanging) OnStyleChanging(this, style_, newStyle, accept);
  if (!accept) return;
  ApplyStyleVisibility(newStyle);
  bool rangeInvolved = newStyle == sp_Range || style_ == sp_Range;
  // Sizes are swapped only on a change into or out of the range style, only for the horizontal
  // range, and never while a form is being read.
  if (newStyle != style_ && rangeInvolved && !useVertical_ && !Loading()) SwapOtherSize();
  LayoutFor(newStyle);
  // OnStyleChange still sees the old style in style_, which is updated last.
  if (!Designing() && OnStyleChange) OnStyleChange(this, style_, newStyle);
  style_ = newStyle;
}

void TSelectPanel::SetUserChoice(bool value) {
  // Ignored outside the user-choice style; inside it, the box is checked and ChoiceChanged moves
  // the sub-panels and sets userChoice_.
  if (style_ != sp_UserChoice) return;
  choiceCheckBox_->SetChecked(value);
  ChoiceChanged();
}

void TSelectPanel::SetUseVertical(bool value) {
  // Only a real switch in the range style counts, and it swaps to the stored other size.
  if (value == useVertical_ || style_ != sp_Range) return;
  useVertical_ = value;
  if (!Loading()) SwapOtherSize();
  Relayout();
}

void TSelectPanel::SetHintWord(const std::string& value) {
  choiceCheckBox_->SetCaption(value);
  // The box is resized for the new caption before the word is stored.
  SizeCheckBox();
  hintWord_ = value;
}

void TSelectPanel::CopyWords(TStringList& target, const TStringList* source, TLabel* label) {
  target.Clear();
  // A null or empty source leaves the list empty, and Word then yields empty captions.
  if (!source || source->Count() == 0) return;
  target.Add((*source)[0]);
  if (source->Count() == 1) {
    // The label gets a caption at once; the WM_SIZE below lays out again, and the layout sets the
    // caption from Word for the current arrangement.
    label->SetCaption((*source)[0]);
  } else {
    // At most the first two lines are kept.
    target.Add((*source)[1]);
    label->SetCaption(style_ == sp_UserChoice ? (*source)[1] : (*source)[0]);
  }
  Perform(WM_SIZE, 0, MakeMousePos(ClientWidth(), ClientHeight()));
}

void TSelectPanel::SetBeginWords(const TStringList* words) {
  // Assigning the list to itself would clear it before copying, so that case is ignored.
  if (words == &beginWords_) return;
  CopyWords(beginWords_, words, beginLabel_);
}

void TSelectPanel::SetFinalWords(const TStringList* words) {
  if (words == &finalWords_) return;
  CopyWords(finalWords_, words, finalLabel_);
}

void TSelectPanel::SetEditMask(const std::string& value) {
  editMask_ = value;
  // The mask's empty display is read by clearing the begin edit under the new mask; ChangeLocked
  // keeps the two text writes from firing change events, and the user's text is then put back.
  std::string remembered = beginEdit_->Text();
  beginEdit_->ChangeLocked = true;
  beginEdit_->SetText(std::string());
  beginEdit_->SetEditMask(value);
  finalEdit_->SetEditMask(value);
  // The range check treats a text equal to this one as unfilled and never reorders such a pair.
  emptyMaskText_ = beginEdit_->Text();
  beginEdit_->SetText(remembered);
  beginEdit_->ChangeLocked = false;
}

void TSelectPanel::SetCanOpenWin(bool value) {
  if (value == canOpenWin_) return;
  canOpenWin_ = value;
  listButton_->SetVisible(value);
  beginButton_->SetVisible(value);
  finalButton_->SetVisible(value);
  // The layout is redone so the edits take up or give back the buttons' width.
  Perform(WM_SIZE, 0, MakeMousePos(ClientWidth(), ClientHeight()));
}

void TSelectPanel::SetGlyphIndex(int value) {
  if (value == glyphIndex_) return;
  try {
    beginButton_->SetGlyphIndex(value);
    // The other buttons take the begin button's number as it now stands.
    finalButton_->SetGlyphIndex(beginButton_->GlyphIndex());
    listButton_->SetGlyphIndex(beginButton_->GlyphIndex());
    glyphIndex_ = value;
  } catch (...) {
    // If any button raises, all three fall back to 0 and the panel's number stays as it was.
    for (TF2Button* button : {beginButton_, finalButton_, listButton_}) button->SetGlyphIndex(0);
  }
}

void TSelectPanel::SetChildHints(const TStringList* hints) {
  if (!hints || hints == &childHints_) return;
  // Assign fires the list's OnChange, which copies the hints to the children.
  childHints_.Assign(*hints);
}

void TSelectPanel::ApplyChildHints() {
  TControl* children[] = {choiceCheckBox_, beginEdit_,  beginButton_,  finalEdit_,  finalButton_,
                          listView_,       listButton_, deleteButton_, clearButton_};
  // Line i goes to child i in the order above; extra lines are ignored, and children without a
  // line keep their hint.
  for (int i = 0; i < childHints_.Count() && i < static_cast<int>(std::size(children)); ++i) {
    children[i]->SetHint(childHints_[i]);
  }
}

void TSelectPanel::SetCheckDuplicate(TCheckDuplicate value) {
  // Duplicate checking turns sorting on, since RemoveDuplicates only compares neighbours.
  if (value != cd_None) SetSortListBox(true);
  checkDuplicate_ = value;
  // Duplicates are removed right away only while the list is the input in use.
  if (!RangeInputActive()) RemoveDuplicates();
}

void TSelectPanel::SetSortListBox(bool value) {
  sortListBox_ = value;
  listView_->SetSortType(value ? TSortType::stText : TSortType::stNone);
}

TStringList* TSelectPanel::ColumnCaptions() {
  // The flag keeps OnChange from rebuilding the columns out of a list this method has half
  // cleared.
  rebuildingCaptions_ = true;
  columnCaptions_.Clear();
  for (int i = 0; i < listView_->Columns().Count(); ++i)
    columnCaptions_.Add(listView_->Columns()[i].Caption());
  rebuildingCaptions_ = false;
  return &columnCaptions_;
}

void TSelectPanel::SetColumnCaptions(const TStringList* captions) {
  if (!captions || captions == &columnCaptions_) {
    // Null or the panel's own list only re-applies the captions; any other list is copied in, and
    // its OnChange applies it.
    ApplyColumnCaptions();
    return;
  }
  columnCaptions_.Assign(*captions);
}

void TSelectPanel::ApplyColumnCaptions() {
  // OnChange can fire before the list view exists.
  if (!listView_) return;
  TListColumns& columns = listView_->Columns();
  columns.Clear();
  for (const std::string& caption : columnCaptions_.Lines()) {
    TListColumn& column = columns.Add();
    column.SetCaption(caption);
    // LVSCW_AUTOSIZE sizes each column to fit its contents.
    column.SetWidth(LVSCW_AUTOSIZE);
  }
}

TListColumns* TSelectPanel::Columns() noexcept { return &listView_->Columns(); }

void TSelectPanel::SetColumns(const TListColumns& columns) { listView_->Columns().Assign(columns); }

TListItems* TSelectPanel::Items() noexcept { return &listView_->Items(); }

void TSelectPanel::SetItems(const TListItems& items) { listView_->Items().Assign(items); }

bool TSelectPanel::ColumnsAutoSize() const noexcept { return listView_->ColumnsAutoSize; }

void TSelectPanel::SetColumnsAutoSize(bool value) { listView_->ColumnsAutoSize = value; }

bool TSelectPanel::HideSelection() const noexcept { return listView_->HideSelection(); }

void TSelectPanel::SetHideSelection(bool value) { listView_->SetHideSelection(value); }

bool TSelectPanel::ShowColumnHeader() const noexcept { return listView_->ShowColumnHeaders(); }

void TSelectPanel::SetShowColumnHeader(bool value) { listView_->SetShowColumnHeaders(value); }

bool TSelectPanel::RangeInputActive() const noexcept {
  // True while the range edits are the input in use.
  return style_ == sp_Range || (style_ == sp_UserChoice && choiceCheckBox_->Checked());
}

void TSelectPanel::SetEnabled(bool enabled) {
  TGroupBox::SetEnabled(enabled);
  // The requested value is recorded, then pushed through every child, the sub-panels' children
  // included.
  lastEnabled_ = enabled;
  SetChildrenEnabled(*this, enabled);
}

void TSelectPanel::SetFocus() {
  TGroupBox::SetFocus();
  // When the list is the input in use, the focus moves on to it.
  if (!RangeInputActive() && listView_->CanFocus()) listView_->SetFocus();
}

// ---- the children's actions ----

void TSelectPanel::ChoiceChanged() {
  if (style_ != sp_UserChoice) return;
  // userChoice_ follows the box; then the sub-panels swap places and their visibility follows.
  userChoice_ = choiceCheckBox_->Checked();
  UserChoicePlacement();
  ApplyStyleVisibility(style_);
  if (!Designing() && OnTypeClick) OnTypeClick(this);
}

void TSelectPanel::OpenWin(TWinControl* target) {
  if (Designing()) return;
  // The target is focused, when it can take the focus, before the owner is told and before
  // OnOpenWinClick runs.
  if (target->CanFocus()) target->SetFocus();
  SendOpenWin(Owner(), target);
  if (OnOpenWinClick) OnOpenWinClick(this, target);
}

void TSelectPanel::ClearClick() {
  listView_->Items().Clear();
  if (listView_->CanFocus()) listView_->SetFocus();
  // The sender is the clear button, not the panel.
  if (!Designing() && OnClearClick) OnClearClick(clearButton_);
}

void TSelectPanel::DeleteClick() {
  bool accept = true;
  if (!Designing() && OnDeleteClick) OnDeleteClick(deleteButton_, accept);
  if (!accept) return;
  TListItems& items = listView_->Items();
  // i advances only past kept items, because a deletion moves the next item into place i: with
  // items 1 and 2 of four selected, both are removed while i = 1.
  for (int i = 0; i < items.Count();) {
    if (items[i].Selected()) {
      items.Delete(i);
    } else {
      ++i;
    }
  }
}

void TSelectPanel::RemoveDuplicates() {
  if (checkDuplicate_ == cd_None) return;
  TListItems& items = listView_->Items();
  auto key = [this](const std::string& caption) {
    return checkDuplicate_ == cd_CaseInsensitive ? AnsiUpperCase(caption) : caption;
  };
  // Walks from the end, comparing each item with the one before it, so a deletion shifts no item
  // still to be visited. Case-insensitive on A, a, b: b stays, a goes, leaving A, b.
  for (int i = items.Count() - 1; i >= 1; --i) {
    if (key(items[i].Caption()) == key(items[i - 1].Caption())) items.Delete(i);
  }
}

void TSelectPanel::ColumnClick(TListColumn* column) {
  // A null column counts as column 0. Clicking the sorted column again reverses the order; a new
  // column sorts ascending.
  int index = column ? column->Index() : 0;
  if (index == sortColumn_) {
    sortAscending_ = !sortAscending_;
  } else {
    sortColumn_ = index;
    sortAscending_ = true;
  }
  listView_->AlphaSort();
}

namespace {

const std::string& SortKey(const TListItem& item, int k) {
  // Missing sub-items return a shared empty string, so the returned reference stays valid.
  static const std::string empty;
  if (k == 0) return item.Caption();
  // Column k above 0 is sub-item k - 1.
  return k - 1 < item.SubItems().Count() ? item.SubItems()[k - 1] : empty;
}

}  // namespace

// The sort column first, then the caption, then the first sub-item, each once.
int TSelectPanel::CompareItems(const TListItem& a, const TListItem& b) const {
  int k = sortColumn_;
  int result = 0;
  for (;;) {
    // For column 2 the keys are sub-item 1, the caption, then sub-item 0. For column 1 they are
    // sub-item 0, then the caption. For column 0 they are the caption, then sub-item 0. The first
    // key that differs decides.
    result = AnsiCompareText(SortKey(a, k), SortKey(b, k));
    if (result != 0) break;
    if (sortColumn_ != 1 && k == 0) {
      k = 1;
    } else if (sortColumn_ > 0 && k == sortColumn_) {
      k = 0;
    } else {
      break;
    }
  }
  // Descending order negates the result of the first differing key.
  return sortAscending_ ? result : -result;
}

void TSelectPanel::CMExit(TMessage&) {
  // The range is put in order before OnExit runs, so the handler reads the ordered texts.
  CheckRangeOrder(*this);
  if (OnExit) OnExit(this);
}

// ---- published properties ----

namespace {

// Wraps a member getter as a streamed class property; the panel is reached through dynamic_cast,
// and const is dropped because getters such as ColumnCaptions rebuild their list.
template <class G>
TPropInfo ListProperty(const char* name, const char* typeName, G getter) {
  TPropInfo p;
  p.Name = name;
  p.TypeName = typeName;
  p.Kind = TTypeKind::Class;
  p.GetObject = [getter](const TPersistent& o) -> TPersistent* {
    return std::invoke(getter, const_cast<TSelectPanel&>(dynamic_cast<const TSelectPanel&>(o)));
  };
  return p;
}

// The companion classes are registered by name with factories so forms can create them.
const TClassRegistration kipMaskEditClass("TKipMaskEdit", "TMaskEdit", [](TClassInfo& c) {
  SetComponentFactory<TKipMaskEdit>(c);
});
const TClassRegistration kipListViewClass("TKipListView", "TListView", [](TClassInfo& c) {
  SetComponentFactory<TKipListView>(c);
});
const TClassRegistration kipCheckBoxClass("TKipCheckBox", "TBitCheckBox", [](TClassInfo& c) {
  SetComponentFactory<TKipCheckBox>(c);
});

// Publishes the panel's properties and events for streaming; a trailing value such as true or 0 is
// the default declared for that property.
const TClassRegistration selectPanelClass("TSelectPanel", "TGroupBox", [](TClassInfo& c) {
  using T = TSelectPanel;
  c.Properties<T>().Boolean("AutoChangeDateSite", &T::AutoChangeDateSite, &T::SetAutoChangeDateSite,
                            true);
  c.AddProperty(ListProperty("BeginWords", "TStrings", &T::BeginWords));
  c.Properties<T>()
      .Boolean("ColumnsAutoSize", &T::ColumnsAutoSize, &T::SetColumnsAutoSize)
      .Boolean("CanOpenWin", &T::CanOpenWin, &T::SetCanOpenWin)
      .Enum("CheckDuplicate", "TCheckDuplicate", {"cd_None", "cd_CheckCase", "cd_CaseInsensitive"},
            &T::CheckDuplicate, &T::SetCheckDuplicate, 0);
  c.AddProperty(ListProperty("ChildHints", "TStrings", &T::ChildHints));
  c.AddProperty(ListProperty("ColumnCaptions", "TStrings", &T::ColumnCaptions));
  c.AddProperty(ListProperty("Columns", "TListColumns", &T::Columns));
  c.Properties<T>()
      .Enum("DateType", "TDateType",
            {"dt_NoneCare", "dt_YYYYMMDD", "dt_MMDDYYYY", "dt_DDMMYYYY", "dt_YYMMDD", "dt_YYYMMDD"},
            &T::DateType, &T::SetDateType, 0)
      // The panel's strings declare no stream default: they are written even when empty.
      .String("DateSign", "string", &T::DateSign, &T::SetDateSign)
      .StoreEmpty()
      .String("Discard", "string", &T::Discard, &T::SetDiscard)
      .StoreEmpty()
      .String("EditMask", "string", &T::EditMask, &T::SetEditMask)
      .StoreEmpty();
  c.AddProperty(ListProperty("FinalWords", "TStrings", &T::FinalWords));
  c.Properties<T>()
      .Integer("GlyphIndex", "Integer", &T::GlyphIndex, &T::SetGlyphIndex, 0)
      .String("HintWord", "string", &T::HintWord, &T::SetHintWord)
      .StoreEmpty()
      .Boolean("HideSelection", &T::HideSelection, &T::SetHideSelection);
  c.AddProperty(ListProperty("Items", "TListItems", &T::Items));
  c.Properties<T>()
      .Integer("OtherHeight", "Integer", &T::OtherHeight, &T::SetOtherHeight)
      .Integer("OtherWidth", "Integer", &T::OtherWidth, &T::SetOtherWidth)
      .Boolean("ShowColumnHeader", &T::ShowColumnHeader, &T::SetShowColumnHeader)
      .Boolean("SortListBox", &T::SortListBox, &T::SetSortListBox, false)
      .Enum("Style", "TSelectStyle", {"sp_Range", "sp_Discrete", "sp_UserChoice"}, &T::Style,
            &T::SetStyle)
      .Boolean("UseDiscard", &T::UseDiscard, &T::SetUseDiscard)
      .Boolean("UserChoice", &T::UserChoice, &T::SetUserChoice)
      .Boolean("UseVertical", &T::UseVertical, &T::SetUseVertical)
      .Enum("ValueType", "TValueType",
            {"vt_String", "vt_Number", "vt_Date", "vt_Time", "vt_Float", "vt_OtherMask"},
            &T::ValueType, &T::SetValueType)
      .Event("OnOpenWinClick", "TOpenWinClickEvent", &T::OnOpenWinClick)
      .Event("OnClearClick", "TNotifyEvent", &T::OnClearClick)
      .Event("OnDeleteClick", "TDeleteClickEvent", &T::OnDeleteClick)
      .Event("OnTypeClick", "TNotifyEvent", &T::OnTypeClick)
      .Event("OnStyleChanging", "TStyleChangingEvent", &T::OnStyleChanging)
      .Event("OnStyleChange", "TStyleChangeEvent", &T::OnStyleChange)
      .Event("OnExit", "TNotifyEvent", &T::OnExit)
      .Event("OnItemSelect", "TListViewSelectItemEvent", &T::OnItemSelect)
      .Event("OnItemChange", "TListViewDataChangeEvent", &T::OnItemChange)
      .Event("OnItemChanging", "TListViewDataChangingEvent", &T::OnItemChanging)
      .Event("OnKeyDown", "TKeyEvent", &T::OnKeyDown)
      .Event("OnKeyUp", "TKeyEvent", &T::OnKeyUp)
      .Event("OnKeyPress", "TKeyPressEvent", &T::OnKeyPress);
  // The factory lets a form create the panel from its class name.
  SetComponentFactory<T>(c);
});

}  // namespace
