/*
 * Implements the base control and the windowed container on top of one message path. Perform
 * builds a message and hands it to WindowProc, which by default calls WndProc, and WndProc
 * dispatches to a handler that mostly invalidates or passes the change on. TWinControl keeps the
 * child list and links each child both ways through InsertControl and RemoveControl. It pushes
 * font, color and hint changes down to children as parent-changed messages, lays out aligned
 * children in Realign and paints itself and its children in PaintTo. The top-level control holds
 * the focused control in focused_; SetFocus moves it, and RemoveControl and the destructor clear
 * it when the focused control leaves the tree.
 */
#include "vcl/Controls.h"

#include <algorithm>

#include "vcl/TypInfo.h"

// ---- TControl ----

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // WindowProc starts as a call to WndProc; replacing it lets a caller intercept every message
  // Perform sends, and Perform falls back to WndProc only when WindowProc is empty.
  WindowProc = [this](TMessage& message) { WndProc(message); };
  // Font edits reach the control through the font's own OnChange, and FontOnChange then decides
  // whether ParentFont is dropped.
  font_.OnChange = [this](TObject*) { FontOnChange(); };
}

TControl::~TControl() {
  // Marked as destroying first, so an Invalidate it triggers from here on no longer reaches the
  // parent.
  IncludeState(csDestroying);
  // Leaving the parent removes this control from the parent's children and clears the top-level
  // focus if it rests here.
  if (parent_) parent_->RemoveControl(this);
}

intptr_t TControl::Perform(uint32_t msg, intptr_t wParam, intptr_t lParam) {
  // Result starts at 0, which Perform returns unless a handler sets it, as WM_SETTEXT does with 1.
  TMessage message{msg, wParam, lParam, 0};
  if (WindowProc) {
    WindowProc(message);
  } else {
    WndProc(message);
  }
  return message.Result;
}

void TControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_SIZE:
      WMSize(message);
      break;
    case CM_FONTCHANGED:
      CMFontChanged(message);
      break;
    case CM_COLORCHANGED:
      CMColorChanged(message);
      break;
    case CM_ENABLEDCHANGED:
      CMEnabledChanged(message);
      break;
    case CM_VISIBLECHANGED:
      CMVisibleChanged(message);
      break;
    case CM_TEXTCHANGED:
      CMTextChanged(message);
      break;
    case CM_PARENTFONTCHANGED:
      CMParentFontChanged(message);
      break;
    case CM_PARENTCOLORCHANGED:
      CMParentColorChanged(message);
      break;
    case CM_PARENTSHOWHINTCHANGED:
      CMParentShowHintChanged(message);
      break;
    case WM_SETTEXT:
      // A null LParam means empty text; otherwise LParam is read as a pointer to a null-terminated
      // string.
      SetText(message.LParam ? reinterpret_cast<const char*>(message.LParam) : "");
      message.Result = 1;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
      MouseMessage(message);
      break;
    default:
      break;
  }
}

void TControl::MouseMessage(TMessage& message) {
  // A disabled control ignores every mouse message, including the release that would finish a
  // click.
  if (!enabled_) return;
  // WParam carries the shift state and LParam the packed position; the pressed button is added to
  // the shift state below.
  auto shift = static_cast<TShiftState>(message.WParam);
  int x = MouseX(message.LParam);
  int y = MouseY(message.LParam);
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
      mouseDown_ = true;
      MouseDown(TMouseButton::mbLeft, shift | ssLeft, x, y);
      break;
    case WM_LBUTTONDBLCLK:
      // Without double clicks in its style a control takes the second press as a press.
      if (!(controlStyle_ & csDoubleClicks)) {
        mouseDown_ = true;
        MouseDown(TMouseButton::mbLeft, shift | ssLeft, x, y);
        break;
      }
      // DblClick fires before the MouseDown that carries ssDouble.
      DblClick();
      MouseDown(TMouseButton::mbLeft, shift | ssLeft | ssDouble, x, y);
      break;
    case WM_LBUTTONUP: {
      // A click needs the press to have started here and the release to land inside: on a 100x20
      // control a release at (100, 5) is outside, since x must stay below Width, so no OnClick
      // fires.
      bool wasDown = mouseDown_;
      mouseDown_ = false;
      MouseUp(TMouseButton::mbLeft, shift, x, y);
      bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
      if (wasDown && inside && (controlStyle_ & csClickEvents)) DoClick();
      break;
    }
    case WM_RBUTTONDOWN:
      MouseDown(TMouseButton::mbRight, shift | ssRight, x, y);
      break;
    case WM_RBUTTONUP:
      MouseUp(TMouseButton::mbRight, shift, x, y);
      break;
    case WM_MBUTTONDOWN:
      MouseDown(TMouseButton::mbMiddle, shift | ssMiddle, x, y);
      break;
    case WM_MBUTTONUP:
      MouseUp(TMouseButton::mbMiddle, shift, x, y);
      break;
    case WM_MOUSEMOVE:
      MouseMove(shift, x, y);
      break;
    default:
      break;
  }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::DoClick() {
  if (OnClick) OnClick(this);
}

