// The tab set: a row of tabs named by the lines of Tabs, one of them selected.
#pragma once

#include "vcl/Controls.h"
#include "vcl/StdCtrls.h"

class TTabSet : public TCustomControl {
 public:
  explicit TTabSet(TComponent* owner);
  const char* ClassName() const noexcept override { return "TTabSet"; }
  TControlStrings& Tabs() noexcept { return tabs_; }
  TStringList* TabsPtr() noexcept { return &tabs_; }
  // -1 for none; an index outside the tabs is refused.
  int TabIndex() const noexcept { return tabIndex_; }
  void SetTabIndex(int index);
  TColor SelectedColor() const noexcept { return selectedColor_; }
  void SetSelectedColor(TColor color) {
    selectedColor_ = color;
    Invalidate();
  }
  TColor UnselectedColor() const noexcept { return unselectedColor_; }
  void SetUnselectedColor(TColor color) {
    unselectedColor_ = color;
    Invalidate();
  }
  void Paint(TCanvas& canvas) override;
  TNotifyEvent OnChange;

 private:
  TControlStrings tabs_;
  int tabIndex_ = -1;
  TColor selectedColor_ = clBtnFace;
  TColor unselectedColor_ = clWindow;
};
