/*
 * Tests the speed button that takes its picture from the glyph library by number, and the
 * library's own loading interface. Setting GlyphIndex asks the current library for that picture. A
 * number the library lacks, a refusal, an empty picture or a thrown error leaves the picture empty
 * and shows the number as the caption instead, and NumGlyphs comes from the picture's width over
 * its height. TGlyphLibraryScope swaps in a TFakeGlyphLibrary for one test. The second half loads
 * the built-in pictures through a size callback into TPixels and checks their colours.
 */
#include "ui/GSpdBtn.h"

#include <gtest/gtest.h>

#include <vector>

#include "ComponentFixtures.h"
#include "LdResD5.h"
#include "vcl/TypInfo.h"

namespace {

TEST(GSpeedButton, ANewButtonShowsNothing) {
  TGSpeedButton button(nullptr);
  EXPECT_EQ(button.GlyphIndex(), 0);
  EXPECT_EQ(button.Caption(), "");
  EXPECT_TRUE(button.Glyph().Empty());
}

TEST(GSpeedButton, ANumberBeyondTheLibraryShowsAsCaption) {
  TFakeGlyphLibrary library;
  TGlyphLibraryScope scope(library);
  TGSpeedButton button(nullptr);
  // 2 is within Max 3 and is loaded; 5 lies beyond it and is never asked of the library, so Loaded
  // stays {2}.
  button.SetGlyphIndex(2);
  EXPECT_FALSE(button.Glyph().Empty());
  EXPECT_EQ(button.Caption(), "");
  button.SetGlyphIndex(5);
  EXPECT_EQ(button.GlyphIndex(), 5);
  EXPECT_EQ(button.Caption(), "5");
  EXPECT_TRUE(button.Glyph().Empty());
  EXPECT_EQ(library.Loaded, std::vector<int>{2});
}

TEST(GSpeedButton, ZeroAfterAnotherNumberClearsThePictureAndShowsZero) {
  TFakeGlyphLibrary library;
  TGlyphLibraryScope scope(library);
  TGSpeedButton button(nullptr);
  button.SetGlyphIndex(1);
  // Zero and negative numbers never reach the library either (Loaded stays {1}); unlike a new
  // button at 0, they show their number as caption.
  button.SetGlyphIndex(0);
  EXPECT_EQ(button.Caption(), "0");
  EXPECT_TRUE(button.Glyph().Empty());
  button.SetGlyphIndex(-7);
  EXPECT_EQ(button.Caption(), "-7");
  EXPECT_EQ(library.Loaded, std::vector<int>{1});
}

TEST(GSpeedButton, ThePictureShapeGivesTheImageCount) {
  TFakeGlyphLibrary library;
  TGlyphLibraryScope scope(library);
  library.Width = 32;
  TGSpeedButton button(nullptr);
  button.SetGlyphIndex(1);
  // 32 wide over 16 high gives 2 images.
  EXPECT_EQ(button.NumGlyphs(), 2);
  // Narrower than high: no whole image, yet one is drawn.
  library.Width = 8;
  button.SetGlyphIndex(2);
  // 8 / 16 is 0 whole images, but the count never drops below 1.
  EXPECT_EQ(button.NumGlyphs(), 1);
  library.Width = 16 * 6;
  button.SetGlyphIndex(3);
  // 96 / 16 would give 6 images, yet the count stops at 4.
  EXPECT_EQ(button.NumGlyphs(), 4);
}

TEST(GSpeedButton, WritingTheSameNumberDoesNothing) {
  TFakeGlyphLibrary library;
  TGlyphLibraryScope scope(library);
  TGSpeedButton button(nullptr);
  button.SetGlyphIndex(3);
  button.SetNumGlyphs(3);
  // The same index again loads nothing, so the NumGlyphs of 3 set by hand survives.
  button.SetGlyphIndex(3);
  EXPECT_EQ(library.Loaded.size(), 1u);
  EXPECT_EQ(button.NumGlyphs(), 3);
}

TEST(GSpeedButton, ARefusedOrEmptyPictureKeepsTheNumberAndDropsTheOldPicture) {
  TFakeGlyphLibrary library;
  TGlyphLibraryScope scope(library);
  TGSpeedButton button(nullptr);
  button.SetGlyphIndex(1);
  library.Refuse = true;
  // A refusal keeps the number 2, shows it as caption and drops the picture loaded for 1.
  button.SetGlyphIndex(2);
  EXPECT_EQ(button.Caption(), "2");
  EXPECT_TRUE(button.Glyph().Empty());
  library.Refuse = false;
  library.Height = 0;  // a picture without an image
  button.SetGlyphIndex(3);
  EXPECT_EQ(button.Caption(), "3");
  EXPECT_TRUE(button.Glyph().Empty());
}

TEST(GSpeedButton, ALoadingErrorIsReportedAndTheNumberKept) {
  TFakeGlyphLibrary library;
  TGlyphLibraryScope scope(library);
  library.Raise = true;
  TGSpeedButton button(nullptr);
  // A runtime error and a thrown value that is no exception class both show the same message, and
  // the number stays as caption.
  std::string shown = MessagesOf([&] { button.SetGlyphIndex(2); });
  EXPECT_NE(shown.find(AsShown(u8"读取 BMP 发生错误")), std::string::npos) << shown;
  EXPECT_EQ(button.GlyphIndex(), 2);
  EXPECT_EQ(button.Caption(), "2");
  library.Raise = false;
  library.RaiseOther = true;
  shown = MessagesOf([&] { button.SetGlyphIndex(3); });
  EXPECT_NE(shown.find(AsShown(u8"读取 BMP 发生错误")), std::string::npos) << shown;
  EXPECT_EQ(button.Caption(), "3");
}

TEST(GSpeedButton, TheGlyphLibrarySuppliesSmallPictures) {
  TGSpeedButton button(nullptr);
  // With no scope, the built-in library answers: 101 numbers, 8 a single 16 x 16 image, 4 two
  // images side by side, and 102 beyond its range.
  EXPECT_EQ(GlyphLibrary().GetMaxBmpID(), 101);
  button.SetGlyphIndex(8);
  EXPECT_EQ(button.Glyph().Width(), 16);
  EXPECT_EQ(button.Glyph().Height(), 16);
  EXPECT_EQ(button.NumGlyphs(), 1);
  button.SetGlyphIndex(4);  // "删除": an image for the disabled button too
  EXPECT_EQ(button.Glyph().Width(), 32);
  EXPECT_EQ(button.NumGlyphs(), 2);
  button.SetGlyphIndex(102);
  EXPECT_EQ(button.Caption(), "102");
  EXPECT_TRUE(button.Glyph().Empty());
}

TEST(GSpeedButton, GlyphIndexIsStoredButThePictureNever) {
  TGSpeedButton button(nullptr);
  // GlyphIndex is stored with default 0; Glyph has a stored predicate that answers false, so the
  // picture is never written; HintIndex reads back through RTTI.
  const TPropInfo* index = GetPropInfo(button, "GlyphIndex");
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->Default, 0);
  const TPropInfo* glyph = GetPropInfo(button, "Glyph");
  ASSERT_NE(glyph, nullptr);
  ASSERT_TRUE(glyph->Stored);
  EXPECT_FALSE(glyph->Stored(button));
  button.SetHintIndex(12);
  EXPECT_EQ(GetOrdProp(button, *GetPropInfo(button, "HintIndex")), 12);
}

