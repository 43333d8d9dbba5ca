/*
 * Implements a check box drawn entirely from bitmaps. The current state picks one of three owned
 * glyphs and its image count through CurrentGlyph, which both CaptionRect and GlyphRect use to lay
 * out the caption beside the glyph. Paint fills the background, draws the caption (embossed in
 * gray when disabled with Ctl3D), the focus rectangle, then the glyph. A mouse click, the space
 * key and an accelerator character all end in Toggle, which changes state through SetState so
 * every change repaints. The registration at the end publishes the properties for form streaming.
 */
#include "ui/BtChkBox.h"

#include <algorithm>

#include "vcl/ComponentState.h"
#include "vcl/GraphUtil.h"
#include "vcl/Menus.h"
#include "vcl/Resources.h"
#include "vcl/TypInfo.h"

// The glyph bitmaps are created in the initializer list because the Set*Glyph(nullptr) calls below
// load the built-in resources into them.
TBitCheckBox::TBitCheckBox(TComponent* owner)
    : TCustomControl(owner),
      checkedGlyph_(std::make_unique<TBitmap>()),
      uncheckedGlyph_(std::make_unique<TBitmap>()),
      grayedGlyph_(std::make_unique<TBitmap>()) {
  InheritDesigning(*this);
  SetControlStyle(csClickEvents | csSetCaption);
  SetBounds(Left(), Top(), 97, 17);
  SetTabStop(true);
  SetCheckedGlyph(nullptr);
  SetGrayedGlyph(nullptr);
  SetUncheckedGlyph(nullptr);
  // Resets the counts to 1 after loading, overriding any count AssignGlyph derived from the
  // built-in bitmaps' proportions.
  checkedNumGlyphs_ = 1;
  grayedNumGlyphs_ = 1;
  uncheckedNumGlyphs_ = 1;
}

TBitCheckBox::~TBitCheckBox() = default;

void TBitCheckBox::SetAlignment(TLeftRight value) {
  if (value == alignment_) return;
  alignment_ = value;
  Invalidate();
}

void TBitCheckBox::SetState(TCheckBoxState value) {
  if (value == state_) return;
  state_ = value;
  Invalidate();
}

// Copies the given bitmap, or with null loads the named built-in resource into the owned glyph,
// then derives the image count from the glyph's shape.
void TBitCheckBox::AssignGlyph(TBitmap& target, int& count, const TBitmap* glyph,
                               const char* resource) {
  if (glyph) {
    target.Assign(*glyph);
  } else {
    LoadBitmapResource(target, resource);
  }
  // An empty glyph says nothing about its images: the count stays as it was.
  if (target.Height() > 0 && target.Width() % target.Height() == 0) {
    count = std::clamp(target.Width() / target.Height(), 1, 2);
  }
  Invalidate();
}

void TBitCheckBox::SetCheckedGlyph(const TBitmap* glyph) {
  AssignGlyph(*checkedGlyph_, checkedNumGlyphs_, glyph, "CHECKED");
}

void TBitCheckBox::SetGrayedGlyph(const TBitmap* glyph) {
  AssignGlyph(*grayedGlyph_, grayedNumGlyphs_, glyph, "GRAYED");
}

void TBitCheckBox::SetUncheckedGlyph(const TBitmap* glyph) {
  AssignGlyph(*uncheckedGlyph_, uncheckedNumGlyphs_, glyph, "UNCHECKED");
}

// With no equality test, the control repaints even when the value is unchanged. Example: 0 becomes
// 1 and 5 becomes 2, so CaptionRect and GlyphRect never divide by zero.
void TBitCheckBox::SetCheckedNumGlyphs(int value) {
  checkedNumGlyphs_ = std::clamp(value, 1, 2);
  Invalidate();
}

void TBitCheckBox::SetGrayedNumGlyphs(int value) {
  grayedNumGlyphs_ = std::clamp(value, 1, 2);
  Invalidate();
}

