/*
 * Draws two simple controls, TBevel and TCustomPanel, and registers them with the streaming type
 * system. Each setter stores its value and calls Invalidate, so the change shows on the next Paint
 * rather than at once. Paint reads the control's current Width and Height each time. Both controls
 * build their 3D look from the clBtnShadow and clBtnHighlight pair, swapped between lowered and
 * raised. The registrations at the end list the published properties with their defaults, which is
 * what form streams read and write.
 */
#include "vcl/ExtCtrls.h"

#include <string>
#include <vector>

#include "vcl/TypInfo.h"

// ---- TBevel ----

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 50, 50); }

// Returning on an unchanged value skips a needless repaint; the panel's setters below invalidate
// every time.
void TBevel::SetShape(TBevelShape shape) {
  if (shape == shape_) return;
  shape_ = shape;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle style) {
  if (style == style_) return;
  style_ = style;
  Invalidate();
}

void TBevel::Paint(TCanvas& canvas) {
  // Lowered puts the shadow colour first and the highlight second, and raised swaps them, so no
  // shape below has to test the style again.
  TColor first = style_ == TBevelStyle::bsLowered ? clBtnShadow : clBtnHighlight;
  TColor second = style_ == TBevelStyle::bsLowered ? clBtnHighlight : clBtnShadow;
  int w = Width();
  int h = Height();
  TPen& pen = canvas.Pen();
  pen.SetWidth(1);
  auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
    pen.SetColor(color);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
  };
  switch (shape_) {
    case TBevelShape::bsBox: {
      TRect rect = Rect(0, 0, w, h);
      Frame3D(canvas, rect, first, second, 1);
      break;
    }
    case TBevelShape::bsFrame: {
      // Two frames, one pixel apart, give the engraved (or embossed) look.
      TRect inner = Rect(1, 1, w, h);
      // Order matters here: the outer frame in the first colour is drawn after the inner one, and
      // the two rectangles overlap.
      Frame3D(canvas, inner, second, second, 1);
      TRect outer = Rect(0, 0, w - 1, h - 1);
      Frame3D(canvas, outer, first, first, 1);
      break;
    }
    case TBevelShape::bsTopLine:
      line(first, 0, 0, w, 0);
      line(second, 0, 1, w, 1);
      break;
    case TBevelShape::bsBottomLine:
      // Each line shape paints two adjacent one-pixel lines, first colour then second; for h = 50
      // the bottom line uses rows 48 and 49, the last two rows of the control.
      line(first, 0, h - 2, w, h - 2);
      line(second, 0, h - 1, w, h - 1);
      break;
    case TBevelShape::bsLeftLine:
      line(first, 0, 0, 0, h);
      line(second, 1, 0, 1, h);
      break;
    case TBevelShape::bsRightLine:
      line(first, w - 2, 0, w - 2, h);
      line(second, w - 1, 0, w - 1, h);
      break;
    // bsSpacer paints nothing and only takes up room.
    case TBevelShape::bsSpacer:
      break;
  }
}

// ---- TCustomPanel ----

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  // ParentColor is switched off before SetColor so the panel keeps clBtnFace, which the
  // registration also lists as Color's default.
  SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque);
  SetBounds(0, 0, 185, 41);
  SetParentColor(false);
  SetColor(clBtnFace);
}

void TCustomPanel::SetBevelInner(TPanelBevel value) {
  bevelInner_ = value;
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel value) {
  bevelOuter_ = value;
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int value) {
  // Any width below 1, zero and negatives included, is stored as 1.
  bevelWidth_ = value < 1 ? 1 : value;
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment value) {
  alignment_ = value;
  Invalidate();
}