// ---- the glyph library's own interface ----

struct TPixels {
  std::vector<uint32_t> Data;
  int Width = 0;
  int Height = 0;
  // Pixels are row by row, y * Width + x; the mask keeps only the colour bytes for comparison.
  uint32_t At(int x, int y) const { return Data[static_cast<size_t>(y * Width + x)] & 0xFFFFFF; }
};

// The loader calls this with the picture's size; it sizes the zeroed buffer, reports a stride of 4
// bytes a pixel and hands back where to write.
uint32_t* SizePixels(void* context, int width, int height, int* stride) {
  auto* pixels = static_cast<TPixels*>(context);
  pixels->Width = width;
  pixels->Height = height;
  pixels->Data.assign(static_cast<size_t>(width * height), 0);
  *stride = width * 4;
  return pixels->Data.data();
}

bool Load(int id, TPixels& pixels) {
  TLdResBitmap target{&pixels, &SizePixels};
  return LoadBmp(&target, id);
}

// Counts matches in columns firstX to lastX inclusive, over every row.
int CountColour(const TPixels& pixels, int firstX, int lastX, uint32_t rgb) {
  int count = 0;
  for (int y = 0; y < pixels.Height; ++y)
    for (int x = firstX; x <= lastX; ++x) count += pixels.At(x, y) == rgb ? 1 : 0;
  return count;
}