// Fires OnClick directly, without the press and release checks that MouseMessage applies.
void TControl::Click() { DoClick(); }

void TControl::SetParent(TWinControl* parent) {
  // Reparenting goes through RemoveControl and InsertControl, the only places here that set
  // parent_, so the old parent forgets the control before the new one takes it; deeper loops are
  // rejected in InsertControl.
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("Control cannot be its own parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::RunPostponedSize() {
  sizePostponed_ = false;
  ApplyPostponedSize();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // New bounds replace a postponed size, which need not be measured then.
  sizePostponed_ = false;
  // Negative sizes are clamped before comparing: SetBounds(0, 0, -5, 10) on a control already at
  // (0, 0, 0, 10) changes nothing and sends no message.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool resized = width != width_ || height != height_;
  bool moved = left != left_ || top != top_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // Only what changed is reported: WM_SIZE carries the new client size packed like a mouse
  // position, WM_MOVE the new left and top.
  if (resized) Perform(WM_SIZE, 0, MakeMousePos(ClientWidth(), ClientHeight()));
  if (moved) Perform(WM_MOVE, 0, MakeMousePos(left_, top_));
  // An aligned control asks its parent to lay out again; the aligning_ guard in Realign stops the
  // SetBounds calls Realign itself makes from recursing.
  if (align_ != TAlign::alNone) RequestAlign();
  Invalidate();
}

// The border is kept: with Width 100 and ClientWidth 96, SetClientWidth(200) sets Width to 204.
void TControl::SetClientWidth(int value) { SetWidth(value + (Width() - ClientWidth())); }

void TControl::SetClientHeight(int value) { SetHeight(value + (Height() - ClientHeight())); }

TPoint TControl::ClientOrigin() const {
  TPoint origin;
  // Adds the Left and Top of this control and of each ancestor that has a parent, so the top-level
  // control's own position is left out.
  for (const TControl* control = this; control && control->parent_; control = control->parent_) {
    origin.X += control->Left();
    origin.Y += control->Top();
  }
  return origin;
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  RequestAlign();
}

void TControl::RequestAlign() {
  if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Perform(CM_VISIBLECHANGED, visible ? 1 : 0);
  // Realign skips hidden children, so showing or hiding an aligned control reflows its siblings.
  if (align_ != TAlign::alNone) RequestAlign();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Perform(CM_ENABLEDCHANGED);
}

bool TControl::Showing() const {
  // Unlike Visible, Showing also needs every ancestor visible.
  for (const TControl* control = this; control; control = control->parent_) {
    if (!control->visible_) return false;
  }
  return true;
}

void TControl::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Perform(CM_TEXTCHANGED);
}

void TControl::SetShowHint(bool value) {
  // Setting ShowHint directly always stops following the parent, even when the value is unchanged.
  parentShowHint_ = false;
  if (value == showHint_) return;
  showHint_ = value;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value) {
  if (value == parentShowHint_) return;
  parentShowHint_ = value;
  // Turning ParentShowHint on copies the parent's value at once; turning it off keeps the current
  // value.
  if (value && parent_) {
    showHint_ = parent_->ShowHint();
    Perform(CM_SHOWHINTCHANGED);
  }
}

void TControl::SetParentFont(bool value) {
  if (value == parentFont_) return;
  parentFont_ = value;
  // Turning ParentFont on copies the parent's font now through CM_PARENTFONTCHANGED; turning it
  // off keeps the current font.
  if (value && parent_) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor color) {
  // Assigning the current color still detaches it from the parent's color, but sends no message.
  if (color == color_) {
    parentColor_ = false;
    return;
  }
  color_ = color;
  parentColor_ = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
  if (value == parentColor_) return;
  parentColor_ = value;
  if (value && parent_) Perform(CM_PARENTCOLORCHANGED);
}

