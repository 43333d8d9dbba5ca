// Insert, move, exchange and sort keep attributes, hints and texts with their cells;
// rectangles of cells as text and through the clipboard.
#include <gtest/gtest.h>

#include "GridFixture.h"
#include "vcl/Clipbrd.h"

namespace {

class AlignGridOps : public ::testing::Test {
 protected:
  // Four columns and six rows: one insertion below makes them 5 and 7, Cols returns six texts and
  // Rows returns four.
  TGridOnForm fixture{4, 6};
  // Bound to the fixture's grid, which works only because fixture is declared above it and so is
  // built first.
  TStringAlignGrid& grid = *fixture.Grid;

  // Row r holds "r", an alignment record, a cell colour and a hint of its own.
  void MarkRows() {
    // Row 0 is the fixed row and gets no marks. Odd rows get alRight and even rows alCenter, and
    // the colour equals the row number, so a shifted or swapped row shows in all four attributes.
    for (int row = 1; row < grid.RowCount(); ++row) {
      grid.SetCells(1, row, std::to_string(row));
      grid.SetAlignRow(row, row % 2 ? alRight : alCenter);
      grid.SetColorCell(2, row, static_cast<TColor>(row));
      grid.SetHintCell(1, row, "hint " + std::to_string(row));
    }
  }
  // Checks that row holds the marks written for row mark. Alignment is read at column 3, which has
  // no cell record, so the value comes from the row record.
  void ExpectRowMarks(int row, int mark) {
    EXPECT_EQ(grid.Cells(1, row), std::to_string(mark)) << "row " << row;
    EXPECT_EQ(grid.AlignCell(3, row), mark % 2 ? alRight : alCenter) << "row " << row;
    EXPECT_EQ(grid.CellBrush(2, row).Color(), static_cast<TColor>(mark)) << "row " << row;
    EXPECT_EQ(grid.HintCell(1, row), "hint " + std::to_string(mark)) << "row " << row;
  }
};

TEST_F(AlignGridOps, InsertingARowMovesRecordsDownAndTheNewRowHasNone) {
  MarkRows();
  grid.SetRow(3);
  // The marks of rows 2 to 5 move to rows 3 to 6, and the row count goes from 6 to 7. Row 1 stays
  // where it was.
  grid.InsertRow(2);
  EXPECT_EQ(grid.RowCount(), 7);
  ExpectRowMarks(1, 1);
  ExpectRowMarks(3, 2);
  ExpectRowMarks(6, 5);
  // The inserted row starts with no row record, no cell record, no text and no hint.
  EXPECT_EQ(grid.RowRecord(2), nullptr);
  EXPECT_EQ(grid.CellRecord(2, 2), nullptr);
  EXPECT_EQ(grid.Cells(1, 2), "");
  EXPECT_FALSE(grid.HasCellHint(1, 2));
  EXPECT_EQ(grid.Row(), 4);  // the current row follows
}

TEST_F(AlignGridOps, InsertingBelowTheFixedRowsStartsAtTheFirstNormalRow) {
  MarkRows();
  grid.SetCells(1, 0, "head");
  // Inserting at the fixed row 0 puts the new row at 1, the first normal row, and leaves the
  // header text where it was.
  grid.InsertRow(0);
  EXPECT_EQ(grid.Cells(1, 0), "head");
  EXPECT_EQ(grid.Cells(1, 1), "");
  ExpectRowMarks(2, 1);
}

TEST_F(AlignGridOps, InsertingAColumnMovesCellsAndColumnRecordsRight) {
  grid.SetCells(2, 1, "b");
  grid.SetAlignCol(2, alRight);
  grid.SetFixedAlignCol(2, alCenter);
  grid.SetEditCell(2, 1, false);
  // Column 2's text, alignment and edit flag move to column 3, and the new column 2 is editable
  // again.
  grid.InsertCol(2);
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.Cells(3, 1), "b");
  EXPECT_EQ(grid.AlignCol(3), alRight);
  EXPECT_FALSE(grid.EditCell(3, 1));
  EXPECT_TRUE(grid.EditCell(2, 1));
  EXPECT_EQ(grid.FixedAlignCol(2), alCenter);  // fixed-column records stay
}

TEST_F(AlignGridOps, ExchangingRowsSwapsEverythingAndTheCurrentRowFollows) {
  MarkRows();
  grid.SetRow(2);
  // Row 3 lies between the swapped rows and keeps its own marks. The current row 2 becomes 5.
  grid.ExchangeRows(2, 5);
  ExpectRowMarks(2, 5);
  ExpectRowMarks(5, 2);
  ExpectRowMarks(3, 3);
  EXPECT_EQ(grid.Row(), 5);
}

