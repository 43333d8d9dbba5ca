// The lookup button: a small glyph speed button at the right of an edit box. A click
// focuses the edit and asks the edit's owner (the form) with WM_OPENWIN to open its
// lookup window for that edit. While a form is designed the button stays glued to the
// edit: it hooks the edit's window procedure and follows its moves and size changes.
//
//   TF2Button button(form);
//   button.SetParent(form);
//   button.SetF2Control(edit);   // now beside the edit, as high as it and square
//   // the form answers WM_OPENWIN (LParam: the edit) by opening its lookup window
#pragma once

#include <cstdint>
#include <memory>

#include "ui/GSpdBtn.h"

class TF2Button : public TGSpeedButton {
 public:
  explicit TF2Button(TComponent* owner);
  ~TF2Button() override;
  const char* ClassName() const noexcept override { return "TF2Button"; }

  bool AutoAlign() const noexcept { return autoAlign_; }
  void SetAutoAlign(bool value);
  // The edit the button serves, or null (also once the edit is freed). An edit that
  // another lookup button already serves is refused: the property keeps its value.
  TWinControl* F2Control() const noexcept;
  void SetF2Control(TWinControl* value);
  uint8_t Gap() const noexcept { return gap_; }
  void SetGap(uint8_t value);

  // Whether the edit may be given: no lookup button among the components of the
  // button's parent (or, without a parent, of its owner) serves it yet. Refusing an
  // edit that another button holds shows a message.
  bool CheckF2Control(TWinControl* edit);
  // With an edit and AutoAlign: as high as the edit, square, level with it, Gap
  // pixels to its right.
  void AlignToF2Control();
  // Only while designed: puts the button's procedure in front of the edit's window
  // procedure, and takes it away again.
  void HookF2Control();
  void UnhookF2Control();
  bool Hooked() const noexcept { return hooked_; }

 protected:
  // OnClick first; then, for an enabled edit, focus it and send WM_OPENWIN.
  void DoClick() override;

 private:
  void HookProc(TMessage& message);
  TWinControl* LiveF2Control() const noexcept;

  bool autoAlign_ = true;
  TWinControl* f2Control_ = nullptr;
  std::weak_ptr<const void> f2Life_;  // tells when the edit is gone
  uint8_t gap_ = 2;
  TWndMethod savedProc_;
  bool hooked_ = false;
};

// Sends WM_OPENWIN for the control to the window of its owner; an owner that is no
// windowed control hands the request to the form the owner stands on, or the form
// the control stands on. The result is ignored, as the sender ignores it.
void SendOpenWin(TComponent* owner, TWinControl* control);
