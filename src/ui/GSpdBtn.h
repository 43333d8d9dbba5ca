// The glyph speed button: a speed button that takes its picture from the shared glyph
// library by number (GlyphIndex) instead of storing a bitmap in every form. A number
// the library cannot supply shows as the button's caption.
//
//   TGSpeedButton button(form);
//   button.SetGlyphIndex(47);   // the library's picture 47
//   button.SetGlyphIndex(500);  // no such picture: the caption reads "500"
#pragma once

#include "vcl/Buttons.h"

// Where the buttons get their pictures: the glyph library LdResD5 unless another is
// put in its place (a program's own set, or a test's).
class TGlyphLibrary {
 public:
  virtual ~TGlyphLibrary() = default;
  // The highest glyph number; numbers 1 to it are valid.
  virtual int GetMaxBmpID() = 0;
  // Fills the bitmap with the glyph's picture; false when it cannot. May raise.
  virtual bool LoadBmp(TBitmap& bitmap, int id) = 0;
};

// The library the buttons use now.
TGlyphLibrary& GlyphLibrary();
// Puts another library in place (null: LdResD5 again) and returns the one before; the
// caller keeps the library alive while it is in place.
TGlyphLibrary* SetGlyphLibrary(TGlyphLibrary* library);
// LdResD5 itself, as the buttons use it by default.
TGlyphLibrary& LdResD5Library();

class TGSpeedButton : public TSpeedButton {
 public:
  explicit TGSpeedButton(TComponent* owner);
  const char* ClassName() const noexcept override { return "TGSpeedButton"; }

  int GlyphIndex() const noexcept { return glyphIndex_; }
  // Loads the numbered picture from the glyph library; 0 or a number beyond the
  // library clears the picture and shows the number. A failure while loading is
  // reported by message and swallowed; the index keeps the new value.
  void SetGlyphIndex(int value);
  // Stored for forms; nothing reads it.
  int HintIndex() const noexcept { return hintIndex_; }
  void SetHintIndex(int value) { hintIndex_ = value; }

 private:
  void LoadGlyph(int value);

  int glyphIndex_ = 0;
  int hintIndex_ = 0;
};