// A font set on the control itself no longer follows the parent.
void TControl::FontOnChange() {
  // updatingFont_ is set only while CMParentFontChanged copies the parent's font, so that copy
  // keeps parentFont_ on while any other font change clears it.
  if (!updatingFont_) parentFont_ = false;
  FontChanged();
  // CM_FONTCHANGED invalidates, and in a windowed control also sends CM_PARENTFONTCHANGED to each
  // child.
  Perform(CM_FONTCHANGED);
}

void TControl::WMSize(TMessage&) { Resize(); }

void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

void TControl::CMVisibleChanged(TMessage&) {
  // Goes straight to the parent's ChildInvalidated, without the destroying check that Invalidate
  // makes.
  if (parent_) parent_->ChildInvalidated(*this);
}

void TControl::CMTextChanged(TMessage&) { Invalidate(); }

void TControl::CMParentFontChanged(TMessage&) {
  if (!parentFont_ || !parent_) return;
  updatingFont_ = true;
  // Guarded because assigning the font can run FontOnChange, which would otherwise clear
  // parentFont_.
  font_.Assign(parent_->Font());
  updatingFont_ = false;
}

void TControl::CMParentColorChanged(TMessage&) {
  if (!parentColor_ || !parent_) return;
  // Only a real difference is stored and announced; a windowed control passes CM_COLORCHANGED on
  // to its children, so one change flows down the tree and stops at each control whose ParentColor
  // is off.
  if (color_ != parent_->Color()) {
    color_ = parent_->Color();
    Perform(CM_COLORCHANGED);
  }
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!parentShowHint_ || !parent_) return;
  if (showHint_ != parent_->ShowHint()) {
    showHint_ = parent_->ShowHint();
    Perform(CM_SHOWHINTCHANGED);
  }
}

void TControl::Paint(TCanvas&) {}

void TControl::Invalidate() {
  // The report climbs through the parents' ChildInvalidated; without a parent, or while
  // destroying, nothing happens.
  if (parent_ && !Destroying()) parent_->ChildInvalidated(*this);
}

void TControl::BringToFront() {
  // PaintTo draws children in list order, so the end of controls_ is the front.
  if (parent_) parent_->SetChildOrder(this, true);
}

void TControl::SendToBack() {
  if (parent_) parent_->SetChildOrder(this, false);
}

TWinControl* TControl::TopLevel() const noexcept {
  const TControl* control = this;
  while (control->parent_) control = control->parent_;
  // The topmost ancestor, or this control when it has no parent; null when that control is not a
  // TWinControl.
  return const_cast<TWinControl*>(dynamic_cast<const TWinControl*>(control));
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Set here as well because this destructor runs before TControl's, so RemoveControl and
  // ChildInvalidated see the control as destroying during the work below.
  IncludeState(csDestroying);
  // The focus may rest on a child that outlives this control: the form forgets it now,
  // while the chain of parents still shows where it stood.
  if (TWinControl* top = TopLevel();
      top && top != this && top->focused_ && ContainsControl(top->focused_)) {
    top->focused_ = nullptr;
  }
  // Children are only unlinked, not destroyed; with parent_ null, a child destroyed later skips
  // RemoveControl on this control.
  for (TControl* child : controls_) child->parent_ = nullptr;
  controls_.clear();
}

void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_SETFOCUS:
      WMSetFocus(message);
      return;
    case WM_KILLFOCUS:
      WMKillFocus(message);
      return;
    case CM_ENTER:
      CMEnter(message);
      return;
    case CM_EXIT:
      CMExit(message);
      return;
    case CM_SHOWHINTCHANGED:
      CMShowHintChanged(message);
      return;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      // The top-level control sees each key message first through PreviewKey; false swallows it
      // before KeyDown, KeyUp or KeyPress run.
      if (!FormPreviewsKey(message)) return;
      // WParam packs the key code in its low 16 bits and the shift state in bits 16 to 23.
      auto key = static_cast<uint16_t>(message.WParam & 0xFFFF);
      auto shift = static_cast<TShiftState>((message.WParam >> 16) & 0xFF);
      if (message.Msg == WM_KEYDOWN) {
        KeyDown(key, shift);
      } else {
        KeyUp(key, shift);
      }
      // The key is passed by reference, so a handler may change or zero it; the result is written
      // back into WParam for the caller of Perform.
      message.WParam = MakeKeyParam(key, shift);
      return;
    }
    case WM_CHAR: {
      if (!FormPreviewsKey(message)) return;
      char key = static_cast<char>(message.WParam & 0xFF);
      KeyPress(key);
      // The possibly changed character goes back as an unsigned byte.
      message.WParam = static_cast<unsigned char>(key);
      return;
    }
    default:
      TControl::WndProc(message);
  }
}

