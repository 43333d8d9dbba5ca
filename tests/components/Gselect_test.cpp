/*
 * Tests the glyph selector form: its layout, the catalogue text for each number, how grid cells
 * map to numbers, and which button sets which result. They also check how the grid paints pictures
 * and a vertical scroll bar. A cell's number is row * 8 + column over the 8-column grid, and the
 * row count follows from the library's highest number. The scroll bar tests set a
 * TFakeGlyphLibrary with a chosen Max to vary the rows; the other tests use the built-in library,
 * whose highest number is 101.
 */
#include "ui/Gselect.h"

#include <gtest/gtest.h>

#include "ComponentFixtures.h"

namespace {

TEST(GlyphSelector, HasTheLayoutOfItsForm) {
  TfrmGlyphSelector form(nullptr);
  EXPECT_EQ(form.Name(), "frmGlyphSelector");
  EXPECT_EQ(form.Caption(), GB(u8"图标选定工具"));
  EXPECT_EQ(form.Width(), 436);
  EXPECT_EQ(form.Height(), 379);
  // The outer size minus the client size gives the frame: 436 - 428 = 8 across and 379 - 352 = 27
  // down.
  EXPECT_EQ(form.ClientWidth(), 428);
  EXPECT_EQ(form.ClientHeight(), 352);
  EXPECT_EQ(form.Font().Height(), -12);
  EXPECT_EQ(form.Font().Charset(), GB2312_CHARSET);
  EXPECT_EQ(form.pnIntro->Height(), 24);
  EXPECT_EQ(form.pnIntro->Font().Color(), clBlue);
  EXPECT_EQ(form.pnIntro->Font().Height(), -16);
  EXPECT_EQ(form.Panel1->Height(), 38);
  // The grid fills what the two panels leave: 428 x 290.
  EXPECT_EQ(form.DrawGrid->Width(), 428);
  // 352 high minus the 24-high pnIntro and the 38-high Panel1 leaves 290.
  EXPECT_EQ(form.DrawGrid->Height(), 290);
  EXPECT_EQ(form.DrawGrid->ColCount(), 8);
  EXPECT_EQ(form.DrawGrid->DefaultColWidth(), 50);
  EXPECT_EQ(form.DrawGrid->DefaultRowHeight(), 50);
  const std::pair<TBitBtn*, int> buttons[] = {
      {form.BitBtn3, 170}, {form.BitBtn1, 261}, {form.BitBtn2, 351}};
  for (const auto& [button, left] : buttons) {
    EXPECT_EQ(button->Left(), left);
    EXPECT_EQ(button->Top(), 7);
    EXPECT_EQ(button->Width(), 71);
    EXPECT_EQ(button->Height(), 28);
  }
  EXPECT_TRUE(form.BitBtn3->Cancel());
  EXPECT_EQ(form.BitBtn3->NumGlyphs(), 2);
  EXPECT_EQ(form.BitBtn1->Kind(), TBitBtnKind::bkOK);
  EXPECT_EQ(form.BitBtn2->Kind(), TBitBtnKind::bkCancel);
  EXPECT_FALSE(form.mmoBmpIntro->Visible());
}

TEST(GlyphSelector, TheCatalogueNamesEveryNumber) {
  TfrmGlyphSelector form(nullptr);
  // One line for each number from 0 to 101, each written as the number, "=" and its text.
  EXPECT_EQ(form.mmoBmpIntro->Lines().Count(), 102);
  EXPECT_EQ(form.mmoBmpIntro->Lines()[8], "8=" + GB(u8"数据域位辅助窗口(一般三点开窗)"));
  EXPECT_EQ(GlyphCatalogueText(4), GB(u8"删除"));
  EXPECT_EQ(GlyphCatalogueText(47), GB(u8"作废"));
  EXPECT_EQ(GlyphCatalogueText(0), GB(u8"不知用于何处"));
  EXPECT_EQ(GlyphCatalogueText(101), GB(u8"大幅向下"));
  // 40 has no text; 102 and -1 lie outside the catalogue, and all three give an empty text.
  EXPECT_EQ(GlyphCatalogueText(40), "");
  EXPECT_EQ(GlyphCatalogueText(102), "");
  EXPECT_EQ(GlyphCatalogueText(-1), "");
}

TEST(GlyphSelector, SelectingACellShowsItsText) {
  TfrmGlyphSelector form(nullptr);
  // Room for glyph 101: row 12 of 8 cells.
  EXPECT_EQ(form.DrawGrid->RowCount(), 13);
  form.DrawGrid->SetRow(5);
  form.DrawGrid->SetCol(7);  // 5 * 8 + 7 = 47
  EXPECT_EQ(form.SelectedIndex(), 47);
  EXPECT_EQ(form.pnIntro->Caption(), "47 " + GB(u8"作废"));
}

TEST(GlyphSelector, TheButtonsDecideTheNumber) {
  TfrmGlyphSelector ok(nullptr);
  // Number 8 selects row 1, column 0; moving to column 4 on that row gives 1 * 8 + 4 = 12.
  ok.SetGlyphIndex(8);
  EXPECT_EQ(ok.SelectedIndex(), 8);
  ok.DrawGrid->SetCol(4);  // 12
  ok.BitBtn1->Click();
  EXPECT_EQ(ok.ModalResult(), mrOk);
  EXPECT_EQ(ok.GlyphIndex(), 12);

  TfrmGlyphSelector none(nullptr);
  none.SetGlyphIndex(8);
  // BitBtn3 ends with mrOk but number 0; BitBtn2 below ends with mrCancel and keeps the 8 given,
  // whatever cell was chosen.
  none.BitBtn3->Click();
  EXPECT_EQ(none.ModalResult(), mrOk);
  EXPECT_EQ(none.GlyphIndex(), 0);

  TfrmGlyphSelector cancel(nullptr);
  cancel.SetGlyphIndex(8);
  cancel.DrawGrid->SetCol(2);
  cancel.BitBtn2->Click();
  EXPECT_EQ(cancel.ModalResult(), mrCancel);
  EXPECT_EQ(cancel.GlyphIndex(), 8);
}

TEST(GlyphSelector, ADoubleClickTakesTheCell) {
  TfrmGlyphSelector form(nullptr);
  form.DrawGrid->SetRow(12);
  form.DrawGrid->SetCol(5);
  // The mouse position lies off the grid, yet the double click takes the selected cell, 12 * 8 + 5
  // = 101.
  form.DrawGrid->Perform(WM_LBUTTONDBLCLK, 0, MakeMousePos(-1, -1));
  EXPECT_EQ(form.ModalResult(), mrOk);
  EXPECT_EQ(form.GlyphIndex(), 101);
}

TEST(GlyphSelector, TheGridShowsThePictures) {
  TfrmGlyphSelector form(nullptr);
  form.SetVisible(true);
  TBitmap picture;
  PaintForm(form, picture);
  // Cell 8 (row 1, column 0): the three dots, twice their size, in black.
  TPoint grid = form.DrawGrid->ClientOrigin();
  int black = 0;
  for (int y = 50; y < 100; ++y)
    for (int x = 0; x < 50; ++x)
      black += picture.Pixel(form.FrameWidth() + grid.X + x, form.FrameTop() + grid.Y + y) ==
                       RGB(0, 0, 0)
                   ? 1
                   : 0;
  EXPECT_GE(black, 4 * 12);  // three dots of 2 x 2, drawn 4 x 4, and the number
}

struct TScrollCase {
  const char* Name;
  int Max;       // the library's highest number
  bool Scrolls;  // whether the rows reach past the grid
};

class GlyphSelectorScrollBar : public ::testing::TestWithParam<TScrollCase> {};

// Rows past the visible ones bring a vertical scroll bar at the grid's right edge: two
// arrow buttons with the dithered track between them.
TEST_P(GlyphSelectorScrollBar, ShowsOnlyWhenTheRowsReachPastTheGrid) {
  TFakeGlyphLibrary library;
  // Rows are Max / 8 + 1: 101 gives 13, 20 gives 3, 41 gives 6, 39 gives 5. The 290-high grid
  // shows 5 rows of 50 (250), while 6 need 300, so only more than 5 rows scroll.
  library.Max = GetParam().Max;
  TGlyphLibraryScope scope(library);
  TfrmGlyphSelector form(nullptr);
  form.SetVisible(true);
  EXPECT_EQ(form.DrawGrid->VerticalScrollBarShown(), GetParam().Scrolls);
  EXPECT_FALSE(form.DrawGrid->HorizontalScrollBarShown());
  // A shown scroll bar takes 16 pixels of the 428 client width.
  EXPECT_EQ(form.DrawGrid->ClientWidth(), GetParam().Scrolls ? 428 - 16 : 428);
  TBitmap picture;
  PaintForm(form, picture);
  TPoint grid = form.DrawGrid->ClientOrigin();
  // The strip checked is the grid's rightmost 16 pixels over its full 290 height.
  int left = form.FrameWidth() + grid.X + 428 - 16;
  int top = form.FrameTop() + grid.Y;
  int light = 0;
  int arrow = 0;
  for (int y = 0; y < 290; ++y) {
    for (int x = 0; x < 16; ++x) {
      TColor pixel = picture.Pixel(left + x, top + y);
      light += pixel == ColorToRGB(clBtnHighlight) ? 1 : 0;
      // Black in the top 16 rows between columns 3 and 12 is counted as the upper arrow.
      if (y < 16 && x > 2 && x < 13) arrow += pixel == RGB(0, 0, 0) ? 1 : 0;
    }
  }
  if (GetParam().Scrolls) {
    EXPECT_GT(light, 16 * (290 - 32) / 3);  // the track's dither, and the buttons' light edges
    EXPECT_GE(arrow, 6);
  } else {
    EXPECT_EQ(light, 0);
    EXPECT_EQ(arrow, 0);
  }
}

// Each case takes its Name as the test's name.
INSTANTIATE_TEST_SUITE_P(Libraries, GlyphSelectorScrollBar,
                         ::testing::Values(TScrollCase{"ThirteenRows", 101, true},
                                           TScrollCase{"ThreeRows", 20, false},
                                           TScrollCase{"SixRowsJustPast", 41, true},
                                           TScrollCase{"FiveRowsFit", 39, false}),
                         [](const ::testing::TestParamInfo<TScrollCase>& paramInfo) {
                           return paramInfo.param.Name;
                         });

TEST(GlyphSelector, AGlyphLibraryThatFailsLeavesCellsEmpty) {
  TFakeGlyphLibrary library;
  library.Max = 20;
  library.Raise = true;
  TGlyphLibraryScope scope(library);
  TfrmGlyphSelector form(nullptr);
  // Max 20 gives 3 rows; painting still finishes while every load throws, and the library was
  // asked.
  EXPECT_EQ(form.DrawGrid->RowCount(), 3);
  TBitmap picture;
  PaintForm(form, picture);
  EXPECT_FALSE(library.Loaded.empty());
}

}  // namespace