void TBitCheckBox::SetUncheckedNumGlyphs(int value) {
  uncheckedNumGlyphs_ = std::clamp(value, 1, 2);
  Invalidate();
}

// Setting Ctl3D directly always clears ParentCtl3D, even when the value is unchanged. Perform
// routes CM_CTL3DCHANGED through WndProc, which repaints and realigns.
void TBitCheckBox::SetCtl3D(bool value) {
  parentCtl3D_ = false;
  if (value == ctl3D_) return;
  ctl3D_ = value;
  Perform(CM_CTL3DCHANGED);
}

void TBitCheckBox::Toggle() {
  switch (state_) {
    case TCheckBoxState::cbUnchecked:
      // Without AllowGrayed, clicks simply alternate between unchecked and checked.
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

// Toggles before the base DoClick, so any handler the base runs already sees the new state.
void TBitCheckBox::DoClick() {
  Toggle();
  TCustomControl::DoClick();
  if (CanFocus()) SetFocus();
}

// The key is tested after the base call, which takes it by reference, so whatever the base leaves
// in it decides whether a click happens.
void TBitCheckBox::KeyPress(char& key) {
  TCustomControl::KeyPress(key);
  if (key == ' ') DoClick();
}

// Claims the accelerator only when it matches the caption and the control can take focus. It
// toggles directly rather than through DoClick, and only if the focus actually arrived.
bool TBitCheckBox::DialogChar(char key) {
  if (!IsAccel(key, Caption()) || !Enabled() || !CanFocus()) return false;
  SetFocus();
  if (Focused()) Toggle();
  return true;
}

void TBitCheckBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGCHAR:
      // Only the low byte of WParam is taken as the character. Result 1 marks it handled and skips
      // the default processing below.
      if (DialogChar(static_cast<char>(message.WParam & 0xFF))) {
        message.Result = 1;
        return;
      }
      break;
    // The base handles the message first, then the control repaints and realigns for the new 3D
    // look.
    case CM_CTL3DCHANGED:
      TCustomControl::WndProc(message);
      Invalidate();
      Realign();
      return;
    // Each of these changes the caption, colours, font or focus rectangle, so the base runs first
    // and a repaint follows.
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_SYSCOLORCHANGE:
    case CM_FONTCHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::WndProc(message);
      Invalidate();
      return;
    default:
      break;
  }
  TCustomControl::WndProc(message);
}

// The default branch serves cbGrayed.
TBitCheckBox::TGlyphChoice TBitCheckBox::CurrentGlyph() const {
  switch (state_) {
    case TCheckBoxState::cbUnchecked:
      return {uncheckedGlyph_.get(), uncheckedNumGlyphs_};
    case TCheckBoxState::cbChecked:
      return {checkedGlyph_.get(), checkedNumGlyphs_};
    default:
      return {grayedGlyph_.get(), grayedNumGlyphs_};
  }
}

// Example: a right-justified 38 x 19 glyph with 2 images is 19 wide, so the caption starts at 23;
// left-justified, it starts at 1. With client height 17 and text height 13, Top is 0 and Bottom is
// 16, then both are clipped to the client area.
TRect TBitCheckBox::CaptionRect() const {
  TGlyphChoice glyph = CurrentGlyph();
  int glyphWidth = glyph.Bitmap->Width() / glyph.Count;
  TSize text = MeasureText(Font(), Caption());
  TRect rect;
  rect.Left = alignment_ == TAlignment::taRightJustify ? glyphWidth + 4 : 1;
  rect.Right = rect.Left + text.cx;
  // The accelerator marker is not drawn, so the width of one ampersand is taken off.
  if (Caption().find('&') != std::string::npos) rect.Right -= MeasureText(Font(), "&").cx;
  rect.Top = (ClientHeight() - text.cy) / 2 - 2;
  rect.Bottom = rect.Top + text.cy + 3;
  TRect client = ClientRect();
  return Rect(std::max(rect.Left, client.Left), std::max(rect.Top, client.Top),
              std::min(rect.Right, client.Right), std::min(rect.Bottom, client.Bottom));
}

