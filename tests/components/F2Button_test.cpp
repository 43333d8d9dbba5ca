/*
 * Tests the lookup button that stands beside an edit: its defaults, how it places itself to the
 * edit's right as a square of the edit's height, and when it keeps following the edit by hooking
 * the edit's window procedure (only while designed). They also cover how it refuses an edit
 * another button already serves, and what a click does. A click runs OnClick first, then focuses
 * the edit and sends WM_OPENWIN with the edit in LParam, which TLookupForm records. Each test
 * builds its own form through TLookupSetup, so no state passes from one test to the next.
 */
#include "ui/F2Button.h"

#include <gtest/gtest.h>

#include "ComponentFixtures.h"
#include "vcl/ComponentState.h"

namespace {

// A form with an edit at left 10, top 20, 100 x 21 and a lookup button.
struct TLookupSetup {
  TLookupForm Form;
  // Edit and button are owned by the form and placed on it, so both go when TLookupSetup goes.
  TEdit* Edit = new TEdit(&Form);
  TF2Button* Button = new TF2Button(&Form);
  TLookupSetup() {
    Edit->SetParent(&Form);
    Edit->SetBounds(10, 20, 100, 21);
    Button->SetParent(&Form);
  }
};

TEST(F2Button, StartsFlatWithTheThreeDotGlyph) {
  TF2Button button(nullptr);
  EXPECT_EQ(button.GlyphIndex(), 8);
  EXPECT_TRUE(button.Flat());
  EXPECT_TRUE(button.AutoAlign());
  EXPECT_EQ(button.Gap(), 2);
  EXPECT_EQ(button.F2Control(), nullptr);
  EXPECT_EQ(button.Glyph().Width(), 16);
  EXPECT_EQ(button.Caption(), "");
}

TEST(F2Button, StandsBesideItsEditAsASquare) {
  TLookupSetup s;
  s.Button->SetF2Control(s.Edit);
  // Left is the edit's left plus its width plus the gap: 10 + 100 + 2 = 112; width and height both
  // take the edit's height, 21.
  EXPECT_EQ(s.Button->Left(), 112);
  EXPECT_EQ(s.Button->Top(), 20);
  EXPECT_EQ(s.Button->Width(), 21);
  EXPECT_EQ(s.Button->Height(), 21);
  s.Button->SetGap(5);
  // A new gap realigns at once: 10 + 100 + 5 = 115.
  EXPECT_EQ(s.Button->Left(), 115);
}

TEST(F2Button, WithoutAutoAlignItStaysWhereItIs) {
  TLookupSetup s;
  s.Button->SetBounds(300, 300, 23, 23);
  // With AutoAlign off before the edit is set, the button keeps its own 300; switching it back on
  // aligns it at once to 112.
  s.Button->SetAutoAlign(false);
  s.Button->SetF2Control(s.Edit);
  EXPECT_EQ(s.Button->Left(), 300);
  s.Button->SetAutoAlign(true);
  EXPECT_EQ(s.Button->Left(), 112);
}

TEST(F2Button, AtRunTimeLaterMovesOfTheEditDoNotMoveTheButton) {
  TLookupSetup s;
  s.Button->SetF2Control(s.Edit);
  // At run time the edit is not hooked, so only the alignment made when the edit was set counts:
  // the button stays at 112.
  s.Edit->SetBounds(50, 60, 100, 30);
  EXPECT_EQ(s.Button->Left(), 112);
  EXPECT_FALSE(s.Button->Hooked());
}

TEST(F2Button, WhileDesignedItFollowsTheEditUntilTheWindowGoes) {
  TLookupSetup s;
  SetDesigning(s.Form, true);
  // In design state the button hooks the edit, so the move to 50 gives 50 + 100 + 2 = 152, top 60
  // and height 30.
  s.Button->SetF2Control(s.Edit);
  EXPECT_TRUE(s.Button->Hooked());
  s.Edit->SetBounds(50, 60, 100, 30);
  EXPECT_EQ(s.Button->Left(), 152);
  EXPECT_EQ(s.Button->Top(), 60);
  EXPECT_EQ(s.Button->Height(), 30);
  // Messages still reach the edit's own procedure.
  s.Edit->SetEnabled(false);
  EXPECT_FALSE(s.Edit->Enabled());
  // WM_DESTROY to the edit ends the hook, so the later move to left 0 leaves the button at 152.
  s.Edit->Perform(WM_DESTROY);
  EXPECT_FALSE(s.Button->Hooked());
  s.Edit->SetBounds(0, 0, 100, 30);
  EXPECT_EQ(s.Button->Left(), 152);
}

TEST(F2Button, AnotherEditUnhooksTheFirst) {
  TLookupSetup s;
  SetDesigning(s.Form, true);
  auto* second = new TEdit(&s.Form);
  second->SetParent(&s.Form);
  second->SetBounds(10, 100, 80, 21);
  s.Button->SetF2Control(s.Edit);
  // The second edit gives 10 + 80 + 2 = 92; afterwards only the second edit's moves count, as left
  // 20 gives 20 + 80 + 2 = 102.
  s.Button->SetF2Control(second);
  EXPECT_EQ(s.Button->Left(), 92);
  s.Edit->SetLeft(200);
  EXPECT_EQ(s.Button->Left(), 92);
  second->SetLeft(20);
  EXPECT_EQ(s.Button->Left(), 102);
}

TEST(F2Button, AFreedButtonGivesTheEditItsProcedureBack) {
  TLookupSetup s;
  SetDesigning(s.Form, true);
  s.Button->SetF2Control(s.Edit);
  delete s.Button;
  s.Edit->SetBounds(40, 40, 100, 21);  // would reach the freed button if still hooked
  std::vector<uint32_t> seen;
  // A wrapper around the edit's current procedure records what passes through, showing the edit
  // still handles messages after the button is gone.
  TWndMethod own = s.Edit->WindowProc;
  s.Edit->WindowProc = [&](TMessage& message) {
    seen.push_back(message.Msg);
    own(message);
  };
  s.Edit->Perform(WM_OPENWIN);
  s.Edit->WindowProc = own;
  EXPECT_EQ(seen, std::vector<uint32_t>{WM_OPENWIN});
}

TEST(F2Button, AFreedEditIsForgotten) {
  TLookupSetup s;
  s.Button->SetF2Control(s.Edit);
  // Deleting the edit clears the button's F2Control, so the later click runs only OnClick and
  // sends no request.
  delete s.Edit;
  EXPECT_EQ(s.Button->F2Control(), nullptr);
  int clicks = 0;
  s.Button->OnClick = [&](TObject*) { ++clicks; };
  s.Button->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(s.Form.Requests.empty());
}

TEST(F2Button, TwoButtonsCannotServeOneEdit) {
  TLookupSetup s;
  auto* second = new TF2Button(&s.Form);
  second->SetParent(&s.Form);
  auto* other = new TEdit(&s.Form);
  other->SetParent(&s.Form);
  second->SetF2Control(other);
  s.Button->SetF2Control(s.Edit);
  // The edit already belongs to the first button, so the second shows the message and keeps its
  // own edit.
  std::string shown = MessagesOf([&] { second->SetF2Control(s.Edit); });
  EXPECT_NE(shown.find(AsShown(u8"不能同时有两个 F2Button 指到同一个 Edit.")), std::string::npos)
      << shown;
  EXPECT_EQ(second->F2Control(), other);
  // The button's own edit again is refused without a word.
  shown = MessagesOf([&] { s.Button->SetF2Control(s.Edit); });
  EXPECT_EQ(shown, "");
  EXPECT_EQ(s.Button->F2Control(), s.Edit);
}

TEST(F2Button, ClearingTheEditIsAlwaysAllowed) {
  TLookupSetup s;
  s.Button->SetF2Control(s.Edit);
  // Clearing with nullptr frees the edit, so another button may take it afterwards.
  s.Button->SetF2Control(nullptr);
  EXPECT_EQ(s.Button->F2Control(), nullptr);
  auto* second = new TF2Button(&s.Form);
  second->SetParent(&s.Form);
  second->SetF2Control(s.Edit);
  EXPECT_EQ(second->F2Control(), s.Edit);
}

TEST(F2Button, AButtonWithoutParentChecksTheComponentsOfItsOwner) {
  TLookupSetup s;
  s.Button->SetF2Control(s.Edit);
  auto* loose = new TF2Button(&s.Form);  // owned by the form, on no parent
  // The loose button has no parent, yet the check still finds the first button through the owner's
  // components, so it is refused with a message.
  std::string shown = MessagesOf([&] { loose->SetF2Control(s.Edit); });
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(loose->F2Control(), nullptr);
}

TEST(F2Button, AClickFocusesTheEditAndAsksItsOwnerForTheLookupWindow) {
  TLookupSetup s;
  s.Button->SetF2Control(s.Edit);
  std::vector<std::string> order;
  s.Button->OnClick = [&](TObject*) {
    order.push_back(s.Form.Requests.empty() ? "click first" : "click late");
  };
  // OnClick finds no request yet, so the click handler runs before the request is sent; then
  // exactly one request arrives, with the edit and WParam 0.
  s.Button->Click();
  EXPECT_EQ(order, std::vector<std::string>{"click first"});
  ASSERT_EQ(s.Form.Requests.size(), 1u);
  EXPECT_EQ(s.Form.Requests[0], s.Edit);
  EXPECT_EQ(s.Form.WParams[0], 0);
  EXPECT_TRUE(s.Edit->Focused());
}

TEST(F2Button, ADisabledEditGetsOnlyTheClick) {
  TLookupSetup s;
  s.Button->SetF2Control(s.Edit);
  // A disabled edit is neither focused nor asked for, but OnClick still runs.
  s.Edit->SetEnabled(false);
  int clicks = 0;
  s.Button->OnClick = [&](TObject*) { ++clicks; };
  s.Button->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(s.Form.Requests.empty());
  EXPECT_FALSE(s.Edit->Focused());
}

TEST(F2Button, AnEditThatCannotTakeTheFocusSendsNothing) {
  TLookupSetup s;
  s.Button->SetF2Control(s.Edit);
  // A hidden edit cannot take the focus, so no request goes out.
  s.Edit->SetVisible(false);
  int clicks = 0;
  s.Button->OnClick = [&](TObject*) { ++clicks; };
  s.Button->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(s.Form.Requests.empty());
}

TEST(F2Button, AnEditOwnedByAPlainComponentAsksItsForm) {
  TLookupForm form;
  TComponent holder(nullptr);
  auto* edit = new TEdit(&holder);
  edit->SetParent(&form);
  TF2Button button(nullptr);
  // The button has no owner and the edit's owner is no form; the request still reaches the form
  // the edit is placed on.
  button.SetF2Control(edit);
  button.Click();
  ASSERT_EQ(form.Requests.size(), 1u);
  EXPECT_EQ(form.Requests[0], edit);
  edit->SetParent(nullptr);
}

}  // namespace