void TCustomPanel::Paint(TCanvas& canvas) {
  TRect rect = Rect(0, 0, Width(), Height());
  // Each bevel either leaves rect alone (bvNone), shrinks it by bevelWidth_ on every side
  // (bvSpace), or draws a frame bevelWidth_ wide, shadow first for lowered and highlight first for
  // raised.
  auto bevel = [&](TPanelBevel kind) {
    if (kind == TPanelBevel::bvNone) return;
    if (kind == TPanelBevel::bvSpace) {
      // Example: a 185 by 41 panel with width 2 goes from (0, 0, 185, 41) to (2, 2, 183, 39).
      rect = Rect(rect.Left + bevelWidth_, rect.Top + bevelWidth_, rect.Right - bevelWidth_,
                  rect.Bottom - bevelWidth_);
      return;
    }
    bool lowered = kind == TPanelBevel::bvLowered;
    Frame3D(canvas, rect, lowered ? clBtnShadow : clBtnHighlight,
            lowered ? clBtnHighlight : clBtnShadow, bevelWidth_);
  };
  // The outer bevel is applied before the inner one, so a bvSpace outer bevel moves the inner
  // frame inward.
  bevel(bevelOuter_);
  bevel(bevelInner_);
  // The background fill comes after the bevels and covers whatever rect holds at this point.
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(rect);
  canvas.Font().Assign(Font());
  // The caption is always centred vertically on one line; taLeftJustify adds no horizontal flag.
  uint32_t flags = tfVerticalCenter | tfSingleLine;
  if (alignment_ == TAlignment::taCenter) flags |= tfCenter;
  if (alignment_ == TAlignment::taRightJustify) flags |= tfRight;
  canvas.TextRectAligned(rect, Caption(), flags);
}

namespace {

// Shared by BevelInner and BevelOuter, in the same order as the TPanelBevel enumerators.
const std::vector<std::string> kPanelBevelNames = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};

// TCustomPanel is registered with only its class and parent names; no setup callback runs, so
// SetComponentFactory is not called for it here.
const TClassRegistration customPanelClass("TCustomPanel", "TCustomControl", nullptr);
// Default values are ordinals into each name list: Alignment 2 is taCenter and BevelOuter 2 is
// bvRaised, the values the fields start with, and Color's default clBtnFace is what the
// constructor sets, so an untouched panel stores none of them.
const TClassRegistration panelClass("TPanel", "TCustomPanel", [](TClassInfo& c) {
  c.Properties<TPanel>()
      .Enum("Align", "TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"},
            &TPanel::Align, &TPanel::SetAlign, 0)
      .Enum("Alignment", "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"},
            &TPanel::Alignment, &TPanel::SetAlignment, 2)
      .Enum("BevelInner", "TPanelBevel", kPanelBevelNames, &TPanel::BevelInner,
            &TPanel::SetBevelInner, 0)
      .Enum("BevelOuter", "TPanelBevel", kPanelBevelNames, &TPanel::BevelOuter,
            &TPanel::SetBevelOuter, 2)
      .Integer("BevelWidth", "TBevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth, 1)
      .String("Caption", "TCaption", &TPanel::Caption, &TPanel::SetCaption)
      .Integer("Color", "TColor", &TPanel::Color, &TPanel::SetColor, clBtnFace)
      .Boolean("Enabled", &TPanel::Enabled, &TPanel::SetEnabled, true)
      .Object("Font", "TFont", &TPanel::FontPtr)
      .Boolean("ParentColor", &TPanel::ParentColor, &TPanel::SetParentColor, false)
      .Boolean("ParentFont", &TPanel::ParentFont, &TPanel::SetParentFont, true)
      .Boolean("ParentShowHint", &TPanel::ParentShowHint, &TPanel::SetParentShowHint, true)
      .Boolean("ShowHint", &TPanel::ShowHint, &TPanel::SetShowHint)
      .Integer("TabOrder", "TTabOrder", &TPanel::TabOrder, &TPanel::SetTabOrder, -1)
      .Boolean("Visible", &TPanel::Visible, &TPanel::SetVisible, true)
      .Event("OnClick", "TNotifyEvent", &TPanel::OnClick)
      .Event("OnEnter", "TNotifyEvent", &TPanel::OnEnter)
      .Event("OnExit", "TNotifyEvent", &TPanel::OnExit);
  // The factory is what stream reading uses to create a TPanel from its class name.
  SetComponentFactory<TPanel>(c);
});

const TClassRegistration bevelClass("TBevel", "TGraphicControl", [](TClassInfo& c) {
  // Shape names follow the TBevelShape declaration and Style names follow TBevelStyle, and both
  // defaults of 0 are bsBox and bsLowered, the fields' initial values.
  c.Properties<TBevel>()
      .Enum("Shape", "TBevelShape",
            {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine",
             "bsSpacer"},
            &TBevel::Shape, &TBevel::SetShape, 0)
      .Enum("Style", "TBevelStyle", {"bsLowered", "bsRaised"}, &TBevel::Style, &TBevel::SetStyle, 0)
      .Boolean("Visible", &TBevel::Visible, &TBevel::SetVisible, true);
  SetComponentFactory<TBevel>(c);
});

}  // namespace
