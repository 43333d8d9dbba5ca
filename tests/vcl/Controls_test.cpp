/*
 * Exercises the control layer through public calls and messages: font and colour inherited from
 * parents, message dispatch through a replaceable WindowProc, focus movement with its enter and
 * exit events, key preview, typing, clicking, alignment, parent and owner lifetimes, postponed
 * label sizing, combo selection, the gauge's range rules and a shared clipboard. Most tests build
 * controls owned by a form, or by nothing, then drive them with Perform or setters and check the
 * results through getters or recorded event lists. The TFocusForm fixture records enter and exit
 * events by component name, so the order of focus transitions can be compared as a list of
 * strings.
 */
#include "vcl/Controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Gauges.h"
#include "vcl/StdCtrls.h"

namespace {

// A form with a panel holding two edits, and an edit outside the panel.
struct TFocusForm {
  // Form is declared first, so it is constructed before the controls that take it as owner; the
  // form owns the controls and the fixture keeps only raw pointers to them.
  TForm Form{nullptr};
  TPanel* Panel = new TPanel(&Form);
  TEdit* First = new TEdit(&Form);
  TEdit* Second = new TEdit(&Form);
  TEdit* Outside = new TEdit(&Form);
  std::vector<std::string> Events;

  // Parent links are set apart from ownership: First and Second sit inside Panel, so focusing
  // either also enters Panel, while Outside sits directly on the form.
  TFocusForm() {
    Panel->SetParent(&Form);
    First->SetParent(Panel);
    Second->SetParent(Panel);
    Outside->SetParent(&Form);
    Panel->SetName("Panel");
    First->SetName("First");
    Second->SetName("Second");
    Outside->SetName("Outside");
    // Every control gets the same two handlers, each appending "enter X" or "exit X" with X the
    // control's Name, so the names set above must be in place before any event fires.
    for (TWinControl* control :
         std::initializer_list<TWinControl*>{Panel, First, Second, Outside}) {
      control->OnEnter = [this](TObject* sender) { Events.push_back("enter " + NameOf(sender)); };
      control->OnExit = [this](TObject* sender) { Events.push_back("exit " + NameOf(sender)); };
    }
  }
  // Casts to TComponent to read Name; every sender here is one of the four named controls.
  static std::string NameOf(TObject* sender) { return static_cast<TComponent*>(sender)->Name(); }
};

// Once the label's own font is changed (height -20), ParentFont turns off and later form font
// changes stop reaching it; turning ParentFont back on copies the whole parent font, height
// included.
TEST(Controls, ChildrenFollowTheParentFontUntilGivenTheirOwn) {
  TForm form(nullptr);
  TLabel* label = new TLabel(&form);
  label->SetParent(&form);
  form.Font().SetName("SimSun");
  EXPECT_EQ(label->Font().Name(), "SimSun");
  EXPECT_TRUE(label->ParentFont());
  label->Font().SetHeight(-20);
  EXPECT_FALSE(label->ParentFont());
  form.Font().SetName("MingLiU");
  EXPECT_EQ(label->Font().Name(), "SimSun");
  label->SetParentFont(true);
  EXPECT_EQ(label->Font().Name(), "MingLiU");
  EXPECT_EQ(label->Font().Height(), form.Font().Height());
}

// Colour follows the immediate parent, the panel; an explicit SetColor clears ParentColor, so
// later panel colours no longer reach the label.
TEST(Controls, ChildrenFollowTheParentColourUntilGivenTheirOwn) {
  TForm form(nullptr);
  TPanel* panel = new TPanel(&form);
  panel->SetParent(&form);
  TLabel* label = new TLabel(&form);
  label->SetParent(panel);
  panel->SetColor(clRed);
  EXPECT_EQ(label->Color(), clRed);
  label->SetColor(clBlue);
  EXPECT_FALSE(label->ParentColor());
  panel->SetColor(clGreen);
  EXPECT_EQ(label->Color(), clBlue);
}

// The replacement records each message and then hands it to the saved original, so the edit still
// reacts and Enabled ends false. The expected list shows which setters notify through WindowProc:
// enabling sends CM_ENABLEDCHANGED, a font change CM_FONTCHANGED, a resize WM_SIZE.
TEST(Controls, MessagesPassThroughAReplacedWindowProc) {
  TEdit edit(nullptr);
  std::vector<uint32_t> seen;
  TWndMethod old = edit.WindowProc;
  edit.WindowProc = [&](TMessage& message) {
    seen.push_back(message.Msg);
    old(message);
  };
  edit.SetEnabled(false);
  edit.Font().SetHeight(-20);
  edit.SetBounds(0, 0, 50, 30);
  edit.Perform(WM_OPENWIN, 0, 7);
  // The message number is pinned, so any change to its value shows up here.
  EXPECT_EQ(WM_OPENWIN, 1034u);
  std::vector<uint32_t> expected = {CM_ENABLEDCHANGED, CM_FONTCHANGED, WM_SIZE, WM_OPENWIN};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(edit.Enabled());
}

// Focusing First from nothing enters Panel before First; moving to Second stays inside Panel, so
// only the edits exit and enter; moving to Outside exits Second, then Panel, then enters Outside,
// so inner controls exit before their containers.
TEST(Controls, FocusMovesWithEnterAndExitOfEveryControlLeftOrEntered) {
  TFocusForm f;
  f.First->SetFocus();
  f.Second->SetFocus();
  f.Outside->SetFocus();
  std::vector<std::string> expected = {"enter Panel", "enter First", "exit First",   "enter Second",
                                       "exit Second", "exit Panel",  "enter Outside"};
  EXPECT_EQ(f.Events, expected);
  EXPECT_TRUE(f.Outside->Focused());
  EXPECT_EQ(f.Form.ActiveControl(), f.Outside);
}

// Deleting the focused control clears the form's ActiveControl, and focus can still be given to
// another control afterwards.
TEST(Controls, FreedFocusedControlLeavesNoFocus) {
  TFocusForm f;
  f.Second->SetFocus();
  delete f.Second;
  EXPECT_EQ(f.Form.ActiveControl(), nullptr);
  f.First->SetFocus();
  EXPECT_TRUE(f.First->Focused());
}

// CanFocus looks up the parent chain, so a disabled or hidden Panel blocks First. SetActiveControl
// on such a control is ignored and ActiveControl stays null.
TEST(Controls, DisabledOrHiddenControlCannotTakeTheFocus) {
  TFocusForm f;
  f.Panel->SetEnabled(false);
  EXPECT_FALSE(f.First->CanFocus());
  f.Panel->SetEnabled(true);
  f.Panel->Hide();
  EXPECT_FALSE(f.First->CanFocus());
  f.Form.SetActiveControl(f.First);
  EXPECT_EQ(f.Form.ActiveControl(), nullptr);
}

// With KeyPreview on, the form's OnKeyDown runs before the edit's. Return reaches both; the form
// zeroes Escape, and a zeroed key goes no further, so the second press records only "form".
TEST(Controls, FormWithKeyPreviewSeesKeysFirst) {
  TForm form(nullptr);
  TEdit* edit = new TEdit(&form);
  edit->SetParent(&form);
  std::vector<std::string> order;
  form.SetKeyPreview(true);
  form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    order.push_back("form");
    if (key == VK_ESCAPE) key = 0;
  };
  edit->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { order.push_back("edit"); };
  edit->Perform(WM_KEYDOWN, MakeKeyParam(VK_RETURN, 0));
  edit->Perform(WM_KEYDOWN, MakeKeyParam(VK_ESCAPE, 0));
  std::vector<std::string> expected = {"form", "edit", "form"};
  EXPECT_EQ(order, expected);
}

