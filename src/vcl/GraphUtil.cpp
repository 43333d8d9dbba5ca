/*
 * Reads captions with & accelerator markers and draws them, and also draws focus rectangles and
 * copies bitmaps with one colour keyed out. Each caption function parses its caption again through
 * ParseCaption. "&&" stands for one literal ampersand and "&x" marks x; a later marker replaces an
 * earlier one. Double-byte characters are kept whole, so a marker covers both bytes.
 */
#include "vcl/GraphUtil.h"

#include <algorithm>

#include "vcl/AnsiStrings.h"

namespace {

size_t CharLength(std::string_view text, size_t i) {
  // A lead byte in the last position counts as one byte, so a character is never read past the
  // end.
  return IsDbcsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// Walks the caption; marks the character after the last single "&".
struct TParsedCaption {
  std::string Shown;
  TAcceleratorPlace Accelerator;
};

// Example: "&File && E&xit" gives Shown "File & Exit" with the accelerator at offset 8, length 1;
// the earlier mark on F is replaced. A trailing lone "&" is dropped and marks nothing.
TParsedCaption ParseCaption(std::string_view caption) {
  TParsedCaption parsed;
  for (size_t i = 0; i < caption.size();) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        parsed.Shown += '&';
        i += 2;
        continue;
      }
      ++i;
      if (i >= caption.size()) break;
      size_t length = CharLength(caption, i);
      parsed.Accelerator = TAcceleratorPlace{parsed.Shown.size(), length};
      parsed.Shown.append(caption.substr(i, length));
      i += length;
      continue;
    }
    size_t length = CharLength(caption, i);
    parsed.Shown.append(caption.substr(i, length));
    i += length;
  }
  return parsed;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string StripAccelerator(std::string_view caption) { return ParseCaption(caption).Shown; }

TAcceleratorPlace AcceleratorPlace(std::string_view caption) {
  return ParseCaption(caption).Accelerator;
}

bool IsAccel(char key, std::string_view caption) {
  TParsedCaption parsed = ParseCaption(caption);
  // A two-byte accelerator never matches; single bytes compare with ASCII case folded, so 'x'
  // matches "E&Xit".
  if (parsed.Accelerator.Length != 1) return false;
  return AsciiUpper(parsed.Shown[parsed.Accelerator.Offset]) == AsciiUpper(key);
}

void DrawAcceleratedText(TCanvas& canvas, const TRect& rect, std::string_view caption,
                         uint32_t flags) {
  TParsedCaption parsed = ParseCaption(caption);
  canvas.TextRectAligned(rect, parsed.Shown, flags);
  if (parsed.Accelerator.Length == 0) return;
  // The underline sits under the marked character, where the aligned text put it.
  TSize size = canvas.TextExtent(parsed.Shown);
  // The x and y offsets repeat the alignment from the flags, so that the underline lines up with
  // the text that was just drawn.
  int x = rect.Left;
  if (flags & tfCenter) x = rect.Left + (rect.Width() - size.cx) / 2;
  if (flags & tfRight) x = rect.Right - size.cx;
  int y = rect.Top;
  if (flags & tfVerticalCenter) y = rect.Top + (rect.Height() - size.cy) / 2;
  if (flags & tfBottom) y = rect.Bottom - size.cy;
  std::string_view shown = parsed.Shown;
  int left = x + canvas.TextWidth(shown.substr(0, parsed.Accelerator.Offset));
  int right =
      left + canvas.TextWidth(shown.substr(parsed.Accelerator.Offset, parsed.Accelerator.Length));
  // The underline sits two pixels above the bottom of the text cell. It is cut to the rectangle's
  // width, and skipped if it falls outside the rectangle.
  int line = y + size.cy - 2;
  left = std::max(left, rect.Left);
  right = std::min(right, rect.Right);
  if (left >= right || line < rect.Top || line >= rect.Bottom) return;
  // The line uses the font colour; the caller's pen colour is put back afterwards.
  TColor savedPen = canvas.Pen().Color();
  canvas.Pen().SetColor(canvas.Font().Color());
  canvas.MoveTo(left, line);
  canvas.LineTo(right, line);
  canvas.Pen().SetColor(savedPen);
}

void DrawFocusRect(TCanvas& canvas, const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  auto invert = [&](int x, int y) {
    // Only pixels with an even x + y are flipped, giving a dotted outline. Because XOR with white
    // undoes itself, drawing the same rectangle twice restores the pixels.
    if (((x + y) & 1) != 0) return;
    canvas.SetPixel(x, y, ColorToRGB(canvas.Pixel(x, y)) ^ 0xFFFFFF);
  };
  for (int x = rect.Left; x < rect.Right; ++x) {
    invert(x, rect.Top);
    // The guards keep a one-pixel-high or one-pixel-wide rectangle from flipping its single row or
    // column twice.
    if (rect.Bottom - 1 > rect.Top) invert(x, rect.Bottom - 1);
  }
  for (int y = rect.Top + 1; y < rect.Bottom - 1; ++y) {
    invert(rect.Left, y);
    if (rect.Right - 1 > rect.Left) invert(rect.Right - 1, y);
  }
}

void BrushCopy(TCanvas& canvas, const TRect& dest, const TBitmap& bitmap, const TRect& source,
               TColor transparent) {
  // The source is first cut to the bitmap's bounds, so a rectangle reaching past the edges copies
  // only the part that exists.
  TRect from =
      Rect(std::max(source.Left, 0), std::max(source.Top, 0),
           std::min(source.Right, bitmap.Width()), std::min(source.Bottom, bitmap.Height()));
  if (from.Width() <= 0 || from.Height() <= 0 || dest.Width() <= 0 || dest.Height() <= 0) return;
  // Both colours go through ColorToRGB, so a system colour given as the key compares by its actual
  // RGB value.
  TColor key = ColorToRGB(transparent);
  TColor fill = ColorToRGB(canvas.Brush().Color());
  TBitmap part(from.Width(), from.Height());
  for (int y = 0; y < from.Height(); ++y) {
    for (int x = 0; x < from.Width(); ++x) {
      TColor pixel = bitmap.Pixel(from.Left + x, from.Top + y);
      // Pixels matching the key take the current brush colour; the result is then stretched to
      // fill dest.
      part.SetPixel(x, y, pixel == key ? fill : pixel);
    }
  }
  canvas.StretchDraw(dest, part);
}
