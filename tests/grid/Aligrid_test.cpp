// Attributes of the aligned grid resolved through their levels, and the grid's pictures.
#include <gtest/gtest.h>

#include "GridFixture.h"

namespace {

class AlignGrid : public ::testing::Test {
 protected:
  // A grid of five columns and six rows, as the loops below rely on. Column 0 and row 0 are the
  // fixed cells.
  TGridOnForm fixture{5, 6};
  // This line must stay declared after fixture. Members are initialized in declaration order, so
  // the reference is bound only once fixture.Grid exists.
  TStringAlignGrid& grid = *fixture.Grid;
};

// When no cell, row or column record exists, every cell resolves each attribute to the grid-wide
// value.
TEST_F(AlignGrid, WithoutRecordsEveryCellTakesTheGridDefaults) {
  for (int col = 0; col < 5; ++col) {
    for (int row = 0; row < 6; ++row) {
      EXPECT_EQ(grid.AlignCell(col, row), alLeft);
      EXPECT_EQ(grid.WordwrapCell(col, row), ww_none);
      EXPECT_TRUE(grid.EditCell(col, row));
      EXPECT_EQ(grid.EditMaskCell(col, row), "");
      EXPECT_EQ(grid.SelectedCellColorOf(col, row), clActiveCaption);
      EXPECT_EQ(grid.SelectedFontColorOf(col, row), clWhite);
      EXPECT_EQ(grid.CellControl(col, row).kind(), ckNone);
      // Only index 0 is fixed in each direction, so (0,3) and (3,0) are fixed and (1,1) is not.
      bool fixed = col == 0 || row == 0;
      // The test compares addresses, not values. A cell with nothing set must hand back the grid's
      // own font or brush object, not a copy of it.
      EXPECT_EQ(&grid.CellFont(col, row),
                fixed ? static_cast<const TFont*>(&grid.FixedFont()) : &grid.Font());
      EXPECT_EQ(&grid.CellBrush(col, row), fixed ? static_cast<const TBrush*>(&grid.FixedBrush())
                                                 : static_cast<const TBrush*>(&grid.GridBrush()));
    }
  }
  // Reading attributes must not create a per-cell record; (2,2) still has none after all the reads
  // above.
  EXPECT_EQ(grid.CellRecord(2, 2), nullptr);
}

TEST_F(AlignGrid, ColumnComesBeforeRowAndTheCellBeforeBoth) {
  grid.SetAlignCol(2, alRight);
  grid.SetAlignRow(3, alCenter);
  // Cell (2,3) lies in both the set column 2 and the set row 3. The column value alRight wins over
  // the row value alCenter.
  EXPECT_EQ(grid.AlignCell(2, 3), alRight);
  EXPECT_EQ(grid.AlignCell(1, 3), alCenter);
  EXPECT_EQ(grid.AlignCell(2, 1), alRight);
  // The cell level overrides the column level that won above.
  grid.SetAlignCell(2, 3, alLeft);
  EXPECT_EQ(grid.AlignCell(2, 3), alLeft);
}

TEST_F(AlignGrid, FixedCellsLookAtTheFixedLevels) {
  grid.SetAlignCol(2, alCenter);
  // Row 0 is fixed, so the normal column level does not reach (2,0). It keeps the grid default
  // alLeft even though column 2 is centered.
  EXPECT_EQ(grid.AlignCell(2, 0), alLeft);
  grid.SetFixedAlignCol(2, alRight);
  EXPECT_EQ(grid.AlignCell(2, 0), alRight);
  // The fixed column value only affects fixed cells; the normal cell (2,1) still takes the normal
  // column value.
  EXPECT_EQ(grid.AlignCell(2, 1), alCenter);
  grid.SetFixedAlignRow(0, alCenter);
  EXPECT_EQ(grid.AlignCell(1, 0), alCenter);
  EXPECT_EQ(grid.AlignCell(2, 0), alRight);  // fixed column before fixed row
}

TEST_F(AlignGrid, GridDefaultsMeaningNotSetFallBackToLeftAndNone) {
  // At grid level alDefault and ww_default mean "not set", so resolution ends at the built-in
  // alLeft and ww_none.
  grid.SetAlignment(alDefault);
  grid.SetWordwrap(ww_default);
  EXPECT_EQ(grid.AlignCell(1, 1), alLeft);
  EXPECT_EQ(grid.WordwrapCell(1, 1), ww_none);
  grid.SetAlignment(alRight);
  EXPECT_EQ(grid.AlignCell(1, 1), alRight);
}

TEST_F(AlignGrid, EditabilityMaskWrapAndControlResolveThroughTheirLevels) {
  // The four levels are set in rising precedence and each overrides the one before: grid false,
  // row true, column false, cell true.
  grid.SetEditable(false);
  EXPECT_FALSE(grid.EditCell(1, 1));
  grid.SetEditRow(1, true);
  EXPECT_TRUE(grid.EditCell(1, 1));
  grid.SetEditCol(1, false);
  EXPECT_FALSE(grid.EditCell(1, 1));
  grid.SetEditCell(1, 1, true);
  EXPECT_TRUE(grid.EditCell(1, 1));
  // The explicit true at cell level is stored in the cell's own record, which now exists.
  EXPECT_EQ(grid.CellRecord(1, 1)->editState, 2);

  grid.SetEditMask("999");
  grid.SetEditMaskRow(2, "000");
  EXPECT_EQ(grid.EditMaskCell(1, 2), "000");
  grid.SetEditMaskCol(1, "AAA");
  EXPECT_EQ(grid.EditMaskCell(1, 2), "AAA");
  // Unlike alignment, a mask in fixed column 0 still takes the normal row mask "000".
  EXPECT_EQ(grid.EditMaskCell(0, 2), "000");  // fixed cells follow the normal order

  grid.SetWordwrapRow(4, ww_ellipsis);
  grid.SetWordwrapCol(3, ww_wordwrap);
  // Column 3 and row 4 both set a wrap mode; the column value wins at (3,4).
  EXPECT_EQ(grid.WordwrapCell(3, 4), ww_wordwrap);
  EXPECT_EQ(grid.WordwrapCell(2, 4), ww_ellipsis);

  grid.ControlRow(2).SetKind(ckEditButton);
  // The column's ckNone is treated as unset, so (3,2) falls through to the row's edit button. Once
  // the column gets a real kind, that kind wins.
  grid.ControlCol(3).SetKind(ckNone);  // a control of kind 0 does not count
  EXPECT_EQ(grid.CellControl(3, 2).kind(), ckEditButton);
  grid.ControlCol(3).SetKind(ckCheckBox);
  EXPECT_EQ(grid.CellControl(3, 2).kind(), ckCheckBox);
}

TEST_F(AlignGrid, FontsBrushesAndSelectedColoursResolveThroughTheirLevels) {
  grid.FontRow(2).SetColor(clGreen);
  grid.FontCol(3).SetColor(clRed);
  EXPECT_EQ(grid.CellFont(3, 2).Color(), clRed);
  EXPECT_EQ(grid.CellFont(1, 2).Color(), clGreen);
  // Fixed cell (3,0) ignores the normal column font and shows the fixed font until a fixed-column
  // font is set.
  EXPECT_EQ(grid.CellFont(3, 0).Color(), grid.FixedFont().Color());
  grid.FontFixedCol(3).SetColor(clBlue);
  EXPECT_EQ(grid.CellFont(3, 0).Color(), clBlue);

  grid.SetColorRow(2, clYellow);
  // The cell colour at (1,2) beats the row colour, while (2,2) in the same row shows the row
  // colour.
  grid.SetColorCell(1, 2, clAqua);
  EXPECT_EQ(grid.CellBrush(1, 2).Color(), clAqua);
  EXPECT_EQ(grid.CellBrush(2, 2).Color(), clYellow);
  grid.SetColorFixedRow(0, clLime);
  EXPECT_EQ(grid.CellBrush(2, 0).Color(), clLime);

  grid.SetSelectedColorRow(2, clMaroon);
  grid.SetSelectedColorCol(4, clTeal);
  // Column 4's selected colour wins over row 2's at (4,2), and (1,2) gets the row value.
  EXPECT_EQ(grid.SelectedCellColorOf(4, 2), clTeal);
  EXPECT_EQ(grid.SelectedCellColorOf(1, 2), clMaroon);
  grid.SelectedFontCell(1, 2).SetColor(clFuchsia);
  EXPECT_EQ(grid.SelectedFontColorOf(1, 2), clFuchsia);
  // Only (1,2) was given a selected font, so (2,2) keeps the grid default clWhite.
  EXPECT_EQ(grid.SelectedFontColorOf(2, 2), clWhite);
}

TEST_F(AlignGrid, LevelObjectsAreCopiesOfTheGridsOwnUntilChanged) {
  grid.Font().SetName("Courier New");
  // The level font is created from the grid font and so carries "Courier New". It counts as
  // unmodified until one of its own properties changes.
  TMyFont& font = grid.FontCell(2, 2);
  EXPECT_EQ(font.Name(), "Courier New");
  EXPECT_FALSE(font.modified());
  font.SetHeight(-20);
  EXPECT_TRUE(font.modified());
  TMyFont copy;
  // Assign from another TMyFont carries the modified flag over along with the font values.
  copy.Assign(font);
  EXPECT_TRUE(copy.modified());
  TMyFont fresh;
  // Both fonts are cleared explicitly, so the result depends only on the Assign calls below.
  fresh.SetModified(false);
  TMyFont unmodified;
  unmodified.SetModified(false);
  fresh.Assign(unmodified);
  EXPECT_FALSE(fresh.modified());
  // The same object assigned through the base TFont reference marks the target modified, unlike
  // the TMyFont overload above.
  fresh.Assign(static_cast<const TFont&>(unmodified));
  EXPECT_TRUE(fresh.modified());
  // Merely fetching a control or brush level object leaves it unmodified.
  EXPECT_FALSE(grid.ControlCell(1, 1).modified());
  EXPECT_FALSE(grid.BrushCol(1).modified());
}

TEST(ControlInfo, ChangingTheKindClearsWhatTheNewKindDoesNotKeep) {
  TControlInfo control;
  int changes = 0;
  // Counts each OnChange notification. The final total of 8 is one per effective change below.
  control.OnChange = [&] { ++changes; };
  // At kind ckNone the value is dropped and no notification fires. That is why the eight changes
  // start with SetKind(ckCheckBox).
  control.SetCheckedValue("Y");  // kind 0 keeps no values
  EXPECT_EQ(control.checkedValue(), "");
  control.SetKind(ckCheckBox);
  control.SetCheckedValue("Y");
  control.SetUncheckedValue("N");
  EXPECT_EQ(control.checkedValue(), "Y");
  EXPECT_EQ(control.items(), nullptr);
  // Switching to a pick list creates an empty item list and clears the check-box values.
  control.SetKind(ckPickList);
  ASSERT_NE(control.items(), nullptr);
  EXPECT_EQ(control.items()->Count(), 0);
  EXPECT_EQ(control.checkedValue(), "");
  // Leaving the pick list frees its items again.
  control.SetKind(ckKindText);
  EXPECT_EQ(control.items(), nullptr);
  control.SetKindText("lookup");
  control.SetKind(ckEditButton);
  // The kind text survives the move from ckKindText to ckEditButton, but ckNone clears it.
  EXPECT_EQ(control.kindText(), "lookup");
  control.SetKind(ckNone);
  EXPECT_EQ(control.kindText(), "");
  EXPECT_TRUE(control.modified());
  // The tally is SetKind to check box, the two values, SetKind to pick list, SetKind to kind text,
  // SetKindText, SetKind to edit button and SetKind to none.
  EXPECT_EQ(changes, 8);
  control.SetKind(ckNone);
  EXPECT_EQ(changes, 8);  // no effective change
}

TEST(GridStrings, AssignFromAPlainListResetsTheFields) {
  TGridStrings items;
  items.listOnly = true;
  items.dropDownCount = 3;
  TGridStrings copy;
  // Assign from another TGridStrings copies listOnly and dropDownCount along with the items.
  copy.Assign(items);
  EXPECT_TRUE(copy.listOnly);
  EXPECT_EQ(copy.dropDownCount, 3);
  TStringList plain;
  plain.Add("a");
  // A plain TStringList has neither field, so Assign resets them to false and 8 and copies only
  // the strings.
  copy.Assign(plain);
  EXPECT_FALSE(copy.listOnly);
  EXPECT_EQ(copy.dropDownCount, 8);
  EXPECT_EQ(copy.Count(), 1);
}

TEST(CellProperties, IsDefaultOnlyWithNothingSetAndAssignNullResets) {
  TCellProperties record(nullptr);
  EXPECT_TRUE(record.IsDefault());
  record.editMask = "9";
  EXPECT_FALSE(record.IsDefault());
  record.control = std::make_unique<TControlInfo>();
  // Clone gives the copy its own control object, as the pointer comparison checks, not a shared
  // one.
  auto clone = record.Clone();
  EXPECT_EQ(clone->editMask, "9");
  ASSERT_NE(clone->control, nullptr);
  EXPECT_NE(clone->control.get(), record.control.get());
  // Assign(nullptr) returns the record to the state where IsDefault holds.
  clone->Assign(nullptr);
  EXPECT_TRUE(clone->IsDefault());
}

TEST_F(AlignGrid, CheckBoxCellsShowTheirCheckedOrUncheckedValue) {
  grid.ControlCol(2).SetKind(ckCheckBox);
  grid.ControlCol(2).SetCheckedValue("Y");
  grid.ControlCol(2).SetUncheckedValue("N");
  grid.SetCells(2, 1, "Y");
  // Any value other than the checked one, here "maybe", is shown as the unchecked value "N".
  grid.SetCells(2, 2, "maybe");
  grid.SetCells(2, 0, "Paid");
  EXPECT_EQ(grid.DisplayText(2, 1), "Y");
  EXPECT_EQ(grid.DisplayText(2, 2), "N");
  // The column-level check box does not reach fixed row 0.
  EXPECT_EQ(grid.DisplayText(2, 0), "Paid");  // fixed cells show what they hold
}

TEST_F(AlignGrid, HintsOfCellsFallBackToTheGridsHint) {
  grid.SetHint("grid");
  grid.SetHintCell(2, 3, "cell");
  EXPECT_EQ(grid.HintCell(2, 3), "cell");
  // A cell without its own hint falls back to the grid hint.
  EXPECT_EQ(grid.HintCell(1, 3), "grid");
  THintInfo info;
  TRect rect = grid.CellRect(2, 3);
  // A point 3 pixels inside the cell's rectangle is used so it hits cell (2,3) rather than a
  // border. The hint is placed at the cell's left edge.
  EXPECT_TRUE(grid.CellHintAt(rect.Left + 3, rect.Top + 3, info));
  EXPECT_EQ(info.HintStr, "cell");
  EXPECT_EQ(info.HintPos.X, rect.Left);
  // The handler may rewrite the hint and veto it. With canShow false, CellHintAt reports no hint.
  grid.OnShowHintCell = [](TObject*, int, int, std::string& hint, bool& canShow, THintInfo&) {
    hint = "changed";
    canShow = false;
  };
  EXPECT_FALSE(grid.CellHintAt(rect.Left + 3, rect.Top + 3, info));
}

// ---- pictures ----

class AlignGridPicture : public AlignGrid {
 protected:
  // Fixes the font, grid-line colour and selection drawing so that pixel counts are repeatable.
  void SetUp() override {
    grid.SetGridLineColor(clSilver);
    grid.Font().SetName("DejaVu Sans");
    grid.Font().SetHeight(-13);
    grid.Font().SetColor(clBlack);
    grid.SetDrawSelection(true);
    // The current cell moves to (4,5), the last cell, away from the cells the picture tests
    // inspect.
    grid.SetCol(4);
    grid.SetRow(5);
  }
  TRect Cell(int col, int row) { return grid.CellRect(col, row); }
};

TEST_F(AlignGridPicture, TextIsPlacedByTheCellsAlignment) {
  grid.SetCells(1, 1, "WW");
  grid.SetCells(2, 1, "WW");
  grid.SetCells(3, 1, "WW");
  grid.SetAlignCell(2, 1, alRight);
  grid.SetAlignCol(3, alCenter);
  auto shot = fixture.Picture();
  const TBitmap& picture = *shot;
  // ColorBox gives the bounding box of black pixels inside the cell; a box with Left > Right means
  // no ink was found.
  TRect left = ColorBox(picture, Cell(1, 1), clBlack);
  TRect right = ColorBox(picture, Cell(2, 1), clBlack);
  TRect center = ColorBox(picture, Cell(3, 1), clBlack);
  ASSERT_LE(left.Left, left.Right);
  // Left-aligned ink starts within 4 pixels of the cell's left edge. Right-aligned ink ends within
  // 5 of the right edge, and centered ink's midpoint is within 3 of the cell's midpoint.
  EXPECT_LE(left.Left - Cell(1, 1).Left, 4);
  EXPECT_GE(right.Right, Cell(2, 1).Right - 5);
  int middle = (Cell(3, 1).Left + Cell(3, 1).Right) / 2;
  EXPECT_NEAR((center.Left + center.Right) / 2, middle, 3);
}

TEST_F(AlignGridPicture, WrapBreaksLinesAndEllipsisKeepsOne) {
  const std::string text = "alpha beta gamma delta epsilon";
  for (int col = 1; col <= 3; ++col) grid.SetCells(col, 2, text);
  // The row is made 60 pixels high so that wrapped lines have room to be drawn.
  grid.SetRowHeights(2, 60);
  grid.SetWordwrapCell(2, 2, ww_wordwrap);
  grid.SetWordwrapCell(3, 2, ww_ellipsis);
  auto shot = fixture.Picture();
  const TBitmap& picture = *shot;
  TRect none = ColorBox(picture, Cell(1, 2), clBlack);
  TRect wrapped = ColorBox(picture, Cell(2, 2), clBlack);
  TRect ellipsis = ColorBox(picture, Cell(3, 2), clBlack);
  // The unwrapped cell shows one clipped line, so its ink height serves as one line height.
  int lineHeight = none.Bottom - none.Top;
  // Wrapping must add at least one more line, more than 8 pixels taller. The ellipsis cell must
  // stay about one line high.
  EXPECT_GT(wrapped.Bottom - wrapped.Top, lineHeight + 8);
  EXPECT_LE(ellipsis.Bottom - ellipsis.Top, lineHeight + 3);  // the dots may stand a little lower
  EXPECT_LT(ellipsis.Bottom - ellipsis.Top, wrapped.Bottom - wrapped.Top - 6);
  // Cut off at the edge versus ended with dots: the last columns of ink differ.
  TRect noneTail = Rect(Cell(1, 2).Right - 12, Cell(1, 2).Top, Cell(1, 2).Right, Cell(1, 2).Bottom);
  TRect dotsTail = Rect(Cell(3, 2).Right - 12, Cell(3, 2).Top, Cell(3, 2).Right, Cell(3, 2).Bottom);
  // Clipping and an ellipsis leave different amounts of ink in the last 12 pixels of the cell.
  EXPECT_NE(CountColor(picture, noneTail, clBlack), CountColor(picture, dotsTail, clBlack));
}

TEST_F(AlignGridPicture, LineBreaksWithoutWordWrapBreakTheLineAndShowNoGlyph) {
  grid.SetRowHeights(2, 60);
  // CRLF and a bare LF both break the line here, although no word wrap is set.
  grid.SetCells(1, 2, "WW\r\nWW\nWW");
  grid.SetCells(2, 2, "WW");
  grid.SetAlignCell(3, 2, alRight);
  grid.SetCells(3, 2, "W\r\nWWW");
  auto shot = fixture.Picture();
  const TBitmap& picture = *shot;
  TRect three = ColorBox(picture, Cell(1, 2), clBlack);
  TRect one = ColorBox(picture, Cell(2, 2), clBlack);
  ASSERT_LE(one.Left, one.Right);
  int lineHeight = one.Bottom - one.Top;
  // Three lines, each as wide as the single one: nothing stands for the breaks.
  EXPECT_GT(three.Bottom - three.Top, 2 * lineHeight + 4);
  // Each "WW" line has the same width as the single one, and the total ink is exactly three times
  // as much. So neither break kind draws a glyph.
  EXPECT_EQ(three.Right - three.Left, one.Right - one.Left);
  EXPECT_EQ(CountColor(picture, Cell(1, 2), clBlack), 3 * CountColor(picture, Cell(2, 2), clBlack));
  // Right alignment places each line on its own: both end at the right edge.
  TRect cell = Cell(3, 2);
  // The top band covers the first line and the bottom band starts below it, so each line's box is
  // measured alone.
  int firstLineTop = cell.Top + 2;
  TRect top = ColorBox(
      picture, Rect(cell.Left, firstLineTop, cell.Right, firstLineTop + lineHeight + 2), clBlack);
  // The "W" line is about two letter widths narrower than "WWW", so its left edge lies more than
  // 10 pixels further right while both share one right edge.
  TRect bottom = ColorBox(
      picture, Rect(cell.Left, firstLineTop + lineHeight + 3, cell.Right, cell.Bottom), clBlack);
  EXPECT_EQ(top.Right, bottom.Right);
  EXPECT_GT(top.Left, bottom.Left + 10);
}

// An ellipsis cell shows the first line of a text with line breaks, and an ellipsis
// after it when more lines follow; the breaks themselves draw nothing.
TEST_F(AlignGridPicture, EllipsisWithLineBreaksShowsTheFirstLineAndAnEllipsis) {
  struct TCase {
    int Col, Row;
    const char* Text;
  };
  // Each case is a plain line, a break followed by more text, a trailing break only, a lone CR,
  // and a doubled LF.
  const TCase cases[] = {{1, 2, "WW"},
                         {2, 2, "WW\r\nWW\nmore"},
                         {3, 2, "WW\r\n"},
                         {1, 3, "WW\rWW"},
                         {2, 3, "WW\n\nx"}};
  for (const TCase& c : cases) {
    grid.SetCells(c.Col, c.Row, c.Text);
    grid.SetWordwrapCell(c.Col, c.Row, ww_ellipsis);
  }
  grid.SetRowHeights(2, 40);
  grid.SetRowHeights(3, 40);
  // The current cell moves to (1,1), outside every case cell, so no case is drawn with a focus or
  // selection look.
  grid.SetCol(1);
  grid.SetRow(1);
  auto shot = fixture.Picture();
  const TBitmap& picture = *shot;
  const TRect home = Cell(1, 2);
  // The plain "WW" in (1,2) is the reference; its box is shifted by dx and dy into each other
  // cell.
  const TRect plain = ColorBox(picture, home, clBlack);
  ASSERT_LE(plain.Left, plain.Right);
  const int plainInk = CountColor(picture, home, clBlack);
  // Only a trailing break: the line alone, with nothing after it.
  EXPECT_EQ(CountColor(picture, Cell(3, 2), clBlack), plainInk);
  for (const TCase& c : {cases[1], cases[3], cases[4]}) {
    TRect cell = Cell(c.Col, c.Row);
    int dx = cell.Left - home.Left;
    int dy = cell.Top - home.Top;
    TRect ink = ColorBox(picture, cell, clBlack);
    // One line, where the first line stands, the same "WW" as the plain cell...
    EXPECT_EQ(ink.Top, plain.Top + dy) << c.Text;
    EXPECT_EQ(ink.Bottom, plain.Bottom + dy) << c.Text;
    // The band spans the plain line's horizontal extent shifted into this cell, so its ink must
    // match the plain "WW" exactly.
    TRect first = Rect(plain.Left + dx, cell.Top, plain.Right + dx + 1, cell.Bottom);
    EXPECT_EQ(CountColor(picture, first, clBlack), plainInk) << c.Text;
    // ...then the ellipsis: low dots in a row, no taller glyph.
    TRect dots = DarkBox(picture, Rect(plain.Right + dx + 2, cell.Top, cell.Right, cell.Bottom));
    ASSERT_LE(dots.Left, dots.Right) << c.Text << ": no ellipsis";
    EXPECT_LE(dots.Bottom - dots.Top, 3) << c.Text;
    EXPECT_GE(dots.Right - dots.Left, 6) << c.Text;
    EXPECT_GE(dots.Top, plain.Bottom + dy - 4) << c.Text;
  }
}

TEST_F(AlignGridPicture, ABackgroundBitmapIsTiledAndInvertedInSelectedCells) {
  TBitmap& tile = grid.BackgroundBitmap();
  // A 7 by 5 tile of two colours in diagonal stripes, chosen by (x + y) % 3, so any misplaced
  // tiling shows as mismatches.
  tile.SetSize(7, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x)
      tile.SetPixel(x, y, (x + y) % 3 == 0 ? RGB(0x20, 0x60, 0xA0) : RGB(0xF0, 0xE0, 0x10));
  }
  grid.SetSelection(TGridRect{2, 2, 2, 2});
  auto shot = fixture.Picture();
  const TBitmap& picture = *shot;
  // The tiles are anchored at the grid's top-left corner (the form's too, here).
  auto tiled = [&](int x, int y) { return tile.Pixel(x % 7, y % 5); };
  auto inverse = [](TColor rgb) {
    // Flips each of the 24 colour bits and drops the top byte.
    return static_cast<TColor>(~static_cast<uint32_t>(rgb) & 0xFFFFFF);
  };
  TRect plain = Cell(3, 2);
  TRect selected = Cell(2, 2);
  int plainHits = 0;
  int selectedHits = 0;
  int samples = 0;
  // Samples every third row and fifth column, keeping 2 pixels clear of the cell borders. Every
  // sample must match exactly.
  for (int y = 2; y < plain.Height() - 2; y += 3) {
    for (int x = 2; x < plain.Width() - 2; x += 5) {
      ++samples;
      plainHits +=
          picture.Pixel(plain.Left + x, plain.Top + y) == tiled(plain.Left + x, plain.Top + y) ? 1
                                                                                               : 0;
      selectedHits += picture.Pixel(selected.Left + x, selected.Top + y) ==
                              inverse(tiled(selected.Left + x, selected.Top + y))
                          ? 1
                          : 0;
    }
  }
  EXPECT_EQ(plainHits, samples);
  EXPECT_EQ(selectedHits, samples);
  // Fixed cells keep their own brush.
  EXPECT_EQ(picture.Pixel(Cell(0, 2).Left + 3, Cell(0, 2).Top + 3), ColorToRGB(clBtnFace));
}

