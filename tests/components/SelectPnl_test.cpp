/*
 * Tests TSelectPanel, a TGroupBox descendant that offers three styles. The range style shows begin
 * and final edit boxes with word labels and lookup buttons inside a range panel. The discrete
 * style shows a list view with lookup, delete and clear buttons in a list panel. The user-choice
 * style adds a check box that switches between those two inputs. Each test builds the panel on a
 * TLookupForm through TPanelOnForm, whose font fixes the pixel measurements the layout checks work
 * from. The tests cover defaults, layouts, the size swap between styles, style events, lookup
 * requests the form records, list sorting and duplicate removal, event forwarding from the
 * children, the form stream and a painted picture.
 */
#include "ui/SelectPnl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ComponentFixtures.h"
#include "vcl/ComponentState.h"
#include "vcl/FormStream.h"
#include "vcl/TypInfo.h"

// Rectangles compare and print by their edges (for the layout checks).
bool operator==(const TRect& a, const TRect& b) {
  // Declared outside the anonymous namespace, beside TRect's own scope, so EXPECT_EQ on two
  // rectangles finds it.
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// Prints left, top, width and height, which are the same four numbers the tests pass to Bounds, so
// a failed layout check reads like the expectation.
void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.Left << "," << r.Top << " " << r.Width() << "x" << r.Height() << ")";
}

namespace {

// A selection panel on a shown form in the 12-pixel 宋体 font, with no caption: the
// caption line is 13 pixels high, the words "起" and "止" 12 x 13.
struct TPanelOnForm {
  // The form records lookup requests (Requests, WParams) that the lookup tests read back.
  TLookupForm Form;
  TSelectPanel* Panel = new TSelectPanel(&Form);  // the form owns it
  TPanelOnForm() {
    // Without a parent the panel has no window to lay out in; the layout checks depend on this.
    Panel->SetParent(&Form);
    // Only the position changes, to 10,10, and the picture test adds that offset to every pixel it
    // reads.
    Panel->SetBounds(10, 10, Panel->Width(), Panel->Height());
  }
};

// BoundsRect is relative to the parent, so children of the range or list panel read in that
// panel's coordinates, not the group box's.
TRect BoundsOf(const TControl* control) { return control->BoundsRect(); }

// Reads the captions in the list's current order, which is what the sort and duplicate tests
// compare.
std::vector<std::string> Captions(TSelectPanel& panel) {
  std::vector<std::string> captions;
  for (int i = 0; i < panel.Items()->Count(); ++i)
    captions.push_back((*panel.Items())[i].Caption());
  return captions;
}

void AddItems(TSelectPanel& panel, std::initializer_list<const char*> captions) {
  // Items are appended in the order given; they are sorted only once a sort setting is in force.
  for (const char* caption : captions) panel.Items()->Add().SetCaption(caption);
}

// ---- construction ----

TEST(SelectPanel, StartsAsAHorizontalRange) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  // The 353 x 45 horizontal shape is the range style's. OtherWidth and OtherHeight keep the 200 x
  // 105 shape that the other styles swap in.
  EXPECT_EQ(p.Width(), 353);
  EXPECT_EQ(p.Height(), 45);
  EXPECT_EQ(p.OtherWidth(), 200);
  EXPECT_EQ(p.OtherHeight(), 105);
  EXPECT_EQ(p.Style(), sp_Range);
  EXPECT_EQ(p.ValueType(), vt_String);
  EXPECT_EQ(p.DateType(), dt_NoneCare);
  EXPECT_EQ(p.CheckDuplicate(), cd_None);
  EXPECT_EQ(p.DateSign(), "/");
  // The three lookup buttons use the same glyph number (see the next test).
  EXPECT_EQ(p.GlyphIndex(), 8);
  EXPECT_EQ(p.HintWord(), GB(u8"区间选择"));
  EXPECT_TRUE(p.AutoChangeDateSite());
  EXPECT_TRUE(p.CanOpenWin());
  EXPECT_TRUE(p.UserChoice());
  EXPECT_TRUE(p.ColumnsAutoSize());
  EXPECT_FALSE(p.UseVertical());
  EXPECT_FALSE(p.UseDiscard());
  EXPECT_FALSE(p.SortListBox());
  EXPECT_FALSE(p.ShowColumnHeader());
  EXPECT_FALSE(p.HideSelection());
  EXPECT_EQ(p.EditMask(), "");
  EXPECT_EQ(p.EmptyMaskText(), "");
  EXPECT_EQ(p.BeginWords()->Lines(), (std::vector<std::string>{GB(u8"起"), GB(u8"起")}));
  EXPECT_EQ(p.FinalWords()->Lines(), (std::vector<std::string>{GB(u8"止"), GB(u8"止")}));
  // The hints go to the children by index. Index 0 belongs to the check box and index 8 to the
  // clear button, as the hint tests show.
  ASSERT_EQ(p.ChildHints()->Count(), 9);
  EXPECT_EQ((*p.ChildHints())[0], GB(u8"用户自定输入方式"));
  EXPECT_EQ((*p.ChildHints())[8], GB(u8"多选-删除己选信息"));
  EXPECT_EQ(p.SortColumn(), 0);
  EXPECT_TRUE(p.SortAscending());
  // Range input shows; the user-choice box and the list wait.
  EXPECT_FALSE(p.ChoiceCheckBox()->Visible());
  EXPECT_TRUE(p.RangePanel()->Visible());
  EXPECT_FALSE(p.ListPanel()->Visible());
}

TEST(SelectPanel, BuildsItsChildrenAsTheyAreDescribed) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  EXPECT_EQ(p.ChoiceCheckBox()->Caption(), GB(u8"区间选择"));
  EXPECT_EQ(p.ChoiceCheckBox()->Left(), 16);
  EXPECT_EQ(p.BeginEdit()->Height(), 24);
  EXPECT_EQ(p.FinalEdit()->Height(), 24);
  EXPECT_EQ(p.BeginEdit()->Text(), "");
  // None of the lookup buttons has an F2Control. The lookup tests show the click itself asking the
  // form for the right box.
  for (TF2Button* button : {p.BeginButton(), p.FinalButton(), p.ListButton()}) {
    EXPECT_EQ(button->GlyphIndex(), 8);
    EXPECT_EQ(button->NumGlyphs(), 1);
    EXPECT_TRUE(button->Flat());
    EXPECT_EQ(button->Width(), 23);
    EXPECT_EQ(button->Height(), 23);
    EXPECT_EQ(button->F2Control(), nullptr);
    EXPECT_EQ(button->Hint(), "");  // hints come only when the list changes
  }
  // The list button is not auto-aligned. The discrete layout places it explicitly at the list's
  // right edge.
  EXPECT_TRUE(p.BeginButton()->AutoAlign());
  EXPECT_FALSE(p.ListButton()->AutoAlign());
  EXPECT_EQ(p.DeleteButton()->GlyphIndex(), 47);
  EXPECT_EQ(p.DeleteButton()->NumGlyphs(), 1);
  EXPECT_EQ(p.ClearButton()->GlyphIndex(), 4);
  EXPECT_EQ(p.ClearButton()->NumGlyphs(), 2);
  // The list starts unsorted (stNone). SortListBox or a duplicate check turns on text sorting.
  TKipListView& list = *p.ListView();
  EXPECT_EQ(list.Cursor(), TCursor::crHandPoint);
  EXPECT_TRUE(list.MultiSelect());
  EXPECT_TRUE(list.RowSelect());
  EXPECT_TRUE(list.ReadOnly());
  EXPECT_EQ(list.ViewStyle(), TViewStyle::vsReport);
  EXPECT_FALSE(list.ShowColumnHeaders());
  EXPECT_EQ(list.SortType(), TSortType::stNone);
  EXPECT_FALSE(list.HideSelection());
  EXPECT_EQ(p.RangePanel()->BevelOuter(), TPanelBevel::bvNone);
  EXPECT_EQ(p.RangePanel()->BevelInner(), TPanelBevel::bvNone);
  EXPECT_EQ(p.RangePanel()->Caption(), " ");
  // A new panel's list has one fitted column, so that its items show.
  ASSERT_EQ(list.Columns().Count(), 1);
  EXPECT_EQ(list.Columns()[0].Caption(), "Data");
  EXPECT_EQ(list.Columns()[0].Width(), LVSCW_AUTOSIZE);
  // With ParentFont, a font change on the panel reaches its children.
  // ALargerFontMovesTheInputsDown relies on this when it measures the words in the panel's font.
  for (TControl* child : std::initializer_list<TControl*>{
           p.ChoiceCheckBox(), p.BeginEdit(), p.ListView(), p.BeginLabel(), p.BeginButton()}) {
    EXPECT_TRUE(child->ParentFont()) << child->ClassName();
  }
}

