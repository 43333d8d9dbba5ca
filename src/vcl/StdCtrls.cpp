/*
 * Gives the standard controls their behaviour and their classic-look painting: each Paint fills
 * its own rectangle on the canvas it is handed, using the control's font and colours, and greys
 * its text when disabled. Setters store a value and invalidate only when it changes. The edit
 * keeps a selection (a start and a length within its text) that typing, clipboard messages and
 * SetText all keep in range. List and combo boxes share an item list and use an index of -1 for no
 * selection. The registrations at the end publish each class's properties, events and factory
 * under its name so form streams can build them.
 */
#include "vcl/StdCtrls.h"

#include <algorithm>

#include "vcl/Clipbrd.h"
#include "vcl/TypInfo.h"

// ---- TCustomLabel ----

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 17);
  SetControlStyle(ControlStyle() | csSetCaption);
}

void TCustomLabel::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool value) {
  // Runs before the equality check, so even setting the current value applies a size that was
  // postponed.
  SettleBounds();  // a size postponed while auto-sized is still due
  if (value == autoSize_) return;
  autoSize_ = value;
  // Turning AutoSize off returns early inside AdjustBounds, so the label keeps the size it has.
  AdjustBounds();
}

void TCustomLabel::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout value) {
  if (value == layout_) return;
  layout_ = value;
  Invalidate();
}

void TCustomLabel::CMTextChanged(TMessage& message) {
  // The size is settled before the base class handles the change.
  AdjustBounds();
  TGraphicControl::CMTextChanged(message);
}

void TCustomLabel::CMFontChanged(TMessage& message) {
  AdjustBounds();
  TGraphicControl::CMFontChanged(message);
}

void TCustomLabel::AdjustBounds() {
  // Nothing happens while the label streams in or is being freed; an unaligned label only records
  // that a new size is due, while an aligned one is resized now.
  if (!autoSize_ || Loading() || Destroying()) return;
  if (Align() == TAlign::alNone) {
    PostponeSize();
    return;
  }
  ApplyPostponedSize();
}

// The caption's extent in the label's font; a right-aligned label keeps its right edge.
void TCustomLabel::ApplyPostponedSize() {
  if (!autoSize_ || Destroying()) return;
  // An empty caption is measured as one space so the label keeps a line's height, then given zero
  // width: the caption "" yields cx 0 and a cy of one line.
  TSize size =
      MeasureText(Font(), Caption().empty() ? std::string_view(" ") : std::string_view(Caption()));
  if (Caption().empty()) size.cx = 0;
  int left = Left();
  // Left 100, Width 40 and a new width of 60 give a left of 80, so the right edge stays at 140.
  if (alignment_ == TAlignment::taRightJustify) left = Left() + Width() - size.cx;
  SetBounds(left, Top(), size.cx, size.cy);
}

void TCustomLabel::Paint(TCanvas& canvas) {
  TRect client = ClientRect();
  // A transparent label leaves whatever lies beneath it; otherwise its colour fills the client
  // area first.
  if (!transparent_) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(client);
  }
  canvas.Font().Assign(Font());
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  uint32_t flags = tfSingleLine;
  if (alignment_ == TAlignment::taCenter) flags |= tfCenter;
  if (alignment_ == TAlignment::taRightJustify) flags |= tfRight;
  if (layout_ == TTextLayout::tlCenter) flags |= tfVerticalCenter;
  if (layout_ == TTextLayout::tlBottom) flags |= tfBottom;
  canvas.TextRectAligned(client, Caption(), flags);
}

// ---- TCustomGroupBox ----

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(ControlStyle() | csAcceptsControls);
  SetBounds(0, 0, 185, 105);
}

// Children stand inside the frame, below the caption line.
TRect TCustomGroupBox::ClientRect() const {
  // Children start one text height down, measured on "0" in the box's font, with 2 pixels left
  // free on the other three sides.
  TSize size = MeasureText(Font(), "0");
  return Rect(2, size.cy, Width() - 2, Height() - 2);
}

