// formtool.exe render and gallery under Wine, against the Linux build's pictures in
// docs/images: the same size and the same lines and borders (the component rectangles),
// and the Chinese texts drawn as glyphs. Pixels are not compared one by one: the two
// systems rasterise the same font a little differently.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fixtures/TempFolder.h"
#include "platform/Paths.h"
#include "vcl/Graphics.h"

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& relative) {
  return std::string(BALTROVE_SOURCE_PATH) + "/" + relative;
}

// Runs formtool with the arguments; its exit status.
int Formtool(const std::string& arguments) {
  std::string command = "\"" + ExecutableFolder() + "formtool.exe\" " + arguments + " > NUL";
  // cmd.exe drops the first and the last quote of a line with more than two: a pair
  // around the whole line keeps the program's own.
  return std::system(("\"" + command + "\"").c_str());
}

// The rows where a horizontal edge runs: at least `run` pixels side by side of one
// colour, each unlike the pixel above it. Text makes no such run; frames, grid lines,
// title bars and control borders do.
std::set<int> EdgeRows(const TBitmap& picture, int minimum) {
  std::set<int> rows;
  for (int y = 1; y < picture.Height(); ++y) {
    int run = 0;
    for (int x = 0; x < picture.Width(); ++x) {
      TColor here = picture.Pixel(x, y);
      bool edge = here != picture.Pixel(x, y - 1);
      bool continues = x > 0 && here == picture.Pixel(x - 1, y) && run > 0;
      run = edge ? (continues ? run + 1 : 1) : 0;
      if (run >= minimum) {
        rows.insert(y);
        break;
      }
    }
  }
  return rows;
}

// The same for vertical edges: the columns.
std::set<int> EdgeColumns(const TBitmap& picture, int minimum) {
  std::set<int> columns;
  for (int x = 1; x < picture.Width(); ++x) {
    int run = 0;
    for (int y = 0; y < picture.Height(); ++y) {
      TColor here = picture.Pixel(x, y);
      bool edge = here != picture.Pixel(x - 1, y);
      bool continues = y > 0 && here == picture.Pixel(x, y - 1) && run > 0;
      run = edge ? (continues ? run + 1 : 1) : 0;
      if (run >= minimum) {
        columns.insert(x);
        break;
      }
    }
  }
  return columns;
}

bool Dark(TColor c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 0x60; }

// Of the dark (ink) pixels of the Linux picture inside the rectangle, the share that
// the Windows picture has dark too, at the same place or one pixel away.
double SharedInk(const TBitmap& linux, const TBitmap& windows, const TRect& area, int& linuxInk) {
  int shared = 0;
  linuxInk = 0;
  for (int y = area.Top; y < area.Bottom; ++y) {
    for (int x = area.Left; x < area.Right; ++x) {
      if (!Dark(linux.Pixel(x, y))) continue;
      ++linuxInk;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) found = Dark(windows.Pixel(x + dx, y + dy));
      shared += found ? 1 : 0;
    }
  }
  return linuxInk == 0 ? 0 : static_cast<double>(shared) / linuxInk;
}

struct TRenderCase {
  const char* Name;
  const char* Form;        // drawn with formtool render; null: a gallery picture
  const char* LinuxImage;  // docs/images/...
  TRect InkArea;           // text or glyphs on a light ground (Chinese where named)
  // The shortest edges counted, level and upright: controls are less tall than wide.
  int RowRun = 40;
  int ColumnRun = 20;
};

class RenderOnWindows : public ::testing::TestWithParam<TRenderCase> {};

TEST_P(RenderOnWindows, HasTheLinuxLayoutAndItsInk) {
  const TRenderCase& c = GetParam();
  TTempFolder folder("render");
  std::string drawn;
  if (c.Form != nullptr) {
    drawn = folder.Path() + "form.png";
    ASSERT_EQ(Formtool("render \"" + Source(c.Form) + "\" \"" + drawn + "\""), 0);
  } else {
    ASSERT_EQ(Formtool("gallery \"" + folder.Path() + "gallery\""), 0);
    drawn = folder.Path() + "gallery/" + fs::path(c.LinuxImage).filename().string();
  }
  TBitmap windows, linux;
  windows.LoadFromPngFile(drawn);
  linux.LoadFromPngFile(Source(c.LinuxImage));
  ASSERT_EQ(windows.Width(), linux.Width());
  ASSERT_EQ(windows.Height(), linux.Height());
  EXPECT_EQ(EdgeRows(windows, c.RowRun), EdgeRows(linux, c.RowRun));
  EXPECT_EQ(EdgeColumns(windows, c.ColumnRun), EdgeColumns(linux, c.ColumnRun));
  EXPECT_GE(EdgeRows(linux, c.RowRun).size(), 3u) << "the measure finds the borders";
  EXPECT_GE(EdgeColumns(linux, c.ColumnRun).size(), 3u) << "the measure finds the borders";
  // The glyphs, not boxes or nothing: most of the Linux ink is there, and not much more.
  int linuxInk = 0;
  double shared = SharedInk(linux, windows, c.InkArea, linuxInk);
  int windowsInk = 0;
  SharedInk(windows, linux, c.InkArea, windowsInk);
  EXPECT_GT(linuxInk, 60) << "the rectangle holds text";
  EXPECT_GE(shared, 0.8);
  EXPECT_LT(windowsInk, linuxInk * 3 / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RenderOnWindows,
    ::testing::Values(
        // "Item", "Amount", "Paid" in the header row: Latin text only.
        TRenderCase{"Grid", "tests/grid/data/Orders.txt", "docs/images/grid.png",
                    Rect(12, 30, 400, 46)},
        // "进货日期" and "区间选择" in the first group box.
        TRenderCase{"ConvertSample", "tests/convert/data/ConvertSample.txt",
                    "docs/images/convert-before.png", Rect(16, 28, 100, 58)},
        // "客户编号", "起" and "止".
        TRenderCase{"PanelRange", nullptr, "docs/images/panel-range.png", Rect(4, 2, 200, 40)},
        // The glyphs and their numbers; the buttons are small, their edges short.
        TRenderCase{"GlyphLibrary", nullptr, "docs/images/glyph-library.png", Rect(0, 0, 491, 271),
                    14, 18}),
    [](const ::testing::TestParamInfo<TRenderCase>& paramInfo) { return paramInfo.param.Name; });

}  // namespace