// ---- layouts ----

TEST(SelectPanel, HorizontalRangeLaysTheBoxesOutSideBySide) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  // Caption line 13: the range panel from 13 + 3, as high as 45 - 16 - 1 - 2, as wide
  // as 353 - 2 - 1 - 2 (bevel width 1).
  EXPECT_EQ(BoundsOf(p.RangePanel()), Bounds(2, 16, 348, 26));
  EXPECT_EQ(BoundsOf(p.ListPanel()), Bounds(2, 16, 348, 26));
  EXPECT_EQ(p.BeginLabel()->Caption(), GB(u8"起"));
  EXPECT_EQ(BoundsOf(p.BeginLabel()), Bounds(2, 1, 12, 13));  // (26 - 24) div 2
  // (348 - 14 - 2 - 23 - 2 - 12 - 2 - 23 - 2) div 2 - 1 = 133
  EXPECT_EQ(BoundsOf(p.BeginEdit()), Bounds(15, 1, 133, 24));
  // The button follows the box with a 2-pixel gap: 15 + 133 + 2 = 150.
  EXPECT_EQ(BoundsOf(p.BeginButton()), Bounds(150, 1, 23, 23));
  EXPECT_EQ(p.FinalLabel()->Caption(), GB(u8"止"));
  // The final word follows the button: 150 + 23 + 2 = 175, and its box starts 2 further on, at 175
  // + 12 + 2 = 189.
  EXPECT_EQ(BoundsOf(p.FinalLabel()), Bounds(175, 1, 12, 13));
  EXPECT_EQ(BoundsOf(p.FinalEdit()), Bounds(189, 1, 133, 24));
  // 189 + 133 + 2 = 324; the button then ends at 347, one pixel inside the range panel's width of
  // 348.
  EXPECT_EQ(BoundsOf(p.FinalButton()), Bounds(324, 1, 23, 23));
}

TEST(SelectPanel, WithoutLookupButtonsTheBoxesTakeTheirPlace) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  // Hiding the lookup buttons gives their width and gaps to the two boxes. The layout runs again
  // at once.
  p.SetCanOpenWin(false);
  for (TF2Button* button : {p.BeginButton(), p.FinalButton(), p.ListButton()})
    EXPECT_FALSE(button->Visible());
  // (348 - 14 - 2 - 12 - 2) div 2 - 1 = 158; the final word 4 pixels after the box.
  EXPECT_EQ(BoundsOf(p.BeginEdit()), Bounds(15, 1, 158, 24));
  EXPECT_EQ(p.FinalLabel()->Left(), 15 + 158 + 4);
  EXPECT_EQ(BoundsOf(p.FinalEdit()), Bounds(177 + 12 + 2, 1, 158, 24));
  // Showing the buttons again brings back the 133-pixel boxes, so the layout is worked out afresh
  // rather than kept from the hidden state.
  p.SetCanOpenWin(true);
  EXPECT_TRUE(p.BeginButton()->Visible());
  EXPECT_EQ(p.BeginEdit()->Width(), 133);
}

TEST(SelectPanel, VerticalRangeStacksTheBoxesInTheTallShape) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  // Setting UseVertical in the range style swaps Width and Height with OtherWidth and OtherHeight.
  p.SetUseVertical(true);
  EXPECT_EQ(p.Width(), 200);
  EXPECT_EQ(p.Height(), 105);
  EXPECT_EQ(p.OtherWidth(), 353);
  EXPECT_EQ(p.OtherHeight(), 45);
  // 200 - 2 - 1 - 2 = 195 wide and 105 - 16 - 1 - 2 = 86 high, using the same terms as the
  // horizontal shape.
  EXPECT_EQ(BoundsOf(p.RangePanel()), Bounds(2, 16, 195, 86));
  // gap (86 - 24 - 24) div 3 = 12
  EXPECT_EQ(BoundsOf(p.BeginLabel()), Bounds(2, 12, 12, 13));
  // The vertical box starts at 2 + 12 + 2 = 16, one more than the horizontal 15 (2 + 12 + 1).
  EXPECT_EQ(BoundsOf(p.BeginEdit()), Bounds(16, 12, 154, 24));  // 195 - 14 - 2 - 23 - 2
  // 16 + 154 + 1 = 171.
  EXPECT_EQ(BoundsOf(p.BeginButton()), Bounds(171, 12, 23, 23));
  EXPECT_EQ(BoundsOf(p.FinalLabel()), Bounds(2, 48, 12, 13));  // 12 + 12 + 24
  EXPECT_EQ(BoundsOf(p.FinalEdit()), Bounds(16, 48, 154, 24));
  EXPECT_EQ(BoundsOf(p.FinalButton()), Bounds(171, 48, 23, 23));
  p.SetUseVertical(false);
  EXPECT_EQ(p.Width(), 353);
  EXPECT_EQ(p.Height(), 45);
}

TEST(SelectPanel, DiscreteLaysTheListOutWithItsButtonsBeside) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  // The discrete style hides the range panel and the check box and shows the list panel.
  p.SetStyle(sp_Discrete);
  EXPECT_FALSE(p.RangePanel()->Visible());
  EXPECT_TRUE(p.ListPanel()->Visible());
  EXPECT_FALSE(p.ChoiceCheckBox()->Visible());
  EXPECT_EQ(BoundsOf(p.ListPanel()), Bounds(2, 16, 195, 86));
  // The hidden range panel keeps the same bounds as the list panel, since both are laid out
  // together.
  EXPECT_EQ(BoundsOf(p.RangePanel()), Bounds(2, 16, 195, 86));
  EXPECT_EQ(BoundsOf(p.ListView()), Bounds(0, 0, 169, 86));  // 195 - 0 - 23 - 3
  // The three buttons stack in the 23 pixels right of the list, each 23 high: tops 0, 23 and 46.
  EXPECT_EQ(BoundsOf(p.ListButton()), Bounds(171, 0, 23, 23));
  EXPECT_EQ(BoundsOf(p.DeleteButton()), Bounds(171, 23, 23, 23));
  EXPECT_EQ(BoundsOf(p.ClearButton()), Bounds(171, 46, 23, 23));
  // Hiding the lookup button leaves the other two where they are.
  p.SetCanOpenWin(false);
  EXPECT_EQ(BoundsOf(p.DeleteButton()), Bounds(171, 23, 23, 23));
}

TEST(SelectPanel, UserChoicePutsTheCheckBoxAboveEitherInput) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  p.SetStyle(sp_UserChoice);
  TBitCheckBox& box = *p.ChoiceCheckBox();
  EXPECT_TRUE(box.Visible());
  // The user-choice style starts checked, so the range input shows first.
  EXPECT_TRUE(box.Checked());
  // The box fits its caption: 48 + 24 by 13 + 2, at 16, caption line + 1.
  EXPECT_EQ(BoundsOf(&box), Bounds(16, 14, 72, 15));
  // The inputs start below the check box's caption: 13 + 14 + 2, with no bevel term.
  EXPECT_EQ(BoundsOf(p.RangePanel()), Bounds(2, 29, 196, 74));
  EXPECT_EQ(BoundsOf(p.ListPanel()), Bounds(2, 29, 196, 74));
  EXPECT_TRUE(p.RangePanel()->Visible());
  EXPECT_FALSE(p.ListPanel()->Visible());
  // Both arrangements are laid out: the vertical range and the list.
  EXPECT_EQ(BoundsOf(p.BeginEdit()), Bounds(16, 8, 155, 24));  // gap (74 - 48) div 3 = 8
  // Final top 8 + 24 + 8 = 40. Edit width 196 - 14 - 2 - 23 - 2 = 155.
  EXPECT_EQ(BoundsOf(p.FinalEdit()), Bounds(16, 40, 155, 24));
  // 196 - 23 - 3 = 170, the same rule as the discrete list.
  EXPECT_EQ(BoundsOf(p.ListView()), Bounds(0, 0, 170, 74));
  EXPECT_EQ(p.BeginLabel()->Caption(), GB(u8"起"));
}

