/*
 * Checks that PaintForm renders a form's frame, title bar and visible controls into a bitmap, and
 * that SaveFormToPng writes the picture to a file. Pixel probes are offset by the frame sizes the
 * form reports.
 */
#include "vcl/Snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

namespace {

// A colour counts as bluish when its blue part exceeds red by more than 40.
bool Bluish(TColor c) { return GetBValue(c) > GetRValue(c) + 40; }

// A 200-wide client area gives a 206-wide picture, so the frame adds 3 pixels per side here. The
// panel spans x 10..59 and y 10..39; its top-left edge pixel is white and its bottom-right one
// takes the button shadow colour.
TEST(Snapshot, DrawsFrameTitleBarAndControls) {
  TForm form(nullptr);
  form.SetBorderStyle(TFormBorderStyle::bsSingle);
  form.SetClientWidth(200);
  form.SetClientHeight(80);
  form.SetCaption("Snapshot");
  TPanel* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(10, 10, 50, 30);
  panel->SetColor(clRed);
  TBitmap bitmap;
  PaintForm(form, bitmap);
  EXPECT_EQ(bitmap.Width(), 206);
  EXPECT_EQ(bitmap.Height(), 80 + form.FrameTop() + form.FrameWidth());
  EXPECT_TRUE(Bluish(bitmap.Pixel(6, form.FrameWidth() + 2)));  // title bar
  int x0 = form.FrameWidth();
  int y0 = form.FrameTop();
  EXPECT_EQ(bitmap.Pixel(x0 + 150, y0 + 60), ColorToRGB(clBtnFace));  // client area
  EXPECT_EQ(bitmap.Pixel(x0 + 30, y0 + 25), clRed);                   // inside the panel
  EXPECT_EQ(bitmap.Pixel(x0 + 10, y0 + 10), clWhite);                 // the panel's raised edge
  EXPECT_EQ(bitmap.Pixel(x0 + 59, y0 + 39), ColorToRGB(clBtnShadow));
}

// A hidden panel covering the whole borderless form leaves the form's button-face background.
TEST(Snapshot, HiddenControlsAreNotDrawn) {
  TForm form(nullptr);
  form.SetBorderStyle(TFormBorderStyle::bsNone);
  form.SetBounds(0, 0, 40, 40);
  TPanel* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 40, 40);
  panel->SetColor(clRed);
  panel->Hide();
  TBitmap bitmap;
  PaintForm(form, bitmap);
  EXPECT_EQ(bitmap.Pixel(20, 20), ColorToRGB(clBtnFace));
}

TEST(Snapshot, PngFileHoldsThePicture) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 120, 60);
  std::string file = (std::filesystem::temp_directory_path() / "baltrove-vcl-form.png").string();
  SaveFormToPng(form, file);
  TBitmap loaded;
  loaded.LoadFromPngFile(file);
  std::filesystem::remove(file);
  EXPECT_EQ(loaded.Width(), 120);
  EXPECT_EQ(loaded.Height(), 60);
  // An unwritable path raises EInOutError.
  EXPECT_THROW(SaveFormToPng(form, "/nonexistent/folder/form.png"), EInOutError);
}

}  // namespace
