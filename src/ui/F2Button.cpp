/*
 * Implements a lookup button that serves one edit box. It keeps a raw pointer to the edit plus a
 * weak life token, and every access goes through LiveF2Control, which yields null once the edit is
 * gone. SetF2Control first checks that no sibling button serves the edit, then unhooks the old
 * edit, stores the new one, hooks it and aligns the button. Hooking happens only while designing:
 * the edit's window procedure is saved and chained, so moves and resizes realign the button. A
 * click focuses the edit and sends WM_OPENWIN through SendOpenWin.
 */
#include "ui/F2Button.h"

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "vcl/ComponentState.h"
#include "vcl/TypInfo.h"

void SendOpenWin(TComponent* owner, TWinControl* control) {
  TWinControl* window = dynamic_cast<TWinControl*>(owner);
  if (!window) {
    auto* ownerControl = dynamic_cast<TControl*>(owner);
    window = ownerControl ? ownerControl->TopLevel() : (control ? control->TopLevel() : nullptr);
  }
  if (window) window->Perform(WM_OPENWIN, 0, reinterpret_cast<intptr_t>(control));
}

TF2Button::TF2Button(TComponent* owner) : TGSpeedButton(owner) {
  SetGlyphIndex(8);
  SetFlat(true);
}

TF2Button::~TF2Button() {
  // The edit may outlive the button: it gets its own procedure back.
  if (hooked_) {
    if (TWinControl* edit = LiveF2Control()) edit->WindowProc = savedProc_;
  }
}

TWinControl* TF2Button::LiveF2Control() const noexcept {
  // An empty weak pointer also reports expired, so after a reset this yields null.
  return f2Life_.expired() ? nullptr : f2Control_;
}

TWinControl* TF2Button::F2Control() const noexcept { return LiveF2Control(); }

void TF2Button::SetF2Control(TWinControl* value) {
  // CheckF2Control also returns false when this button already holds the edit, so giving the same
  // edit again changes nothing.
  if (value && !CheckF2Control(value)) return;
  // Unhooks while f2Control_ still names the old edit, so that edit gets its own procedure back.
  UnhookF2Control();
  if (value) {
    f2Control_ = value;
    f2Life_ = value->LifeToken();
    HookF2Control();
    AlignToF2Control();
  } else {
    f2Control_ = nullptr;
    f2Life_.reset();
  }
}

void TF2Button::SetAutoAlign(bool value) {
  autoAlign_ = value;
  // Unhooking then hooking reinstalls the hook, and realigns, even when the value is unchanged.
  UnhookF2Control();
  HookF2Control();
  AlignToF2Control();
}

void TF2Button::SetGap(uint8_t value) {
  if (value == gap_) return;
  gap_ = value;
  AlignToF2Control();
}

bool TF2Button::CheckF2Control(TWinControl* edit) {
  TComponent* scope = Parent() ? static_cast<TComponent*>(Parent()) : Owner();
  if (!scope) return true;
  for (int i = 0; i < scope->ComponentCount(); ++i) {
    auto* button = dynamic_cast<TF2Button*>(scope->Components(i));
    if (!button || button->F2Control() != edit) continue;
    if (button != this) ShowMessageBox(GB(u8"不能同时有两个 F2Button 指到同一个 Edit."), "Error");
    return false;
  }
  return true;
}

void TF2Button::AlignToF2Control() {
  TWinControl* edit = LiveF2Control();
  if (!edit || !autoAlign_) return;
  int size = edit->Height();
  SetBounds(edit->Left() + edit->Width() + gap_, edit->Top(), size, size);
}

void TF2Button::HookF2Control() {
  TWinControl* edit = LiveF2Control();
  // The hooked_ guard keeps a second hook from saving this button's own lambda as savedProc_,
  // which would make HookProc call itself.
  if (!Designing() || !edit || hooked_) return;
  savedProc_ = edit->WindowProc;
  edit->WindowProc = [this](TMessage& message) { HookProc(message); };
  hooked_ = true;
}

void TF2Button::UnhookF2Control() {
  if (!Designing()) return;
  if (hooked_) {
    if (TWinControl* edit = LiveF2Control()) edit->WindowProc = savedProc_;
  }
  savedProc_ = nullptr;
  hooked_ = false;
}

void TF2Button::HookProc(TMessage& message) {
  // The edit's own procedure runs first, so on WM_MOVE or WM_SIZE the button aligns to the edit's
  // new bounds.
  if (savedProc_) savedProc_(message);
  switch (message.Msg) {
    case WM_MOVE:
    case WM_SIZE:
      AlignToF2Control();
      break;
    case WM_DESTROY:
      UnhookF2Control();
      break;
    default:
      break;
  }
}

void TF2Button::DoClick() {
  TGSpeedButton::DoClick();
  TWinControl* edit = LiveF2Control();
  if (!edit || !edit->Enabled()) return;
  if (edit->CanFocus()) edit->SetFocus();
  // The request is sent only if the edit really took the focus.
  if (edit->Focused()) SendOpenWin(edit->Owner(), edit);
}

namespace {

const TClassRegistration f2ButtonClass("TF2Button", "TGSpeedButton", [](TClassInfo& c) {
  // F2Control names an edit of the form; the form reader sets it by that name once the
  // whole form has loaded.
  c.Properties<TF2Button>()
      .Boolean("AutoAlign", &TF2Button::AutoAlign, &TF2Button::SetAutoAlign)
      .Reference<TWinControl>("F2Control", "TWinControl", &TF2Button::F2Control,
                              &TF2Button::SetF2Control)
      .Integer("Gap", "Byte", &TF2Button::Gap, &TF2Button::SetGap);
  SetComponentFactory<TF2Button>(c);
});

}  // namespace
