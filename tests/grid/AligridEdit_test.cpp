// In-place editing: the edit lifecycle and its events, next-cell navigation, pick
// lists with type-ahead, check-box cells and clicks on fixed cells.
#include "ui/AligridEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GridFixture.h"
#include "vcl/StdCtrls.h"

namespace {

// Puts a 4 x 4 grid on a form with editing and Tab keys switched on. Each before, after and cancel
// edit event is logged as "name col,row", so tests compare the exact sequence. The NextCell cases
// show that the movable cells are columns 1 to 3 and rows 1 to 3, with (1,1) as the first current
// cell.
class AlignGridEdit : public ::testing::Test {
 protected:
  TGridOnForm fixture{4, 4};
  TStringAlignGrid& grid = *fixture.Grid;
  std::vector<std::string> events;

  void SetUp() override {
    grid.SetOptions(grid.Options() | goEditing | goTabs);
    // record gives a handler that captures the event's name, so the three events share one
    // formatter.
    auto record = [this](const char* name) {
      return [this, name](TObject*, int col, int row) {
        events.push_back(std::string(name) + " " + std::to_string(col) + "," + std::to_string(row));
      };
    };
    grid.OnBeforeEdit = record("before");
    grid.OnAfterEdit = record("after");
    grid.OnCancelEdit = record("cancel");
    // The grid starts focused, so LosingTheFocusLeavesTheEdit has a focus to move away.
    grid.SetFocus();
  }

  // F2 on the grid opens the in-place editor on the current cell. The editor is fetched only
  // afterwards because it is reached through AlignEditor.
  TNewInplaceEdit& OpenEditor() {
    grid.Perform(WM_KEYDOWN, MakeKeyParam(VK_F2, 0));
    TNewInplaceEdit* editor = grid.AlignEditor();
    EXPECT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Visible());
    return *editor;
  }
  static void Key(TControl& control, uint16_t key, TShiftState shift = 0) {
    control.Perform(WM_KEYDOWN, MakeKeyParam(key, shift));
  }
  // Each char goes through unsigned char, so bytes above 0x7F reach the message as positive values
  // instead of sign-extended ones.
  static void Type(TControl& control, const std::string& text) {
    for (char c : text) control.Perform(WM_CHAR, static_cast<unsigned char>(c));
  }
  std::pair<int, int> Current() const { return {grid.Col(), grid.Row()}; }
};

// With AutoEditNextCell, Enter validates (1,1), stores "12", moves right to (2,1) and opens a new
// edit there. That is why the log ends with "before 2,1" and Editing stays true.
TEST_F(AlignGridEdit, EnterEndsTheEditAndMovesOnToTheNextCell) {
  grid.SetAutoEditNextCell(true);
  TNewInplaceEdit& editor = OpenEditor();
  Type(editor, "12");
  bool validated = false;
  // The handler is installed after typing because it is consulted only when the edit ends.
  grid.OnValidateEdit = [&](TObject*, int col, int row, bool& result) {
    validated = col == 1 && row == 1;
    result = true;
  };
  Key(editor, VK_RETURN);
  EXPECT_TRUE(validated);
  EXPECT_EQ(grid.Cells(1, 1), "12");
  EXPECT_EQ(Current(), std::make_pair(2, 1));
  EXPECT_EQ(events, (std::vector<std::string>{"before 1,1", "after 1,1", "before 2,1"}));
  EXPECT_TRUE(grid.Editing());
}

// Mask has three fields separated by semicolons. The LiteralsSaved and LiteralsNotSaved cases show
// that a middle field of 1 keeps the literal '-' in the stored value and 0 drops it.
struct TMaskCase {
  const char* Name;
  const char* Mask;
  const char* Typed;
  const char* Stored;
};

class AlignGridEditMask : public AlignGridEdit, public ::testing::WithParamInterface<TMaskCase> {};

// The editor takes the cell's effective mask: characters the mask refuses are dropped,
// and the cell gets the masked value.
TEST_P(AlignGridEditMask, TypingFollowsTheCellsMask) {
  const TMaskCase& c = GetParam();
  // The mask is set on the whole of column 1, and the edit happens in cell (1,1).
  grid.SetEditMaskCol(1, c.Mask);
  TNewInplaceEdit& editor = OpenEditor();
  Type(editor, c.Typed);
  Key(editor, VK_RETURN);
  EXPECT_EQ(grid.Cells(1, 1), c.Stored);
}

