// The gauge: a bar that shows how far a position has come between two bounds, with
// the percentage written across it.
#pragma once

#include "vcl/Controls.h"

enum class TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };

class TGauge : public TGraphicControl {
 public:
  explicit TGauge(TComponent* owner);
  const char* ClassName() const noexcept override { return "TGauge"; }

  int MinValue() const noexcept { return minValue_; }
  int MaxValue() const noexcept { return maxValue_; }
  int Progress() const noexcept { return progress_; }
  // A lower bound above the upper bound (or the reverse) raises EInvalidOperation, as
  // the platform's gauge does; the position is kept within the bounds.
  void SetMinValue(int value);
  void SetMaxValue(int value);
  // Both bounds at once, whatever the old ones were; an upper bound below the lower
  // one is taken as the lower one (an empty range).
  void SetRange(int minValue, int maxValue);
  // Clamped to [MinValue, MaxValue]; a change tells the form (one cheap call).
  void SetProgress(int value);
  void AddProgress(int value) { SetProgress(progress_ + value); }
  // Whole percent done; 0 for an empty range.
  int PercentDone() const noexcept;

  TGaugeKind Kind() const noexcept { return kind_; }
  void SetKind(TGaugeKind kind);
  bool ShowText() const noexcept { return showText_; }
  void SetShowText(bool value);
  TColor BackColor() const noexcept { return backColor_; }
  void SetBackColor(TColor color);
  TColor ForeColor() const noexcept { return foreColor_; }
  void SetForeColor(TColor color);
  TBorderStyle BorderStyle() const noexcept { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);

  void Paint(TCanvas& canvas) override;

 private:
  int minValue_ = 0;
  int maxValue_ = 100;
  int progress_ = 0;
  TGaugeKind kind_ = TGaugeKind::gkHorizontalBar;
  bool showText_ = true;
  TColor backColor_ = clWhite;
  TColor foreColor_ = clBlack;
  TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
};
