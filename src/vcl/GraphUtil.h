// Drawing helpers that the platform's controls share: captions with an accelerator
// ("&Open" underlines the O; "&&" shows one "&"), focus rectangles, and copying part
// of a bitmap with its transparent colour replaced by the brush.
#pragma once

#include <string>
#include <string_view>

#include "vcl/Graphics.h"

// The caption as shown: each "&" that marks a character removed, "&&" as one "&".
std::string StripAccelerator(std::string_view caption);
// The byte offset (in the shown text) and length of the accelerator character; length
// 0 when the caption has none.
struct TAcceleratorPlace {
  size_t Offset = 0;
  size_t Length = 0;
};
TAcceleratorPlace AcceleratorPlace(std::string_view caption);
// Whether the key is the caption's accelerator (letters without regard to case).
bool IsAccel(char key, std::string_view caption);
// Writes the caption inside the rect by the tf... flags as one line, clipped to the
// rect, underlining its accelerator; the background is left as it is.
void DrawAcceleratedText(TCanvas& canvas, const TRect& rect, std::string_view caption,
                         uint32_t flags);
// A dotted frame just inside the rect: every other pixel of the edge inverted.
void DrawFocusRect(TCanvas& canvas, const TRect& rect);
// Copies the source rectangle of the bitmap (clipped to the picture) onto the dest
// rectangle, pixels of the transparent colour painted in the canvas brush's colour.
void BrushCopy(TCanvas& canvas, const TRect& dest, const TBitmap& bitmap, const TRect& source,
               TColor transparent);