void TCustomGroupBox::Paint(TCanvas& canvas) {
  canvas.Font().Assign(Font());
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(Rect(0, 0, Width(), Height()));
  // An empty caption is measured as "0" so the frame line keeps its place at half a text height.
  TSize text =
      canvas.TextExtent(Caption().empty() ? std::string_view("0") : std::string_view(Caption()));
  TRect frame = Rect(0, text.cy / 2, Width(), Height());
  // The highlight frame sits one pixel right of and below the shadow frame drawn after it;
  // together they make an etched line.
  TRect inner = Rect(frame.Left + 1, frame.Top + 1, frame.Right, frame.Bottom);
  Frame3D(canvas, inner, clBtnHighlight, clBtnHighlight, 1);
  TRect outer = Rect(frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1);
  Frame3D(canvas, outer, clBtnShadow, clBtnShadow, 1);
  if (!Caption().empty()) {
    // The caption goes 8 pixels in, over the frame's top line, in a rectangle exactly its extent.
    canvas.TextRect(Rect(8, 0, 8 + text.cx, text.cy), 8, 0, Caption());
  }
}

// ---- TCustomEdit ----

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  // An edit does not take its parent's colour; it starts on the window colour.
  SetParentColor(false);
  SetColor(clWindow);
}

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  Invalidate();
}

void TCustomEdit::SetText(const std::string& text) {
  std::string value = text;
  // With MaxLength 5, "abcdefg" is stored as "abcde"; 0 means no limit. Truncation happens before
  // the case change.
  if (maxLength_ > 0 && static_cast<int>(value.size()) > maxLength_)
    value.resize(static_cast<size_t>(maxLength_));
  if (charCase_ == TEditCharCase::ecUpperCase) value = UpperCase(value);
  if (charCase_ == TEditCharCase::ecLowerCase) value = LowerCase(value);
  TWinControl::SetText(value);
  // The selection is pulled back inside the new text: text "abc" with start 5 and length 2 becomes
  // start 3, length 0.
  selStart_ = std::min(selStart_, static_cast<int>(Text().size()));
  selLength_ = std::min(selLength_, static_cast<int>(Text().size()) - selStart_);
}

void TCustomEdit::SetSelStart(int value) {
  // Moving the start collapses the selection to a caret.
  selStart_ = std::clamp(value, 0, static_cast<int>(Text().size()));
  selLength_ = 0;
}

void TCustomEdit::SetSelLength(int value) {
  // The length is bounded by the characters after the start.
  selLength_ = std::clamp(value, 0, static_cast<int>(Text().size()) - selStart_);
}

std::string TCustomEdit::SelText() const {
  // Relies on the start never exceeding the text length, which the setters keep; substr would
  // throw otherwise.
  return Text().substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
}

void TCustomEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = static_cast<int>(Text().size());
}

void TCustomEdit::WndProc(TMessage& message) {
  // The four clipboard messages are handled here and not passed on; every other message goes to
  // the base class.
  switch (message.Msg) {
    case WM_COPY:
      CopyToClipboard();
      return;
    case WM_CUT:
      CutToClipboard();
      return;
    case WM_PASTE:
      PasteFromClipboard();
      return;
    case WM_CLEAR:
      // WM_CLEAR deletes the selection; with none selected, the replacement inserts nothing.
      if (!readOnly_) ReplaceSelection(std::string());
      return;
    default:
      TWinControl::WndProc(message);
  }
}

void TCustomEdit::CopyToClipboard() {
  // An empty selection leaves the clipboard as it was.
  if (selLength_ > 0) Clipboard().SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
  // With a read-only edit or an empty selection, nothing is copied or removed.
  if (readOnly_ || selLength_ == 0) return;
  CopyToClipboard();
  ReplaceSelection(std::string());
}

void TCustomEdit::PasteFromClipboard() {
  if (readOnly_ || !Clipboard().HasText()) return;
  // One line only: an edit box holds no line breaks.
  std::string text = Clipboard().AsText();
  // Keeps the text before the first CR or LF: "ab\r\ncd" pastes as "ab"; text with no break is
  // kept whole.
  text = text.substr(0, text.find_first_of("\r\n"));
  ReplaceSelection(text);
}

void TCustomEdit::ReplaceSelection(const std::string& text) {
  std::string value = Text();
  size_t start = static_cast<size_t>(selStart_);
  value.replace(start, static_cast<size_t>(selLength_), text);
  // A result over MaxLength is rejected whole, not cut: with MaxLength 5, pasting "xyz" at the end
  // of "abc" leaves the text unchanged.
  if (maxLength_ > 0 && static_cast<int>(value.size()) > maxLength_) return;
  SetText(value);
  // The caret lands after the inserted text, clamped to the stored text, and the selection is
  // gone.
  selStart_ = static_cast<int>(std::min(start + text.size(), Text().size()));
  selLength_ = 0;
}