TEST(SelectPanel, ALargerFontMovesTheInputsDown) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  // A 16-pixel font makes the caption line taller than 13. Everything below it moves down by the
  // measured height.
  p.SetCaption(GB(u8"客户编号"));
  p.Font().SetHeight(-16);
  int caption = MeasureText(p.Font(), p.Caption()).cy;
  EXPECT_GT(caption, 13);
  EXPECT_EQ(p.RangePanel()->Top(), caption + 3);
  // Only the caption term changes. The panel keeps its 45-pixel height, so the range panel shrinks
  // by as much as the caption grows.
  EXPECT_EQ(p.RangePanel()->Height(), 45 - (caption + 3) - 1 - 2);
  int word = MeasureText(p.Font(), GB(u8"起")).cx;
  EXPECT_EQ(p.BeginLabel()->Width(), word);
  // The label and box positions follow the measured word width, here 2 + word + 1.
  EXPECT_EQ(p.BeginEdit()->Left(), 2 + word + 1);
}

// ---- size swap and styles ----

TEST(SelectPanel, RangeAndOtherStylesSwapTheirShapes) {
  // The swap happens only when the style enters or leaves the range. Between discrete and user
  // choice the 200 x 105 shape stays.
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  p.SetStyle(sp_Discrete);
  EXPECT_EQ(p.Width(), 200);
  EXPECT_EQ(p.Height(), 105);
  EXPECT_EQ(p.OtherWidth(), 353);
  EXPECT_EQ(p.OtherHeight(), 45);
  p.SetStyle(sp_UserChoice);  // neither is the range: the shape stays
  EXPECT_EQ(p.Width(), 200);
  p.SetStyle(sp_Range);
  EXPECT_EQ(p.Width(), 353);
  EXPECT_EQ(p.Height(), 45);
  EXPECT_EQ(p.OtherWidth(), 200);
}

TEST(SelectPanel, AVerticalRangeKeepsItsShapeAcrossStyles) {
  // A vertical range already has the 200 x 105 shape, which is also the other styles' shape, so no
  // style change swaps it.
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  p.SetUseVertical(true);
  p.SetStyle(sp_Discrete);
  EXPECT_EQ(p.Width(), 200);
  EXPECT_EQ(p.Height(), 105);
  p.SetStyle(sp_Range);
  EXPECT_EQ(p.Width(), 200);
  EXPECT_TRUE(p.UseVertical());
  // Back in the range style the vertical arrangement comes back, with the begin box at the gap of
  // 12.
  EXPECT_EQ(p.BeginEdit()->Top(), 12);  // still stacked
}

// Outside the range style, writing UseVertical is ignored: it reads back false and the width does
// not change.
TEST(SelectPanel, UseVerticalCountsOnlyInTheRangeStyle) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  for (TSelectStyle style : {sp_Discrete, sp_UserChoice}) {
    p.SetStyle(style);
    int width = p.Width();
    p.SetUseVertical(true);
    EXPECT_FALSE(p.UseVertical());
    EXPECT_EQ(p.Width(), width);
  }
}

// While the panel or its parent is being read, the style change only switches visibility. The
// stored Width and Height read from the form stay, so the shape is not swapped.
TEST(SelectPanel, ReadingAFormKeepsTheStoredShape) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  SetStateFlags(p, csLoading | csReading, true);
  p.SetStyle(sp_Discrete);
  EXPECT_EQ(p.Width(), 353);
  EXPECT_EQ(p.Height(), 45);
  EXPECT_TRUE(p.ListPanel()->Visible());
  SetStateFlags(p, csLoading | csReading, false);
  // A parent being read stops the swap too.
  SetStateFlags(f.Form, csLoading | csReading, true);
  p.SetStyle(sp_Range);
  EXPECT_EQ(p.Width(), 353);
  SetStateFlags(f.Form, csLoading | csReading, false);
}

TEST(SelectPanel, StyleEventsCanChangeOrRefuseTheStyle) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  std::vector<std::string> events;
  // OnStyleChanging receives the current and the requested style, and the requested style by
  // reference. It may set accept to false, or rewrite the requested style to a different one.
  p.OnStyleChanging = [&](TObject* sender, TSelectStyle now, TSelectStyle& next, bool& accept) {
    EXPECT_EQ(sender, &p);
    events.push_back("changing " + std::to_string(now) + ">" + std::to_string(next));
    // sp_UserChoice (2) is refused: only the changing event fires, and the style and the 353-pixel
    // shape stay.
    accept = next != sp_UserChoice;
    if (next == sp_Discrete) next = sp_Range;  // a form that wants no list
  };
  // OnStyleChange fires after the new style is stored, as the "stored" part of each record shows.
  p.OnStyleChange = [&](TObject*, TSelectStyle old, TSelectStyle next) {
    events.push_back("change " + std::to_string(old) + ">" + std::to_string(next) + " stored " +
                     std::to_string(p.Style()));
  };
  p.SetStyle(sp_UserChoice);
  EXPECT_EQ(p.Style(), sp_Range);
  EXPECT_EQ(p.Width(), 353);
  EXPECT_FALSE(p.ChoiceCheckBox()->Visible());
  // sp_Discrete (1) is rewritten to sp_Range (0) and accepted, so the change event reports 0 to 0
  // and no shape swap takes place.
  p.SetStyle(sp_Discrete);
  EXPECT_EQ(p.Style(), sp_Range);
  EXPECT_EQ(p.Width(), 353);
  EXPECT_EQ(events,
            (std::vector<std::string>{"changing 0>2", "changing 0>1", "change 0>0 stored 0"}));
}

// Writing the current style still runs both events and lays the panel out again.
TEST(SelectPanel, WritingTheCurrentStyleStillRunsTheSequence) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  int changing = 0;
  int change = 0;
  p.OnStyleChanging = [&](TObject*, TSelectStyle, TSelectStyle&, bool&) { ++changing; };
  p.OnStyleChange = [&](TObject*, TSelectStyle, TSelectStyle) { ++change; };
  p.BeginEdit()->SetBounds(0, 0, 10, 10);
  p.SetStyle(sp_Range);
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(change, 1);
  // The layout keeps the box's own height of 10, centres it at (26 - 10) div 2 = 8, and restores
  // the width of 133.
  EXPECT_EQ(BoundsOf(p.BeginEdit()), Bounds(15, 8, 133, 10));  // laid out again: (26 - 10) div 2
}

// At design time every child shows and no event or lookup request fires, so the form designer can
// see and edit all of them.
TEST(SelectPanel, WhileDesignedNoEventFiresAndEverythingShows) {
  TLookupForm form;
  SetDesigning(form, true);
  auto* p = new TSelectPanel(&form);
  p->SetParent(&form);
  EXPECT_NE(p->ComponentState() & csDesigning, 0);
  EXPECT_TRUE(p->ChoiceCheckBox()->Checked());
  int events = 0;
  p->OnStyleChanging = [&](TObject*, TSelectStyle, TSelectStyle&, bool&) { ++events; };
  p->OnStyleChange = [&](TObject*, TSelectStyle, TSelectStyle) { ++events; };
  p->OnOpenWinClick = [&](TSelectPanel*, TWinControl*) { ++events; };
  p->OnTypeClick = [&](TObject*) { ++events; };
  p->SetStyle(sp_UserChoice);
  EXPECT_EQ(p->Style(), sp_UserChoice);
  EXPECT_TRUE(p->RangePanel()->Visible());
  EXPECT_TRUE(p->ListPanel()->Visible());
  p->BeginButton()->Click();
  p->ChoiceCheckBox()->Click();
  // Neither the lookup button's click nor the check box's click reached a handler.
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(form.Requests.empty());
}

// The check box's click flips UserChoice and shows the matching input. OnTypeClick is raised with
// the panel as sender.
TEST(SelectPanel, TheCheckBoxSwitchesBetweenRangeAndList) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  p.SetStyle(sp_UserChoice);
  int typeClicks = 0;
  p.OnTypeClick = [&](TObject* sender) {
    EXPECT_EQ(sender, &p);
    ++typeClicks;
  };
  p.ChoiceCheckBox()->Click();
  EXPECT_FALSE(p.UserChoice());
  EXPECT_FALSE(p.RangeInputActive());
  EXPECT_TRUE(p.ListPanel()->Visible());
  EXPECT_FALSE(p.RangePanel()->Visible());
  // SetUserChoice also updates the check box and raises OnTypeClick, so the click and the setter
  // count two clicks.
  p.SetUserChoice(true);
  EXPECT_TRUE(p.ChoiceCheckBox()->Checked());
  EXPECT_TRUE(p.RangePanel()->Visible());
  EXPECT_EQ(typeClicks, 2);
}