TEST(LdResD5, EveryNumberHasAPictureOnTheTransparentBackground) {
  ASSERT_EQ(GetMaxBmpID(), 101);
  for (int id = 1; id <= GetMaxBmpID(); ++id) {
    TPixels pixels;
    ASSERT_TRUE(Load(id, pixels)) << id;
    EXPECT_EQ(pixels.Height, 16) << id;
    EXPECT_EQ(pixels.Width % pixels.Height, 0) << id;
    EXPECT_EQ(pixels.At(0, 15), 0x808000u) << id;  // the lower-left pixel: dark yellow
    // Only the first 16 columns, the first image, are counted: more than 8 pixels must differ from
    // the background.
    int drawn = 16 * 16 - CountColour(pixels, 0, 15, 0x808000);
    EXPECT_GT(drawn, 8) << id;
  }
}

TEST(LdResD5, TheNamedPicturesLookAsTheirNamesSay) {
  TPixels dots, deleted, voided;
  ASSERT_TRUE(Load(8, dots));
  ASSERT_TRUE(Load(4, deleted));
  ASSERT_TRUE(Load(47, voided));
  // 8, the three-dot lookup: black dots only, on one line.
  EXPECT_EQ(CountColour(dots, 0, 15, 0x000000), 12);
  // Black plus background making all 256 pixels of the first image means no other colour is used.
  EXPECT_EQ(CountColour(dots, 0, 15, 0x000000) + CountColour(dots, 0, 15, 0x808000), 256);
  // 4, delete: a red cross, and a grey one for the disabled button.
  EXPECT_EQ(deleted.Width, 32);
  EXPECT_GT(CountColour(deleted, 0, 15, 0xD00000), 30);
  // The second image, columns 16 to 31, carries no red, only grey.
  EXPECT_EQ(CountColour(deleted, 16, 31, 0xD00000), 0);
  EXPECT_GT(CountColour(deleted, 16, 31, 0x808080), 30);
  // 47, void: a red ring crossed out.
  EXPECT_GT(CountColour(voided, 0, 15, 0xD00000), 40);
  EXPECT_EQ(voided.At(8, 8), 0xD00000u);   // on the bar
  EXPECT_EQ(voided.At(8, 1), 0xD00000u);   // on the ring
  EXPECT_EQ(voided.At(4, 11), 0x808000u);  // inside, off the bar
}

TEST(LdResD5, NumbersOutsideTheLibraryAndMissingTargetsAreRefused) {
  TPixels pixels;
  // Out-of-range numbers are refused before the size callback runs, so Width stays 0.
  EXPECT_FALSE(Load(0, pixels));
  EXPECT_FALSE(Load(102, pixels));
  EXPECT_FALSE(Load(-1, pixels));
  EXPECT_EQ(pixels.Width, 0);
  // A null target, a target without a size callback, and a callback that returns no buffer are all
  // refused.
  EXPECT_FALSE(LoadBmp(nullptr, 8));
  TLdResBitmap noSize{&pixels, nullptr};
  EXPECT_FALSE(LoadBmp(&noSize, 8));
  TLdResBitmap refusing{&pixels, [](void*, int, int, int*) -> uint32_t* { return nullptr; }};
  EXPECT_FALSE(LoadBmp(&refusing, 8));
}

}  // namespace
