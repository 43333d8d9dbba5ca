// The database navigator: a row of buttons (first, prior, next, last, insert,
// delete, edit, post, cancel, refresh) with one hint line per button.
#pragma once

#include "vcl/Controls.h"
#include "vcl/StdCtrls.h"

class TDBNavigator : public TCustomControl {
 public:
  static constexpr int ButtonCount = 10;
  explicit TDBNavigator(TComponent* owner);
  const char* ClassName() const noexcept override { return "TDBNavigator"; }
  // The hints of the buttons, one line each, in button order; empty for the defaults.
  TControlStrings& Hints() noexcept { return hints_; }
  TStringList* HintsPtr() noexcept { return &hints_; }
  bool Flat() const noexcept { return flat_; }
  void SetFlat(bool value) {
    flat_ = value;
    Invalidate();
  }
  void Paint(TCanvas& canvas) override;

 private:
  TControlStrings hints_;
  bool flat_ = false;
};