TEST_F(AlignGridPicture, SelectedCellsTakeTheSelectedColours) {
  // The grid-wide selected colour covers the selection, but cell (3,3) has its own selected
  // colour, which must win.
  grid.SetSelectedCellColor(clNavy);
  grid.SetSelectedColorCell(3, 3, clMaroon);
  grid.SetSelection(TGridRect{2, 2, 3, 3});
  grid.SetCells(2, 2, "WW");
  auto shot = fixture.Picture();
  const TBitmap& picture = *shot;
  // The pixel is taken just inside the bottom-left corner, clear of any text.
  EXPECT_EQ(picture.Pixel(Cell(2, 3).Left + 1, Cell(2, 3).Bottom - 2), ColorToRGB(clNavy));
  EXPECT_EQ(picture.Pixel(Cell(3, 3).Left + 1, Cell(3, 3).Bottom - 2), ColorToRGB(clMaroon));
  // The text in (2,2) is drawn in the default selected font colour clWhite.
  EXPECT_GT(CountColor(picture, Cell(2, 2), clWhite), 5);  // the selected font colour
  EXPECT_EQ(picture.Pixel(Cell(1, 1).Left + 1, Cell(1, 1).Top + 1), ColorToRGB(clWindow));
  // With selection drawing off, the same selected cell shows the normal window colour.
  grid.SetDrawSelection(false);
  auto plainShot = fixture.Picture();
  const TBitmap& plain = *plainShot;
  EXPECT_EQ(plain.Pixel(Cell(2, 3).Left + 1, Cell(2, 3).Bottom - 2), ColorToRGB(clWindow));
}

