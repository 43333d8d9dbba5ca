/*
 * Checks the drawing layer: the mapping of system colours, font charsets and point-to-pixel
 * conversion, change notification, face resolution and text metrics for Chinese faces, and canvas
 * drawing read back pixel by pixel. The Canvas fixture gives each test a fresh white 20 by 10
 * bitmap together with its canvas; drawing goes through the canvas and results are read with
 * Pixel. The PNG tests write into the temporary directory and remove the file once it has been
 * read back.
 */
#include "vcl/Graphics.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/CodePage.h"
#include "vcl/FontConfig.h"

namespace {

// Reinterprets the UTF-8 bytes of a char8_t literal as a std::string, with the bytes unchanged.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(Colors, SystemColorsTakeTheClassicScheme) {
  // Pins system colour constants to fixed RGB values, so the colours drawn in snapshots stay
  // stable.
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(0xD4, 0xD0, 0xC8));
  EXPECT_EQ(ColorToRGB(clWindow), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(ColorToRGB(clBtnShadow), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(ColorToRGB(clBlue), RGB(0, 0, 0xFF));
  EXPECT_EQ(GetBValue(clBlue), 0xFF);
  EXPECT_EQ(GetRValue(clBlue), 0);
}

TEST(Fonts, CharsetsNameTheirCodePages) {
  // The default charset follows whatever ANSI code page GetACP reports.
  EXPECT_EQ(CharsetCodePage(GB2312_CHARSET), 936u);
  EXPECT_EQ(CharsetCodePage(CHINESEBIG5_CHARSET), 950u);
  EXPECT_EQ(CharsetCodePage(DEFAULT_CHARSET), GetACP());
}

// Conversions use 96 pixels and 72 points per inch: 9 pt × 96 / 72 = 12 pixels, stored as a
// negative height; 13 pixels × 72 / 96 = 9.75, reported as 10.
TEST(Fonts, SizeAndHeightMeetAtNinetySixPixelsPerInch) {
  TFont font;
  font.SetSize(9);
  EXPECT_EQ(font.Height(), -12);
  font.SetHeight(-13);
  EXPECT_EQ(font.Size(), 10);
}

// Setting the same charset twice reports only once; Assign from a font with a different name
// reports a second change and leaves the two fonts equal by SameAs.
TEST(Fonts, ChangeIsReportedOnlyWhenSomethingChanges) {
  TFont font;
  int changes = 0;
  font.OnChange = [&](TObject*) { ++changes; };
  font.SetCharset(CHINESEBIG5_CHARSET);
  font.SetCharset(CHINESEBIG5_CHARSET);
  EXPECT_EQ(changes, 1);
  TFont other;
  other.SetName("SimSun");
  font.Assign(other);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(font.SameAs(other));
}

TEST(Fonts, ChineseFacesResolveToTheInstalledCjkFont) {
  // Requires HasOwnFont; simplified, traditional and Latin face names must then all resolve to one
  // font file.
  ASSERT_TRUE(HasOwnFont());
  for (const char8_t* face : {u8"SimSun", u8"宋体", u8"MingLiU", u8"細明體", u8"MS Sans Serif"}) {
    std::string file = ResolvedFontFile(U8(face));
    EXPECT_EQ(std::filesystem::path(file).filename(), "uming.ttc") << U8(face);
  }
  EXPECT_EQ(ResolvedFontFamily("SimSun"), "AR PL UMing CN");
#ifdef _WIN32
  // The system resolves the traditional faces through its own substitutes: under Wine
  // they reach the same file, under its first (simplified) family name.
  EXPECT_EQ(ResolvedFontFamily(U8(u8"細明體")), "AR PL UMing CN");
#else
  EXPECT_EQ(ResolvedFontFamily(U8(u8"細明體")), "AR PL UMing TW");
#endif
}

TEST(Fonts, TextMetricsAreTheCjkFontsOwn) {
  TFont font;
  font.SetName(GB(u8"宋体"));
  font.SetHeight(-13);
  // Seven ideographs of a 13-pixel font: 91 pixels, the width forms are designed with.
  EXPECT_EQ(MeasureText(font, GB(u8"批处理处理进度")).cx, 91);
  // The Big5 copy measures the same text converted from UTF-8 (65001) to code page 950, and must
  // give the same 91 pixels.
  TFont big5 = font;
  big5.SetCharset(CHINESEBIG5_CHARSET);
  EXPECT_EQ(MeasureText(big5, ConvertCodePage(U8(u8"批處理處理進度"), 65001, 950)).cx, 91);
  // Latin letters take about half the width of an ideograph.
  EXPECT_EQ(MeasureText(font, "Q").cx, 7);
  EXPECT_EQ(MeasureText(font, "Q1").cx, 14);
}

class Canvas : public ::testing::Test {
 protected:
  // canvas_ is bound to the bitmap's own canvas, so bitmap_ must be declared before it.
  TBitmap bitmap_{20, 10};
  TCanvas& canvas_ = bitmap_.Canvas();
};

TEST_F(Canvas, NewBitmapIsWhite) {
  EXPECT_EQ(bitmap_.Pixel(0, 0), clWhite);
  EXPECT_EQ(bitmap_.Pixel(19, 9), clWhite);
}

// Rect(2, 2, 5, 4) covers x 2..4 and y 2..3; the right and bottom edges are left out.
TEST_F(Canvas, FillRectFillsHalfOpenRectangles) {
  canvas_.Brush().SetColor(clRed);
  canvas_.FillRect(Rect(2, 2, 5, 4));
  EXPECT_EQ(bitmap_.Pixel(2, 2), clRed);
  EXPECT_EQ(bitmap_.Pixel(4, 3), clRed);
  EXPECT_EQ(bitmap_.Pixel(5, 3), clWhite);
  EXPECT_EQ(bitmap_.Pixel(4, 4), clWhite);
}

// LineTo(3, 0) paints x 0..2; the pen then rests at (3, 0), so the next line starts by painting
// that pixel and stops before (3, 4).
TEST_F(Canvas, LinesLeaveOutTheirLastPixel) {
  canvas_.Pen().SetColor(clBlue);
  canvas_.MoveTo(0, 0);
  canvas_.LineTo(3, 0);
  EXPECT_EQ(bitmap_.Pixel(0, 0), clBlue);
  EXPECT_EQ(bitmap_.Pixel(2, 0), clBlue);
  EXPECT_EQ(bitmap_.Pixel(3, 0), clWhite);
  canvas_.LineTo(3, 4);
  EXPECT_EQ(bitmap_.Pixel(3, 0), clBlue);
  EXPECT_EQ(bitmap_.Pixel(3, 3), clBlue);
  EXPECT_EQ(bitmap_.Pixel(3, 4), clWhite);
}

// The origin shifts drawing 5 pixels right, and the clip rect, given in the same shifted
// coordinates, lets only x 5..6 and y 0..1 be painted.
TEST_F(Canvas, ClipRectAndOriginLimitAndMoveDrawing) {
  canvas_.SetOrigin(5, 0);
  canvas_.SetClipRect(Rect(0, 0, 2, 2));
  canvas_.Brush().SetColor(clGreen);
  canvas_.FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(bitmap_.Pixel(5, 0), clGreen);
  EXPECT_EQ(bitmap_.Pixel(6, 1), clGreen);
  EXPECT_EQ(bitmap_.Pixel(7, 1), clWhite);
  EXPECT_EQ(bitmap_.Pixel(4, 0), clWhite);
}

// With a clear brush only glyph pixels turn black. Each black pixel must lie left of 1 + cx + 1,
// allowing one pixel beyond the measured extent, and more than 3 must be drawn.
TEST_F(Canvas, TextIsDrawnInTheFontColourWithinItsExtent) {
  canvas_.Font().SetName("SimSun");
  canvas_.Font().SetHeight(-8);
  canvas_.Font().SetColor(clBlack);
  canvas_.Brush().SetStyle(TBrushStyle::bsClear);
  TSize size = canvas_.TextExtent("H");
  canvas_.TextOut(1, 1, "H");
  int dark = 0;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      if (bitmap_.Pixel(x, y) == clBlack) {
        ++dark;
        EXPECT_LT(x, 1 + size.cx + 1);
      }
    }
  }
  EXPECT_GT(dark, 3);
}

