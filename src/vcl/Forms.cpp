/*
 * Sets up the process-wide screen and application objects and the shared behaviour of every form.
 * A form adds itself to the screen's list in its constructor and removes itself in its destructor.
 * Its presenter is made on the first Show. Repaints and child changes reach the presenter only
 * while the form is visible, and hiding or destroying the form calls FormClosed. The frame metrics
 * turn the border style into client sizes. The closing registration lists TForm's published
 * properties with their defaults.
 */
#include "vcl/Forms.h"

#include <algorithm>

#include "vcl/Presenter.h"
#include "vcl/TypInfo.h"

namespace {

// screenInstance must stay defined above applicationInstance. Objects in one file are built in the
// order they are defined, and the application's constructor reads Screen->HintFont(). Screen is an
// address constant, so it is already set before either constructor runs.
TScreen screenInstance(nullptr);
TApplication applicationInstance(nullptr);

}  // namespace

TScreen* Screen = &screenInstance;
TApplication* Application = &applicationInstance;

// ---- TCustomForm ----

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  // With the default bsSizeable frame, 320x240 gives a 312x213 client area. The form registers
  // with Screen last, so Screen->Forms lists forms in the order they were built.
  SetVisible(false);
  SetParentColor(false);
  SetParentFont(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  Screen->AddForm(this);
}

// OnDestroy is raised first, while the form is whole; it does nothing if a derived destructor
// already raised it. The presenter then finishes drawing while the controls still exist.
// csDestroying is set before the children are freed, so ChildInvalidated ignores the changes those
// children report as they go.
TCustomForm::~TCustomForm() {
  DoDestroy();
  ClosePresenter();
  IncludeState(csDestroying);
  DestroyComponents();
  Screen->RemoveForm(this);
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() noexcept {
  // destroyRaised_ makes OnDestroy fire at most once per form.
  if (destroyRaised_) return;
  destroyRaised_ = true;
  try {
    if (OnDestroy) OnDestroy(this);
  } catch (...) {
    // A destructor never throws; a failing handler cannot stop the form going.
  }
}

void TCustomForm::ClosePresenter() noexcept {
  // presenter_ is not released here, so a later Show reuses the same presenter.
  if (!presenter_) return;
  try {
    presenter_->FormClosed(*this);
  } catch (...) {
    // Drawing the last line of a form that goes away must not throw.
  }
}

void TCustomForm::Show() {
  // Repaint runs after OnShow, so the first full drawing already includes whatever the handler
  // changed.
  if (!presenter_) presenter_ = CreatePresenter(*this);
  SetVisible(true);
  if (OnShow) OnShow(this);
  Repaint();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::Close() {
  // A handler can only keep the form open by setting caNone; every other action, caFree and
  // caMinimize included, just hides it.
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action != TCloseAction::caNone) Hide();
}

void TCustomForm::Repaint() {
  if (presenter_ && Visible()) presenter_->FormShown(*this);
}

void TCustomForm::CMVisibleChanged(TMessage& message) {
  TWinControl::CMVisibleChanged(message);
  // Only the change to hidden matters here: OnHide runs first, then the presenter finishes what it
  // drew.
  if (!Visible()) {
    if (OnHide) OnHide(this);
    ClosePresenter();
  }
}

void TCustomForm::SetPresenter(std::unique_ptr<TFormPresenter> presenter) {
  // The old presenter hears FormClosed before it is destroyed. A null argument simply detaches the
  // form, and a new presenter draws at once if the form is visible.
  ClosePresenter();
  presenter_ = std::move(presenter);
  if (presenter_ && Visible()) presenter_->FormShown(*this);
}

void TCustomForm::ChildInvalidated(TControl& control) {
  // Without the Destroying check, children freed in the destructor would call the presenter after
  // FormClosed.
  if (presenter_ && Visible() && !Destroying()) presenter_->ControlChanged(*this, control);
}

int TCustomForm::FrameWidth() const noexcept {
  switch (borderStyle_) {
    case TFormBorderStyle::bsNone:
      return 0;
    case TFormBorderStyle::bsSizeable:
    case TFormBorderStyle::bsSizeToolWin:
      return 4;
    default:
      return 3;
  }
}

int TCustomForm::FrameTop() const noexcept {
  // bsSizeable gives 4 + 18 + 1 = 23 and bsSingle gives 3 + 18 + 1 = 22; bsNone has no title bar.
  return borderStyle_ == TFormBorderStyle::bsNone ? 0 : FrameWidth() + CaptionHeight + 1;
}

// Clamped at 0, so a form narrower than its two side frames reports no client area.
int TCustomForm::ClientWidth() const { return std::max(width_ - 2 * FrameWidth(), 0); }

// For a 240-high bsSizeable form: 240 - 23 - 4 = 213.
int TCustomForm::ClientHeight() const { return std::max(height_ - FrameTop() - FrameWidth(), 0); }

// Example: a bsSizeable 320x240 form has a 312x213 client area. Switching it to bsNone sets the
// bounds to 312x213, so the client area stays the same.
void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == borderStyle_) return;
  // The client area keeps its size: the frame grows around it.
  int clientWidth = ClientWidth();
  int clientHeight = ClientHeight();
  borderStyle_ = style;
  SetBounds(left_, top_, clientWidth + 2 * FrameWidth(), clientHeight + FrameTop() + FrameWidth());
}