TEST_F(AlignGridPicture, CheckBoxCellsShowTheCheckImages) {
  grid.ControlCol(2).SetKind(ckCheckBox);
  grid.ControlCol(2).SetCheckedValue("Y");
  grid.ControlCol(2).SetUncheckedValue("N");
  grid.SetCells(2, 1, "Y");
  grid.SetCells(2, 2, "N");
  auto shot = fixture.Picture();
  const TBitmap& picture = *shot;
  TRect checked = Cell(2, 1);
  TRect unchecked = Cell(2, 2);
  const TBitmap& image = grid.CheckImage();
  // The check image is centered in the cell with a further offset of 2 pixels right and 1 down.
  // The box is the image inset 3 pixels on each side, given in cell coordinates.
  int x = (checked.Width() - image.Width()) / 2 + 2;
  int y = (checked.Height() - image.Height()) / 2 + 1;
  TRect box = Bounds(x + 3, y + 3, image.Width() - 6, image.Height() - 6);
  // Shifts a rectangle given relative to a cell into picture coordinates.
  auto inCell = [](const TRect& cell, const TRect& r) {
    return Rect(cell.Left + r.Left, cell.Top + r.Top, cell.Left + r.Right, cell.Top + r.Bottom);
  };
  EXPECT_GT(CountColor(picture, inCell(checked, box), clWindowText), 10);
  // A checked box has mark ink inside; an unchecked one has none and is mostly window-coloured.
  EXPECT_EQ(CountColor(picture, inCell(unchecked, box), clWindowText), 0);
  EXPECT_GT(CountColor(picture, inCell(unchecked, box), clWindow), 40);
  // No text is drawn in a check-box cell: the value "Y" does not appear beside the box.
  EXPECT_EQ(
      CountColor(picture, Rect(checked.Left, checked.Top, checked.Left + x - 1, checked.Bottom),
                 clBlack),
      0);
}

