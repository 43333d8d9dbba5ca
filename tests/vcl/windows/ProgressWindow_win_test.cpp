// The progress window as a real window, under Wine with a desktop (desktop-wine.sh): the
// status form of a run shown with BALTROVE_PROGRESS=window, found by its class and
// caption, its pixels read back from the window and compared with the form's picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "WindowProbe.h"
#include "platform/CodePage.h"
#include "ui/StatusForm.h"
#include "vcl/Presenter.h"
#include "vcl/Snapshot.h"
#include "vcl/gdi/PictureWindow.h"

namespace {

const std::wstring kBatchCaption = L"\x6279\x5904\x7406\x8FDB\x5EA6\x663E\x793A";  // 批处理进度显示

// A picture's colour (TColor, 0x00BBGGRR) as the window's pixels hold it (0x00RRGGBB).
uint32_t AsScreenPixel(TColor colour) {
  const auto value = static_cast<uint32_t>(colour);
  return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

// Share of the form's client area that the window's client area shows alike.
double ClientMatch(const TWindowProbe& window, TCustomForm& form) {
  TBitmap picture;
  PaintForm(form, picture);
  const int width = form.Width() - 2 * form.FrameWidth();
  const int height = form.Height() - form.FrameTop() - form.FrameWidth();
  int equal = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int wx = window.ClientX + x;
      const int wy = window.ClientY + y;
      if (wx >= window.Width || wy >= window.Height) continue;
      if (window.At(wx, wy) ==
          AsScreenPixel(picture.Pixel(form.FrameWidth() + x, form.FrameTop() + y)))
        ++equal;
    }
  }
  return static_cast<double>(equal) / (static_cast<double>(width) * height);
}

// Share of all pixels alike, pixel for pixel, between the window (whose frame and title
// bar are the system's) and the form's whole picture; 0 when the sizes differ.
double WholeMatch(const TWindowProbe& window, TCustomForm& form) {
  TBitmap picture;
  PaintForm(form, picture);
  if (picture.Width() != window.Width || picture.Height() != window.Height) return 0.0;
  int equal = 0;
  for (int y = 0; y < window.Height; ++y)
    for (int x = 0; x < window.Width; ++x)
      if (window.At(x, y) == AsScreenPixel(picture.Pixel(x, y))) ++equal;
  return static_cast<double>(equal) / (static_cast<double>(window.Width) * window.Height);
}

TWindowProbe ProgressWindow() { return ProbeWindow(kPictureWindowClass, kBatchCaption); }

class ProgressWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _putenv("BALTROVE_PROGRESS=window");
    _putenv("BALTROVE_UNATTENDED=");
    _putenv("BALTROVE_PROGRESS_PNG=");
  }
  void TearDown() override { _putenv("BALTROVE_PROGRESS="); }
};

TEST_F(ProgressWindowTest, ShowsTheFormFollowsItsStepsAndGoesWhenHidden) {
  TfrmStatus status(nullptr);
  ASSERT_EQ(ProgressWindow().Handle, 0u);
  status.ShowProgress("B", "Q1", 250, 0);
  const TWindowProbe first = ProgressWindow();
  ASSERT_NE(first.Handle, 0u) << "no window of class BaltrovePictureWindow and the batch caption";
  EXPECT_TRUE(first.Visible);
  EXPECT_EQ(first.Caption, kBatchCaption);
  EXPECT_EQ(first.Caption, AnsiToWide(status.Caption(), GetACP()));
  EXPECT_EQ(first.Width, status.Width());
  EXPECT_EQ(first.Height, status.Height());

  EXPECT_GT(ClientMatch(first, status), 0.97);
  EXPECT_GT(WholeMatch(first, status), 0.6);

  // To 40 %; the last step comes after the redraw interval, so it is drawn.
  for (int i = 0; i < 99; ++i) status.StepProgress();
  SleepMilliseconds(300);
  status.StepProgress();
  EXPECT_EQ(status.StatusBar->PercentDone(), 40);
  const TWindowProbe second = ProgressWindow();
  EXPECT_NE(second.Pixels, first.Pixels) << "the window did not follow the gauge";
  EXPECT_GT(ClientMatch(second, status), 0.97);
  EXPECT_LT(ClientMatch(first, status), ClientMatch(second, status));

  status.Hide();
  EXPECT_FALSE(WindowAlive(first.Handle));
  EXPECT_EQ(ProgressWindow().Handle, 0u);
}

TEST_F(ProgressWindowTest, FreeingTheFormClosesTheWindow) {
  uintptr_t handle = 0;
  {
    TfrmStatus status(nullptr);
    status.ShowProgress("B", "Q2", 10, 0);
    handle = ProgressWindow().Handle;
    ASSERT_NE(handle, 0u);
  }
  EXPECT_FALSE(WindowAlive(handle));
}

TEST_F(ProgressWindowTest, ClosingTheWindowLeavesTheJobRunning) {
  TfrmStatus status(nullptr);
  status.ShowProgress("B", "Q3", 100, 0);
  const uintptr_t handle = ProgressWindow().Handle;
  ASSERT_NE(handle, 0u);
  // As the close box does: the message waits in the queue until the next update.
  PostClose(handle);
  for (int i = 0; i < 100; ++i) {
    status.StepProgress();
    if (i % 25 == 0) SleepMilliseconds(250);
  }
  EXPECT_EQ(status.StatusBar->Progress(), 100);
  EXPECT_FALSE(WindowAlive(handle));
  // Painted again as a whole, the form does not bring back the window the user closed.
  status.Repaint();
  EXPECT_EQ(ProgressWindow().Handle, 0u);
  status.Hide();
  // Shown again (the next run), it has its window again.
  status.ShowProgress("B", "Q3", 100, 0);
  EXPECT_NE(ProgressWindow().Handle, 0u);
  status.Hide();
  EXPECT_EQ(ProgressWindow().Handle, 0u);
}

TEST(ProgressDisplayOnWindows, WindowIsAChoice) {
  TProgressDisplay display = TProgressDisplay::Auto;
  EXPECT_TRUE(ParseProgressDisplay("Window", display));
  EXPECT_EQ(display, TProgressDisplay::Window);
}

TEST(ProgressDisplayOnWindows, AutoIsTheWindowOnAnAttendedDesktop) {
  struct TCase {
    const char* Unattended;
    bool Window;
  };
  _putenv("BALTROVE_PROGRESS=");
  _putenv("BALTROVE_PROGRESS_PNG=");
  for (const TCase& c :
       {TCase{"", true}, TCase{"0", true}, TCase{"1", false}, TCase{"yes", false}}) {
    _putenv(("BALTROVE_UNATTENDED=" + std::string(c.Unattended)).c_str());
    const TProgressDisplay resolved = ResolveProgressDisplay(TProgressDisplay::Auto);
    EXPECT_EQ(resolved == TProgressDisplay::Window, c.Window) << c.Unattended;
    if (!c.Window) {
      EXPECT_TRUE(resolved == TProgressDisplay::Bar || resolved == TProgressDisplay::None)
          << c.Unattended;
    }
    TfrmStatus status(nullptr);
    status.ShowProgress("B", "Q4", 10, 0);
    EXPECT_EQ(ProgressWindow().Handle != 0, c.Window) << c.Unattended;
    status.Hide();
  }
  _putenv("BALTROVE_UNATTENDED=");
}

}  // namespace