TEST_F(AlignGridOps, ExchangingColumnsSwapsTextsRecordsAndHints) {
  grid.SetCells(1, 2, "one");
  grid.SetCells(3, 2, "three");
  grid.SetAlignCol(1, alCenter);
  grid.SetHintCell(3, 2, "h3");
  grid.ExchangeCols(1, 3);
  EXPECT_EQ(grid.Cells(1, 2), "three");
  EXPECT_EQ(grid.Cells(3, 2), "one");
  EXPECT_EQ(grid.AlignCol(3), alCenter);
  EXPECT_EQ(grid.HintCell(1, 2), "h3");
}

TEST_F(AlignGridOps, MovingARowTakesItsRecordsAlong) {
  MarkRows();
  // Row 1 goes to row 4 and rows 2 to 4 each move up one, so row 1 holds mark 2 and row 3 holds
  // mark 4. Row 5 is outside the move.
  grid.MoveRow(1, 4);
  ExpectRowMarks(4, 1);
  ExpectRowMarks(1, 2);
  ExpectRowMarks(3, 4);
  ExpectRowMarks(5, 5);
}

TEST_F(AlignGridOps, SortingRowsKeepsEachRowsAttributes) {
  grid.SetCells(0, 1, "B");
  grid.SetCells(0, 2, "A");
  grid.SetCells(0, 3, "C");
  grid.SetColorRow(1, clRed);
  grid.SetColorRow(2, clGreen);
  grid.SetColorRow(3, clBlue);
  // Sorts rows 1 to 3 by column 0, ascending. B/red, A/green, C/blue become A/green, B/red,
  // C/blue. Rows 0, 4 and 5 are outside the range and stay empty.
  grid.Sort(0, 1, 3, true, true);
  EXPECT_EQ(grid.Cols(0), (std::vector<std::string>{"", "A", "B", "C", "", ""}));
  EXPECT_EQ(grid.CellBrush(1, 1).Color(), clGreen);
  EXPECT_EQ(grid.CellBrush(1, 2).Color(), clRed);
  EXPECT_EQ(grid.CellBrush(1, 3).Color(), clBlue);
  // The false fifth argument sorts in descending order, so C and its blue row come first.
  grid.Sort(0, 1, 3, true, false);
  EXPECT_EQ(grid.Cols(0), (std::vector<std::string>{"", "C", "B", "A", "", ""}));
  EXPECT_EQ(grid.CellBrush(1, 1).Color(), clBlue);
}

TEST_F(AlignGridOps, SortingManyRowsOrdersThemThroughTheComparison) {
  grid.SetRowCount(41);
  // 37 and 41 share no factor, so rows 1 to 40 get each of 1 to 40 once, in a shuffled order: row
  // 1 gets 37 and row 2 gets 74 % 41 = 33. The strict check below depends on these values being
  // distinct.
  for (int row = 1; row <= 40; ++row) grid.SetCells(2, row, std::to_string((row * 37) % 41));
  int compared = 0;
  // Compares as numbers, so 9 sorts before 10, where a text comparison would put "10" first. The
  // counter proves that the sort called this handler.
  grid.OnCompareCol = [&](TObject*, int, const std::string& a, const std::string& b) {
    ++compared;
    int x = std::stoi(a), y = std::stoi(b);
    return x < y ? rel_smaller : x == y ? rel_equal : rel_greater;
  };
  grid.Sort(2, 1, 40, true, true);
  for (int row = 2; row <= 40; ++row)
    EXPECT_LT(std::stoi(grid.Cells(2, row - 1)), std::stoi(grid.Cells(2, row)));
  EXPECT_GT(compared, 40);
}

TEST_F(AlignGridOps, SortingColumnsUsesTheRowComparison) {
  grid.SetCells(1, 2, "z");
  grid.SetCells(2, 2, "a");
  grid.SetCells(3, 2, "m");
  grid.SetAlignCol(1, alRight);
  // false sorts columns 1 to 3 by their texts in row 2. z moves from column 1 to column 3 and
  // takes column 1's alignment with it.
  grid.Sort(2, 1, 3, false, true);
  EXPECT_EQ(grid.Rows(2), (std::vector<std::string>{"", "a", "m", "z"}));
  EXPECT_EQ(grid.AlignCol(3), alRight);
}

