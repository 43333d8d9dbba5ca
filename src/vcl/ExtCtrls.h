// Extended controls: bevels and panels.
#pragma once

#include "vcl/Controls.h"

// The order of the enumerators matters: the name lists registered for TBevel and TPanel are
// indexed by each value's ordinal.
enum class TBevelShape {
  bsBox,
  bsFrame,
  bsTopLine,
  bsBottomLine,
  bsLeftLine,
  bsRightLine,
  bsSpacer
};
enum class TBevelStyle { bsLowered, bsRaised };
// bvSpace draws nothing; it only insets the panel's painting area by BevelWidth.
enum class TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

// A sunken or raised frame or line, drawn in the button shadow and highlight colours.
class TBevel : public TGraphicControl {
 public:
  explicit TBevel(TComponent* owner);
  const char* ClassName() const noexcept override { return "TBevel"; }
  TBevelShape Shape() const noexcept { return shape_; }
  void SetShape(TBevelShape shape);
  TBevelStyle Style() const noexcept { return style_; }
  void SetStyle(TBevelStyle style);
  void Paint(TCanvas& canvas) override;

 private:
  // These initial values match the registered defaults, so an untouched bevel writes neither
  // property to a stream.
  TBevelShape shape_ = TBevelShape::bsBox;
  TBevelStyle style_ = TBevelStyle::bsLowered;
};

// A raised (or lowered) area with a centred caption that holds other controls.
class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent* owner);
  const char* ClassName() const noexcept override { return "TCustomPanel"; }
  TPanelBevel BevelInner() const noexcept { return bevelInner_; }
  void SetBevelInner(TPanelBevel value);
  TPanelBevel BevelOuter() const noexcept { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel value);
  int BevelWidth() const noexcept { return bevelWidth_; }
  void SetBevelWidth(int value);
  TAlignment Alignment() const noexcept { return alignment_; }
  void SetAlignment(TAlignment value);
  void Paint(TCanvas& canvas) override;

 private:
  // Raised outer bevel, no inner bevel, one pixel wide, centred caption: the same values the
  // registration gives as defaults.
  TPanelBevel bevelInner_ = TPanelBevel::bvNone;
  TPanelBevel bevelOuter_ = TPanelBevel::bvRaised;
  int bevelWidth_ = 1;
  TAlignment alignment_ = TAlignment::taCenter;
};

// The concrete class that the registration gives a factory and published properties; it adds
// nothing but its class name.
class TPanel : public TCustomPanel {
 public:
  explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
  const char* ClassName() const noexcept override { return "TPanel"; }
};