void TCustomEdit::CMTextChanged(TMessage& message) {
  // OnChange fires after the base class has handled the text change.
  TWinControl::CMTextChanged(message);
  Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

// Typing replaces the selection; backspace takes the character before the caret.
void TCustomEdit::KeyPress(char& key) {
  // The base class runs first and may clear the key, which ends the handling here; a read-only
  // edit ignores keys as well.
  TWinControl::KeyPress(key);
  if (key == 0 || readOnly_) return;
  std::string text = Text();
  size_t start = static_cast<size_t>(selStart_);
  size_t length = static_cast<size_t>(selLength_);
  if (key == static_cast<char>(VK_BACK)) {
    // Backspace with no selection takes the character before the caret; with a selection it
    // deletes just the selection.
    if (length == 0 && start > 0) {
      --start;
      length = 1;
    }
    text.erase(start, length);
  } else if (static_cast<unsigned char>(key) >= 0x20) {
    // The typed character replaces the selection, so the limit counts the text without it: with
    // MaxLength 3 and text "abc" with one character selected, 2 remain, so the key is taken.
    if (maxLength_ > 0 && static_cast<int>(text.size() - length) >= maxLength_) return;
    text.replace(start, length, 1, key);
    ++start;
  } else {
    return;
  }
  SetText(text);
  // The caret goes after the typed character, or to the start of what backspace removed.
  selStart_ = static_cast<int>(std::min(start, Text().size()));
  selLength_ = 0;
}

void TCustomEdit::Paint(TCanvas& canvas) {
  TRect rect = Rect(0, 0, Width(), Height());
  // The sunken frame is drawn before the fill, and a disabled edit is filled with the button face
  // colour.
  if (borderStyle_ == TBorderStyle::bsSingle) DrawSunkenFrame(canvas, rect);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Enabled() ? Color() : clBtnFace);
  canvas.FillRect(rect);
  canvas.Font().Assign(Font());
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  // The text is inset one pixel on each side and centred vertically.
  canvas.TextRectAligned(Rect(rect.Left + 1, rect.Top, rect.Right - 1, rect.Bottom), Text(),
                         tfVerticalCenter | tfSingleLine);
}

// ---- TCustomMemo ----

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner) {
  SetBounds(0, 0, 185, 89);
  // Any change to the lines repaints the memo.
  lines_.OnChange = [this] { Invalidate(); };
}

void TCustomMemo::Paint(TCanvas& canvas) {
  TRect rect = Rect(0, 0, Width(), Height());
  DrawSunkenFrame(canvas, rect);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(rect);
  canvas.Font().Assign(Font());
  int y = rect.Top + 1;
  for (const std::string& line : lines_.Lines()) {
    // Lines stack downward by their own text height and stop at the bottom; there is no scrolling,
    // so later lines are not shown.
    if (y >= rect.Bottom) break;
    canvas.TextRectAligned(Rect(rect.Left + 1, y, rect.Right - 1, rect.Bottom), line, tfSingleLine);
    y += canvas.TextHeight(line);
  }
}

// ---- TButton ----

TButton::TButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 75, 25); }

void TButton::Paint(TCanvas& canvas) {
  TRect rect = Rect(0, 0, Width(), Height());
  // A default or focused button gets an outer one-pixel frame in the window-frame colour, and the
  // raised frame moves one pixel in on every side.
  if (default_ || Focused()) {
    canvas.Brush().SetColor(clWindowFrame);
    canvas.FrameRect(rect);
    rect = Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
  }
  DrawRaisedFrame(canvas, rect);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(rect);
  canvas.Font().Assign(Font());
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  canvas.TextRectAligned(rect, Caption(), tfCenter | tfVerticalCenter | tfSingleLine);
}

// ---- TCustomCheckBox ----

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 97, 17);
}

void TCustomCheckBox::SetState(TCheckBoxState state) {
  if (state == state_) return;
  state_ = state;
  Invalidate();
}