TEST_F(AlignGridOps, CopyingASelectionGivesTabsAndLineBreaks) {
  grid.SetCells(1, 1, "A");
  grid.SetCells(2, 1, "B");
  grid.SetCells(1, 2, "C");
  grid.SetCells(2, 2, "D");
  grid.SetSelection(TGridRect{1, 1, 2, 2});
  grid.Perform(WM_COPY);
  // Every cell is followed by the tab, even the last one in a line, and every line ends in CR LF.
  EXPECT_EQ(Clipboard().AsText(), "A\tB\t\r\nC\tD\t\r\n");
  // Columns -3 to -1 stand for columns 0 to 3 of the four-column grid, so the empty columns 0 and
  // 3 appear as bare separators.
  auto stream = grid.CopyToStream(TGridRect{-3, 1, -1, 1}, ';');
  EXPECT_EQ(stream->AsString(), ";A;B;;\r\n");  // bounds below 0 become the whole row
}

TEST_F(AlignGridOps, CopiedCheckBoxCellsGiveTheirShownValue) {
  grid.ControlCol(1).SetKind(ckCheckBox);
  grid.ControlCol(1).SetCheckedValue("Y");
  grid.ControlCol(1).SetUncheckedValue("N");
  grid.SetCells(1, 1, "garbage");
  // "garbage" is neither the checked value nor the unchecked value, and the copy gives "N", the
  // unchecked value.
  EXPECT_EQ(grid.CopyToStream(TGridRect{1, 1, 1, 1}, '\t')->AsString(), "N\t\r\n");
}

TEST_F(AlignGridOps, PastingMoreLinesThanRowsAddsRows) {
  grid.SetRowCount(2);
  grid.SetSelection(TGridRect{1, 1, 1, 1});
  Clipboard().SetAsText("a\tb\r\nc\td\r\ne\tf\r\n");
  // Three lines pasted from row 1 need rows 1 to 3, so the grid grows from 2 rows to 4.
  grid.Perform(WM_PASTE);
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.Cells(1, 1), "a");
  EXPECT_EQ(grid.Cells(2, 2), "d");
  EXPECT_EQ(grid.Cells(1, 3), "e");
}

TEST_F(AlignGridOps, PasteAndCutCanBeLimitedToEditableCells) {
  grid.SetEditCell(2, 1, false);
  grid.ClipboardEditableOnly = true;
  grid.SetCells(2, 1, "locked");
  grid.SetSelection(TGridRect{1, 1, 1, 1});
  Clipboard().SetAsText("x\ty\r\n");
  // Cell 2,1 is not editable and ClipboardEditableOnly is set, so only the first field lands.
  grid.PasteFromClipboard();
  EXPECT_EQ(grid.Cells(1, 1), "x");
  EXPECT_EQ(grid.Cells(2, 1), "locked");
  grid.SetSelection(TGridRect{1, 1, 2, 1});
  // The cut copies both selected texts but clears only the editable cell.
  grid.Perform(WM_CUT);
  EXPECT_EQ(Clipboard().AsText(), "x\tlocked\t\r\n");
  EXPECT_EQ(grid.Cells(1, 1), "");
  EXPECT_EQ(grid.Cells(2, 1), "locked");
  grid.EnableClipboard = false;
  Clipboard().SetAsText("new\r\n");
  // With EnableClipboard off, the paste message changes nothing.
  grid.Perform(WM_PASTE);
  EXPECT_EQ(grid.Cells(1, 1), "");
}

TEST_F(AlignGridOps, ReadingTextIntoABoundedRectangleStopsAtTheBounds) {
  TMemoryStream stream(std::string("1,2,3\r\n4,5,6\r\n7,8,9\r\n"));
  // Only columns 1 and 2 of rows 1 and 2 are filled. The third field of each line and the whole
  // third line are dropped.
  grid.ReadFromStream(stream, TGridRect{1, 1, 2, 2}, ',');
  EXPECT_EQ(grid.Rows(1), (std::vector<std::string>{"", "1", "2", ""}));
  EXPECT_EQ(grid.Rows(2), (std::vector<std::string>{"", "4", "5", ""}));
  EXPECT_EQ(grid.Cells(1, 3), "");
}

TEST_F(AlignGridOps, ClipboardKeysSendTheClipboardMessages) {
  grid.SetCells(1, 1, "k");
  grid.SetSelection(TGridRect{1, 1, 1, 1});
  // Cleared first, so the text checked below can only come from the Ctrl+Insert copy.
  Clipboard().Clear();
  grid.Perform(WM_KEYDOWN, MakeKeyParam(VK_INSERT, ssCtrl));
  EXPECT_EQ(Clipboard().AsText(), "k\t\r\n");
  // Shift+Delete cuts the text, and Shift+Insert pastes the cut text back.
  grid.Perform(WM_KEYDOWN, MakeKeyParam(VK_DELETE, ssShift));
  EXPECT_EQ(grid.Cells(1, 1), "");
  grid.Perform(WM_KEYDOWN, MakeKeyParam(VK_INSERT, ssShift));
  EXPECT_EQ(grid.Cells(1, 1), "k");
}

}  // namespace
