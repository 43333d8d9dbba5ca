// Buttons with pictures: the speed button (a flat-capable tool button that holds a
// glyph) and the bitmap button (a push button with a glyph and standard kinds).
//
// A glyph may hold several images side by side, each as wide as the glyph is high:
// up, disabled, pressed and (for a speed button) down, in that order. Pixels of the
// glyph's transparent colour (its lower-left pixel's) let the button face show.
#pragma once

#include <memory>
#include <string>

#include "vcl/Controls.h"
#include "vcl/StdCtrls.h"

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum class TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// Draws a glyph and a caption as a button face does, in the rect: the glyph image of
// the state, the caption beside it by the layout, both shifted one pixel when pressed.
struct TButtonFace {
  const TBitmap* Glyph = nullptr;
  int NumGlyphs = 1;
  std::string Caption;
  TButtonLayout Layout = TButtonLayout::blGlyphLeft;
  int Margin = -1;  // -1: glyph and caption centred together
  int Spacing = 4;
  bool Enabled = true;
  bool Pressed = false;
  bool Down = false;
};
void DrawButtonFace(TCanvas& canvas, const TRect& rect, const TButtonFace& face);

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* owner);
  ~TSpeedButton() override;
  const char* ClassName() const noexcept override { return "TSpeedButton"; }

  // The glyph is the button's own; changing it in place is seen. A new glyph whose
  // width is 1 to 4 times its height sets NumGlyphs to that count.
  TBitmap& Glyph() noexcept { return *glyph_; }
  TBitmap* GlyphPtr() noexcept { return glyph_.get(); }
  void SetGlyph(const TBitmap* glyph);
  int NumGlyphs() const noexcept { return numGlyphs_; }
  void SetNumGlyphs(int value);  // kept within 1..4
  bool Flat() const noexcept { return flat_; }
  void SetFlat(bool value);
  bool Transparent() const noexcept { return transparent_; }
  void SetTransparent(bool value);
  TButtonLayout Layout() const noexcept { return layout_; }
  void SetLayout(TButtonLayout value);
  int Margin() const noexcept { return margin_; }
  void SetMargin(int value);
  int Spacing() const noexcept { return spacing_; }
  void SetSpacing(int value);
  int GroupIndex() const noexcept { return groupIndex_; }
  void SetGroupIndex(int value) { groupIndex_ = value; }
  bool AllowAllUp() const noexcept { return allowAllUp_; }
  void SetAllowAllUp(bool value) { allowAllUp_ = value; }
  // A button of a group stays down; the others of its group come up.
  bool Down() const noexcept { return down_; }
  void SetDown(bool value);
  TButtonState State() const noexcept { return state_; }
  void Paint(TCanvas& canvas) override;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoClick() override;
  void WndProc(TMessage& message) override;
  virtual void GlyphChanged();

 private:
  void ReleaseGroup();

  std::unique_ptr<TBitmap> glyph_;
  int numGlyphs_ = 1;
  bool flat_ = false;
  bool transparent_ = true;
  bool down_ = false;
  bool allowAllUp_ = false;
  bool mouseInControl_ = false;
  int groupIndex_ = 0;
  int margin_ = -1;
  int spacing_ = 4;
  TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
  TButtonState state_ = TButtonState::bsUp;
};

enum class TBitBtnKind {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

// A push button with a glyph. A standard kind gives its caption, glyph and modal
// result; OK is the default button, Cancel the cancel button.
class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* owner);
  ~TBitBtn() override;
  const char* ClassName() const noexcept override { return "TBitBtn"; }
  TBitBtnKind Kind() const noexcept { return kind_; }
  void SetKind(TBitBtnKind kind);
  TBitmap& Glyph() noexcept { return *glyph_; }
  TBitmap* GlyphPtr() noexcept { return glyph_.get(); }
  void SetGlyph(const TBitmap* glyph);
  int NumGlyphs() const noexcept { return numGlyphs_; }
  void SetNumGlyphs(int value);  // kept within 1..4
  TButtonLayout Layout() const noexcept { return layout_; }
  void SetLayout(TButtonLayout value);
  void Paint(TCanvas& canvas) override;

 private:
  std::unique_ptr<TBitmap> glyph_;
  int numGlyphs_ = 1;
  TBitBtnKind kind_ = TBitBtnKind::bkCustom;
  TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
};