TEST_F(AlignGridPicture, SelectedButtonCellsGetTheirButton) {
  // Editing is switched on for the buttons to be drawn. The selection covers only (2,2) and (3,2),
  // leaving (1,2) unselected.
  grid.SetOptions(grid.Options() | goEditing);
  grid.ControlCell(2, 2).SetKind(ckEditButton);
  grid.ControlCell(3, 2).SetKind(ckPickList);
  grid.ControlCell(1, 2).SetKind(ckEditButton);
  grid.SetSelection(TGridRect{2, 2, 3, 2});
  auto shot = fixture.Picture();
  const TBitmap& picture = *shot;
  TRect dots = Cell(2, 2);
  TRect arrow = Cell(3, 2);
  int cy = (dots.Top + dots.Bottom) / 2;
  EXPECT_EQ(picture.Pixel(dots.Right - 8, dots.Top + 4), ColorToRGB(clBtnFace));
  // A 16 by 2 strip just above the vertical centre must hold exactly 12 black pixels.
  EXPECT_EQ(CountColor(picture, Rect(dots.Right - 16, cy - 2, dots.Right, cy), clBlack),
            12);  // three 2 x 2 squares
  EXPECT_GT(CountColor(picture, Rect(arrow.Right - 14, cy - 3, arrow.Right - 4, cy + 3), clBtnText),
            5);
  // An unselected button cell has no button.
  EXPECT_NE(picture.Pixel(Cell(1, 2).Right - 8, Cell(1, 2).Top + 4), ColorToRGB(clBtnFace));
}

TEST_F(AlignGridPicture, CalcCellColorsMayChangeTheBrush) {
  grid.OnCalcCellColors = [](TObject*, int col, int row, const TRect&, TGridDrawState, TFont&,
                             TBrush& brush) {
    // The handler changes the brush only for (1,1), so (2,1) keeps clWindow.
    if (col == 1 && row == 1) brush.SetColor(clLime);
  };
  auto shot = fixture.Picture();
  const TBitmap& picture = *shot;
  EXPECT_EQ(picture.Pixel(Cell(1, 1).Left + 2, Cell(1, 1).Top + 2), ColorToRGB(clLime));
  EXPECT_EQ(picture.Pixel(Cell(2, 1).Left + 2, Cell(2, 1).Top + 2), ColorToRGB(clWindow));
}

}  // namespace