// "99" takes at most two digits, so "1234" stores "12". In "12x34" the x is refused and the dash
// is not saved, which gives "1234". The > upper-cases letters. An empty mask filters nothing.
INSTANTIATE_TEST_SUITE_P(
    Masks, AlignGridEditMask,
    ::testing::Values(TMaskCase{"DigitsDropLetters", "99;0;_", "ab12", "12"},
                      TMaskCase{"TooManyDigitsStopAtTheMask", "99;0;_", "1234", "12"},
                      TMaskCase{"LiteralsSaved", "00-00;1;_", "1234", "12-34"},
                      TMaskCase{"LiteralsNotSaved", "00-00;0;_", "12x34", "1234"},
                      TMaskCase{"UpperCase", ">LL;0;_", "ab", "AB"},
                      TMaskCase{"NoMaskTakesAnything", "", "ab12", "ab12"}),
    [](const ::testing::TestParamInfo<TMaskCase>& paramInfo) { return paramInfo.param.Name; });

// The grid-wide mask governs (1,1), while the cell mask "LL" on (2,1) overrides it there. The same
// keys "ab12" therefore store "12" in one cell and "ab" in the other.
TEST_F(AlignGridEdit, TheGridsOwnMaskAppliesWhereNoLevelHasOne) {
  grid.SetEditMask("99;0;_");
  grid.SetEditMaskCell(2, 1, "LL;0;_");
  grid.Perform(WM_CHAR, 'a');  // typing on the grid opens the editor with the key
  Type(*grid.AlignEditor(), "b12");
  Key(*grid.AlignEditor(), VK_RETURN);
  EXPECT_EQ(grid.Cells(1, 1), "12");
  // Closing the editor before the move lets the next typed key open a new editor on column 2 with
  // that cell's mask.
  grid.SetEditorMode(false);
  grid.SetCol(2);
  grid.Perform(WM_CHAR, 'a');
  Type(*grid.AlignEditor(), "b12");
  Key(*grid.AlignEditor(), VK_RETURN);
  EXPECT_EQ(grid.Cells(2, 1), "ab");
}

struct TSelectCase {
  const char* Name;
  bool SelectEditText;
  bool ByTyping;         // the editor opens by typing on the grid, else by F2
  const char* Expected;  // the cell after typing "9" into an editor opened on "abc"
};

class AlignGridSelectEditText : public AlignGridEdit,
                                public ::testing::WithParamInterface<TSelectCase> {};