void TCustomCheckBox::Toggle() {
  switch (state_) {
    case TCheckBoxState::cbUnchecked:
      // Clicks cycle unchecked, grayed (only with AllowGrayed), checked; without AllowGrayed it
      // flips between unchecked and checked. A grayed state set directly still moves on to
      // checked.
      SetState(allowGrayed_ ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
      break;
    case TCheckBoxState::cbChecked:
      SetState(TCheckBoxState::cbUnchecked);
      break;
    case TCheckBoxState::cbGrayed:
      SetState(TCheckBoxState::cbChecked);
      break;
  }
}

void TCustomCheckBox::DoClick() {
  // The state changes before the base class's click handling, so whatever that runs sees the new
  // state.
  Toggle();
  TButtonControl::DoClick();
}

void TCustomCheckBox::Paint(TCanvas& canvas) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(Rect(0, 0, Width(), Height()));
  // The 13-pixel box is centred vertically: a height of 17 puts its top at 2.
  int boxTop = (Height() - 13) / 2;
  // Right-justified text puts the box at the left; left-justified text puts it against the right
  // edge.
  int boxLeft = alignment_ == TAlignment::taRightJustify ? 0 : Width() - 13;
  TRect box = Bounds(boxLeft, boxTop, 13, 13);
  DrawSunkenFrame(canvas, box);
  // A grayed or disabled box is filled with the button face colour, and a grayed tick is drawn in
  // the shadow colour.
  canvas.Brush().SetColor(state_ == TCheckBoxState::cbGrayed || !Enabled() ? clBtnFace : clWindow);
  canvas.FillRect(box);
  if (state_ != TCheckBoxState::cbUnchecked) {
    canvas.Pen().SetColor(state_ == TCheckBoxState::cbGrayed ? clBtnShadow : clWindowText);
    // Three strokes, each one pixel lower than the last, make the tick three pixels thick.
    for (int i = 0; i < 3; ++i) {  // the tick: down three pixels, then up four
      canvas.MoveTo(box.Left + 1, box.Top + 3 + i);
      canvas.LineTo(box.Left + 3, box.Top + 5 + i);
      canvas.LineTo(box.Left + 8, box.Top + i);
    }
  }
  canvas.Font().Assign(Font());
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  // The caption keeps 17 pixels clear on the box's side: 13 for the box and 4 of gap.
  TRect text = alignment_ == TAlignment::taRightJustify ? Rect(17, 0, Width(), Height())
                                                        : Rect(0, 0, Width() - 17, Height());
  canvas.TextRectAligned(text, Caption(), tfVerticalCenter | tfSingleLine);
}

// ---- TCustomListControl ----

TCustomListControl::TCustomListControl(TComponent* owner, int width, int height)
    : TWinControl(owner) {
  SetBounds(0, 0, width, height);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  items_.OnChange = [this] {
    // A selection past the end is dropped when the items change: five items with index 4, then two
    // deleted, leaves index -1.
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    Invalidate();
  };
}

void TCustomListControl::SetItemIndex(int index) {
  // Any index outside -1 .. Count-1 means no selection; ItemIndexChanged runs only on a real
  // change, and before the repaint.
  if (index < -1 || index >= items_.Count()) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  ItemIndexChanged();
  Invalidate();
}

// ---- TCustomListBox ----

TCustomListBox::TCustomListBox(TComponent* owner) : TCustomListControl(owner, 121, 97) {}

void TCustomListBox::SetStyle(TListBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  Invalidate();
}

void TCustomListBox::Paint(TCanvas& canvas) {
  TRect rect = Rect(0, 0, Width(), Height());
  DrawSunkenFrame(canvas, rect);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(rect);
  canvas.Font().Assign(Font());
  // The standard style uses the height of "0" in the font for each line; the owner-draw styles use
  // ItemHeight.
  int lineHeight = style_ == TListBoxStyle::lbStandard ? canvas.TextHeight("0") : itemHeight_;
  for (int i = 0; i < items_.Count(); ++i) {
    TRect line =
        Rect(rect.Left, rect.Top + i * lineHeight, rect.Right, rect.Top + (i + 1) * lineHeight);
    // Items are drawn from the top until one would start below the client area; there is no
    // scrolling.
    if (line.Top >= rect.Bottom) break;
    bool selected = i == itemIndex_;
    canvas.Brush().SetColor(selected ? clHighlight : Color());
    canvas.FillRect(line);
    // The selected item is drawn in highlight colours, the others in the control's colour and font
    // colour.
    canvas.Font().SetColor(selected ? clHighlightText : Font().Color());
    canvas.TextRectAligned(Rect(line.Left + 2, line.Top, line.Right, line.Bottom), items_[i],
                           tfVerticalCenter | tfSingleLine);
  }
}

