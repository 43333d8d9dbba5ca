/*
 * Sets up the tab set's size and keeps its selected index inside the tab list whenever the list
 * changes. Paints the row of tabs left to right. Registers the class with its published properties
 * and a factory, so that form streams can create it by name with an owner.
 */
#include "vcl/Tabs.h"

#include "vcl/TypInfo.h"

TTabSet::TTabSet(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 185, 21);
  SetTabStop(true);
  // Removing lines can leave the index past the end. It is pulled back to the last tab, or to -1
  // when no tabs remain, and OnChange is not fired for this.
  tabs_.OnChange = [this] {
    if (tabIndex_ >= tabs_.Count()) tabIndex_ = tabs_.Count() - 1;
    Invalidate();
  };
}

void TTabSet::SetTabIndex(int index) {
  // Repeating the current index is ignored, so OnChange fires only on a real change.
  if (index < -1 || index >= tabs_.Count() || index == tabIndex_) return;
  tabIndex_ = index;
  Invalidate();
  if (OnChange) OnChange(this);
}

void TTabSet::Paint(TCanvas& canvas) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(Rect(0, 0, Width(), Height()));
  canvas.Pen().SetColor(clWindowFrame);
  canvas.MoveTo(0, 0);
  canvas.LineTo(Width(), 0);
  canvas.Font().Assign(Font());
  int x = 4;
  for (int i = 0; i < tabs_.Count(); ++i) {
    // Each tab is its text width plus 12 pixels. For example, text 40 pixels wide gives a tab 52
    // wide, and the next tab starts 52 further right.
    int width = canvas.TextWidth(tabs_[i]) + 12;
    // The selected tab starts at 0, painting over the frame line drawn at the top, while the
    // others start at 1 and leave that line showing.
    TRect tab = Rect(x, i == tabIndex_ ? 0 : 1, x + width, Height() - 2);
    canvas.Brush().SetColor(i == tabIndex_ ? selectedColor_ : unselectedColor_);
    canvas.FillRect(tab);
    canvas.Pen().SetColor(clWindowFrame);
    canvas.MoveTo(tab.Left, tab.Top);
    canvas.LineTo(tab.Left, tab.Bottom);
    canvas.LineTo(tab.Right, tab.Bottom);
    // Only the left, bottom and right edges are drawn; the top of the tab is left open.
    canvas.LineTo(tab.Right, tab.Top - 1);
    canvas.TextRectAligned(tab, tabs_[i], tfCenter | tfVerticalCenter | tfSingleLine);
    x += width;
  }
}

namespace {

const TClassRegistration tabSetClass("TTabSet", "TCustomControl", [](TClassInfo& c) {
  c.Properties<TTabSet>()
      .Object("Font", "TFont", &TTabSet::FontPtr)
      .Boolean("ParentFont", &TTabSet::ParentFont, &TTabSet::SetParentFont, true)
      .Integer("SelectedColor", "TColor", &TTabSet::SelectedColor, &TTabSet::SetSelectedColor,
               clBtnFace)
      .Integer("TabIndex", "Integer", &TTabSet::TabIndex, &TTabSet::SetTabIndex, -1)
      .Object("Tabs", "TStrings", &TTabSet::TabsPtr)
      .Integer("UnselectedColor", "TColor", &TTabSet::UnselectedColor, &TTabSet::SetUnselectedColor,
               clWindow)
      .Boolean("Visible", &TTabSet::Visible, &TTabSet::SetVisible, true)
      .Event("OnChange", "TNotifyEvent", &TTabSet::OnChange);
  SetComponentFactory<TTabSet>(c);
});

}  // namespace