// In the range style UserChoice is not stored: writing false leaves it true and keeps range input
// active.
TEST(SelectPanel, UserChoiceIsStoredOnlyInTheUserChoiceStyle) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  p.SetUserChoice(false);
  EXPECT_TRUE(p.UserChoice());
  EXPECT_TRUE(p.ChoiceCheckBox()->Checked());
  EXPECT_TRUE(p.RangeInputActive());
}

// ---- lookup requests ----

TEST(SelectPanel, LookupButtonsAskTheFormForTheRightControl) {
  // Each lookup click first adds a request to the form, naming the control to fill with a WParam
  // of 0. It then focuses that control and raises OnOpenWinClick with the panel.
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  std::vector<std::pair<TSelectPanel*, TWinControl*>> clicks;
  p.OnOpenWinClick = [&](TSelectPanel* panel, TWinControl* target) {
    // The request is already recorded when the event runs, so a handler can rely on the form
    // having been asked.
    EXPECT_EQ(f.Form.Requests.size(), clicks.size() + 1);  // the message went first
    EXPECT_TRUE(target->Focused());
    clicks.emplace_back(panel, target);
  };
  p.BeginButton()->Click();
  p.FinalButton()->Click();
  // The list button shows only in the discrete style, and it names the list view.
  p.SetStyle(sp_Discrete);
  p.ListButton()->Click();
  std::vector<TWinControl*> expected = {p.BeginEdit(), p.FinalEdit(), p.ListView()};
  EXPECT_EQ(f.Form.Requests, expected);
  EXPECT_EQ(f.Form.WParams, (std::vector<intptr_t>{0, 0, 0}));
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[0].first, &p);
  EXPECT_EQ(clicks[2].second, p.ListView());
}

// The owner is a plain component. The request still reaches the TLookupForm the panel is placed
// on, so the form is found through the parent, not the owner.
TEST(SelectPanel, APanelOwnedByAPlainComponentAsksItsForm) {
  TLookupForm form;
  TComponent holder(nullptr);
  auto* p = new TSelectPanel(&holder);
  p->SetParent(&form);
  p->FinalButton()->Click();
  ASSERT_EQ(form.Requests.size(), 1u);
  EXPECT_EQ(form.Requests[0], p->FinalEdit());
  delete p;
}

// ---- the list ----

TEST(SelectPanel, ClearEmptiesTheListAndTellsOfIt) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  p.SetStyle(sp_Discrete);
  AddItems(p, {"a", "b"});
  TObject* sender = nullptr;
  p.OnClearClick = [&](TObject* s) { sender = s; };
  // The clear button empties every item, reports itself as sender rather than the panel, and gives
  // the list the focus.
  p.ClearButton()->Click();
  EXPECT_EQ(p.Items()->Count(), 0);
  EXPECT_EQ(sender, p.ClearButton());
  EXPECT_TRUE(p.ListView()->Focused());
}

TEST(SelectPanel, DeleteRemovesTheSelectedValuesUnlessRefused) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  AddItems(p, {"a", "b", "c", "d"});
  (*p.Items())[1].SetSelected(true);
  (*p.Items())[2].SetSelected(true);
  bool accept = false;
  TObject* sender = nullptr;
  // The accept flag arrives as true. The items go only if it is still true after the handler.
  p.OnDeleteClick = [&](TObject* s, bool& a) {
    EXPECT_TRUE(a);
    sender = s;
    a = accept;
  };
  p.DeleteButton()->Click();
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(sender, p.DeleteButton());
  accept = true;
  p.DeleteButton()->Click();
  // Only the selected b and c are removed; a and d keep their order.
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"a", "d"}));
}

TEST(SelectPanel, DuplicatesGoWhenTheCheckIsWrittenDuringListInput) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  p.SetStyle(sp_Discrete);
  AddItems(p, {"abd", "abc", "ABC"});
  // Written during list input, the duplicate check turns on SortListBox and text sorting, then
  // removes each item equal to its predecessor. Sorted without case, "abd", "abc", "ABC" becomes
  // "abc", "ABC", "abd", and "ABC" goes.
  p.SetCheckDuplicate(cd_CaseInsensitive);
  EXPECT_TRUE(p.SortListBox());
  EXPECT_EQ(p.ListView()->SortType(), TSortType::stText);
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"abc", "abd"}));
  // Later duplicates stay until the check is written again.
  p.Items()->Add().SetCaption("abc");
  // The new "abc" sorts into place next to the other, but nothing is removed until the check is
  // written again.
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"abc", "abc", "abd"}));
  p.SetCheckDuplicate(cd_CaseInsensitive);
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"abc", "abd"}));
}

TEST(SelectPanel, CaseSensitiveDuplicatesKeepOtherCase) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  p.SetStyle(sp_Discrete);
  AddItems(p, {"abc", "ABC", "abc"});
  p.SetCheckDuplicate(cd_CheckCase);
  // Sorted without regard to case the equal captions keep their order: abc, ABC, abc;
  // only neighbours are compared, so nothing is equal to its neighbour.
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"abc", "ABC", "abc"}));
  TPanelOnForm g;
  g.Panel->SetStyle(sp_Discrete);
  AddItems(*g.Panel, {"b", "a", "b"});
  g.Panel->SetCheckDuplicate(cd_CheckCase);
  // Here the sort brings the two "b" together (a, b, b), so the exact duplicate goes.
  EXPECT_EQ(Captions(*g.Panel), (std::vector<std::string>{"a", "b"}));
}

// During range input the check is stored but the list is left as it is.
TEST(SelectPanel, DuplicatesStayDuringRangeInput) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  AddItems(p, {"x", "x"});
  p.SetCheckDuplicate(cd_CheckCase);
  EXPECT_EQ(p.Items()->Count(), 2);
  EXPECT_EQ(p.CheckDuplicate(), cd_CheckCase);
}

// The list keeps both items, so the case comparison treats each two-byte character as a whole.
TEST(SelectPanel, DoubleByteTextsAreNotTakenApartForCase) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  p.SetStyle(sp_Discrete);
  // GB 0xB0 0x61 and 0xB0 0x41 are two different characters whose second bytes look
  // like "a" and "A".
  p.Items()->Add().SetCaption("\xB0\x61");
  p.Items()->Add().SetCaption("\xB0\x41");
  p.SetCheckDuplicate(cd_CaseInsensitive);
  EXPECT_EQ(p.Items()->Count(), 2);
}

TEST(SelectPanel, ColumnClicksSortByColumnAndFlipTheOrder) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  std::vector<std::string> lines = {"Code", "Name", "Town"};
  TStringList captions;
  for (const auto& line : lines) captions.Add(line);
  // Three captions give three columns. Column 0 is the caption, and columns 1 and 2 are the first
  // and second sub-items.
  p.SetColumnCaptions(&captions);
  auto add = [&](const char* caption, const char* name, const char* town) {
    TListItem& item = p.Items()->Add();
    item.SetCaption(caption);
    item.SubItems().Add(name);
    item.SubItems().Add(town);
  };
  add("C3", "Wang", "Taipei");
  add("A1", "Li", "Taipei");
  add("B2", "Li", "Taipei");
  add("A0", "Li", "Kaohsiung");
  // Ascending by town: Kaohsiung (A0) first, then the three Taipei items by caption A1, B2, C3.
  p.ListView()->ClickColumn(2);  // by town, then caption, then name
  EXPECT_EQ(p.SortColumn(), 2);
  EXPECT_TRUE(p.SortAscending());
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"A0", "A1", "B2", "C3"}));
  // Clicking the sorted column again flips the order, and the tie-breaks reverse with it.
  p.ListView()->ClickColumn(2);
  EXPECT_FALSE(p.SortAscending());
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"C3", "B2", "A1", "A0"}));
  // Clicking a different column starts ascending again. By name: the three Li items by caption
  // (A0, A1, B2), then Wang (C3).
  p.ListView()->ClickColumn(1);  // by name, then caption
  EXPECT_TRUE(p.SortAscending());
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"A0", "A1", "B2", "C3"}));
}