// With SelectEditText the whole "abc" is selected (start 0, length 3), so the typed "9" replaces
// it. Without it the caret sits at the end (start 3, length 0) and "9" is appended. Opening by
// typing follows the same rule.
TEST_P(AlignGridSelectEditText, DecidesWhetherTheFirstKeyReplacesTheText) {
  const TSelectCase& c = GetParam();
  grid.SetSelectEditText(c.SelectEditText);
  grid.SetCells(1, 1, "abc");
  if (c.ByTyping) {
    // The key both opens the editor and becomes its first input.
    grid.Perform(WM_CHAR, '9');
  } else {
    TNewInplaceEdit& editor = OpenEditor();
    EXPECT_EQ(editor.SelLength(), c.SelectEditText ? 3 : 0);
    EXPECT_EQ(editor.SelStart(), c.SelectEditText ? 0 : 3);
    Type(editor, "9");
  }
  Key(*grid.AlignEditor(), VK_RETURN);
  EXPECT_EQ(grid.Cells(1, 1), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Flag, AlignGridSelectEditText,
                         ::testing::Values(TSelectCase{"SelectedByF2", true, false, "9"},
                                           TSelectCase{"NotSelectedByF2", false, false, "abc9"},
                                           TSelectCase{"SelectedByTyping", true, true, "9"},
                                           TSelectCase{"NotSelectedByTyping", false, true, "abc9"}),
                         [](const ::testing::TestParamInfo<TSelectCase>& paramInfo) {
                           return paramInfo.param.Name;
                         });

// A validator that answers false keeps the current cell at (1,1) and the editor open. The log then
// holds no "after" event, and no edit is started on another cell.
TEST_F(AlignGridEdit, FailedValidationKeepsTheCellWithTheEditorOpen) {
  grid.SetAutoEditNextCell(true);
  grid.OnValidateEdit = [](TObject*, int, int, bool& result) { result = false; };
  TNewInplaceEdit& editor = OpenEditor();
  Type(editor, "x");
  Key(editor, VK_RETURN);
  EXPECT_EQ(Current(), std::make_pair(1, 1));
  EXPECT_TRUE(editor.Visible());
  EXPECT_TRUE(grid.Editing());
  EXPECT_EQ(events, (std::vector<std::string>{"before 1,1"}));
}

// Typing writes through to the cell at once, which is why "new" shows before the edit ends. Escape
// then puts back the text the edit started with and logs cancel instead of after.
TEST_F(AlignGridEdit, EscapeRestoresTheStartTextAndCancels) {
  grid.SetCells(1, 1, "old");
  TNewInplaceEdit& editor = OpenEditor();
  Type(editor, "new");
  EXPECT_EQ(grid.Cells(1, 1), "new");
  Key(editor, VK_ESCAPE);
  // Escape is sent as both a key-down and a char, as a real key press delivers both. The pair must
  // cancel only once.
  Type(editor, "\x1b");
  EXPECT_EQ(grid.Cells(1, 1), "old");
  EXPECT_EQ(editor.Text(), "old");
  EXPECT_EQ(events, (std::vector<std::string>{"before 1,1", "cancel 1,1"}));
  EXPECT_FALSE(grid.Editing());
}

// Moving the current cell from code ends the edit on the old cell and opens one on the new cell.
TEST_F(AlignGridEdit, MovingToAnotherCellLeavesTheEdit) {
  OpenEditor();
  grid.SetCol(3);
  EXPECT_EQ(events, (std::vector<std::string>{"before 1,1", "after 1,1", "before 3,1"}));
}

// Moving the focus to another control on the same form hides the editor and logs "after" without
// opening a new edit.
TEST_F(AlignGridEdit, LosingTheFocusLeavesTheEdit) {
  auto* other = new TEdit(fixture.Form.get());
  other->SetParent(fixture.Form.get());
  TNewInplaceEdit& editor = OpenEditor();
  other->SetFocus();
  EXPECT_FALSE(editor.Visible());
  EXPECT_EQ(events, (std::vector<std::string>{"before 1,1", "after 1,1"}));
}

// A non-editable cell ignores both F2 and typing and logs nothing. SetAllCellsEditable(true) then
// overrides the per-cell flag, and the typed 'z' replaces "keep" entirely.
TEST_F(AlignGridEdit, ANonEditableCellOpensNoEditorAndTypingDoesNotChangeIt) {
  grid.SetEditCell(1, 1, false);
  grid.SetCells(1, 1, "keep");
  grid.Perform(WM_KEYDOWN, MakeKeyParam(VK_F2, 0));
  grid.Perform(WM_CHAR, 'z');
  EXPECT_TRUE(grid.AlignEditor() == nullptr || !grid.AlignEditor()->Visible());
  EXPECT_EQ(grid.Cells(1, 1), "keep");
  EXPECT_TRUE(events.empty());
  grid.SetAllCellsEditable(true);
  grid.Perform(WM_CHAR, 'z');
  EXPECT_EQ(grid.Cells(1, 1), "z");
}

// Enter in the last cell (3,3) in the default direction appends a row, taking RowCount from 4 to
// 5, and starts editing (1,4).
TEST_F(AlignGridEdit, EnterInTheLastCellAppendsARowAndEditsItsFirstCell) {
  grid.SetAutoEditNextCell(true);
  grid.SetCol(3);
  grid.SetRow(3);
  TNewInplaceEdit& editor = OpenEditor();
  Key(editor, VK_RETURN);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(Current(), std::make_pair(1, 4));
  EXPECT_EQ(events.back(), "before 1,4");
}

// Shift+Enter from (2,2) goes left to (1,2). NextCellEdit still reads nc_rightdown, so Shift
// reverses only that one step.
TEST_F(AlignGridEdit, ShiftEnterGoesTheOtherWay) {
  grid.SetAutoEditNextCell(true);
  grid.SetCol(2);
  grid.SetRow(2);
  TNewInplaceEdit& editor = OpenEditor();
  Key(editor, VK_RETURN, ssShift);
  EXPECT_EQ(Current(), std::make_pair(1, 2));
  EXPECT_EQ(grid.NextCellEdit(), nc_rightdown);
}

// Column 2 cannot be edited, so Enter from (1,1) jumps over it to (3,1).
TEST_F(AlignGridEdit, EnterSkipsCellsThatCannotBeEdited) {
  grid.SetAutoEditNextCell(true);
  grid.SetEditCol(2, false);
  TNewInplaceEdit& editor = OpenEditor();
  Key(editor, VK_RETURN);
  EXPECT_EQ(Current(), std::make_pair(3, 1));
}

// Without an open editor, Tab on the grid wraps from the last cell (3,3) to the first cell (1,1),
// and Shift+Tab wraps back.
TEST_F(AlignGridEdit, TabInTheLastCellWrapsToTheFirstCell) {
  grid.SetCol(3);
  grid.SetRow(3);
  Key(grid, VK_TAB);
  EXPECT_EQ(Current(), std::make_pair(1, 1));
  Key(grid, VK_TAB, ssShift);
  EXPECT_EQ(Current(), std::make_pair(3, 3));
}

struct TStepCase {
  T_nextcell Direction;
  int FromCol, FromRow;
  int ToCol, ToRow;
};

class NextCellStep : public AlignGridEdit, public ::testing::WithParamInterface<TStepCase> {};

// NextCell only computes the coordinate. lc_stop matters only at the end of the grid, which none
// of these cases reaches. In each direction name the first word is the step and the second is
// where to go when a line ends. For example, nc_rightdown from (3,2) goes to (1,3), and
// nc_downright from (2,3) goes to (3,1).
TEST_P(NextCellStep, StepsAndLeavesLinesInTheDirectionsOrder) {
  const TStepCase& c = GetParam();
  TGridCoord next = grid.NextCell(c.FromCol, c.FromRow, c.Direction, lc_stop);
  EXPECT_EQ(next.X, c.ToCol);
  EXPECT_EQ(next.Y, c.ToRow);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, NextCellStep,
    ::testing::Values(TStepCase{nc_rightdown, 2, 2, 3, 2}, TStepCase{nc_rightdown, 3, 2, 1, 3},
                      TStepCase{nc_downright, 2, 2, 2, 3}, TStepCase{nc_downright, 2, 3, 3, 1},
                      TStepCase{nc_leftdown, 2, 2, 1, 2}, TStepCase{nc_leftdown, 1, 2, 3, 3},
                      TStepCase{nc_downleft, 2, 2, 2, 3}, TStepCase{nc_downleft, 2, 3, 1, 1},
                      TStepCase{nc_leftup, 2, 2, 1, 2}, TStepCase{nc_leftup, 1, 2, 3, 1},
                      TStepCase{nc_upleft, 2, 2, 2, 1}, TStepCase{nc_upleft, 2, 1, 1, 3},
                      TStepCase{nc_rightup, 2, 2, 3, 2}, TStepCase{nc_rightup, 3, 2, 1, 1},
                      TStepCase{nc_upright, 2, 2, 2, 1}, TStepCase{nc_upright, 2, 1, 3, 3}));

struct TEndCase {
  T_nextcell Direction;
  int FromCol, FromRow;
  // These are the new cell and the grid size after lc_newcolrow has added a row or column.
  int NewCol, NewRow, ColCount, RowCount;  // lc_newcolrow
  int FirstCol, FirstRow;                  // lc_first
};

class NextCellPastTheEnd : public AlignGridEdit, public ::testing::WithParamInterface<TEndCase> {};

// From the last cell in a direction, lc_stop gives (-1,-1) and lc_first gives that direction's
// first cell. lc_exit moves the focus to the next control in tab order and also gives X -1.
// lc_newcolrow sets *added and returns a cell in a new line. For example, nc_downright from (3,3)
// adds a column, so ColCount becomes 5 and the result is (4,1).
TEST_P(NextCellPastTheEnd, FollowsTheFourEndRules) {
  const TEndCase& c = GetParam();
  TGridCoord stop = grid.NextCell(c.FromCol, c.FromRow, c.Direction, lc_stop);
  EXPECT_EQ(stop.X, -1);
  EXPECT_EQ(stop.Y, -1);
  TGridCoord first = grid.NextCell(c.FromCol, c.FromRow, c.Direction, lc_first);
  EXPECT_EQ(first.X, c.FirstCol);
  EXPECT_EQ(first.Y, c.FirstRow);
  // The edit placed after the grid in tab order gives lc_exit a control to move to.
  auto* after = new TEdit(fixture.Form.get());
  after->SetParent(fixture.Form.get());
  grid.SetTabOrder(0);
  after->SetTabOrder(1);
  TGridCoord exit = grid.NextCell(c.FromCol, c.FromRow, c.Direction, lc_exit);
  EXPECT_EQ(exit.X, -1);
  EXPECT_TRUE(after->Focused());
  bool added = false;
  TGridCoord created = grid.NextCell(c.FromCol, c.FromRow, c.Direction, lc_newcolrow, &added);
  EXPECT_TRUE(added);
  EXPECT_EQ(created.X, c.NewCol);
  EXPECT_EQ(created.Y, c.NewRow);
  EXPECT_EQ(grid.ColCount(), c.ColCount);
  EXPECT_EQ(grid.RowCount(), c.RowCount);
}

// Row-first directions append a row (4 x 5) and column-first directions append a column (5 x 4).
// lc_first gives the corner the direction starts from.
INSTANTIATE_TEST_SUITE_P(Directions, NextCellPastTheEnd,
                         ::testing::Values(TEndCase{nc_rightdown, 3, 3, 1, 4, 4, 5, 1, 1},
                                           TEndCase{nc_downright, 3, 3, 4, 1, 5, 4, 1, 1},
                                           TEndCase{nc_leftdown, 1, 3, 3, 4, 4, 5, 3, 1},
                                           TEndCase{nc_downleft, 1, 3, 1, 1, 5, 4, 3, 1},
                                           TEndCase{nc_leftup, 1, 1, 3, 1, 4, 5, 3, 3},
                                           TEndCase{nc_upleft, 1, 1, 1, 3, 5, 4, 3, 3},
                                           TEndCase{nc_rightup, 3, 1, 1, 1, 4, 5, 1, 3},
                                           TEndCase{nc_upright, 3, 1, 4, 3, 5, 4, 1, 3}));

// Column 1 becomes a list-only pick list of three items. The first item has a part after a tab
// that is not shown. OnComboBoxClick is counted.
class PickList : public AlignGridEdit {
 protected:
  uint64_t now = 10000;
  int comboClicks = 0;
  void SetUp() override {
    AlignGridEdit::SetUp();
    TControlInfo& control = grid.ControlCol(1);
    control.SetKind(ckPickList);
    TGridStrings items;
    items.Add("Apple\tcode A");
    items.Add("Banana");
    items.Add("Blueberry");
    items.listOnly = true;
    control.SetItems(items);
    grid.OnComboBoxClick = [this](TObject*) { ++comboClicks; };
  }
  TNewInplaceEdit& Open() {
    TNewInplaceEdit& editor = OpenEditor();
    // The editor's clock is replaced with the test's own value, so the pause that ends a
    // type-ahead search is controlled exactly. It can be set only once the editor exists.
    editor.TickCount = [this] { return now; };
    return editor;
  }
};

// "b" picks Banana. "l" after 100 ms extends the search to "bl" and picks Blueberry. After 2500 ms
// "x" starts a new search, finds nothing and leaves the cell as it was. So the pause limit lies
// between 100 and 2500 ms.
TEST_F(PickList, TypingSearchesTheListAndWritesTheItem) {
  TNewInplaceEdit& editor = Open();
  EXPECT_EQ(editor.EditStyle(), TNewInplaceEdit::esPickList);
  Type(editor, "b");
  EXPECT_EQ(grid.Cells(1, 1), "Banana");
  EXPECT_EQ(comboClicks, 1);
  now += 100;
  Type(editor, "l");  // "bl" within the pause
  EXPECT_EQ(grid.Cells(1, 1), "Blueberry");
  now += 2500;
  Type(editor, "x");  // a new search that finds nothing
  EXPECT_EQ(grid.Cells(1, 1), "Blueberry");
  EXPECT_EQ(comboClicks, 2);
  now += 2500;
  Type(editor, "a");
  EXPECT_EQ(grid.Cells(1, 1), "Apple");  // the shown part only
}

// A list-only pick list reports that it cannot be modified, and Delete leaves the chosen value in
// place.
TEST_F(PickList, AListOnlyPickListDoesNotTakeFreeTextOrDelete) {
  grid.SetCells(1, 1, "Apple");
  TNewInplaceEdit& editor = Open();
  EXPECT_FALSE(editor.CanModify());
  Key(editor, VK_DELETE);
  EXPECT_EQ(grid.Cells(1, 1), "Apple");
}

// Alt+Down opens the list on the current value (index 1). The list is three items high plus 4
// pixels. Down then Enter takes Blueberry, closes the list and counts one click. The second
// opening ends with Escape, which discards the Up move.
TEST_F(PickList, DroppingDownShowsTheShownPartsAndEnterTakesTheSelection) {
  grid.SetCells(1, 1, "Banana");
  TNewInplaceEdit& editor = Open();
  Key(editor, VK_DOWN, ssAlt);
  ASSERT_TRUE(editor.DroppedDown());
  TPopupListbox* list = editor.PickList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Items().Lines(), (std::vector<std::string>{"Apple", "Banana", "Blueberry"}));
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(list->Height(), 3 * list->ItemHeight() + 4);
  Key(editor, VK_DOWN);
  Key(editor, VK_RETURN);
  EXPECT_FALSE(editor.DroppedDown());
  EXPECT_EQ(grid.Cells(1, 1), "Blueberry");
  EXPECT_EQ(comboClicks, 1);
  Key(editor, VK_DOWN, ssAlt);
  Key(editor, VK_UP);
  Key(editor, VK_ESCAPE);
  EXPECT_EQ(grid.Cells(1, 1), "Blueberry");
}

