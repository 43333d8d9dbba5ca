/*
 * Paints the navigator as a row of equal button faces and registers it, with its Flat, Hints,
 * ShowHint and Visible properties, for form reading.
 */
#include "vcl/DBCtrls.h"

#include "vcl/TypInfo.h"

TDBNavigator::TDBNavigator(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 240, 25);
  hints_.OnChange = [this] { Invalidate(); };
}

void TDBNavigator::Paint(TCanvas& canvas) {
  int width = Width() / ButtonCount;
  for (int i = 0; i < ButtonCount; ++i) {
    // The last button runs to Width(), taking the remainder: a width of 245 gives 24-pixel
    // buttons, the tenth spanning 216 to 245.
    TRect button = Rect(i * width, 0, i == ButtonCount - 1 ? Width() : (i + 1) * width, Height());
    // The frame shrinks the rect, so the fill below covers only its inside.
    if (!flat_) DrawRaisedFrame(canvas, button);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(button);
  }
}

namespace {

const TClassRegistration navigatorClass("TDBNavigator", "TCustomControl", [](TClassInfo& c) {
  c.Properties<TDBNavigator>()
      .Boolean("Flat", &TDBNavigator::Flat, &TDBNavigator::SetFlat, false)
      .Object("Hints", "TStrings", &TDBNavigator::HintsPtr)
      .Boolean("ShowHint", &TDBNavigator::ShowHint, &TDBNavigator::SetShowHint)
      .Boolean("Visible", &TDBNavigator::Visible, &TDBNavigator::SetVisible, true);
  SetComponentFactory<TDBNavigator>(c);
});

}  // namespace