TEST(SelectPanel, TiesGoToTheCaptionThenTheFirstSubItem) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  TStringList columns;
  for (const char* caption : {"Code", "First", "Second"}) columns.Add(caption);
  p.SetColumnCaptions(&columns);
  auto add = [&](const char* caption, const char* first, const char* second) {
    TListItem& item = p.Items()->Add();
    item.SetCaption(caption);
    item.SubItems().Add(first);
    item.SubItems().Add(second);
  };
  add("same", "y", "k");
  add("same", "x", "k");
  add("other", "z", "k");
  // Every second sub-item is "k", so the caption decides first ("other" before "same") and the
  // first sub-item then decides between the two "same" items (x before y).
  p.ListView()->ClickColumn(2);
  EXPECT_EQ((*p.Items())[0].Caption(), "other");
  EXPECT_EQ((*p.Items())[1].SubItems()[0], "x");
  EXPECT_EQ((*p.Items())[2].SubItems()[0], "y");
  // An item without the sorted sub-item sorts as an empty text: first.
  p.Items()->Add().SetCaption("zzz");
  // Clicking column 1 first makes the next click on column 2 a fresh ascending sort, not a flip of
  // the current one.
  p.ListView()->ClickColumn(1);
  p.ListView()->ClickColumn(2);
  EXPECT_EQ((*p.Items())[0].Caption(), "zzz");
}

TEST(SelectPanel, SortListBoxSortsByText) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  AddItems(p, {"b", "C", "a"});
  // "C" sorts after "b" although its byte is smaller, so the sort ignores case.
  p.SetSortListBox(true);
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"a", "b", "C"}));
  p.SetSortListBox(false);
  EXPECT_EQ(p.ListView()->SortType(), TSortType::stNone);
  // With sorting off, new items are appended: "0" stays last although it would sort first.
  p.Items()->Add().SetCaption("0");
  EXPECT_EQ(Captions(p).back(), "0");
}

TEST(SelectPanel, ColumnCaptionsMakeFittedColumnsAndReadBack) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  TStringList captions;
  captions.Add(GB(u8"代号"));
  captions.Add(GB(u8"名称"));
  // Each caption becomes a column that fits its contents (LVSCW_AUTOSIZE).
  p.SetColumnCaptions(&captions);
  ASSERT_EQ(p.Columns()->Count(), 2);
  EXPECT_EQ((*p.Columns())[1].Caption(), GB(u8"名称"));
  EXPECT_EQ((*p.Columns())[1].Width(), LVSCW_AUTOSIZE);
  (*p.Columns())[0].SetCaption("Code");
  // ColumnCaptions reads back the columns' current captions, including one renamed directly on a
  // column.
  EXPECT_EQ(p.ColumnCaptions()->Lines(), (std::vector<std::string>{"Code", GB(u8"名称")}));
  // Changing the handed-out list changes the columns, as a form reader does.
  p.ColumnCaptions()->Add("Town");
  EXPECT_EQ(p.Columns()->Count(), 3);
  // A null list is ignored, and the three columns stay.
  p.SetColumnCaptions(nullptr);
  EXPECT_EQ(p.Columns()->Count(), 3);
}

TEST(SelectPanel, ListEventsReachThePanel) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  AddItems(p, {"a", "b"});
  std::vector<std::pair<int, bool>> selected;
  // OnItemSelect reports the list view as sender, along with the item's index.
  p.OnItemSelect = [&](TObject* sender, TListItem* item, int index, bool isSelect) {
    EXPECT_EQ(sender, p.ListView());
    EXPECT_EQ(item, &(*p.Items())[index]);
    selected.emplace_back(index, isSelect);
  };
  std::vector<TItemChange> changes;
  p.OnItemChange = [&](TObject*, TListItem*, TItemChange change) { changes.push_back(change); };
  // Refusing the change of item 0 stops both its select and its change event, so only item 1's two
  // state changes are seen.
  p.OnItemChanging = [&](TObject*, TListItem* item, TItemChange, bool& allow) {
    allow = item->Caption() != "a";
  };
  (*p.Items())[1].SetSelected(true);
  (*p.Items())[0].SetSelected(true);  // refused
  (*p.Items())[1].SetSelected(false);
  EXPECT_EQ(selected, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
  EXPECT_EQ(changes, (std::vector<TItemChange>{TItemChange::ctState, TItemChange::ctState}));
}

TEST(SelectPanel, TheListTakesTheFocusBeforeAPress) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  p.SetStyle(sp_Discrete);
  AddItems(p, {"a"});
  int downs = 0;
  p.ListView()->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  // A press on the list first takes the focus, then selects the item under the point and raises
  // OnMouseDown once.
  p.ListView()->Perform(WM_LBUTTONDOWN, 0, MakeMousePos(10, 5));
  EXPECT_TRUE(p.ListView()->Focused());
  EXPECT_TRUE((*p.Items())[0].Selected());
  EXPECT_EQ(downs, 1);
  // A list that cannot take the focus does not get the press.
  auto* outside = new TEdit(&f.Form);
  outside->SetParent(&f.Form);
  outside->SetFocus();
  // In the range style the list panel is hidden, so the list cannot take the focus. The press is
  // then dropped entirely: no selection and no mouse-down.
  p.SetStyle(sp_Range);
  (*p.Items())[0].SetSelected(false);
  p.ListView()->Perform(WM_LBUTTONDOWN, 0, MakeMousePos(10, 5));
  EXPECT_FALSE((*p.Items())[0].Selected());
  EXPECT_EQ(downs, 1);
}

// ---- hints, words, glyphs, mask ----

TEST(SelectPanel, ChildHintsReachOnlyTheChildrenTheyHaveLinesFor) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  TStringList hints;
  hints.Add("check");
  hints.Add("begin");
  hints.Add("begin lookup");
  // The hints go to the children by line index. Children past the last line get an empty hint.
  p.SetChildHints(&hints);
  EXPECT_EQ(p.ChoiceCheckBox()->Hint(), "check");
  EXPECT_EQ(p.BeginEdit()->Hint(), "begin");
  EXPECT_EQ(p.BeginButton()->Hint(), "begin lookup");
  EXPECT_EQ(p.FinalEdit()->Hint(), "");
  EXPECT_EQ(p.ClearButton()->Hint(), "");
  // A change made through the list's lines counts too.
  p.ChildHints()->Add("final");
  EXPECT_EQ(p.FinalEdit()->Hint(), "final");
  // A null list is ignored, and the four lines stay.
  p.SetChildHints(nullptr);
  EXPECT_EQ(p.ChildHints()->Count(), 4);
}

TEST(SelectPanel, NineHintsReachEveryChild) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  TStringList hints;
  // Copying the nine constructor lines and writing them back gives the list view and the two list
  // buttons their hints.
  hints.Assign(*p.ChildHints());
  p.SetChildHints(&hints);
  EXPECT_EQ(p.ListView()->Hint(), GB(u8"多选-己选择的信息"));
  EXPECT_EQ(p.ClearButton()->Hint(), GB(u8"多选-删除己选信息"));
  EXPECT_EQ(p.DeleteButton()->Hint(), GB(u8"多选-删除一笔信息"));
}

TEST(SelectPanel, WordListsKeepTwoLinesAndShowTheRightOne) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  TStringList words;
  words.Add("From");
  words.Add("From:");
  words.Add("ignored");
  // Only two lines are kept. The third is dropped.
  p.SetBeginWords(&words);
  EXPECT_EQ(p.BeginWords()->Count(), 2);
  EXPECT_EQ(p.BeginLabel()->Caption(), "From");
  // The new word is measured and the boxes are laid out again from its width.
  EXPECT_EQ(p.BeginEdit()->Left(), 2 + MeasureText(p.Font(), "From").cx + 1);  // laid out anew
  p.SetUseVertical(true);
  EXPECT_EQ(p.BeginLabel()->Caption(), "From:");
}

TEST(SelectPanel, OneOrNoWordsStillLayOut) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  TStringList one;
  one.Add("To");
  p.SetFinalWords(&one);
  EXPECT_EQ(p.FinalLabel()->Caption(), "To");
  p.SetStyle(sp_UserChoice);  // the vertical arrangement reads line 1: the only line shows
  EXPECT_EQ(p.FinalLabel()->Caption(), "To");
  TStringList none;
  p.SetBeginWords(&none);
  EXPECT_EQ(p.BeginWords()->Count(), 0);
  // A new size forces a layout with the empty word list: the label is empty and the vertical box
  // starts at 2 + 0 + 2.
  p.SetBounds(p.Left(), p.Top(), 220, 120);
  EXPECT_EQ(p.BeginLabel()->Caption(), "");
  EXPECT_EQ(p.BeginEdit()->Left(), 2 + 0 + 2);
}