// Bold is drawn bold, in Latin and in Chinese text: more ink than the regular face.
TEST(BoldText, HasMoreInkThanRegular) {
  // Counts black pixels after text is drawn at (1, 1) on a fresh white 60 by 20 bitmap with a
  // clear brush.
  auto ink = [](const std::string& text, TFontStyles style) {
    TBitmap picture(60, 20);
    TCanvas& canvas = picture.Canvas();
    canvas.Font().SetName("SimSun");
    canvas.Font().SetHeight(-13);
    canvas.Font().SetColor(clBlack);
    canvas.Font().SetStyle(style);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.TextOut(1, 1, text);
    int dark = 0;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) dark += picture.Pixel(x, y) == clBlack ? 1 : 0;
    return dark;
  };
  for (const std::string& text : {std::string("Hello"), GB(u8"批处理")}) {
    const int regular = ink(text, 0);
    EXPECT_GT(regular, 10) << text;
    // Bold must add more than a fifth: with 50 regular pixels, bold needs more than 60.
    EXPECT_GT(ink(text, fsBold), regular + regular / 5) << "bold drawn regular: " << text;
  }
}

// The key colour is skipped, so the white background shows where the fuchsia pixel was.
TEST_F(Canvas, TransparentBitmapLeavesItsKeyColourUndrawn) {
  TBitmap glyph(2, 1);
  glyph.SetPixel(0, 0, clRed);
  glyph.SetPixel(1, 0, clFuchsia);
  glyph.SetTransparent(true);
  glyph.SetTransparentColor(clFuchsia);
  canvas_.Draw(4, 4, glyph);
  EXPECT_EQ(bitmap_.Pixel(4, 4), clRed);
  EXPECT_EQ(bitmap_.Pixel(5, 4), clWhite);
}

// A navy square survives the round trip, along with the full 20 by 10 size.
TEST_F(Canvas, PngRoundTripKeepsThePixels) {
  canvas_.Brush().SetColor(clNavy);
  canvas_.FillRect(Rect(0, 0, 3, 3));
  std::string file =
      (std::filesystem::temp_directory_path() / "baltrove-vcl-roundtrip.png").string();
  bitmap_.SaveToPngFile(file);
  TBitmap loaded;
  loaded.LoadFromPngFile(file);
  std::filesystem::remove(file);
  EXPECT_EQ(loaded.Width(), 20);
  EXPECT_EQ(loaded.Height(), 10);
  EXPECT_EQ(loaded.Pixel(1, 1), clNavy);
  EXPECT_EQ(loaded.Pixel(10, 5), clWhite);
}

// Loading a missing file raises EInOutError with the path in its message; saving a
// default-constructed bitmap also raises EInOutError.
TEST(Bitmap, UnreadableFilesRaiseNamingTheFile) {
  TBitmap bitmap;
  try {
    bitmap.LoadFromPngFile("/nonexistent/picture.png");
    FAIL() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/picture.png"), std::string::npos);
  }
  EXPECT_THROW(bitmap.SaveToPngFile("/tmp/empty.png"), EInOutError);
}

}  // namespace