TRect TBitCheckBox::GlyphRect() const {
  TGlyphChoice glyph = CurrentGlyph();
  int glyphWidth = glyph.Bitmap->Width() / glyph.Count;
  // Example: left-justified in a 97-wide client with a 19-wide glyph, the glyph starts at 78.
  int left = alignment_ == TAlignment::taRightJustify ? 0 : ClientWidth() - glyphWidth;
  int top = (ClientHeight() - glyph.Bitmap->Height()) / 2;
  return Bounds(left, top, glyphWidth, glyph.Bitmap->Height());
}

void TBitCheckBox::Paint(TCanvas& canvas) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  // Paints the whole client area in the control colour, then switches to a clear brush so the
  // caption draws without a background box.
  canvas.FillRect(ClientRect());
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Font().Assign(Font());

  TRect caption = CaptionRect();
  uint32_t flags = tfSingleLine | tfVerticalCenter;
  TColor fontColor = canvas.Font().Color();
  if (Enabled()) {
    DrawAcceleratedText(canvas, caption, Caption(), flags);
  } else {
    // Draws a highlight copy one pixel down and right, then the gray text over it, giving an
    // engraved look.
    if (ctl3D_) {
      canvas.Font().SetColor(clBtnHighlight);
      TRect shifted =
          Rect(caption.Left + 1, caption.Top + 1, caption.Right + 1, caption.Bottom + 1);
      DrawAcceleratedText(canvas, shifted, Caption(), flags);
    }
    canvas.Font().SetColor(clGrayText);
    DrawAcceleratedText(canvas, caption, Caption(), flags);
  }
  // Restores the font colour and a solid brush after the text passes.
  canvas.Font().SetColor(fontColor);
  canvas.Brush().SetColor(Color());
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);

  if (Focused()) {
    TRect focus = caption;
    // Grows the caption rectangle by a pixel on each side, except where that would leave the
    // control on the left, top or bottom.
    if (focus.Left > 0) --focus.Left;
    if (focus.Top > 0) --focus.Top;
    ++focus.Right;
    if (focus.Bottom < Height()) ++focus.Bottom;
    DrawFocusRect(canvas, focus);
  }

  TGlyphChoice glyph = CurrentGlyph();
  // An empty glyph draws nothing, though the caption was still placed beside its zero width.
  if (glyph.Bitmap->Empty()) return;
  TRect dest = GlyphRect();
  // A disabled control whose glyph holds two images takes the second one, one image width in.
  int sourceLeft = !Enabled() && glyph.Count == 2 ? dest.Width() : 0;
  BrushCopy(canvas, dest, *glyph.Bitmap, Bounds(sourceLeft, 0, dest.Width(), dest.Height()),
            glyph.Bitmap->TransparentColor());
}

