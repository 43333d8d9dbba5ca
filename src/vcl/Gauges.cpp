/*
 * Keeps a gauge's bounds and position with the position always inside [MinValue, MaxValue], and
 * paints it. Each setter returns early when nothing changes, and otherwise calls Invalidate. Paint
 * turns PercentDone into a filled rectangle and writes the percentage twice, once per clip region,
 * so the text contrasts with both parts. The registration publishes the properties with defaults
 * that match the member initialisers.
 */
#include "vcl/Gauges.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "vcl/TypInfo.h"

TGauge::TGauge(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 100, 100);
  SetControlStyle(ControlStyle() | csFramed | csOpaque);
}

void TGauge::SetMinValue(int value) {
  // An equal value returns before the range check, so setting the current minimum never throws.
  if (value == minValue_) return;
  if (value > maxValue_) {
    throw EInvalidOperation(fmt::format("Value must be between {} and {}", INT32_MIN, maxValue_));
  }
  minValue_ = value;
  // Raising the minimum drags the position up: min 0→50 with progress 20 leaves progress 50.
  progress_ = std::max(progress_, minValue_);
  Invalidate();
}

void TGauge::SetMaxValue(int value) {
  if (value == maxValue_) return;
  if (value < minValue_) {
    throw EInvalidOperation(fmt::format("Value must be between {} and {}", minValue_, INT32_MAX));
  }
  maxValue_ = value;
  // Lowering the maximum pulls the position down: max 100→40 with progress 70 leaves 40.
  progress_ = std::min(progress_, maxValue_);
  Invalidate();
}

void TGauge::SetRange(int minValue, int maxValue) {
  // It never throws: SetRange(10, 5) stores 10..10 and clamps the position to 10.
  maxValue = std::max(maxValue, minValue);
  if (minValue == minValue_ && maxValue == maxValue_) return;
  minValue_ = minValue;
  maxValue_ = maxValue;
  progress_ = std::clamp(progress_, minValue_, maxValue_);
  Invalidate();
}

void TGauge::SetProgress(int value) {
  // Clamped before the comparison: with 0..100 and progress already 100, SetProgress(150) changes
  // nothing and does not invalidate.
  value = std::clamp(value, minValue_, maxValue_);
  if (value == progress_) return;
  progress_ = value;
  Invalidate();
}

int TGauge::PercentDone() const noexcept {
  // Computed in 64 bits because INT32_MIN..INT32_MAX spans more than an int holds. The range is
  // never negative, so only an empty range returns 0.
  int64_t range = static_cast<int64_t>(maxValue_) - minValue_;
  if (range <= 0) return 0;
  // Integer division truncates: progress 2 in 0..3 gives 200 / 3 = 66.
  return static_cast<int>((static_cast<int64_t>(progress_) - minValue_) * 100 / range);
}

void TGauge::SetKind(TGaugeKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  Invalidate();
}

void TGauge::SetShowText(bool value) {
  if (value == showText_) return;
  showText_ = value;
  Invalidate();
}

void TGauge::SetBackColor(TColor color) {
  if (color == backColor_) return;
  backColor_ = color;
  Invalidate();
}

void TGauge::SetForeColor(TColor color) {
  if (color == foreColor_) return;
  foreColor_ = color;
  Invalidate();
}

void TGauge::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  Invalidate();
}

// The bar in ForeColor over BackColor; the percentage centred on it, in the font colour
// over the empty part and in BackColor over the filled part, so it reads on both.
void TGauge::Paint(TCanvas& canvas) {
  TRect area = ClientRect();
  if (borderStyle_ == TBorderStyle::bsSingle) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(clBlack);
    canvas.FrameRect(area);
    // The frame takes one pixel on each side; the bar and text use only what is inside it.
    area = Rect(area.Left + 1, area.Top + 1, area.Right - 1, area.Bottom - 1);
  }
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(backColor_);
  canvas.FillRect(area);
  int percent = PercentDone();
  TRect filled = area;
  if (kind_ == TGaugeKind::gkVerticalBar) {
    // A vertical bar fills from the bottom: with an inner height of 98 and 50%, the top moves up
    // 49 pixels.
    filled.Top =
        area.Bottom - static_cast<int>(static_cast<int64_t>(area.Height()) * percent / 100);
  } else if (kind_ != TGaugeKind::gkText) {
    // Horizontal, pie and needle kinds all draw this horizontal bar.
    filled.Right = area.Left + static_cast<int>(static_cast<int64_t>(area.Width()) * percent / 100);
  } else {
    // gkText fills nothing, so all of the text is drawn in the font colour.
    filled.Right = area.Left;
  }
  canvas.Brush().SetColor(foreColor_);
  canvas.FillRect(filled);
  if (!showText_) return;
  std::string text = std::to_string(percent) + "%";
  TRect saved = canvas.ClipRect();
  canvas.Font().Assign(Font());
  TRect empty = area;
  if (kind_ == TGaugeKind::gkVerticalBar) {
    empty.Bottom = filled.Top;
  } else {
    empty.Left = filled.Right;
  }
  // The first pass draws the text in the font colour, clipped to the unfilled part. The second
  // pass draws it in BackColor, clipped to the bar. The caller's clip is restored afterwards.
  canvas.SetClipRect(empty);
  canvas.TextRectAligned(area, text, tfCenter | tfVerticalCenter | tfSingleLine);
  canvas.SetClipRect(filled);
  canvas.Font().SetColor(backColor_);
  canvas.TextRectAligned(area, text, tfCenter | tfVerticalCenter | tfSingleLine);
  canvas.SetClipRect(saved);
}

namespace {

const TClassRegistration gaugeClass("TGauge", "TGraphicControl", [](TClassInfo& c) {
  // The default enum indices, 1 for BorderStyle and 1 for Kind, match bsSingle and gkHorizontalBar
  // in the initialisers.
  c.Properties<TGauge>()
      .Integer("BackColor", "TColor", &TGauge::BackColor, &TGauge::SetBackColor, clWhite)
      .Enum("BorderStyle", "TBorderStyle", {"bsNone", "bsSingle"}, &TGauge::BorderStyle,
            &TGauge::SetBorderStyle, 1)
      .Integer("Color", "TColor", &TGauge::Color, &TGauge::SetColor)
      .Boolean("Enabled", &TGauge::Enabled, &TGauge::SetEnabled, true)
      .Object("Font", "TFont", &TGauge::FontPtr)
      .Integer("ForeColor", "TColor", &TGauge::ForeColor, &TGauge::SetForeColor, clBlack)
      .Enum("Kind", "TGaugeKind",
            {"gkText", "gkHorizontalBar", "gkVerticalBar", "gkPie", "gkNeedle"}, &TGauge::Kind,
            &TGauge::SetKind, 1)
      .Integer("MinValue", "Longint", &TGauge::MinValue, &TGauge::SetMinValue, 0)
      .Integer("MaxValue", "Longint", &TGauge::MaxValue, &TGauge::SetMaxValue, 100)
      .Boolean("ParentColor", &TGauge::ParentColor, &TGauge::SetParentColor, true)
      .Boolean("ParentFont", &TGauge::ParentFont, &TGauge::SetParentFont, true)
      .Integer("Progress", "Longint", &TGauge::Progress, &TGauge::SetProgress)
      .Boolean("ShowText", &TGauge::ShowText, &TGauge::SetShowText, true)
      .Boolean("Visible", &TGauge::Visible, &TGauge::SetVisible, true);
  SetComponentFactory<TGauge>(c);
});

}  // namespace
