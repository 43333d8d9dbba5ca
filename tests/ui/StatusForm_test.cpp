/*
 * Checks TfrmStatus, the progress window: its layout as created, the captions chosen by the kind
 * letter, the code-page conversion decided by the TClientProfile alive during the test, gauge
 * stepping and ownership, and the lines a plain presenter writes. Form tests call ShowProgress
 * first and StepProgress after, because ShowProgress sets the captions, the gauge range and the
 * conversion. The StatusPicture fixture saves the form to a PNG and checks single pixels at design
 * coordinates.
 */
#include "ui/StatusForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lang/ClientProfile.h"
#include "platform/CodePage.h"
#include "vcl/Presenter.h"
#include "vcl/Snapshot.h"

namespace {

// Reinterprets UTF-8 literals as char text without converting them.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
// Converts from code page 65001 (UTF-8) to 950 (Big5), the encoding the form produces for a Big5
// interface.
std::string Big5(const char8_t* utf8) { return ConvertCodePage(U8(utf8), 65001, 950); }

TEST(StatusForm, CreatedHiddenWithTheDesignedLayout) {
  // The profile is made before the form and lives until the test ends. With GB for both interface
  // and system, nothing needs converting.
  TClientProfile profile("936", "936");
  TfrmStatus form(nullptr);
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.Name(), "frmStatus");
  EXPECT_EQ(form.Caption(), GB(u8"批处理进度显示"));
  EXPECT_EQ(form.ClientWidth(), 424);
  EXPECT_EQ(form.ClientHeight(), 55);
  EXPECT_EQ(form.BorderStyle(), TFormBorderStyle::bsSingle);
  EXPECT_EQ(form.BorderIcons(), biSystemMenu);
  EXPECT_EQ(form.Font().Height(), -11);
  // Matches the font height of -11, whose minus sign means the size excludes internal leading.
  EXPECT_EQ(form.TextHeight(), 11);
  EXPECT_TRUE(form.KeyPreview());  // from the base form
  // False until the first ShowProgress, which converts the form and sets this flag.
  EXPECT_FALSE(form.Converted());
  EXPECT_EQ(form.Label1->Caption(), GB(u8"批处理处理进度"));
  EXPECT_EQ(form.Label1->Left(), 17);
  EXPECT_EQ(form.Label1->Width(), 91);  // the caption's width in the 13-pixel Song face
  EXPECT_FALSE(form.Label1->ParentFont());
  // The gauge's right edge is its left of 17 plus its width of 389.
  EXPECT_EQ(form.StatusBar->BoundsRect().Right, 17 + 389);
  EXPECT_EQ(form.StatusBar->Progress(), 0);
  EXPECT_EQ(form.StatusBar->ForeColor(), clBlue);
  EXPECT_EQ(form.StatusBar->BackColor(), clWindow);
  EXPECT_EQ(form.StatusBar->Font().Color(), clBlue);
  EXPECT_EQ(form.Bevel1->Width(), 405);
  // Creation order: the converter of the base form, then bevel, gauge and label.
  ASSERT_EQ(form.ComponentCount(), 4);
  // Index 0, the base form's converter, is counted but not compared here.
  EXPECT_EQ(form.Components(1), form.Bevel1);
  EXPECT_EQ(form.Components(2), form.StatusBar);
  EXPECT_EQ(form.Components(3), form.Label1);
}

struct TKindCase {
  const char* Kind;
  const char8_t* Caption;
  const char8_t* Label;
};