void TCustomForm::SetPosition(TPosition position) {
  position_ = position;
  if (position == TPosition::poScreenCenter || position == TPosition::poDesktopCenter) {
    // Both centre modes use the fixed 1024x768 screen. A 320x240 form goes to (352, 264), and a
    // form larger than the screen gets negative coordinates. The other positions are only stored.
    SetBounds((Screen->Width() - width_) / 2, (Screen->Height() - height_) / 2, width_, height_);
  }
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  // A null control, or one that cannot take focus, leaves the focus where it is.
  if (control && control->CanFocus()) control->SetFocus();
}

void TCustomForm::Paint(TCanvas& canvas) {
  canvas.Brush().SetColor(Color());
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.FillRect(ClientRect());
}

bool TCustomForm::PreviewKey(TMessage& message) {
  // WParam packs the key code in bits 0-15 and the shift state in bits 16-23. With preview off the
  // message passes unchanged.
  if (!keyPreview_) return true;
  auto key = static_cast<uint16_t>(message.WParam & 0xFFFF);
  auto shift = static_cast<TShiftState>((message.WParam >> 16) & 0xFF);
  if (message.Msg == WM_KEYDOWN) {
    KeyDown(key, shift);
  } else if (message.Msg == WM_KEYUP) {
    KeyUp(key, shift);
  } else {
    // Every message other than key down and key up is treated as a character; its low byte is the
    // character. Writing it back drops the higher bits.
    char ch = static_cast<char>(message.WParam & 0xFF);
    KeyPress(ch);
    message.WParam = static_cast<unsigned char>(ch);
    return ch != 0;
  }
  // A handler may change or clear the key. The result is false when a handler set the key (or,
  // above, the character) to zero.
  message.WParam = MakeKeyParam(key, shift);
  return key != 0;
}

void TCustomForm::Resize() {
  if (OnResize) OnResize(this);
}

// ---- TScreen and TApplication ----

TScreen::TScreen(TComponent* owner) : TComponent(owner) {
  for (TFont* font : {&iconFont_, &hintFont_, &menuFont_}) {
    font->SetName("MS Sans Serif");
    font->SetHeight(-11);
  }
}

void TScreen::AddForm(TCustomForm* form) { forms_.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form) noexcept {
  // Erase-remove drops every copy of the pointer; a form that is not listed is left as it is.
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  // showHint_ starts true, so the hint window exists from the start, holding a copy of the
  // screen's hint font as it is at this moment.
  hintWindow_ = std::make_unique<TFont>();
  hintWindow_->Assign(Screen->HintFont());
}

void TApplication::SetShowHint(bool value) {
  if (value == showHint_) return;
  showHint_ = value;
  if (value) {
    // The font is copied again on each switch-on, so later changes to Screen's hint font are not
    // seen until hints are turned off and on.
    hintWindow_ = std::make_unique<TFont>();
    hintWindow_->Assign(Screen->HintFont());
  } else {
    hintWindow_.reset();
  }
}

namespace {

// The names are in enum order. The default indices below, 2 for BorderStyle and 0 for Position,
// match the initialisers bsSizeable and poDesigned.
const std::vector<std::string> kBorderStyleNames = {"bsNone",   "bsSingle",     "bsSizeable",
                                                    "bsDialog", "bsToolWindow", "bsSizeToolWin"};
const std::vector<std::string> kPositionNames = {"poDesigned",       "poDefault",
                                                 "poDefaultPosOnly", "poDefaultSizeOnly",
                                                 "poScreenCenter",   "poDesktopCenter"};

const TClassRegistration customFormClass("TCustomForm", "TWinControl", nullptr);
const TClassRegistration formClass("TForm", "TCustomForm", [](TClassInfo& c) {
  c.Properties<TForm>()
      .Set("BorderIcons", "TBorderIcons", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"},
           &TForm::BorderIcons, &TForm::SetBorderIcons, biSystemMenu | biMinimize | biMaximize)
      .Enum("BorderStyle", "TFormBorderStyle", kBorderStyleNames, &TForm::BorderStyle,
            &TForm::SetBorderStyle, 2)
      .String("Caption", "TCaption", &TForm::Caption, &TForm::SetCaption)
      .Integer("ClientHeight", "Integer", &TForm::ClientHeight, &TForm::SetClientHeight)
      .Integer("ClientWidth", "Integer", &TForm::ClientWidth, &TForm::SetClientWidth)
      .Integer("Color", "TColor", &TForm::Color, &TForm::SetColor, clBtnFace)
      .Object("Font", "TFont", &TForm::FontPtr)
      .Boolean("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview, false)
      .Boolean("OldCreateOrder", &TForm::OldCreateOrder, &TForm::SetOldCreateOrder)
      .Enum("Position", "TPosition", kPositionNames, &TForm::Position, &TForm::SetPosition, 0)
      .Boolean("Scaled", &TForm::Scaled, &TForm::SetScaled, true)
      .Boolean("ShowHint", &TForm::ShowHint, &TForm::SetShowHint)
      .Boolean("Visible", &TForm::Visible, &TForm::SetVisible, false)
      .Integer("PixelsPerInch", "Integer", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch)
      .Integer("TextHeight", "Integer", &TForm::TextHeight, &TForm::SetTextHeight)
      .Event("OnCreate", "TNotifyEvent", &TForm::OnCreate)
      .Event("OnDestroy", "TNotifyEvent", &TForm::OnDestroy)
      .Event("OnShow", "TNotifyEvent", &TForm::OnShow)
      .Event("OnClose", "TCloseEvent", &TForm::OnClose)
      .Event("OnKeyDown", "TKeyEvent", &TForm::OnKeyDown);
  SetComponentFactory<TForm>(c);
});
const TClassRegistration screenClass("TScreen", "TComponent", nullptr);
const TClassRegistration applicationClass("TApplication", "TComponent", nullptr);

}  // namespace