TEST(SelectPanel, HintWordIsTheCheckBoxCaptionAndSize) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  p.SetHintWord("Range");
  EXPECT_EQ(p.ChoiceCheckBox()->Caption(), "Range");
  // The check box is sized to its caption: text width + 24 wide, caption height 13 + 2 high.
  EXPECT_EQ(p.ChoiceCheckBox()->Width(), MeasureText(p.Font(), "Range").cx + 24);
  EXPECT_EQ(p.ChoiceCheckBox()->Height(), 13 + 2);
}

TEST(SelectPanel, AGlyphNumberBeyondTheLibraryShowsOnTheButtons) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  // A glyph number the library has no picture for is still stored and passed to all three lookup
  // buttons. They show the number as their caption.
  p.SetGlyphIndex(500);
  EXPECT_EQ(p.GlyphIndex(), 500);
  for (TF2Button* button : {p.BeginButton(), p.FinalButton(), p.ListButton()}) {
    EXPECT_EQ(button->GlyphIndex(), 500);
    EXPECT_EQ(button->Caption(), "500");
    EXPECT_TRUE(button->Glyph().Empty());
  }
  // A number the library has restores the picture and clears the caption.
  p.SetGlyphIndex(2);
  EXPECT_EQ(p.FinalButton()->Caption(), "");
  EXPECT_FALSE(p.FinalButton()->Glyph().Empty());
}

TEST(SelectPanel, EditMaskGivesBothBoxesTheMaskAndKeepsTheText) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  p.BeginEdit()->SetText("2001/05/31");
  int changes = 0;
  p.BeginEdit()->OnChange = [&](TObject*) { ++changes; };
  // Both boxes get the mask. EmptyMaskText becomes what an empty box reads as under a "!" mask:
  // the literal "/" characters with blanks between them.
  p.SetEditMask("!9999/99/99;1;_");
  EXPECT_EQ(p.EmptyMaskText(), "    /  /  ");
  EXPECT_EQ(p.BeginEdit()->Text(), "2001/05/31");
  EXPECT_EQ(p.FinalEdit()->EditMask(), "!9999/99/99;1;_");
  // EditText shows the blank positions with the mask's "_" character.
  EXPECT_EQ(p.FinalEdit()->EditText(), "____/__/__");
  // Setting the mask keeps the begin text and does not raise OnChange. Afterwards the change lock
  // is released, so later edits raise OnChange normally.
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(p.BeginEdit()->ChangeLocked);
  p.BeginEdit()->SetText("2002/01/01");
  EXPECT_EQ(changes, 1);
}

// ---- focus, exit, enabled, keys, mouse ----

TEST(SelectPanel, LeavingThePanelOrdersTheRangeAndThenTellsOfIt) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  auto* outside = new TEdit(&f.Form);
  outside->SetParent(&f.Form);
  p.SetValueType(vt_Number);
  p.BeginEdit()->SetText("20");
  p.FinalEdit()->SetText("3");
  std::vector<std::string> seen;
  // The panel's own OnExit fires once the focus leaves the whole panel, after the range has been
  // put in order: 20 and 3 are read as "3-20".
  p.OnExit = [&](TObject* sender) {
    EXPECT_EQ(sender, &p);
    seen.push_back(p.BeginEdit()->Text() + "-" + p.FinalEdit()->Text());
  };
  int groupBoxExits = 0;
  // The cast reaches the group box's OnExit, which the panel's own OnExit hides. It must not fire,
  // so the exit is reported only once.
  static_cast<TWinControl&>(p).OnExit = [&](TObject*) { ++groupBoxExits; };
  p.BeginEdit()->SetFocus();
  p.FinalEdit()->SetFocus();  // inside the panel: no exit
  EXPECT_TRUE(seen.empty());
  outside->SetFocus();
  EXPECT_EQ(seen, std::vector<std::string>{"3-20"});
  EXPECT_EQ(groupBoxExits, 0);
  // Nothing to reorder: the exit is told all the same.
  p.BeginEdit()->SetFocus();
  outside->SetFocus();
  // A range already in order is still reported, so every exit reaches OnExit.
  EXPECT_EQ(seen.size(), 2u);
}

TEST(SelectPanel, LeavingADateRangeUsesTheDateOrder) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  auto* outside = new TEdit(&f.Form);
  outside->SetParent(&f.Form);
  p.SetValueType(vt_Date);
  p.SetDateType(dt_YYYYMMDD);
  p.SetEditMask("!9999/99/99;1;_");
  p.BeginEdit()->SetText("2001/05/31");
  p.FinalEdit()->SetText("2001/04/30");
  p.BeginEdit()->SetFocus();
  outside->SetFocus();
  // On exit the dates are compared as dates with the stored date type, and the boxes exchange
  // their texts.
  EXPECT_EQ(p.BeginEdit()->Text(), "2001/04/30");
  EXPECT_EQ(p.FinalEdit()->Text(), "2001/05/31");
  // An empty final box is the empty mask text: exempt.
  p.FinalEdit()->SetText("");
  p.BeginEdit()->SetFocus();
  outside->SetFocus();
  EXPECT_EQ(p.BeginEdit()->Text(), "2001/04/30");
  EXPECT_EQ(p.FinalEdit()->Text(), "    /  /  ");
}

TEST(SelectPanel, FocusGoesToTheListWhenListInputIsActive) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  // With range input active the panel keeps the focus itself. Once the list input is active,
  // SetFocus passes it to the list view.
  p.SetFocus();
  EXPECT_TRUE(p.Focused());
  p.SetStyle(sp_Discrete);
  p.SetFocus();
  EXPECT_TRUE(p.ListView()->Focused());
}

TEST(SelectPanel, EnabledReachesEveryChild) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  // Disabling the panel disables every child, including nested ones inside the range and list
  // panels, and enabling restores them.
  p.SetEnabled(false);
  for (TControl* child : std::initializer_list<TControl*>{
           p.ChoiceCheckBox(), p.RangePanel(), p.BeginLabel(), p.BeginEdit(), p.BeginButton(),
           p.FinalEdit(), p.ListPanel(), p.ListView(), p.ClearButton()}) {
    EXPECT_FALSE(child->Enabled()) << child->ClassName();
  }
  p.SetEnabled(true);
  EXPECT_TRUE(p.ClearButton()->Enabled());
  EXPECT_TRUE(p.BeginEdit()->Enabled());
}

TEST(SelectPanel, KeysOfTheValueBoxesReachThePanelWithTheBoxAsSender) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  std::vector<TObject*> senders;
  // Key-down events of the children reach OnKeyDown with the child as sender. The key is passed by
  // reference, so a handler can swallow it, as with F2 here.
  p.OnKeyDown = [&](TObject* sender, uint16_t& key, TShiftState) {
    senders.push_back(sender);
    if (key == VK_F2) key = 0;
  };
  std::string pressed;
  p.OnKeyPress = [&](TObject*, char& key) { pressed += key; };
  p.BeginEdit()->Perform(WM_KEYDOWN, MakeKeyParam(VK_F2, 0));
  p.ListView()->Perform(WM_KEYDOWN, MakeKeyParam(VK_DOWN, 0));
  p.ChoiceCheckBox()->Perform(WM_KEYDOWN, MakeKeyParam(VK_SPACE, 0));
  // The key press from the final box reaches OnKeyPress too.
  p.FinalEdit()->Perform(WM_CHAR, 'x');
  EXPECT_EQ(senders, (std::vector<TObject*>{p.BeginEdit(), p.ListView(), p.ChoiceCheckBox()}));
  EXPECT_EQ(pressed, "x");
  // Keys of the group box itself are not the panel's.
  p.Perform(WM_KEYDOWN, MakeKeyParam(VK_DOWN, 0));
  EXPECT_EQ(senders.size(), 3u);
}