bool TWinControl::FormPreviewsKey(TMessage& message) {
  TWinControl* top = TopLevel();
  // With no windowed top, or when this is the top, there is no one to preview the key and it is
  // always handled.
  if (!top || top == this) return true;
  return top->PreviewKey(message);
}

bool TWinControl::PreviewKey(TMessage&) { return true; }

bool TWinControl::ContainsControl(const TControl* control) const {
  // Walks up from the given control, so a control contains itself and null gives false.
  for (; control; control = control->Parent()) {
    if (control == this) return true;
  }
  return false;
}

void TWinControl::InsertControl(TControl* control) {
  if (!control || control->parent_ == this) return;
  // Refuses this control itself or any ancestor of it as a child, since either would turn the
  // parent chain into a loop.
  if (control == this || (dynamic_cast<TWinControl*>(control) &&
                          static_cast<TWinControl*>(control)->ContainsControl(this))) {
    throw EInvalidOperation("Control cannot be its own parent");
  }
  controls_.push_back(control);
  control->parent_ = this;
  // A new child that follows its parent's font, color or hint takes the parent's values at once; a
  // child that does not ignores these messages.
  control->Perform(CM_PARENTFONTCHANGED);
  control->Perform(CM_PARENTCOLORCHANGED);
  control->Perform(CM_PARENTSHOWHINTCHANGED);
  if (control->Align() != TAlign::alNone) Realign();
  ChildInvalidated(*control);
}

void TWinControl::RemoveControl(TControl* control) {
  auto found = std::find(controls_.begin(), controls_.end(), control);
  if (found == controls_.end()) return;
  if (TWinControl* top = TopLevel()) {
    // Focus resting on the removed control or any of its descendants is cleared, so the form does
    // not point at a control outside its tree.
    if (top->focused_ && (top->focused_ == control ||
                          (dynamic_cast<TWinControl*>(control) &&
                           static_cast<TWinControl*>(control)->ContainsControl(top->focused_)))) {
      top->focused_ = nullptr;
    }
  }
  controls_.erase(found);
  control->parent_ = nullptr;
  // The parent repaints itself for the area the child leaves, except while being destroyed.
  if (!Destroying()) ChildInvalidated(*this);
}

void TWinControl::SetChildOrder(TControl* control, bool toFront) {
  auto found = std::find(controls_.begin(), controls_.end(), control);
  if (found == controls_.end()) return;
  controls_.erase(found);
  // Front is the end of controls_, which PaintTo draws last; back is the beginning.
  controls_.insert(toFront ? controls_.end() : controls_.begin(), control);
  control->Invalidate();
}

bool TWinControl::CanFocus() const {
  // Focusable only when this control and every ancestor are visible and enabled.
  for (const TControl* control = this; control; control = control->Parent()) {
    if (!control->Visible() || !control->Enabled()) return false;
  }
  return true;
}

namespace {

std::vector<TWinControl*> ChainOf(TWinControl* control) {
  std::vector<TWinControl*> chain;  // innermost first
  for (; control; control = control->Parent()) chain.push_back(control);
  return chain;
}

bool InChain(const std::vector<TWinControl*>& chain, TWinControl* control) {
  return std::find(chain.begin(), chain.end(), control) != chain.end();
}

}  // namespace

void TWinControl::SetFocus() {
  TWinControl* top = TopLevel();
  if (!top) top = this;
  TWinControl* old = top->focused_;
  // Focusing the already focused control sends nothing.
  if (old == this) return;
  auto oldChain = ChainOf(old);
  auto newChain = ChainOf(this);
  // focused_ changes before any message, so handlers see the new focus; moving focus from an edit
  // in panel A to one in panel B sends CM_EXIT to edit A then panel A, CM_ENTER to panel B then
  // edit B, and nothing to the shared top.
  top->focused_ = this;
  // Controls that the focus leaves hear CM_EXIT, innermost first; those it enters hear
  // CM_ENTER, outermost first; then the focus messages themselves.
  for (TWinControl* control : oldChain) {
    if (!InChain(newChain, control) && control != top) control->Perform(CM_EXIT);
  }
  for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
    if (!InChain(oldChain, *it) && *it != top) (*it)->Perform(CM_ENTER);
  }
  // If an enter or exit handler moved the focus elsewhere, these checks skip both messages;
  // WM_KILLFOCUS carries the new control and WM_SETFOCUS the old one, null when none had focus.
  if (old && top->focused_ == this) old->Perform(WM_KILLFOCUS, reinterpret_cast<intptr_t>(this));
  if (top->focused_ == this) Perform(WM_SETFOCUS, reinterpret_cast<intptr_t>(old));
}