// The open list is a pop-up in front of the grid: it shows whole below its editor, and
// every item is as high as the others, whenever and wherever the list opens.
TEST_F(PickList, TheOpenListShowsBelowItsEditorWithSteadyItemHeights) {
  TNewInplaceEdit& editor = Open();
  Key(editor, VK_DOWN, ssAlt);
  TPopupListbox* list = editor.PickList();
  ASSERT_NE(list, nullptr);
  const TRect cell = grid.CellRect(1, 1);
  const TRect below =
      Rect(cell.Left, cell.Bottom, cell.Left + list->Width(), cell.Bottom + list->Height());
  // band moves the highlight one item and returns the box of highlight colour found in the area
  // just below the cell. As the asserts show, ColorBox gives Left > Right when the colour is
  // absent.
  auto band = [&](int item) {
    Key(editor, item == 0 ? VK_UP : VK_DOWN);
    auto shot = fixture.Picture();
    return ColorBox(*shot, below, clHighlight);
  };
  const int itemHeight = list->ItemHeight();
  TRect first = band(0);
  ASSERT_LE(first.Left, first.Right) << "the open list is not in the picture";
  // The first item starts 2 pixels below the cell's bottom edge.
  EXPECT_EQ(first.Top, cell.Bottom + 2);
  TRect second = band(1);
  TRect third = band(2);
  for (const TRect& item : {first, second, third})
    EXPECT_EQ(item.Bottom - item.Top + 1, itemHeight);
  EXPECT_EQ(second.Top - first.Top, itemHeight);
  EXPECT_EQ(third.Top - second.Top, itemHeight);
  // The text of an item fits its band.
  auto shot = fixture.Picture();
  TRect text = ColorBox(*shot, third, clHighlightText);
  ASSERT_LE(text.Left, text.Right);
  EXPECT_GT(text.Top, third.Top);
  EXPECT_LT(text.Bottom, third.Bottom);
  // Opened again on another cell, the items keep their height.
  Key(editor, VK_ESCAPE);
  Key(editor, VK_ESCAPE);
  grid.Perform(WM_KEYDOWN, MakeKeyParam(VK_DOWN, 0));
  TNewInplaceEdit& again = OpenEditor();
  Key(again, VK_DOWN, ssAlt);
  ASSERT_TRUE(again.DroppedDown());
  EXPECT_EQ(again.PickList()->ItemHeight(), itemHeight);
}

