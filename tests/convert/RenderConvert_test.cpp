// formtool render --convert: the sample form drawn as a BIG5 user sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "convert/ConvertPlatform.h"
#include "fixtures/TempFolder.h"
#include "lang/CodeConverter.h"
#include "ui/Aligrid.h"
#include "vcl/FormStream.h"
#include "vcl/Forms.h"
#include "vcl/Snapshot.h"

namespace {

namespace fs = std::filesystem;

int DifferentPixels(const TBitmap& a, const std::string& file);

int DifferentPixels(const TBitmap& a, const TBitmap& b);

// Loads the PNG, then compares pixel by pixel.
int DifferentPixels(const TBitmap& a, const std::string& file) {
  TBitmap picture;
  picture.LoadFromPngFile(file);
  return DifferentPixels(a, picture);
}

int DifferentPixels(const TBitmap& a, const TBitmap& b) {
  // -1 on a size mismatch, which fails both the EXPECT_GT(..., 0) and the EXPECT_EQ(..., 0)
  // callers.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int count = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) count += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
  }
  return count;
}

// The sample form converted here, in this process, and drawn.
void DrawConvertedHere(TBitmap& bitmap) {
  TMemoryStream text;
  text.LoadFromFile(SAMPLE_FORM);
  TMemoryStream stream;
  ObjectTextToBinary(text.AsString(), stream);
  stream.SetPosition(0);
  std::unique_ptr<TComponent> root = ReadComponentFromStream(stream);
  // The reference cast throws std::bad_cast when the root is not a TCustomForm.
  auto& form = dynamic_cast<TCustomForm&>(*root);
  // Has no owner and lives on the stack, so it is destroyed when this function returns.
  TCodeConverter converter(nullptr);
  converter.ConvertComponents(form, "", true);
  PaintForm(form, bitmap);
}

class RenderConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from before.png, the form drawn by formtool without --convert.
    int status = -1;
    std::string output = RunFormtool(
        std::string("render ") + SAMPLE_FORM + " " + folder_.File("before.png"), status);
    ASSERT_EQ(status, 0) << output;
    before_.LoadFromPngFile(folder_.File("before.png"));
  }

  TTempFolder folder_{"convert-render"};
  TBitmap before_;
};

TEST_F(RenderConvert, Big5ProfileDrawsTheFormAsTheConverterLeavesIt) {
  // BIG5 for both the interface and the system, so on Windows this runs only where the system's
  // ANSI code page is 950.
  TConvertProfile profile("950", "950");
  SKIP_UNLESS_PROFILE_HOLDS(profile);
  int status = -1;
  std::string output = RunFormtool(
      std::string("render ") + SAMPLE_FORM + " " + folder_.File("after.png") + " --convert",
      status);
  ASSERT_EQ(status, 0) << output;
  // The converted drawing must differ from the designed one, yet match the in-process
  // ConvertComponents result with data conversion exactly.
  EXPECT_GT(DifferentPixels(before_, folder_.File("after.png")), 0);
  TBitmap here;
  DrawConvertedHere(here);
  EXPECT_EQ(DifferentPixels(here, folder_.File("after.png")), 0);
}

TEST_F(RenderConvert, GbProfileSaysSoAndDrawsTheFormAsDesigned) {
  // Under a GB interface formtool must report that there is no conversion and draw the form pixel
  // for pixel as designed.
  TConvertProfile profile("936", "936");
  SKIP_UNLESS_PROFILE_HOLDS(profile);
  int status = -1;
  std::string output = RunFormtool(
      std::string("render ") + SAMPLE_FORM + " " + folder_.File("after.png") + " --convert",
      status);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("the client profile asks for no conversion"), std::string::npos) << output;
  EXPECT_EQ(DifferentPixels(before_, folder_.File("after.png")), 0);
}

TEST_F(RenderConvert, AStreamWithoutAFormIsRefused) {
  // The grid is the stream's root component; the file is written before the profile check.
  TStringAlignGrid grid(nullptr);
  grid.SetName("agAlone");
  TMemoryStream stream;
  WriteComponentToStream(stream, grid);
  stream.SaveToFile(folder_.File("grid.dfm"));
  TConvertProfile profile("950", "936");
  SKIP_UNLESS_PROFILE_HOLDS(profile);
  int status = -1;
  std::string output = RunFormtool(
      "render " + folder_.File("grid.dfm") + " " + folder_.File("grid.png") + " --convert", status);
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("--convert needs a form: the stream holds a TStringAlignGrid"),
            std::string::npos)
      << output;
  // A refused stream leaves no picture behind.
  EXPECT_FALSE(fs::exists(folder_.File("grid.png")));
}

}  // namespace