// ---- TCustomComboBox ----

TCustomComboBox::TCustomComboBox(TComponent* owner) : TCustomListControl(owner, 145, 21) {}

void TCustomComboBox::ItemIndexChanged() {
  // Choosing an item copies its text into Text; clearing the selection leaves Text as it was.
  if (itemIndex_ >= 0) SetText(items_[itemIndex_]);
}

void TCustomComboBox::SetStyle(TComboBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  Invalidate();
}

void TCustomComboBox::Paint(TCanvas& canvas) {
  TRect rect = Rect(0, 0, Width(), Height());
  DrawSunkenFrame(canvas, rect);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Enabled() ? Color() : clBtnFace);
  canvas.FillRect(rect);
  // Only the simple style has no drop-down button; every other style reserves 16 pixels at the
  // right.
  int buttonWidth = style_ == TComboBoxStyle::csSimple ? 0 : 16;
  canvas.Font().Assign(Font());
  // A selected item is shown from the list; with none, the edit text is shown.
  std::string shown = itemIndex_ >= 0 ? items_[itemIndex_] : Text();
  canvas.TextRectAligned(Rect(rect.Left + 2, rect.Top, rect.Right - buttonWidth, rect.Bottom),
                         shown, tfVerticalCenter | tfSingleLine);
  if (buttonWidth == 0) return;
  TRect button = Rect(rect.Right - buttonWidth, rect.Top, rect.Right, rect.Bottom);
  DrawRaisedFrame(canvas, button);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(button);
  int cx = button.Left + button.Width() / 2;
  int cy = button.Top + button.Height() / 2;
  canvas.Pen().SetColor(clBtnText);
  for (int i = 0; i < 4; ++i) {  // the arrow: rows of 7, 5, 3 and 1 pixels
    canvas.MoveTo(cx - 3 + i, cy - 1 + i);
    canvas.LineTo(cx + 4 - i, cy - 1 + i);
  }
}

namespace {

// Names in the enumeration's order: an enumerated property's default is an index into its list.
const std::vector<std::string> kAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};