// Hiding the editor closes its open list without taking the highlighted item. The picture check
// below the cell then confirms that nothing of the list is still painted.
TEST_F(PickList, TheOpenListClosesWithItsEditor) {
  grid.SetCells(1, 1, "Banana");
  TNewInplaceEdit& editor = Open();
  Key(editor, VK_DOWN, ssAlt);
  TPopupListbox* list = editor.PickList();
  ASSERT_TRUE(list && list->Visible());
  Key(editor, VK_DOWN);
  editor.Hide();
  EXPECT_FALSE(editor.DroppedDown());
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(grid.Cells(1, 1), "Banana");  // closed without taking the item
  auto shot = fixture.Picture();
  TRect cell = grid.CellRect(1, 1);
  TRect below = ColorBox(
      *shot, Rect(cell.Left, cell.Bottom, cell.Right + 40, fixture.Form->Height()), clHighlight);
  EXPECT_GT(below.Left, below.Right) << "the closed list is still drawn";
}

// Column 1 shows check boxes stored as "Y" when checked and "N" when unchecked. Cell (1,1) starts
// unchecked.
class CheckBoxCell : public AlignGridEdit {
 protected:
  void SetUp() override {
    AlignGridEdit::SetUp();
    grid.ControlCol(1).SetKind(ckCheckBox);
    grid.ControlCol(1).SetCheckedValue("Y");
    grid.ControlCol(1).SetUncheckedValue("N");
    grid.SetCells(1, 1, "N");
  }
};