// "a" and "b", then backspace removes "b", then "c" gives "ac"; once ReadOnly is set, typed
// characters are dropped.
TEST(Controls, TypingEditsTheText) {
  TEdit edit(nullptr);
  for (char c : std::string("ab")) edit.Perform(WM_CHAR, static_cast<unsigned char>(c));
  edit.Perform(WM_CHAR, VK_BACK);
  edit.Perform(WM_CHAR, 'c');
  EXPECT_EQ(edit.Text(), "ac");
  edit.SetReadOnly(true);
  edit.Perform(WM_CHAR, 'd');
  EXPECT_EQ(edit.Text(), "ac");
}

// The button covers x 0..40 and y 0..20. Only the first down/up pair clicks: the second release is
// at x 60, outside, and the third release has no press before it. Disabled, even an inside pair
// gives no click.
TEST(Controls, ClickNeedsButtonDownAndUpInside) {
  TButton button(nullptr);
  button.SetBounds(0, 0, 40, 20);
  int clicks = 0;
  button.OnClick = [&](TObject*) { ++clicks; };
  button.Perform(WM_LBUTTONDOWN, 0, MakeMousePos(5, 5));
  button.Perform(WM_LBUTTONUP, 0, MakeMousePos(6, 6));
  button.Perform(WM_LBUTTONDOWN, 0, MakeMousePos(5, 5));
  button.Perform(WM_LBUTTONUP, 0, MakeMousePos(60, 6));
  button.Perform(WM_LBUTTONUP, 0, MakeMousePos(6, 6));
  EXPECT_EQ(clicks, 1);
  button.SetEnabled(false);
  button.Perform(WM_LBUTTONDOWN, 0, MakeMousePos(5, 5));
  button.Perform(WM_LBUTTONUP, 0, MakeMousePos(6, 6));
  EXPECT_EQ(clicks, 1);
}