TEST(StatusForm, CaptionsFollowTheKind) {
  TClientProfile profile("936", "936");
  // B and b give the batch texts, r the report texts and T the audit texts. Any other kind letter
  // is put unchanged, in its own case, before the generic job texts.
  for (const TKindCase& c : {TKindCase{"B", u8"批处理进度显示", u8"批处理处理进度-[Q1]"},
                             TKindCase{"b", u8"批处理进度显示", u8"批处理处理进度-[Q1]"},
                             TKindCase{"r", u8"报表作业进度显示", u8"报表作业处理进度-[Q1]"},
                             TKindCase{"T", u8"审核作业进度显示", u8"审核作业处理进度-[Q1]"},
                             TKindCase{"X", u8"X作业进度显示", u8"X作业处理进度-[Q1]"},
                             TKindCase{"x", u8"x作业进度显示", u8"x作业处理进度-[Q1]"}}) {
    TfrmStatus form(nullptr);
    // The queue name becomes part of the label as -[Q1].
    form.ShowProgress(c.Kind, "Q1", 5, 0);
    EXPECT_EQ(form.Caption(), GB(c.Caption)) << c.Kind;
    EXPECT_EQ(form.Label1->Caption(), GB(c.Label)) << c.Kind;
  }
}

TEST(StatusForm, ShowProgressOnAGbSystemConvertsNothing) {
  TClientProfile profile("936", "936");
  TfrmStatus form(nullptr);
  form.ShowProgress("B", "Q1", 0, 0);
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(form.Converted());
  // Under a GB profile the converter gets no translator, because the texts are already GB.
  EXPECT_EQ(form.ZvConverter()->Translator(), nullptr);
  EXPECT_EQ(form.Caption(), GB(u8"批处理进度显示"));
  EXPECT_EQ(form.Label1->Caption(), GB(u8"批处理处理进度-[Q1]"));
  EXPECT_EQ(form.StatusBar->MinValue(), 0);
  // A range of 0 to 0 still reads as 0 percent done.
  EXPECT_EQ(form.StatusBar->MaxValue(), 0);
  EXPECT_EQ(form.StatusBar->PercentDone(), 0);
}

TEST(StatusForm, ShowProgressWithABig5InterfaceShowsBig5Texts) {
  TClientProfile profile("950", "950");
  TfrmStatus form(nullptr);
  form.ShowProgress("B", "Q1", 10, 0);
  EXPECT_EQ(form.Caption(), Big5(u8"批處理進度顯示"));
  EXPECT_EQ(form.Label1->Caption(), Big5(u8"批處理處理進度-[Q1]"));
  // A Big5 label is drawn with SimSun and the Big5 charset, so its bytes are read as Big5.
  EXPECT_EQ(form.Label1->Font().Name(), "SimSun");
  EXPECT_EQ(form.Label1->Font().Charset(), CHINESEBIG5_CHARSET);
  EXPECT_EQ(form.StatusBar->Font().Charset(), CHINESEBIG5_CHARSET);
}

TEST(StatusForm, Big5InterfaceOnAGbSystemKeepsTheTitleBarInGb) {
  // The title bar is drawn in the system code page: on a GB system it stays GB.
  TClientProfile profile("950", "936");
  TfrmStatus form(nullptr);
  form.ShowProgress("B", "Q1", 10, 0);
  // Under a Big5 interface on a GB system, the title stays GB while the label turns Big5.
  EXPECT_EQ(form.Caption(), GB(u8"批处理进度显示"));
  EXPECT_EQ(form.Label1->Caption(), Big5(u8"批處理處理進度-[Q1]"));
}

TEST(StatusForm, SecondShowProgressConvertsOnlyTheNewCaptions) {
  TClientProfile profile("950", "950");
  TfrmStatus form(nullptr);
  form.ShowProgress("B", "Q1", 10, 0);
  // This hint is set after the first conversion. It stays GB below, which shows that the second
  // ShowProgress converts only the captions it sets.
  form.StatusBar->SetHint(GB(u8"进度"));  // set after the form was converted
  form.ShowProgress("R", "Q2", 20, 0);
  EXPECT_EQ(form.Caption(), Big5(u8"報表作業進度顯示"));
  EXPECT_EQ(form.Label1->Caption(), Big5(u8"報表作業處理進度-[Q2]"));
  EXPECT_EQ(form.StatusBar->Hint(), GB(u8"进度"));
  EXPECT_EQ(form.StatusBar->MaxValue(), 20);
  // Showing again restarts the progress at the lower bound of 0.
  EXPECT_EQ(form.StatusBar->Progress(), 0);
}

