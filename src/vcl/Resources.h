// Bitmap resources of the library: pictures that controls load by name, as the
// platform's controls load the bitmaps bound into their module. The check-box glyphs
// "CHECKED", "GRAYED" and "UNCHECKED" are built in; units add their own.
//
//   TBitmap glyph;
//   LoadBitmapResource(glyph, "CHECKED");   // 19 x 14, dark yellow background
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/Graphics.h"

// Draws a resource's picture: sizes the bitmap and paints it.
using TBitmapPainter = std::function<void(TBitmap& bitmap)>;

// Adds (or replaces) the resource of that name; names match without regard to case.
void RegisterBitmapResource(const std::string& name, TBitmapPainter painter);
// Fills the bitmap with the resource; false, and the bitmap unchanged, when the
// library has no resource of that name.
bool LoadBitmapResource(TBitmap& bitmap, std::string_view name);
// The names of the resources, in upper case and sorted.
std::vector<std::string> BitmapResourceNames();

// Paints a picture from rows of characters, one pixel each, coloured by the palette
// (character and colour); characters not in the palette take the first colour.
void PaintPixelArt(TBitmap& bitmap, const std::vector<std::string_view>& rows,
                   const std::vector<std::pair<char, TColor>>& palette);
