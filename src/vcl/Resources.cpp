/*
 * Keeps a process-wide, mutex-guarded table from upper-cased names to painter functions, seeded
 * with the three check-box glyphs on first use. Loading looks a painter up, runs it on a fresh
 * bitmap and copies the result into the caller's bitmap; registering replaces any painter of the
 * same name. PaintPixelArt turns rows of characters into pixels, and each built-in painter calls
 * it.
 */
#include "vcl/Resources.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/SysUtils.h"

namespace {

// The check-box glyphs: a 13 x 12 box at the left, white upper and left edge, dark
// grey lower and right edge, a light grey face, on dark yellow (the lower-left pixel,
// so the transparent colour). 16 colours as the classic resources have.
const std::vector<std::pair<char, TColor>> kGlyphPalette = {
    {'.', RGB(0x80, 0x80, 0x00)},  // dark yellow: the background
    {'W', RGB(0xFF, 0xFF, 0xFF)}, {'D', RGB(0x80, 0x80, 0x80)},
    {'L', RGB(0xC0, 0xC0, 0xC0)}, {'B', RGB(0x00, 0x00, 0xFF)},
};

// Fourteen rows of nineteen characters, so each glyph comes out 19 x 14; the three tables share
// that shape.
const std::vector<std::string_view> kUncheckedRows = {
    "...................",  //
    "WWWWWWWWWWWWD......",  //
    "WLLLLLLLLLLLD......",  //
    "WLLLLLLLLLLLD......",  //
    "WLLLLLLLLLLLD......",  //
    "WLLLLLLLLLLLD......",  //
    "WLLLLLLLLLLLD......",  //
    "WLLLLLLLLLLLD......",  //
    "WLLLLLLLLLLLD......",  //
    "WLLLLLLLLLLLD......",  //
    "WLLLLLLLLLLLD......",  //
    "WLLLLLLLLLLLD......",  //
    "WDDDDDDDDDDDD......",  //
    "...................",  //
};

// The check mark leaves the box past its upper right corner.
const std::vector<std::string_view> kCheckedRows = {
    "...............BB..",  //
    "WWWWWWWWWWWWD.BB...",  //
    "WLLLLLLLLLLLDBB....",  //
    "WLLLLLLLLLLLBB.....",  //
    "WLLLLLLLLLLBB......",  //
    "WLLLLLLLLLBBD......",  //
    "WLLBLLLLLBBLD......",  //
    "WLLBBLLLBBLLD......",  //
    "WLLLBBLBBLLLD......",  //
    "WLLLLBBBLLLLD......",  //
    "WLLLLLBLLLLLD......",  //
    "WLLLLLLLLLLLD......",  //
    "WDDDDDDDDDDDD......",  //
    "...................",  //
};

const std::vector<std::string_view> kGrayedRows = {
    "...................",  //
    "WWWWWWWWWWWWD......",  //
    "WLLLLLLLLLLLD......",  //
    "WLLLBBBBLLLLD......",  //
    "WLLBBLLBBLLLD......",  //
    "WLLLLLLBBLLLD......",  //
    "WLLLLLBBLLLLD......",  //
    "WLLLLBBLLLLLD......",  //
    "WLLLLBBLLLLLD......",  //
    "WLLLLLLLLLLLD......",  //
    "WLLLLBBLLLLLD......",  //
    "WLLLLBBLLLLLD......",  //
    "WDDDDDDDDDDDD......",  //
    "...................",  //
};

// Built once, on the first call to Registry; the built-in names are already upper case, so they
// match the upper-cased lookup.
struct TRegistry {
  TRegistry() {
    Painters["CHECKED"] = [](TBitmap& b) { PaintPixelArt(b, kCheckedRows, kGlyphPalette); };
    Painters["GRAYED"] = [](TBitmap& b) { PaintPixelArt(b, kGrayedRows, kGlyphPalette); };
    Painters["UNCHECKED"] = [](TBitmap& b) { PaintPixelArt(b, kUncheckedRows, kGlyphPalette); };
  }
  std::mutex Lock;
  // An ordered map, which is why BitmapResourceNames comes out sorted.
  std::map<std::string, TBitmapPainter> Painters;
};

TRegistry& Registry() {
  // A function-local static is made on first use, so units can register from their own static
  // initializers whatever order those run in.
  static TRegistry registry;
  return registry;
}

}  // namespace

void RegisterBitmapResource(const std::string& name, TBitmapPainter painter) {
  TRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  registry.Painters[UpperCase(name)] = std::move(painter);
}

bool LoadBitmapResource(TBitmap& bitmap, std::string_view name) {
  TBitmapPainter painter;
  {
    TRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.Lock);
    auto found = registry.Painters.find(UpperCase(name));
    if (found == registry.Painters.end()) return false;
    // The painter is copied and run after the lock is released, so a painter that itself loads or
    // registers a resource does not lock the non-recursive mutex twice.
    painter = found->second;
  }
  // Painting into a fresh bitmap and assigning only afterwards leaves the caller's bitmap as it
  // was if the painter throws.
  TBitmap picture;
  painter(picture);
  bitmap.Assign(picture);
  return true;
}

std::vector<std::string> BitmapResourceNames() {
  TRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  std::vector<std::string> names;
  for (const auto& entry : registry.Painters) names.push_back(entry.first);
  return names;
}

void PaintPixelArt(TBitmap& bitmap, const std::vector<std::string_view>& rows,
                   const std::vector<std::pair<char, TColor>>& palette) {
  size_t width = 0;
  // The widest row sets the width; shorter rows are padded with '\0', which matches no palette
  // entry unless the palette lists '\0', and so takes the fallback.
  for (std::string_view row : rows) width = std::max(width, row.size());
  bitmap.SetSize(static_cast<int>(width), static_cast<int>(rows.size()));
  // With the built-in palette the fallback is the dark yellow background; an empty palette paints
  // black.
  TColor fallback = palette.empty() ? clBlack : palette.front().second;
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < width; ++x) {
      char c = x < rows[y].size() ? rows[y][x] : '\0';
      auto entry =
          std::find_if(palette.begin(), palette.end(), [c](const auto& p) { return p.first == c; });
      bitmap.SetPixel(static_cast<int>(x), static_cast<int>(y),
                      entry == palette.end() ? fallback : entry->second);
    }
  }
}