TEST(StatusForm, StepsStopAtTheUpperBound) {
  TClientProfile profile("936", "936");
  TfrmStatus form(nullptr);
  form.ShowProgress("B", "Q1", 10, 0);
  for (int i = 0; i < 10; ++i) form.StepProgress();
  EXPECT_EQ(form.StatusBar->PercentDone(), 100);
  // The eleventh step goes past the upper bound of 10; the gauge keeps progress at 10 and 100
  // percent.
  form.StepProgress();
  EXPECT_EQ(form.StatusBar->Progress(), 10);
  EXPECT_EQ(form.StatusBar->PercentDone(), 100);
}

TEST(StatusForm, ShowingAgainRestartsTheRange) {
  TClientProfile profile("936", "936");
  TfrmStatus form(nullptr);
  form.ShowProgress("B", "Q1", 10, 0);
  for (int i = 0; i < 5; ++i) form.StepProgress();
  // A lower bound above the old upper bound is taken, not refused.
  form.ShowProgress("B", "Q1", 500, 200);
  EXPECT_EQ(form.StatusBar->MinValue(), 200);
  EXPECT_EQ(form.StatusBar->MaxValue(), 500);
  // Progress starts at the new lower bound of 200, even though the old upper bound was 10.
  EXPECT_EQ(form.StatusBar->Progress(), 200);
}

TEST(StatusForm, FreedWithItsOwner) {
  TClientProfile profile("936", "936");
  auto owner = std::make_unique<TComponent>(nullptr);
  // A raw new with no delete: resetting the owner frees the form. FormCount 0 then shows the freed
  // form has also left Screen's list.
  auto* form = new TfrmStatus(owner.get());  // the owner frees it
  form->ShowProgress("B", "Q1", 3, 0);
  EXPECT_EQ(owner->ComponentCount(), 1);
  owner.reset();
  EXPECT_EQ(Screen->FormCount(), 0);
}

TEST(StatusForm, PlainPresenterShowsConvertedTextsInTheTerminalEncoding) {
  TClientProfile profile("950", "950");
  std::vector<std::string> lines;
  {
    TfrmStatus form(nullptr);
    // The presenter re-encodes the converted Big5 texts into code page 65001, UTF-8, and writes
    // one line per call.
    form.SetPresenter(
        MakePlainPresenter([&](std::string_view text) { lines.emplace_back(text); }, 65001));
    form.ShowProgress("B", "Q1", 10, 0);
    for (int i = 0; i < 10; ++i) form.StepProgress();
  }
  // One line for ShowProgress and one for each of the ten steps makes 11.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines.front(), U8(u8"批處理進度顯示 | 批處理處理進度-[Q1] | 0/10\n"));
  EXPECT_EQ(lines.back(), U8(u8"批處理進度顯示 | 批處理處理進度-[Q1] | 10/10\n"));
}

// ---- the picture ----

class StatusPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Four of ten steps set the gauge to 40 percent, which the pixel tests rely on.
    form_.ShowProgress("B", "Q1", 10, 0);
    for (int i = 0; i < 4; ++i) form_.StepProgress();
    // The process id in the file name keeps test programs running in parallel from overwriting
    // each other's picture; the file is removed once loaded.
    file_ = (std::filesystem::temp_directory_path() /
             ("baltrove-status-" + std::to_string(getpid()) + ".png"))
                .string();
    SaveFormToPng(form_, file_);
    picture_.LoadFromPngFile(file_);
    std::filesystem::remove(file_);
  }
  // A pixel of the client area (form coordinates of the design).
  TColor Client(int x, int y) const {
    // The picture includes the window frame, so design coordinates are shifted by the frame width
    // horizontally and by FrameTop vertically.
    return picture_.Pixel(form_.FrameWidth() + x, form_.FrameTop() + y);
  }
  int CountClient(const TRect& rect, bool (*test)(TColor)) const {
    int count = 0;
    for (int y = rect.Top; y < rect.Bottom; ++y) {
      for (int x = rect.Left; x < rect.Right; ++x) count += test(Client(x, y)) ? 1 : 0;
    }
    return count;
  }

  TClientProfile profile_{"936", "936"};
  TfrmStatus form_{nullptr};
  std::string file_;
  TBitmap picture_;
};