// Space and a left click each flip the value. Other characters and Delete leave it unchanged.
TEST_F(CheckBoxCell, SpaceAndClicksToggleOtherKeysDoNothing) {
  TNewInplaceEdit& editor = OpenEditor();
  Type(editor, " ");
  EXPECT_EQ(grid.Cells(1, 1), "Y");
  editor.Perform(WM_LBUTTONDOWN, 0, MakeMousePos(3, 3));
  EXPECT_EQ(grid.Cells(1, 1), "N");
  Type(editor, "q1");
  Key(editor, VK_DELETE);
  EXPECT_EQ(grid.Cells(1, 1), "N");
  Type(editor, " ");
  EXPECT_EQ(grid.Cells(1, 1), "Y");
}

// Alt+Enter fires the button event once. A press and release 5 pixels from the editor's right edge
// counts as a click. A press there released at x = 2 does not count.
TEST_F(AlignGridEdit, EditButtonCellsCallTheButtonEvent) {
  grid.ControlCell(1, 1).SetKind(ckEditButton);
  int clicks = 0;
  grid.OnEditButtonClick = [&](TObject*) { ++clicks; };
  TNewInplaceEdit& editor = OpenEditor();
  EXPECT_EQ(editor.EditStyle(), TNewInplaceEdit::esEllipsis);
  Key(editor, VK_RETURN, ssAlt);
  EXPECT_EQ(clicks, 1);
  int x = editor.Width() - 5;
  editor.Perform(WM_LBUTTONDOWN, 0, MakeMousePos(x, 4));
  editor.Perform(WM_LBUTTONUP, 0, MakeMousePos(x, 4));
  EXPECT_EQ(clicks, 2);
  editor.Perform(WM_LBUTTONDOWN, 0, MakeMousePos(x, 4));
  editor.Perform(WM_LBUTTONUP, 0, MakeMousePos(2, 4));  // released off the button
  EXPECT_EQ(clicks, 2);
}