namespace {

// Listed in enum order; the State property's default index 0 is cbUnchecked.
const std::vector<std::string> kCheckBoxStateNames = {"cbUnchecked", "cbChecked", "cbGrayed"};

// A glyph property: the bitmap is handed out to be changed in place and is never
// written to a form file.
template <class T>
TPropInfo GlyphProperty(const char* name, TBitmap* (TBitCheckBox::*getter)() const) {
  TPropInfo p;
  p.Name = name;
  p.TypeName = "TBitmap";
  p.Kind = TTypeKind::Class;
  p.GetObject = [getter](const TPersistent& o) -> TPersistent* {
    return (dynamic_cast<const T&>(o).*getter)();
  };
  p.Stored = [](const TPersistent&) { return false; };
  return p;
}

const TClassRegistration bitCheckBoxClass("TBitCheckBox", "TCustomControl", [](TClassInfo& c) {
  using T = TBitCheckBox;
  // The last argument is each property's default. Alignment's 1 selects taRightJustify from its
  // name list, matching the field's initial value.
  c.Properties<T>()
      .Enum("Alignment", "TLeftRight", {"taLeftJustify", "taRightJustify"}, &T::Alignment,
            &T::SetAlignment, 1)
      .Boolean("AllowGrayed", &T::AllowGrayed, &T::SetAllowGrayed, false)
      .Boolean("Checked", &T::Checked, &T::SetChecked, false);
  c.AddProperty(GlyphProperty<T>("CheckedGlyph", &T::CheckedGlyph));
  c.Properties<T>().Integer("CheckedNumGlyphs", "Integer", &T::CheckedNumGlyphs,
                            &T::SetCheckedNumGlyphs, 1);
  c.AddProperty(GlyphProperty<T>("GrayedGlyph", &T::GrayedGlyph));
  c.Properties<T>()
      .Integer("GrayedNumGlyphs", "Integer", &T::GrayedNumGlyphs, &T::SetGrayedNumGlyphs, 1)
      .Enum("State", "TCheckBoxState", kCheckBoxStateNames, &T::State, &T::SetState, 0);
  c.AddProperty(GlyphProperty<T>("UncheckedGlyph", &T::UncheckedGlyph));
  c.Properties<T>()
      .Integer("UncheckedNumGlyphs", "Integer", &T::UncheckedNumGlyphs, &T::SetUncheckedNumGlyphs,
               1)
      .String("Caption", "TCaption", &T::Caption, &T::SetCaption)
      .Integer("Color", "TColor", &T::Color, &T::SetColor)
      .Boolean("Ctl3D", &T::Ctl3D, &T::SetCtl3D)
      .Integer("DragCursor", "TCursor", &T::DragCursor, &T::SetDragCursor, -12)
      .Enum("DragMode", "TDragMode", {"dmManual", "dmAutomatic"}, &T::DragMode, &T::SetDragMode, 0)
      .Boolean("Enabled", &T::Enabled, &T::SetEnabled, true)
      .Object("Font", "TFont", &T::FontPtr)
      .Boolean("ParentColor", &T::ParentColor, &T::SetParentColor, true)
      .Boolean("ParentCtl3D", &T::ParentCtl3D, &T::SetParentCtl3D, true)
      .Boolean("ParentFont", &T::ParentFont, &T::SetParentFont, true)
      .Boolean("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint, true)
      .Reference<TPopupMenu>("PopupMenu", "TPopupMenu", &T::PopupMenu, &T::SetPopupMenu)
      .Boolean("ShowHint", &T::ShowHint, &T::SetShowHint)
      .Integer("TabOrder", "TTabOrder", &T::TabOrder, &T::SetTabOrder, -1)
      .Boolean("TabStop", &T::TabStop, &T::SetTabStop, true)
      .Boolean("Visible", &T::Visible, &T::SetVisible, true)
      .Event("OnClick", "TNotifyEvent", &T::OnClick)
      .Event("OnDragDrop", "TDragDropEvent", &T::OnDragDrop)
      .Event("OnDragOver", "TDragOverEvent", &T::OnDragOver)
      .Event("OnEndDrag", "TEndDragEvent", &T::OnEndDrag)
      .Event("OnEnter", "TNotifyEvent", &T::OnEnter)
      .Event("OnExit", "TNotifyEvent", &T::OnExit)
      .Event("OnKeyDown", "TKeyEvent", &T::OnKeyDown)
      .Event("OnKeyPress", "TKeyPressEvent", &T::OnKeyPress)
      .Event("OnKeyUp", "TKeyEvent", &T::OnKeyUp)
      .Event("OnMouseDown", "TMouseEvent", &T::OnMouseDown)
      .Event("OnMouseMove", "TMouseMoveEvent", &T::OnMouseMove)
      .Event("OnMouseUp", "TMouseEvent", &T::OnMouseUp)
      .Event("OnStartDrag", "TStartDragEvent", &T::OnStartDrag);
  SetComponentFactory<T>(c);
});

}  // namespace