// A fresh box is unchecked, so the first Click checks it. With AllowGrayed on, the next two clicks
// lead from checked to unchecked and then to grayed.
TEST(Controls, CheckBoxClickTogglesItsState) {
  TCheckBox box(nullptr);
  box.Click();
  EXPECT_TRUE(box.Checked());
  box.SetAllowGrayed(true);
  box.Click();
  EXPECT_FALSE(box.Checked());
  box.Click();
  EXPECT_EQ(box.State(), TCheckBoxState::cbGrayed);
}

// With no border the client area is the full 200 by 100. The top panel keeps its height 30 and
// takes the full width; the client-aligned panel gets the rest, 100 - 30 = 70, and is realigned to
// 150 - 30 = 120 when the form grows.
TEST(Controls, AlignedChildrenShareTheClientArea) {
  TForm form(nullptr);
  form.SetBorderStyle(TFormBorderStyle::bsNone);
  form.SetBounds(0, 0, 200, 100);
  TPanel* top = new TPanel(&form);
  top->SetHeight(30);
  top->SetParent(&form);
  top->SetAlign(TAlign::alTop);
  TPanel* rest = new TPanel(&form);
  rest->SetParent(&form);
  rest->SetAlign(TAlign::alClient);
  EXPECT_EQ(top->Width(), 200);
  EXPECT_EQ(rest->Top(), 30);
  EXPECT_EQ(rest->Height(), 70);
  form.SetHeight(150);
  EXPECT_EQ(rest->Height(), 120);
}

// Owner and parent differ here: the form owns both, and the panel is only the label's parent.
// Freeing the panel detaches the label, which survives, and removes the panel from the form's
// components, leaving a count of 1.
TEST(Controls, ParentFreedBeforeItsChildrenLeavesThemParentless) {
  TForm form(nullptr);
  TLabel* label = new TLabel(&form);
  TPanel* panel = new TPanel(&form);
  label->SetParent(panel);
  delete panel;
  EXPECT_EQ(label->Parent(), nullptr);
  EXPECT_EQ(form.ComponentCount(), 1);
}