// click presses and releases 2 pixels inside a cell. The fixed column cell (0,2) reports row 2 and
// the fixed row cell (3,0) reports column 3. The corner (0,0) reports neither.
TEST_F(AlignGridEdit, ClicksOnFixedCellsNameTheirRowOrColumn) {
  std::vector<std::string> clicks;
  grid.OnFixedRowClick = [&](TObject*, int row) { clicks.push_back("row " + std::to_string(row)); };
  grid.OnFixedColClick = [&](TObject*, int col) { clicks.push_back("col " + std::to_string(col)); };
  auto click = [&](int col, int row) {
    TRect rect = grid.CellRect(col, row);
    grid.Perform(WM_LBUTTONDOWN, 0, MakeMousePos(rect.Left + 2, rect.Top + 2));
    grid.Perform(WM_LBUTTONUP, 0, MakeMousePos(rect.Left + 2, rect.Top + 2));
  };
  click(0, 2);
  click(3, 0);
  click(0, 0);
  EXPECT_EQ(clicks, (std::vector<std::string>{"row 2", "col 3"}));
}

// ---- keyboard scrolling ----

struct TScrollCase {
  const char* Name;
  uint16_t Key;
  int Presses;
  bool EditorOpen;  // Enter moves on from an open editor
  int Col;          // where the current cell ends
  int Row;
};