TEST_F(StatusPicture, HasTheWindowsSize) {
  // The client size of 424 by 55 plus the frame on both sides, and the frame top above with the
  // frame width below.
  EXPECT_EQ(picture_.Width(), 424 + 2 * form_.FrameWidth());
  EXPECT_EQ(picture_.Height(), 55 + form_.FrameTop() + form_.FrameWidth());
}

TEST_F(StatusPicture, TitleBarCarriesTheCaption) {
  // The first pixel inside the frame at the top lies in the title bar.
  TColor barLeft = picture_.Pixel(form_.FrameWidth() + 1, form_.FrameWidth() + 1);
  EXPECT_EQ(barLeft, ColorToRGB(clActiveCaption));
  // White caption text in the left part of the bar.
  int white = 0;
  for (int y = form_.FrameWidth(); y < form_.FrameWidth() + TCustomForm::CaptionHeight; ++y) {
    // These coordinates are absolute, not client coordinates, and cover the left part of the bar
    // where the caption starts.
    for (int x = 6; x < 120; ++x) white += picture_.Pixel(x, y) == clWhite ? 1 : 0;
  }
  EXPECT_GT(white, 40);
}

TEST_F(StatusPicture, GaugeIsBlueForFortyPercent) {
  // Gauge at 17, 22, 389 x 18 with a black border: 387 inner pixels, 154 of them filled.
  EXPECT_EQ(Client(17, 30), clBlack);
  // The border column is x 17, so the fill starts at x 18. Of the 387 inner pixels, 40 percent is
  // 154.8, so 154 are blue (x 18 to 171), and x 172 is the first white one.
  EXPECT_EQ(Client(18, 30), clBlue);
  EXPECT_EQ(Client(18 + 153, 30), clBlue);
  EXPECT_EQ(Client(18 + 154, 24), clWhite);
  EXPECT_EQ(Client(400, 30), clWhite);
}

TEST_F(StatusPicture, PercentageIsWrittenInBlueInTheMiddle) {
  // Forty pixels around the gauge's centre, 17 + 194 = 211, across the inner rows 23 to 38.
  TRect middle = Rect(17 + 389 / 2 - 20, 23, 17 + 389 / 2 + 20, 39);
  int blue = CountClient(middle, [](TColor c) { return c == clBlue; });
  EXPECT_GT(blue, 15);
  // Nothing of the text lies outside the middle part of the empty side.
  EXPECT_EQ(CountClient(Rect(360, 23, 405, 39), [](TColor c) { return c != clWhite; }), 0);
}

TEST_F(StatusPicture, BevelFramesTheGauge) {
  // The bevel is sunken: its left and top edges use the shadow colour, its right and bottom edges
  // the highlight. Outside it, at 5, 5, is the plain face colour.
  EXPECT_EQ(Client(10, 30), ColorToRGB(clBtnShadow));      // left edge, sunken
  EXPECT_EQ(Client(414, 30), ColorToRGB(clBtnHighlight));  // right edge
  EXPECT_EQ(Client(200, 46), ColorToRGB(clBtnHighlight));  // bottom edge
  EXPECT_EQ(Client(200, 10), ColorToRGB(clBtnShadow));     // top edge, beside the label
  EXPECT_EQ(Client(5, 5), ColorToRGB(clBtnFace));
}

TEST_F(StatusPicture, LabelIsWrittenInBlackOverTheBevel) {
  int width = form_.Label1->Width();
  // Wider than the designed 91 pixels, because ShowProgress appended -[Q1] to the caption.
  EXPECT_GT(width, 91);  // the queue entry made it longer
  int black = CountClient(Rect(17, 3, 17 + width, 3 + form_.Label1->Height()),
                          [](TColor c) { return c == clBlack; });
  EXPECT_GT(black, 60);
  // The label's background covers the bevel's top edge behind it.
  EXPECT_NE(Client(18, 10), ColorToRGB(clBtnShadow));
}

}  // namespace