// These registrations are namespace-scope objects built during static initialization; a null
// configuration registers only the name and the ancestor, with no properties and no factory.
const TClassRegistration customLabelClass("TCustomLabel", "TGraphicControl", nullptr);
const TClassRegistration labelClass("TLabel", "TCustomLabel", [](TClassInfo& c) {
  // Each entry names a published property, its type name, getter and setter; a trailing value is
  // the default.
  c.Properties<TLabel>()
      .Enum("Alignment", "TAlignment", kAlignmentNames, &TLabel::Alignment, &TLabel::SetAlignment,
            0)
      .Boolean("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize, true)
      .String("Caption", "TCaption", &TLabel::Caption, &TLabel::SetCaption)
      .Integer("Color", "TColor", &TLabel::Color, &TLabel::SetColor)
      .Boolean("Enabled", &TLabel::Enabled, &TLabel::SetEnabled, true)
      .Object("Font", "TFont", &TLabel::FontPtr)
      .Enum("Layout", "TTextLayout", {"tlTop", "tlCenter", "tlBottom"}, &TLabel::Layout,
            &TLabel::SetLayout, 0)
      .Boolean("ParentColor", &TLabel::ParentColor, &TLabel::SetParentColor, true)
      .Boolean("ParentFont", &TLabel::ParentFont, &TLabel::SetParentFont, true)
      .Boolean("ParentShowHint", &TLabel::ParentShowHint, &TLabel::SetParentShowHint, true)
      .Boolean("ShowHint", &TLabel::ShowHint, &TLabel::SetShowHint)
      .Boolean("Transparent", &TLabel::Transparent, &TLabel::SetTransparent, false)
      .Boolean("Visible", &TLabel::Visible, &TLabel::SetVisible, true)
      .Boolean("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap, false)
      .Event("OnClick", "TNotifyEvent", &TLabel::OnClick)
      .Event("OnDblClick", "TNotifyEvent", &TLabel::OnDblClick);
  // The factory lets a form stream create a TLabel from its class name.
  SetComponentFactory<TLabel>(c);
});

// Paint treats only csSimple differently; the other styles draw alike.
const std::vector<std::string> kComboStyleNames = {"csDropDown", "csSimple", "csDropDownList",
                                                   "csOwnerDrawFixed", "csOwnerDrawVariable"};

const TClassRegistration customGroupBoxClass("TCustomGroupBox", "TCustomControl", nullptr);
const TClassRegistration groupBoxClass("TGroupBox", "TCustomGroupBox", [](TClassInfo& c) {
  c.Properties<TGroupBox>()
      .String("Caption", "TCaption", &TGroupBox::Caption, &TGroupBox::SetCaption)
      .Integer("Color", "TColor", &TGroupBox::Color, &TGroupBox::SetColor)
      .Boolean("Enabled", &TGroupBox::Enabled, &TGroupBox::SetEnabled, true)
      .Object("Font", "TFont", &TGroupBox::FontPtr)
      .Boolean("ParentColor", &TGroupBox::ParentColor, &TGroupBox::SetParentColor, true)
      .Boolean("ParentFont", &TGroupBox::ParentFont, &TGroupBox::SetParentFont, true)
      .Boolean("ParentShowHint", &TGroupBox::ParentShowHint, &TGroupBox::SetParentShowHint, true)
      .Boolean("ShowHint", &TGroupBox::ShowHint, &TGroupBox::SetShowHint)
      .Integer("TabOrder", "TTabOrder", &TGroupBox::TabOrder, &TGroupBox::SetTabOrder, -1)
      .Boolean("TabStop", &TGroupBox::TabStop, &TGroupBox::SetTabStop, false)
      .Boolean("Visible", &TGroupBox::Visible, &TGroupBox::SetVisible, true)
      .Event("OnClick", "TNotifyEvent", &TGroupBox::OnClick)
      .Event("OnDblClick", "TNotifyEvent", &TGroupBox::OnDblClick)
      .Event("OnDockDrop", "TDockDropEvent", &TGroupBox::OnDockDrop)
      .Event("OnDockOver", "TDockOverEvent", &TGroupBox::OnDockOver)
      .Event("OnDragDrop", "TDragDropEvent", &TGroupBox::OnDragDrop)
      .Event("OnDragOver", "TDragOverEvent", &TGroupBox::OnDragOver)
      .Event("OnEndDock", "TEndDragEvent", &TGroupBox::OnEndDock)
      .Event("OnEndDrag", "TEndDragEvent", &TGroupBox::OnEndDrag)
      .Event("OnEnter", "TNotifyEvent", &TGroupBox::OnEnter)
      .Event("OnExit", "TNotifyEvent", &TGroupBox::OnExit)
      .Event("OnGetSiteInfo", "TGetSiteInfoEvent", &TGroupBox::OnGetSiteInfo)
      .Event("OnMouseDown", "TMouseEvent", &TGroupBox::OnMouseDown)
      .Event("OnMouseMove", "TMouseMoveEvent", &TGroupBox::OnMouseMove)
      .Event("OnMouseUp", "TMouseEvent", &TGroupBox::OnMouseUp)
      .Event("OnStartDock", "TStartDockEvent", &TGroupBox::OnStartDock)
      .Event("OnStartDrag", "TStartDragEvent", &TGroupBox::OnStartDrag)
      .Event("OnUnDock", "TUnDockEvent", &TGroupBox::OnUnDock);
  SetComponentFactory<TGroupBox>(c);
});
const TClassRegistration customEditClass("TCustomEdit", "TWinControl", nullptr);
const TClassRegistration editClass("TEdit", "TCustomEdit", [](TClassInfo& c) {
  c.Properties<TEdit>()
      .Enum("CharCase", "TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"},
            &TEdit::CharCase, &TEdit::SetCharCase, 0)
      .Integer("Color", "TColor", &TEdit::Color, &TEdit::SetColor, clWindow)
      .Boolean("Enabled", &TEdit::Enabled, &TEdit::SetEnabled, true)
      .Object("Font", "TFont", &TEdit::FontPtr)
      .Integer("MaxLength", "Integer", &TEdit::MaxLength, &TEdit::SetMaxLength, 0)
      .Boolean("ParentFont", &TEdit::ParentFont, &TEdit::SetParentFont, true)
      .Boolean("ParentShowHint", &TEdit::ParentShowHint, &TEdit::SetParentShowHint, true)
      .Boolean("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly, false)
      .Boolean("ShowHint", &TEdit::ShowHint, &TEdit::SetShowHint)
      .Integer("TabOrder", "TTabOrder", &TEdit::TabOrder, &TEdit::SetTabOrder, -1)
      .String("Text", "TCaption", &TEdit::Text, &TEdit::SetText)
      .Boolean("Visible", &TEdit::Visible, &TEdit::SetVisible, true)
      .Event("OnChange", "TNotifyEvent", &TEdit::OnChange)
      .Event("OnEnter", "TNotifyEvent", &TEdit::OnEnter)
      .Event("OnExit", "TNotifyEvent", &TEdit::OnExit)
      .Event("OnKeyDown", "TKeyEvent", &TEdit::OnKeyDown)
      .Event("OnKeyPress", "TKeyPressEvent", &TEdit::OnKeyPress);
  SetComponentFactory<TEdit>(c);
});
const TClassRegistration customMemoClass("TCustomMemo", "TCustomEdit", nullptr);
const TClassRegistration memoClass("TMemo", "TCustomMemo", [](TClassInfo& c) {
  c.Properties<TMemo>()
      .Integer("Color", "TColor", &TMemo::Color, &TMemo::SetColor, clWindow)
      .Object("Font", "TFont", &TMemo::FontPtr)
      .Object("Lines", "TStrings", &TMemo::LinesPtr)
      .Boolean("ParentFont", &TMemo::ParentFont, &TMemo::SetParentFont, true)
      .Boolean("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly, false)
      .Integer("TabOrder", "TTabOrder", &TMemo::TabOrder, &TMemo::SetTabOrder, -1)
      .Boolean("Visible", &TMemo::Visible, &TMemo::SetVisible, true);
  SetComponentFactory<TMemo>(c);
});
const TClassRegistration buttonControlClass("TButtonControl", "TWinControl", nullptr);
const TClassRegistration buttonClass("TButton", "TButtonControl", [](TClassInfo& c) {
  c.Properties<TButton>()
      .Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel, false)
      .String("Caption", "TCaption", &TButton::Caption, &TButton::SetCaption)
      .Boolean("Default", &TButton::Default, &TButton::SetDefault, false)
      .Boolean("Enabled", &TButton::Enabled, &TButton::SetEnabled, true)
      .Object("Font", "TFont", &TButton::FontPtr)
      .Integer("ModalResult", "TModalResult", &TButton::ModalResult, &TButton::SetModalResult, 0)
      .Boolean("ParentFont", &TButton::ParentFont, &TButton::SetParentFont, true)
      .Boolean("ParentShowHint", &TButton::ParentShowHint, &TButton::SetParentShowHint, true)
      .Boolean("ShowHint", &TButton::ShowHint, &TButton::SetShowHint)
      .Integer("TabOrder", "TTabOrder", &TButton::TabOrder, &TButton::SetTabOrder, -1)
      .Boolean("Visible", &TButton::Visible, &TButton::SetVisible, true)
      .Event("OnClick", "TNotifyEvent", &TButton::OnClick);
  SetComponentFactory<TButton>(c);
});
const TClassRegistration customCheckBoxClass("TCustomCheckBox", "TButtonControl", nullptr);
const TClassRegistration checkBoxClass("TCheckBox", "TCustomCheckBox", [](TClassInfo& c) {
  // The default index 1 is taRightJustify, which Paint draws with the box at the left.
  c.Properties<TCheckBox>()
      .Enum("Alignment", "TLeftRight", {"taLeftJustify", "taRightJustify"}, &TCheckBox::Alignment,
            &TCheckBox::SetAlignment, 1)
      .Boolean("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed, false)
      .String("Caption", "TCaption", &TCheckBox::Caption, &TCheckBox::SetCaption)
      .Boolean("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked, false)
      .Integer("Color", "TColor", &TCheckBox::Color, &TCheckBox::SetColor)
      .Boolean("Enabled", &TCheckBox::Enabled, &TCheckBox::SetEnabled, true)
      .Object("Font", "TFont", &TCheckBox::FontPtr)
      .Boolean("ParentColor", &TCheckBox::ParentColor, &TCheckBox::SetParentColor, true)
      .Boolean("ParentFont", &TCheckBox::ParentFont, &TCheckBox::SetParentFont, true)
      .Boolean("ParentShowHint", &TCheckBox::ParentShowHint, &TCheckBox::SetParentShowHint, true)
      .Boolean("ShowHint", &TCheckBox::ShowHint, &TCheckBox::SetShowHint)
      .Enum("State", "TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"}, &TCheckBox::State,
            &TCheckBox::SetState, 0)
      .Integer("TabOrder", "TTabOrder", &TCheckBox::TabOrder, &TCheckBox::SetTabOrder, -1)
      .Boolean("Visible", &TCheckBox::Visible, &TCheckBox::SetVisible, true)
      .Event("OnClick", "TNotifyEvent", &TCheckBox::OnClick);
  SetComponentFactory<TCheckBox>(c);
});
const TClassRegistration customListBoxClass("TCustomListBox", "TWinControl", nullptr);
const TClassRegistration listBoxClass("TListBox", "TCustomListBox", [](TClassInfo& c) {
  c.Properties<TListBox>()
      .Integer("Color", "TColor", &TListBox::Color, &TListBox::SetColor, clWindow)
      .Boolean("Enabled", &TListBox::Enabled, &TListBox::SetEnabled, true)
      .Object("Font", "TFont", &TListBox::FontPtr)
      .Integer("ItemHeight", "Integer", &TListBox::ItemHeight, &TListBox::SetItemHeight)
      .Object("Items", "TStrings", &TListBox::ItemsPtr)
      .Boolean("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect, false)
      .Boolean("ParentFont", &TListBox::ParentFont, &TListBox::SetParentFont, true)
      .Boolean("ParentShowHint", &TListBox::ParentShowHint, &TListBox::SetParentShowHint, true)
      .Boolean("ShowHint", &TListBox::ShowHint, &TListBox::SetShowHint)
      .Boolean("Sorted", &TListBox::Sorted, &TListBox::SetSorted, false)
      .Enum("Style", "TListBoxStyle", {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"},
            &TListBox::Style, &TListBox::SetStyle, 0)
      .Integer("TabOrder", "TTabOrder", &TListBox::TabOrder, &TListBox::SetTabOrder, -1)
      .Boolean("Visible", &TListBox::Visible, &TListBox::SetVisible, true)
      .Event("OnClick", "TNotifyEvent", &TListBox::OnClick);
  SetComponentFactory<TListBox>(c);
});
const TClassRegistration customComboBoxClass("TCustomComboBox", "TWinControl", nullptr);
const TClassRegistration comboBoxClass("TComboBox", "TCustomComboBox", [](TClassInfo& c) {
  c.Properties<TComboBox>()
      .Integer("Color", "TColor", &TComboBox::Color, &TComboBox::SetColor, clWindow)
      .Integer("DropDownCount", "Integer", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount,
               8)
      .Boolean("Enabled", &TComboBox::Enabled, &TComboBox::SetEnabled, true)
      .Object("Font", "TFont", &TComboBox::FontPtr)
      .Integer("ItemHeight", "Integer", &TComboBox::ItemHeight, &TComboBox::SetItemHeight)
      .Object("Items", "TStrings", &TComboBox::ItemsPtr)
      .Boolean("ParentFont", &TComboBox::ParentFont, &TComboBox::SetParentFont, true)
      .Boolean("ParentShowHint", &TComboBox::ParentShowHint, &TComboBox::SetParentShowHint, true)
      .Boolean("ShowHint", &TComboBox::ShowHint, &TComboBox::SetShowHint)
      .Boolean("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted, false)
      .Enum("Style", "TComboBoxStyle", kComboStyleNames, &TComboBox::Style, &TComboBox::SetStyle, 0)
      .Integer("TabOrder", "TTabOrder", &TComboBox::TabOrder, &TComboBox::SetTabOrder, -1)
      .String("Text", "TCaption", &TComboBox::Text, &TComboBox::SetText)
      .Boolean("Visible", &TComboBox::Visible, &TComboBox::SetVisible, true)
      .Event("OnChange", "TNotifyEvent", &TComboBox::OnChange)
      .Event("OnClick", "TNotifyEvent", &TComboBox::OnClick);
  SetComponentFactory<TComboBox>(c);
});

}  // namespace