// Both a control as its own parent and a cycle through its child are refused with
// EInvalidOperation.
TEST(Controls, ControlCannotContainItsParent) {
  TPanel outer(nullptr);
  TPanel inner(nullptr);
  inner.SetParent(&outer);
  EXPECT_THROW(outer.SetParent(&inner), EInvalidOperation);
  EXPECT_THROW(outer.SetParent(&outer), EInvalidOperation);
}

// With AutoSize on, the width grows with the caption; after AutoSize is turned off, a shorter
// caption leaves the wider width in place.
TEST(Controls, LabelSizesItselfToItsCaption) {
  TLabel label(nullptr);
  label.Font().SetName("SimSun");
  label.Font().SetHeight(-13);
  label.SetCaption("abc");
  int narrow = label.Width();
  label.SetCaption("abcdef");
  EXPECT_GT(label.Width(), narrow);
  label.SetAutoSize(false);
  label.SetCaption("a");
  EXPECT_GT(label.Width(), narrow);
}

// A label measures its caption only when its size is read or drawn; what it then shows
// is what measuring at every change would have given.
TEST(Controls, PostponedLabelSizeIsTheSizeOfItsLastCaption) {
  TFont font;
  font.SetName("SimSun");
  font.SetHeight(-13);
  const TSize wide = MeasureText(font, "abcdef");
  // Each label starts at left 100 with width 50, so its right edge is 150, and uses the same font
  // as the reference measure wide.
  auto label = [&font]() {
    auto made = std::make_unique<TLabel>(nullptr);
    made->SetFont(font);
    made->SetBounds(100, 4, 50, 20);
    return made;
  };

  auto right = label();  // keeps its right edge through every change
  right->SetAlignment(TAlignment::taRightJustify);
  right->SetCaption("abc");
  right->SetCaption("abcdef");
  // Right-justified auto-sizing grows to the left: the right edge stays at 150 and the width
  // becomes the measured width of "abcdef".
  EXPECT_EQ(right->BoundsRect().Right, 150);
  EXPECT_EQ(right->Width(), wide.cx);

  auto fixed = label();  // a size due before AutoSize went off is still applied
  fixed->SetCaption("abcdef");
  fixed->SetAutoSize(false);
  fixed->SetCaption("a");
  // The measure pending from "abcdef" is applied even though AutoSize went off before the size was
  // read, and the later "a" is not measured.
  EXPECT_EQ(fixed->Width(), wide.cx);
  EXPECT_EQ(fixed->Height(), wide.cy);

  auto placed = label();  // bounds set after the change replace its measure
  placed->SetCaption("abcdef");
  placed->SetBounds(1, 2, 3, 4);
  // Explicit bounds given after the caption change win over the pending measure on both sides.
  EXPECT_EQ(placed->Width(), 3);
  EXPECT_EQ(placed->Height(), 4);

  auto widened = label();  // one side set after the change keeps the measured others
  widened->SetCaption("abcdef");
  widened->SetWidth(70);
  // Setting only the width keeps the measured height from the pending measure.
  EXPECT_EQ(widened->Width(), 70);
  EXPECT_EQ(widened->Height(), wide.cy);
}

// Items set as CRLF-separated text give two items. Index 5 is out of range and yields -1, and
// deleting the selected item also resets the selection to -1.
TEST(Controls, ComboBoxSelectionStaysWithinItsItems) {
  TComboBox combo(nullptr);
  combo.Items().SetText("one\r\ntwo");
  combo.SetItemIndex(1);
  EXPECT_EQ(combo.Text(), "two");
  combo.SetItemIndex(5);
  EXPECT_EQ(combo.ItemIndex(), -1);
  combo.SetItemIndex(1);
  combo.Items().Delete(1);
  EXPECT_EQ(combo.ItemIndex(), -1);
}

