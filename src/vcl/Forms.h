// Forms, the screen and the application.
//
// A form is a top-level control with a frame and a title bar. Showing it hands it to
// a presenter (Presenter.h), which decides how it reaches a person; the form tells
// its presenter when one of its controls changed and when it goes away.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vcl/Controls.h"

class TCustomForm;

// How a shown form reaches a person (a terminal line, plain lines, nothing).
class TFormPresenter {
 public:
  virtual ~TFormPresenter() = default;
  // The form was shown, or painted again as a whole.
  virtual void FormShown(TCustomForm& form) = 0;
  // A control of the shown form changed; called very often (a gauge step), so an
  // implementation must decide cheaply whether to draw.
  virtual void ControlChanged(TCustomForm& form, TControl& control) = 0;
  // The form is hidden or freed: the presenter finishes what it drew.
  virtual void FormClosed(TCustomForm& form) = 0;
};

enum TBorderIcon : uint8_t {
  biSystemMenu = 1 << 0,
  biMinimize = 1 << 1,
  biMaximize = 1 << 2,
  biHelp = 1 << 3
};
using TBorderIcons = uint8_t;
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter
};
enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

class TCustomForm : public TWinControl {
 public:
  // Height of the title bar and width of the frame, as the classic look draws them.
  static constexpr int CaptionHeight = 18;

  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;
  const char* ClassName() const noexcept override { return "TCustomForm"; }

  void Show();
  void Hide();
  void Close();
  // Draws the form at once: the presenter shows it as it is now.
  void Repaint();

  int ClientWidth() const override;
  int ClientHeight() const override;
  int FrameWidth() const noexcept;  // left, right and bottom frame
  int FrameTop() const noexcept;    // frame plus title bar

  TBorderIcons BorderIcons() const noexcept { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons) { borderIcons_ = icons; }
  TFormBorderStyle BorderStyle() const noexcept { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TPosition Position() const noexcept { return position_; }
  void SetPosition(TPosition position);
  TFormStyle FormStyle() const noexcept { return formStyle_; }
  void SetFormStyle(TFormStyle style) { formStyle_ = style; }
  bool KeyPreview() const noexcept { return keyPreview_; }
  void SetKeyPreview(bool value) { keyPreview_ = value; }
  bool Scaled() const noexcept { return scaled_; }
  void SetScaled(bool value) { scaled_ = value; }
  bool OldCreateOrder() const noexcept { return oldCreateOrder_; }
  void SetOldCreateOrder(bool value) { oldCreateOrder_ = value; }
  int PixelsPerInch() const noexcept { return pixelsPerInch_; }
  void SetPixelsPerInch(int value) { pixelsPerInch_ = value; }
  int TextHeight() const noexcept { return textHeight_; }
  void SetTextHeight(int value) { textHeight_ = value; }
  TWinControl* ActiveControl() const noexcept { return FocusedControl(); }
  void SetActiveControl(TWinControl* control);

  // Paints the client area (background); controls paint themselves on top.
  void Paint(TCanvas& canvas) override;
  void ChildInvalidated(TControl& control) override;

  // The presenter of the shown form, or null when nothing presents it.
  TFormPresenter* Presenter() const noexcept { return presenter_.get(); }
  void SetPresenter(std::unique_ptr<TFormPresenter> presenter);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TNotifyEvent OnResize;

 protected:
  // Raises OnCreate; a form class calls it when its construction is complete.
  void DoCreate();
  // Raises OnDestroy; the destructor of the most derived form class calls it first.
  void DoDestroy() noexcept;
  bool PreviewKey(TMessage& message) override;
  void Resize() override;
  void CMVisibleChanged(TMessage& message) override;

 private:
  void ClosePresenter() noexcept;

  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  TPosition position_ = TPosition::poDesigned;
  TFormStyle formStyle_ = TFormStyle::fsNormal;
  bool keyPreview_ = false;
  bool scaled_ = true;
  bool oldCreateOrder_ = false;
  bool destroyRaised_ = false;
  int pixelsPerInch_ = 96;
  int textHeight_ = 13;
  std::unique_ptr<TFormPresenter> presenter_;
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* owner) : TCustomForm(owner) {}
  const char* ClassName() const noexcept override { return "TForm"; }
};

// The screen: its size and the fonts the platform uses for icons, hints and menus.
// Process-wide; changes stay after the form that made them is gone.
class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* owner);
  const char* ClassName() const noexcept override { return "TScreen"; }
  TFont& IconFont() noexcept { return iconFont_; }
  TFont& HintFont() noexcept { return hintFont_; }
  TFont& MenuFont() noexcept { return menuFont_; }
  int Width() const noexcept { return 1024; }
  int Height() const noexcept { return 768; }
  int PixelsPerInch() const noexcept { return 96; }
  int FormCount() const noexcept { return static_cast<int>(forms_.size()); }
  TCustomForm* Forms(int index) const { return forms_.at(static_cast<size_t>(index)); }
  // The forms register themselves while they exist.
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form) noexcept;

 private:
  TFont iconFont_;
  TFont hintFont_;
  TFont menuFont_;
  std::vector<TCustomForm*> forms_;
};

// The application: hint settings and the hint window they make.
class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner);
  const char* ClassName() const noexcept override { return "TApplication"; }
  bool ShowHint() const noexcept { return showHint_; }
  // Switching hints on makes the hint window anew, with the screen's hint font of
  // that moment; switching them off frees it.
  void SetShowHint(bool value);
  bool HasHintWindow() const noexcept { return hintWindow_ != nullptr; }
  const TFont* HintWindowFont() const noexcept { return hintWindow_.get(); }
  const std::string& Title() const noexcept { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  void ProcessMessages() {}

 private:
  bool showHint_ = true;
  std::unique_ptr<TFont> hintWindow_;
  std::string title_;
};

extern TScreen* Screen;
extern TApplication* Application;