bool TWinControl::Focused() const {
  const TWinControl* top = TopLevel();
  return top && top->focused_ == this;
}

// SetFocus writes only the top-level control's focused_, so this is meant to be asked of the form.
TWinControl* TWinControl::FocusedControl() const noexcept { return focused_; }

// Forgets the focus without sending WM_KILLFOCUS or CM_EXIT.
void TWinControl::ClearFocus() noexcept { focused_ = nullptr; }

std::vector<TWinControl*> TWinControl::TabList() const {
  std::vector<TWinControl*> list;
  std::vector<TWinControl*> children;
  for (TControl* control : controls_) {
    if (auto* win = dynamic_cast<TWinControl*>(control)) children.push_back(win);
  }
  // Stable, so children with equal TabOrder keep their list order.
  std::stable_sort(children.begin(), children.end(),
                   [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (TWinControl* child : children) {
    // A child without TabStop is left out but its descendants still follow right after it,
    // depth-first.
    if (child->TabStop()) list.push_back(child);
    auto inner = child->TabList();
    list.insert(list.end(), inner.begin(), inner.end());
  }
  return list;
}

void TWinControl::WMSetFocus(TMessage&) { Invalidate(); }

void TWinControl::WMKillFocus(TMessage&) { Invalidate(); }

void TWinControl::CMEnter(TMessage&) { DoEnter(); }

void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::WMSize(TMessage& message) {
  // Children are laid out before Resize runs, so a resize handler sees them already placed.
  Realign();
  TControl::WMSize(message);
}

void TWinControl::CMFontChanged(TMessage& message) {
  TControl::CMFontChanged(message);
  // The control invalidates itself first, then tells each child its parent's font changed.
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged(TMessage& message) {
  TControl::CMColorChanged(message);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage&) { NotifyControls(CM_PARENTSHOWHINTCHANGED); }

void TWinControl::NotifyControls(uint32_t msg) {
  // A handler may add or remove children; walk a copy.
  std::vector<TControl*> children = controls_;
  for (TControl* child : children) child->Perform(msg);
}

void TWinControl::ChildInvalidated(TControl& control) {
  // Each windowed control passes the report one level further up, and stops while being destroyed.
  if (TWinControl* parent = Parent(); parent && !Destroying()) parent->ChildInvalidated(control);
}

void TWinControl::Realign() {
  // Each alignment kind takes its strip from what is left of the client area: in a 200x100 client,
  // a top child of height 20, a left child of width 50 and a client child get (0,0,200,20),
  // (0,20,50,80) and (50,20,150,80).
  TRect area = ClientRect();
  auto place = [&](TAlign align) {
    for (TControl* child : controls_) {
      // Hidden children take no space; within one kind, children are placed in list order.
      if (!child->Visible() || child->Align() != align) continue;
      switch (align) {
        case TAlign::alTop:
          child->SetBounds(area.Left, area.Top, area.Width(), child->Height());
          area.Top += child->Height();
          break;
        case TAlign::alBottom:
          child->SetBounds(area.Left, area.Bottom - child->Height(), area.Width(), child->Height());
          area.Bottom -= child->Height();
          break;
        case TAlign::alLeft:
          child->SetBounds(area.Left, area.Top, child->Width(), area.Height());
          area.Left += child->Width();
          break;
        case TAlign::alRight:
          child->SetBounds(area.Right - child->Width(), area.Top, child->Width(), area.Height());
          area.Right -= child->Width();
          break;
        case TAlign::alClient:
          // Every alClient child gets the same remaining area, since the area is not shrunk for
          // them.
          child->SetBounds(area.Left, area.Top, area.Width(), area.Height());
          break;
        case TAlign::alNone:
          break;
      }
    }
  };
  // SetBounds on an aligned child calls RequestAlign, which lands here again; the guard makes that
  // nested call return at once.
  if (aligning_) return;
  aligning_ = true;
  for (TAlign align :
       {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient})
    place(align);
  aligning_ = false;
}

void TWinControl::PaintTo(TCanvas& canvas, int x, int y) {
  // Origin and clip are restored at the end, so siblings painted after this control start from the
  // parent's settings.
  TPoint savedOrigin = canvas.Origin();
  TRect savedClip = canvas.ClipRect();
  canvas.SetOrigin(savedOrigin.X + x, savedOrigin.Y + y);
  // A control paints its whole area (a group box its frame and caption too) but never
  // outside its parent's; children stay inside its client area.
  TRect inherited = canvas.ClipRect();
  auto within = [](const TRect& a, const TRect& b) {
    return Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom));
  };
  canvas.SetClipRect(within(Rect(0, 0, Width(), Height()), inherited));
  Paint(canvas);
  TRect client = within(ClientRect(), inherited);
  for (TControl* child : controls_) {
    if (!child->Visible()) continue;
    // Reset before each child because a child's PaintTo or the branch below narrows the clip.
    canvas.SetClipRect(client);
    if (auto* win = dynamic_cast<TWinControl*>(child)) {
      win->PaintTo(canvas, child->Left(), child->Top());
    } else {
      TPoint origin = canvas.Origin();
      canvas.SetOrigin(origin.X + child->Left(), origin.Y + child->Top());
      // A graphic child is clipped to its own bounds within the client clip, as a windowed child
      // clips itself in its own PaintTo.
      canvas.SetClipRect(within(Rect(0, 0, child->Width(), child->Height()), canvas.ClipRect()));
      child->Paint(canvas);
      canvas.SetOrigin(origin.X, origin.Y);
    }
  }
  canvas.SetOrigin(savedOrigin.X, savedOrigin.Y);
  canvas.SetClipRect(savedClip);
}

// Draws width nested one-pixel bevels, top and left in one color, bottom and right in the other,
// and shrinks rect by width on each side: (0,0,10,10) with width 1 comes back as (1,1,9,9).
void Frame3D(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width) {
  TPen& pen = canvas.Pen();
  TColor saved = pen.Color();
  pen.SetWidth(1);
  // Right and Bottom are exclusive, so the lines are drawn on the last column and row inside them.
  --rect.Bottom;
  --rect.Right;
  for (int i = 0; i < width; ++i) {
    pen.SetColor(topLeft);
    canvas.MoveTo(rect.Left, rect.Bottom);
    canvas.LineTo(rect.Left, rect.Top);
    canvas.LineTo(rect.Right, rect.Top);
    pen.SetColor(bottomRight);
    canvas.LineTo(rect.Right, rect.Bottom);
    canvas.LineTo(rect.Left - 1, rect.Bottom);
    ++rect.Left;
    ++rect.Top;
    --rect.Right;
    --rect.Bottom;
  }
  // Undoes the first decrement so the returned rectangle keeps exclusive right and bottom edges.
  ++rect.Bottom;
  ++rect.Right;
  pen.SetColor(saved);
}

void DrawSunkenFrame(TCanvas& canvas, TRect& rect) {
  // Two bevels, the second drawn inside the first because rect has shrunk; rect ends two pixels
  // smaller on each side.
  Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, 1);
  Frame3D(canvas, rect, cl3DDkShadow, cl3DLight, 1);
}

