// The bitmap check box: a three-state check box drawn entirely from bitmaps, one glyph
// per state (unchecked, checked, grayed), so that it looks the same on every system.
// A glyph may hold a second image beside the first, drawn while the control is
// disabled.
//
//   TBitCheckBox box(form);
//   box.SetParent(form);
//   box.SetCaption("&Range");         // Alt+R toggles it
//   box.SetAllowGrayed(true);         // clicks go unchecked, grayed, checked
//   box.SetCheckedGlyph(&picture);    // 38 x 19: two images, the second when disabled
#pragma once

#include <memory>

#include "vcl/Controls.h"
#include "vcl/StdCtrls.h"

// Right-justified (taRightJustify): glyph at the left, caption to its right;
// left-justified: caption at the left, glyph at the right edge.
using TLeftRight = TAlignment;
enum class TDragMode { dmManual, dmAutomatic };

class TBitCheckBox : public TCustomControl {
 public:
  explicit TBitCheckBox(TComponent* owner);
  ~TBitCheckBox() override;
  const char* ClassName() const noexcept override { return "TBitCheckBox"; }

  TLeftRight Alignment() const noexcept { return alignment_; }
  void SetAlignment(TLeftRight value);
  bool AllowGrayed() const noexcept { return allowGrayed_; }
  void SetAllowGrayed(bool value) { allowGrayed_ = value; }
  bool Checked() const noexcept { return state_ == TCheckBoxState::cbChecked; }
  void SetChecked(bool value) {
    SetState(value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
  }
  TCheckBoxState State() const noexcept { return state_; }
  void SetState(TCheckBoxState value);

  // The glyphs are the control's own. A given bitmap is copied; none reloads the
  // built-in one. A glyph whose width is a whole multiple of its height sets the
  // count of its images (kept within 1..2); an empty glyph leaves the count and is
  // not drawn.
  TBitmap* CheckedGlyph() const noexcept { return checkedGlyph_.get(); }
  void SetCheckedGlyph(const TBitmap* glyph);
  TBitmap* GrayedGlyph() const noexcept { return grayedGlyph_.get(); }
  void SetGrayedGlyph(const TBitmap* glyph);
  TBitmap* UncheckedGlyph() const noexcept { return uncheckedGlyph_.get(); }
  void SetUncheckedGlyph(const TBitmap* glyph);
  // Images in each glyph, kept within 1..2.
  int CheckedNumGlyphs() const noexcept { return checkedNumGlyphs_; }
  void SetCheckedNumGlyphs(int value);
  int GrayedNumGlyphs() const noexcept { return grayedNumGlyphs_; }
  void SetGrayedNumGlyphs(int value);
  int UncheckedNumGlyphs() const noexcept { return uncheckedNumGlyphs_; }
  void SetUncheckedNumGlyphs(int value);

  bool Ctl3D() const noexcept { return ctl3D_; }
  void SetCtl3D(bool value);
  bool ParentCtl3D() const noexcept { return parentCtl3D_; }
  void SetParentCtl3D(bool value) { parentCtl3D_ = value; }
  TCursor DragCursor() const noexcept { return dragCursor_; }
  void SetDragCursor(TCursor value) { dragCursor_ = value; }
  TDragMode DragMode() const noexcept { return dragMode_; }
  void SetDragMode(TDragMode value) { dragMode_ = value; }

  // The next state of a click: unchecked to grayed (with AllowGrayed) or checked,
  // checked to unchecked, grayed to checked.
  virtual void Toggle();

  // Where the caption and the glyph of the current state are drawn, in client
  // coordinates (the caption rectangle clipped to the client area).
  TRect CaptionRect() const;
  TRect GlyphRect() const;
  void Paint(TCanvas& canvas) override;

 protected:
  // Toggle, then OnClick, then the control takes the focus when it can.
  void DoClick() override;
  // A space performs a click after the platform's key handling.
  void KeyPress(char& key) override;
  void WndProc(TMessage& message) override;

 private:
  struct TGlyphChoice {
    const TBitmap* Bitmap;
    int Count;
  };
  TGlyphChoice CurrentGlyph() const;
  void AssignGlyph(TBitmap& target, int& count, const TBitmap* glyph, const char* resource);
  bool DialogChar(char key);

  std::unique_ptr<TBitmap> checkedGlyph_;
  std::unique_ptr<TBitmap> uncheckedGlyph_;
  std::unique_ptr<TBitmap> grayedGlyph_;
  TLeftRight alignment_ = TAlignment::taRightJustify;
  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
  bool allowGrayed_ = false;
  int checkedNumGlyphs_ = 1;
  int grayedNumGlyphs_ = 1;
  int uncheckedNumGlyphs_ = 1;
  bool ctl3D_ = true;
  bool parentCtl3D_ = true;
  TCursor dragCursor_ = static_cast<TCursor>(-12);  // crDrag
  TDragMode dragMode_ = TDragMode::dmManual;
};
