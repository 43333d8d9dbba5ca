/*
 * Tests the list view. Sorting by text goes through OnCompare when set, otherwise through a
 * case-blind default, and a changed caption is sorted again only while sorting by text. Column
 * clicks are checked by index and by a press on the header, and OnChanging can veto a change that
 * OnChange then never reports. They also cover mouse selection with Ctrl in a multi-select list, a
 * column sized to its widest text, and copying items and columns. Captions reads the items in
 * their current order, and AddItems appends one item per caption.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentFixtures.h"
#include "vcl/ComCtrls.h"

namespace {

std::vector<std::string> Captions(TListView& view) {
  std::vector<std::string> captions;
  for (int i = 0; i < view.Items().Count(); ++i) captions.push_back(view.Items()[i].Caption());
  return captions;
}

void AddItems(TListView& view, std::initializer_list<const char*> captions) {
  for (const char* caption : captions) view.Items().Add().SetCaption(caption);
}

TEST(ListView, SortingByTextUsesTheCompareHandler) {
  TListView view(nullptr);
  AddItems(view, {"b", "c", "a"});
  int calls = 0;
  // Reverse order, to tell the handler from the default comparison.
  view.OnCompare = [&](TObject* sender, TListItem* a, TListItem* b, int data, int& compare) {
    ++calls;
    EXPECT_EQ(sender, &view);
    EXPECT_EQ(data, 0);
    // Comparing b with a reverses the order, so b, c, a becomes c, b, a.
    compare = b->Caption().compare(a->Caption());
  };
  // Choosing text sorting sorts at once, which is when the handler is called.
  view.SetSortType(TSortType::stText);
  EXPECT_GT(calls, 0);
  EXPECT_EQ(Captions(view), (std::vector<std::string>{"c", "b", "a"}));
}

TEST(ListView, WithoutAHandlerCaptionsSortWithoutRegardToCaseLowerFirst) {
  TListView view(nullptr);
  AddItems(view, {"b", "B", "a", "A"});
  view.AlphaSort();
  // Case is ignored, and of two captions equal but for case the lower-case one comes first.
  EXPECT_EQ(Captions(view), (std::vector<std::string>{"a", "A", "b", "B"}));
}

TEST(ListView, AChangedCaptionSortsAgainOnlyWhenSortingByText) {
  TListView view(nullptr);
  AddItems(view, {"a", "b", "c"});
  // Before text sorting is on, a new caption does not move the item; afterwards "a" moves from
  // last to first.
  view.Items()[0].SetCaption("z");
  EXPECT_EQ(Captions(view), (std::vector<std::string>{"z", "b", "c"}));
  view.SetSortType(TSortType::stText);
  EXPECT_EQ(Captions(view), (std::vector<std::string>{"b", "c", "z"}));
  view.Items()[2].SetCaption("a");
  EXPECT_EQ(Captions(view), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ListView, ColumnClicksReachTheHandlerOnlyWhenAllowed) {
  TListView view(nullptr);
  view.Columns().Add().SetCaption("Code");
  view.Columns().Add().SetCaption("Name");
  std::vector<int> clicked;
  view.OnColumnClick = [&](TObject*, TListColumn* column) { clicked.push_back(column->Index()); };
  view.ClickColumn(1);
  // Index 5 names no column and is ignored; after SetColumnClick(false) the click on 0 is ignored
  // too, leaving only 1.
  view.ClickColumn(5);  // no such column
  view.SetColumnClick(false);
  view.ClickColumn(0);
  EXPECT_EQ(clicked, std::vector<int>{1});
}

TEST(ListView, AHeaderPressClicksTheColumnUnderIt) {
  TListView view(nullptr);
  SetTestFont(view.Font());
  view.SetViewStyle(TViewStyle::vsReport);
  view.Columns().Add().SetWidth(40);
  view.Columns().Add().SetWidth(60);
  std::vector<int> clicked;
  view.OnColumnClick = [&](TObject*, TListColumn* column) { clicked.push_back(column->Index()); };
  view.Perform(WM_LBUTTONDOWN, 0, MakeMousePos(50, 4));  // 2 + 40 < 50: the second column
  view.Perform(WM_LBUTTONUP, 0, MakeMousePos(50, 4));
  EXPECT_EQ(clicked, std::vector<int>{1});
}

TEST(ListView, ChangingCanRefuseAndChangeReportsWhatChanged) {
  TListView view(nullptr);
  AddItems(view, {"keep"});
  std::vector<TItemChange> changes;
  view.OnChanging = [](TObject*, TListItem* item, TItemChange change, bool& allow) {
    // Only a text change of the item captioned "keep" is vetoed, so the caption stays and only the
    // state change reaches OnChange.
    allow = !(change == TItemChange::ctText && item->Caption() == "keep");
  };
  view.OnChange = [&](TObject*, TListItem*, TItemChange change) { changes.push_back(change); };
  view.Items()[0].SetCaption("other");
  EXPECT_EQ(view.Items()[0].Caption(), "keep");
  view.Items()[0].SetSelected(true);
  EXPECT_TRUE(view.Items()[0].Selected());
  EXPECT_EQ(changes, std::vector<TItemChange>{TItemChange::ctState});
}

TEST(ListView, PressesSelectAndCtrlTogglesInAMultiSelectList) {
  TListView view(nullptr);
  SetTestFont(view.Font());
  view.SetViewStyle(TViewStyle::vsReport);
  view.SetShowColumnHeaders(false);
  view.SetMultiSelect(true);
  AddItems(view, {"one", "two", "three"});
  // Each row is the text height plus 2 high, below a 2-pixel top; a press lands 1 pixel into row
  // r. If the text were 12 high, a row would be 14 high and row 2 would be pressed at y 31.
  int line = MeasureText(view.Font(), "0").cy + 2;
  auto press = [&](int row, TShiftState shift) {
    view.Perform(WM_LBUTTONDOWN, shift, MakeMousePos(10, 2 + row * line + 1));
    view.Perform(WM_LBUTTONUP, shift, MakeMousePos(10, 2 + row * line + 1));
  };
  press(0, 0);
  press(2, ssCtrl);
  EXPECT_EQ(view.SelCount(), 2);
  // A press without Ctrl replaces the selection with the pressed item.
  press(1, 0);
  EXPECT_EQ(view.SelCount(), 1);
  EXPECT_TRUE(view.Items()[1].Selected());
  // Three items fill rows 0 to 2, so a point in row 3 finds no item.
  EXPECT_EQ(view.GetItemAt(10, 2 + 3 * line + 1), nullptr);  // below the last item
}

TEST(ListView, AFittedColumnTakesTheWidestItemText) {
  TListView view(nullptr);
  SetTestFont(view.Font());
  view.SetViewStyle(TViewStyle::vsReport);
  TListColumn& column = view.Columns().Add();
  column.SetWidth(LVSCW_AUTOSIZE);
  // With no items the fitted width is just the padding of 8; then it grows to the widest text plus
  // 8.
  EXPECT_EQ(view.ColumnWidth(0), 8);
  AddItems(view, {"ab", "abcdef"});
  EXPECT_EQ(view.ColumnWidth(0), MeasureText(view.Font(), "abcdef").cx + 8);
  // An explicit width replaces the fitted one.
  column.SetWidth(70);
  EXPECT_EQ(view.ColumnWidth(0), 70);
}

TEST(ListView, ItemsAndColumnsAreCopiedNotShared) {
  TListView source(nullptr);
  AddItems(source, {"x"});
  source.Items()[0].SubItems().Add("sub");
  source.Items()[0].SetSelected(true);
  source.Columns().Add().SetCaption("Head");
  TListView copy(nullptr);
  copy.Items().Assign(source.Items());
  copy.Columns().Assign(source.Columns());
  // Changing the source after Assign leaves the copy as it was; the copy's item is not selected
  // even though the source's is.
  source.Items()[0].SetCaption("changed");
  ASSERT_EQ(copy.Items().Count(), 1);
  EXPECT_EQ(copy.Items()[0].Caption(), "x");
  EXPECT_EQ(copy.Items()[0].SubItems()[0], "sub");
  EXPECT_FALSE(copy.Items()[0].Selected());
  EXPECT_EQ(copy.Columns()[0].Caption(), "Head");
}

}  // namespace