TEST(SelectPanel, MouseEventsOfOtherChildrenArriveInPanelCoordinates) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  std::vector<std::tuple<TObject*, int, int>> downs;
  p.OnMouseDown = [&](TObject* sender, TMouseButton, TShiftState, int x, int y) {
    downs.emplace_back(sender, x, y);
  };
  TObject* clicked = nullptr;
  p.OnClick = [&](TObject* sender) { clicked = sender; };
  // The label stands at 2,1 in the range panel, which stands at 2,16 in the panel.
  p.BeginLabel()->Perform(WM_LBUTTONDOWN, 0, MakeMousePos(3, 4));
  p.BeginLabel()->Perform(WM_LBUTTONUP, 0, MakeMousePos(3, 4));
  EXPECT_EQ(clicked, &p);
  // The value boxes keep themselves as sender and their own coordinates.
  p.BeginEdit()->Perform(WM_LBUTTONDOWN, 0, MakeMousePos(3, 4));
  p.BeginEdit()->Perform(WM_LBUTTONUP, 0, MakeMousePos(3, 4));
  EXPECT_EQ(clicked, p.BeginEdit());
  p.BeginButton()->Perform(WM_LBUTTONDOWN, 0, MakeMousePos(1, 1));
  ASSERT_EQ(downs.size(), 3u);
  // 3 + 2 + 2 = 7 and 4 + 1 + 16 = 21.
  EXPECT_EQ(downs[0], std::make_tuple(static_cast<TObject*>(&p), 3 + 2 + 2, 4 + 1 + 16));
  EXPECT_EQ(downs[1], std::make_tuple(static_cast<TObject*>(p.BeginEdit()), 3, 4));
  // The button sits at 150,1 in the range panel: 1 + 150 + 2 = 153 and 1 + 1 + 16 = 18.
  EXPECT_EQ(downs[2], std::make_tuple(static_cast<TObject*>(&p), 1 + 150 + 2, 1 + 1 + 16));
}

// ---- drag and dock ----

// What reached the panel's drag and dock events: the event, its sender and its point.
struct TDragRecord {
  // The event name, so the order and the event can be compared together.
  std::string Event;
  TObject* Sender;
  // Stays 0 for events that carry no point.
  int X, Y;
  // A defaulted comparison (C++20) lets whole records compare.
  bool operator==(const TDragRecord&) const = default;
};

struct TDragChild {
  const char* Name;
  // A function rather than a pointer, because the test values are built before any panel exists.
  TControl* (*Child)(TSelectPanel&);
  // Empty for children that forward nothing; their events then have no handler at all.
  std::vector<std::string> Forwarded;  // the events the panel hears from this child
};

// The four dock-site events (DockDrop, DockOver, GetSiteInfo, UnDock) belong to TWinControl. The
// labels' list leaves them out.
const std::vector<std::string> kEveryDragEvent = {
    "DragDrop",  "DragOver", "EndDrag",  "EndDock",     "StartDrag",
    "StartDock", "DockDrop", "DockOver", "GetSiteInfo", "UnDock"};
// The six events the labels forward: the drag and dock events without the dock-site four.
const std::vector<std::string> kLabelDragEvents = {"DragDrop", "DragOver",  "EndDrag",
                                                   "EndDock",  "StartDrag", "StartDock"};

class SelectPanelDrag : public ::testing::TestWithParam<TDragChild> {};

// Drag and dock events of the children name the panel as sender, in panel coordinates;
// what else they carry passes both ways.
TEST_P(SelectPanelDrag, ChildEventsReachThePanelsEvents) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  std::vector<TDragRecord> heard;
  TDragDockObject dockObject;
  TObject target;
  auto hear = [&](const char* event, TObject* sender, int x = 0, int y = 0) {
    heard.push_back(TDragRecord{event, sender, x, y});
  };
  // Each panel handler changes its out parameters (accept, the drag object, influence, canDock,
  // allow), so the test can see whether the change travels back through the child's handler to the
  // caller.
  p.OnDragDrop = [&](TObject* s, TObject* source, int x, int y) {
    EXPECT_EQ(source, &dockObject);
    hear("DragDrop", s, x, y);
  };
  p.OnDragOver = [&](TObject* s, TObject*, int x, int y, TDragState state, bool& accept) {
    EXPECT_EQ(state, TDragState::dsDragMove);
    accept = false;
    hear("DragOver", s, x, y);
  };
  p.OnEndDrag = [&](TObject* s, TObject* t, int x, int y) {
    EXPECT_EQ(t, &target);
    hear("EndDrag", s, x, y);
  };
  p.OnEndDock = [&](TObject* s, TObject*, int x, int y) { hear("EndDock", s, x, y); };
  p.OnStartDrag = [&](TObject* s, TDragObject*& object) {
    object = &dockObject;
    hear("StartDrag", s);
  };
  p.OnStartDock = [&](TObject* s, TDragDockObject*& object) {
    object = &dockObject;
    hear("StartDock", s);
  };
  p.OnDockDrop = [&](TObject* s, TDragDockObject*, int x, int y) { hear("DockDrop", s, x, y); };
  p.OnDockOver = [&](TObject* s, TDragDockObject*, int x, int y, TDragState, bool& accept) {
    accept = false;
    hear("DockOver", s, x, y);
  };
  p.OnGetSiteInfo = [&](TObject* s, TControl*, TRect& influence, TPoint mouse, bool& canDock) {
    influence = Rect(1, 2, 3, 4);
    canDock = false;
    hear("GetSiteInfo", s, mouse.X, mouse.Y);
  };
  p.OnUnDock = [&](TObject* s, TControl*, TWinControl*, bool& allow) {
    allow = false;
    hear("UnDock", s);
  };

  // Raise every event the child has, as the platform would, at (3, 4) in the child.
  TControl& child = *GetParam().Child(p);
  bool accept = true;
  TDragObject* dragObject = nullptr;
  TDragDockObject* dockDrag = nullptr;
  if (child.OnDragDrop) child.OnDragDrop(&child, &dockObject, 3, 4);
  if (child.OnDragOver) child.OnDragOver(&child, &dockObject, 3, 4, TDragState::dsDragMove, accept);
  if (child.OnEndDrag) child.OnEndDrag(&child, &target, 3, 4);
  if (child.OnEndDock) child.OnEndDock(&child, &target, 3, 4);
  if (child.OnStartDrag) child.OnStartDrag(&child, dragObject);
  if (child.OnStartDock) child.OnStartDock(&child, dockDrag);
  bool dockAccept = true;
  bool canDock = true;
  bool allow = true;
  TRect influence{};
  // The dock-site events exist only on windowed children.
  if (auto* site = dynamic_cast<TWinControl*>(&child)) {
    if (site->OnDockDrop) site->OnDockDrop(site, &dockObject, 3, 4);
    if (site->OnDockOver)
      site->OnDockOver(site, &dockObject, 3, 4, TDragState::dsDragEnter, dockAccept);
    if (site->OnGetSiteInfo) site->OnGetSiteInfo(site, nullptr, influence, TPoint{7, 8}, canDock);
    if (site->OnUnDock) site->OnUnDock(site, nullptr, nullptr, allow);
  }

  // Both origins are in screen coordinates. Their difference moves the child's point (3, 4) into
  // the panel's client area.
  TPoint origin = child.ClientOrigin();
  TPoint panel = p.ClientOrigin();
  int x = 3 + origin.X - panel.X;
  int y = 4 + origin.Y - panel.Y;
  std::vector<TDragRecord> expected;
  for (const std::string& event : GetParam().Forwarded) {
    // StartDrag, StartDock and UnDock carry no point, so they are expected at 0, 0.
    bool hasPoint = event != "StartDrag" && event != "StartDock" && event != "UnDock";
    TDragRecord record{event, &p, hasPoint ? x : 0, hasPoint ? y : 0};
    if (event == "GetSiteInfo") record.X = 7, record.Y = 8;  // the mouse position passes unchanged
    expected.push_back(record);
  }
  EXPECT_EQ(heard.size(), expected.size());
  for (size_t i = 0; i < std::min(heard.size(), expected.size()); ++i) {
    EXPECT_EQ(heard[i].Event, expected[i].Event);
    EXPECT_EQ(heard[i].Sender, &p) << heard[i].Event;
    EXPECT_EQ(heard[i].X, expected[i].X) << heard[i].Event;
    EXPECT_EQ(heard[i].Y, expected[i].Y) << heard[i].Event;
  }
  auto forwarded = [&](const char* event) {
    const auto& list = GetParam().Forwarded;
    return std::find(list.begin(), list.end(), event) != list.end();
  };
  // Each out value changes only when the event was forwarded, since otherwise no panel handler
  // ran.
  EXPECT_EQ(accept, !forwarded("DragOver"));
  EXPECT_EQ(dragObject, forwarded("StartDrag") ? &dockObject : nullptr);
  EXPECT_EQ(dockDrag, forwarded("StartDock") ? &dockObject : nullptr);
  EXPECT_EQ(dockAccept, !forwarded("DockOver"));
  EXPECT_EQ(canDock, !forwarded("GetSiteInfo"));
  EXPECT_EQ(allow, !forwarded("UnDock"));
}