void DrawRaisedFrame(TCanvas& canvas, TRect& rect) {
  Frame3D(canvas, rect, clBtnHighlight, cl3DDkShadow, 1);
  Frame3D(canvas, rect, cl3DLight, clBtnShadow, 1);
}

namespace {

// Properties every control has; the control classes publish their own on top.
const TClassRegistration controlClass("TControl", "TComponent", [](TClassInfo& c) {
  // Publishes the common position, size, cursor and hint properties by name and type name with
  // their getter and setter; the three registrations below add no properties of their own.
  c.Properties<TControl>()
      .Integer("Left", "Integer", &TControl::Left, &TControl::SetLeft)
      .Integer("Top", "Integer", &TControl::Top, &TControl::SetTop)
      .Integer("Width", "Integer", &TControl::Width, &TControl::SetWidth)
      .Integer("Height", "Integer", &TControl::Height, &TControl::SetHeight)
      .Integer("Cursor", "TCursor", &TControl::Cursor, &TControl::SetCursor, 0)
      .String("Hint", "string", &TControl::Hint, &TControl::SetHint);
});
const TClassRegistration graphicControlClass("TGraphicControl", "TControl", nullptr);
const TClassRegistration winControlClass("TWinControl", "TControl", nullptr);
const TClassRegistration customControlClass("TCustomControl", "TWinControl", nullptr);

}  // namespace