// Eight columns of 100 and twenty rows of 24 on a 420 x 200 grid: columns 1 to 3 and
// rows 1 to 6 show whole. The cell the keys end on is lime; in the picture it must show
// whole, inside the grid's client area.
class AlignGridKeyScroll : public ::testing::TestWithParam<TScrollCase> {
 protected:
  TGridOnForm fixture{8, 20};
  TStringAlignGrid& grid = *fixture.Grid;
};

// The lime box must be exactly 100 x 24, meaning the target cell lies wholly inside the client
// area after the presses. With the editor open, its left, top and right edges must also match the
// cell's edges after scrolling.
TEST_P(AlignGridKeyScroll, TheCurrentCellStaysInView) {
  const TScrollCase& c = GetParam();
  grid.SetOptions(grid.Options() | goEditing | goTabs);
  grid.SetAutoEditNextCell(true);
  grid.SetColorCell(c.Col, c.Row, clLime);
  grid.SetFocus();
  TControl* target = &grid;
  if (c.EditorOpen) {
    grid.Perform(WM_KEYDOWN, MakeKeyParam(VK_F2, 0));
    target = grid.AlignEditor();
    ASSERT_NE(target, nullptr);
  }
  // Keys go to the editor when it is open, so Enter moves on through AutoEditNextCell instead of
  // through the grid.
  for (int i = 0; i < c.Presses; ++i) target->Perform(WM_KEYDOWN, MakeKeyParam(c.Key, 0));
  ASSERT_EQ(grid.Col(), c.Col);
  ASSERT_EQ(grid.Row(), c.Row);
  auto shot = fixture.Picture();
  TRect client = Rect(0, 0, grid.ClientWidth(), grid.ClientHeight());
  TRect lime = ColorBox(*shot, client, clLime);
  ASSERT_LE(lime.Left, lime.Right) << "the current cell is not in the picture";
  EXPECT_EQ(lime.Right - lime.Left + 1, 100);
  EXPECT_EQ(lime.Bottom - lime.Top + 1, 24);
  if (c.EditorOpen) {
    TRect editor = grid.AlignEditor()->BoundsRect();
    TRect cell = grid.CellRect(c.Col, c.Row);
    EXPECT_EQ(editor.Left, cell.Left);
    EXPECT_EQ(editor.Top, cell.Top);
    EXPECT_EQ(editor.Right, cell.Right);
  }
}

// Ten Downs from row 1 end on row 11, and five steps right end on column 6. End jumps to column 7,
// the last of the eight columns.
INSTANTIATE_TEST_SUITE_P(
    Keys, AlignGridKeyScroll,
    ::testing::Values(TScrollCase{"DownPastTheLastRow", VK_DOWN, 10, false, 1, 11},
                      TScrollCase{"RightPastTheLastColumn", VK_RIGHT, 5, false, 6, 1},
                      TScrollCase{"TabPastTheLastColumn", VK_TAB, 5, false, 6, 1},
                      TScrollCase{"EnterPastTheLastColumn", VK_RETURN, 5, true, 6, 1},
                      TScrollCase{"EndToTheLastColumn", VK_END, 1, false, 7, 1}),
    [](const ::testing::TestParamInfo<TScrollCase>& param) {
      return std::string(param.param.Name);
    });

// After ten Downs, row 11 must show whole; with six whole rows in view, TopRow becomes 6. Ten Ups
// then bring row 1 back, with TopRow 1.
TEST(AlignGridKeyScrollBack, UpAfterDownShowsTheFirstRowsAgain) {
  TGridOnForm fixture{8, 20};
  TStringAlignGrid& grid = *fixture.Grid;
  grid.SetFocus();
  for (int i = 0; i < 10; ++i) grid.Perform(WM_KEYDOWN, MakeKeyParam(VK_DOWN, 0));
  EXPECT_EQ(grid.TopRow(), 6);  // row 11 is the last whole row
  for (int i = 0; i < 10; ++i) grid.Perform(WM_KEYDOWN, MakeKeyParam(VK_UP, 0));
  EXPECT_EQ(grid.TopRow(), 1);
  EXPECT_EQ(grid.Row(), 1);
}

}  // namespace