// Every windowed child forwards all ten events, the labels forward six, and the buttons forward
// none.
INSTANTIATE_TEST_SUITE_P(
    Children, SelectPanelDrag,
    ::testing::Values(
        TDragChild{"ChoiceCheckBox",
                   [](TSelectPanel& p) -> TControl* { return p.ChoiceCheckBox(); },
                   kEveryDragEvent},
        TDragChild{"RangePanel", [](TSelectPanel& p) -> TControl* { return p.RangePanel(); },
                   kEveryDragEvent},
        TDragChild{"ListPanel", [](TSelectPanel& p) -> TControl* { return p.ListPanel(); },
                   kEveryDragEvent},
        TDragChild{"BeginLabel", [](TSelectPanel& p) -> TControl* { return p.BeginLabel(); },
                   kLabelDragEvents},
        TDragChild{"FinalLabel", [](TSelectPanel& p) -> TControl* { return p.FinalLabel(); },
                   kLabelDragEvents},
        TDragChild{"BeginEdit", [](TSelectPanel& p) -> TControl* { return p.BeginEdit(); },
                   kEveryDragEvent},
        TDragChild{"FinalEdit", [](TSelectPanel& p) -> TControl* { return p.FinalEdit(); },
                   kEveryDragEvent},
        TDragChild{"ListView", [](TSelectPanel& p) -> TControl* { return p.ListView(); },
                   kEveryDragEvent},
        TDragChild{"BeginButton", [](TSelectPanel& p) -> TControl* { return p.BeginButton(); }, {}},
        TDragChild{
            "ClearButton", [](TSelectPanel& p) -> TControl* { return p.ClearButton(); }, {}}),
    [](const ::testing::TestParamInfo<TDragChild>& paramInfo) { return paramInfo.param.Name; });

TEST(SelectPanel, TheLabelsDragPointIsInPanelCoordinates) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  std::pair<int, int> dropped{-1, -1};
  p.OnDragDrop = [&](TObject*, TObject*, int x, int y) { dropped = {x, y}; };
  // The label stands at 2,1 in the range panel, which stands at 2,16 in the panel.
  p.BeginLabel()->OnDragDrop(p.BeginLabel(), nullptr, 3, 4);
  EXPECT_EQ(dropped, std::make_pair(3 + 2 + 2, 4 + 1 + 16));
}

TEST(SelectPanel, AChildsDragEventWithoutThePanelsHandlerDoesNothing) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  bool accept = true;
  // The child's forwarding handler exists, but the panel has no OnDragOver, so accept keeps the
  // value the caller passed.
  p.BeginEdit()->OnDragOver(p.BeginEdit(), nullptr, 1, 1, TDragState::dsDragEnter, accept);
  EXPECT_TRUE(accept);
}

// ---- the form stream ----

std::string PanelFormText(TLookupForm& form) {
  // The form is written in binary and then converted to text. The position must go back to 0
  // before the conversion reads it.
  TMemoryStream binary;
  WriteComponentToStream(binary, form);
  binary.SetPosition(0);
  return ObjectBinaryToText(binary);
}

TEST(SelectPanel, StringsWithoutADefaultAreWrittenEvenWhenEmpty) {
  TPanelOnForm f;
  f.Form.SetName("Form1");
  f.Panel->SetName("sp");
  // These strings have no stored default, so they are written even when empty. Otherwise reading
  // the form back would leave the constructor's values in place (the hint word and "/").
  f.Panel->SetHintWord("");
  f.Panel->SetDateSign("");
  std::string text = PanelFormText(f.Form);
  // The four-space indent is where the panel's properties sit, nested under the form in the text.
  for (const char* line : {"    Discard = ''\n", "    EditMask = ''\n", "    HintWord = ''\n",
                           "    DateSign = ''\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  }
  // Read back, the emptied texts stay empty rather than taking the constructor's.
  TMemoryStream binary;
  // The text goes back to binary and is read into a new form, so the values checked come from the
  // stream and not from the panel built above.
  ObjectTextToBinary(text, binary);
  binary.SetPosition(0);
  std::unique_ptr<TComponent> form = ReadComponentFromStream(binary);
  auto* panel = dynamic_cast<TSelectPanel*>(form->FindComponent("sp"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->HintWord(), "");
  EXPECT_EQ(panel->DateSign(), "");
  EXPECT_EQ(panel->Discard(), "");
  EXPECT_EQ(panel->EditMask(), "");
}

// ---- pictures ----

TEST(SelectPanel, APictureShowsTheFrameTheCaptionAndTheLookupDots) {
  TPanelOnForm f;
  TSelectPanel& p = *f.Panel;
  p.SetCaption(GB(u8"客户编号"));
  TBitmap picture;
  // The panel is at 10,10 on the form, so each pixel position adds that offset.
  PaintForm(f.Form, picture);
  // The etched frame's left line runs down the panel's left edge below the caption.
  EXPECT_EQ(picture.Pixel(10, 30), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(picture.Pixel(11, 30), RGB(0xFF, 0xFF, 0xFF));
  int captionInk = 0;
  // 48 pixels of width covers the four-character caption at 12 pixels each. More than 40 black
  // pixels means the text was drawn.
  for (int y = 10; y < 23; ++y)
    for (int x = 18; x < 18 + 48; ++x) captionInk += picture.Pixel(x, y) == RGB(0, 0, 0) ? 1 : 0;
  EXPECT_GT(captionInk, 40);
  // The begin lookup button (150,1 in the range panel at 2,16) shows the three dots.
  int dots = 0;
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 23; ++x)
      dots += picture.Pixel(10 + 2 + 150 + x, 10 + 16 + 1 + y) == RGB(0, 0, 0) ? 1 : 0;
  EXPECT_EQ(dots, 12);
}

TEST(SelectPanel, PublishesItsPropertiesWithTheirDefaults) {
  TSelectPanel p(nullptr);
  // A default of nullopt means the property has no stored default, so a form always writes it.
  // GlyphIndex's stored default is 0, not the constructor's 8.
  const std::pair<const char*, std::optional<int64_t>> props[] = {{"AutoChangeDateSite", 1},
                                                                  {"CheckDuplicate", 0},
                                                                  {"DateType", 0},
                                                                  {"GlyphIndex", 0},
                                                                  {"SortListBox", 0},
                                                                  {"Style", std::nullopt},
                                                                  {"UserChoice", std::nullopt},
                                                                  {"ValueType", std::nullopt},
                                                                  {"OtherWidth", std::nullopt}};
  for (const auto& [name, defaultValue] : props) {
    const TPropInfo* prop = GetPropInfo(p, name);
    ASSERT_NE(prop, nullptr) << name;
    EXPECT_EQ(prop->Default, defaultValue) << name;
  }
  for (const char* name :
       {"BeginWords", "FinalWords", "ChildHints", "ColumnCaptions", "Columns", "Items", "HintWord",
        "EditMask", "OnStyleChanging", "OnOpenWinClick", "OnItemSelect"}) {
    EXPECT_NE(GetPropInfo(p, name), nullptr) << name;
  }
  // Style comes before UserChoice, UseVertical and ValueType, as forms are read.
  auto list = GetPropList(p);
  auto at = [&](const char* name) {
    return std::find_if(list.begin(), list.end(),
                        [&](const TPropInfo* q) { return q->Name == name; }) -
           list.begin();
  };
  EXPECT_LT(at("Style"), at("UserChoice"));
  EXPECT_LT(at("Style"), at("UseVertical"));
  EXPECT_LT(at("Style"), at("ValueType"));
  // Setting Style through the property information takes the same path as a form reader.
  SetOrdProp(p, *GetPropInfo(p, "Style"), sp_Discrete);
  EXPECT_EQ(p.Style(), sp_Discrete);
  EXPECT_TRUE(InheritsFrom(p, "TGroupBox"));
}

}  // namespace