// One gauge case: the range, the value given to SetProgress, the clamped Progress expected and the
// expected PercentDone.
struct TGaugeCase {
  int Min;
  int Max;
  int Set;
  int Expected;
  int Percent;
};

TEST(Gauge, PositionIsClampedToItsBounds) {
  // Cases: in range (4 of 10 is 40%), above Max clamped to 10, below Min clamped to 0, a range not
  // starting at 0 (10 in 5..15 is 50%), an empty range 0..0 where 1 clamps to 0 and the percentage
  // is 0, and a wide range where 1,000,000,000 × 100 is beyond a 32-bit int, yet 50 is expected.
  for (const TGaugeCase& c :
       {TGaugeCase{0, 10, 4, 4, 40}, TGaugeCase{0, 10, 11, 10, 100}, TGaugeCase{0, 10, -3, 0, 0},
        TGaugeCase{5, 15, 10, 10, 50}, TGaugeCase{0, 0, 1, 0, 0},
        TGaugeCase{0, 2000000000, 1000000000, 1000000000, 50}}) {
    TGauge gauge(nullptr);
    gauge.SetRange(c.Min, c.Max);
    gauge.SetProgress(c.Set);
    EXPECT_EQ(gauge.Progress(), c.Expected) << c.Min << ".." << c.Max << " set " << c.Set;
    EXPECT_EQ(gauge.PercentDone(), c.Percent) << c.Min << ".." << c.Max << " set " << c.Set;
  }
}

// The single-bound setters throw when Min would pass Max and keep the old value. SetRange does not
// throw on reversed bounds: with 200 and 100 both bounds end at 200, and Progress is pulled up to
// 200.
TEST(Gauge, BoundsOutOfOrderAreRefused) {
  TGauge gauge(nullptr);
  EXPECT_THROW(gauge.SetMinValue(200), EInvalidOperation);
  EXPECT_EQ(gauge.MinValue(), 0);
  EXPECT_THROW(gauge.SetMaxValue(-1), EInvalidOperation);
  gauge.SetRange(200, 100);
  EXPECT_EQ(gauge.MinValue(), 200);
  EXPECT_EQ(gauge.MaxValue(), 200);
  EXPECT_EQ(gauge.Progress(), 200);
}

}  // namespace

namespace {

// Text cut in one edit is pasted by another, so the clipboard is shared. Cutting 4 characters at
// offset 6 takes "beta" and leaves "alpha "; pasting at offset 1 of "<>" gives "<beta>". With
// MaxLength 6 a second paste would make 10 characters, so the text stays as it was.
TEST(Controls, EditsShareTheClipboard) {
  TEdit source(nullptr);
  TEdit target(nullptr);
  source.SetText("alpha beta");
  source.SetSelStart(6);
  source.SetSelLength(4);
  source.Perform(WM_CUT);
  EXPECT_EQ(source.Text(), "alpha ");
  target.SetText("<>");
  target.SetSelStart(1);
  target.Perform(WM_PASTE);
  EXPECT_EQ(target.Text(), "<beta>");
  target.SetMaxLength(6);
  target.SetSelStart(0);
  target.Perform(WM_PASTE);  // would exceed the maximum length: refused
  EXPECT_EQ(target.Text(), "<beta>");
}

}  // namespace

namespace {

// Deleting the container of the focused control also clears ActiveControl; the edits survive with
// no parent, and focus can still move to Outside.
TEST(Controls, FreedContainerOfTheFocusedControlLeavesNoFocus) {
  TFocusForm f;
  f.Second->SetFocus();
  delete f.Panel;  // the edits stay (the form owns them) but lose their parent
  EXPECT_EQ(f.Form.ActiveControl(), nullptr);
  EXPECT_EQ(f.Second->Parent(), nullptr);
  f.Outside->SetFocus();
  EXPECT_TRUE(f.Outside->Focused());
}

}  // namespace
