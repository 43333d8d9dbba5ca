/*
 * Implements colour conversion, the font, brush and pen objects, the bitmap's pixel store and the
 * canvas that draws on a bitmap through a back-end device. Most setters return early when the
 * value is unchanged and otherwise call Changed, which fires OnChange. A canvas holds a reference
 * to its bitmap; each drawing call goes through Device(), which rebuilds the device when the
 * bitmap has a new buffer and reapplies clip and origin every time. Text methods turn the font
 * into a back-end spec and the text into UTF-8 from the font's code page. Aligned text methods
 * narrow clip_ to the target rect, draw, then restore the saved clip.
 */
#include "vcl/Graphics.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/CodePage.h"
#include "vcl/DrawingBackend.h"
#include "vcl/TypInfo.h"

namespace {

// The classic system colour scheme, as RGB (0xRRGGBB) by colour index.
constexpr std::array<uint32_t, 31> kSystemColors = {
    0xD4D0C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
    0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x000080, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xD4D0C8,
};

// Turns 0x00BBGGRR into opaque 0xAARRGGBB, resolving system colours first: clRed 0x0000FF gives
// red 0xFF, so 0xFFFF0000.
uint32_t ToPixel(TColor color) {
  TColor rgb = ColorToRGB(color);
  return 0xFF000000u | (static_cast<uint32_t>(GetRValue(rgb)) << 16) |
         (static_cast<uint32_t>(GetGValue(rgb)) << 8) | GetBValue(rgb);
}

// Drops the alpha byte, so a pixel cleared to 0 reads back as clBlack; 0xFFFF0000 gives
// RGB(0xFF,0,0) = 0x0000FF.
TColor FromPixel(uint32_t pixel) {
  return RGB(static_cast<uint8_t>((pixel >> 16) & 0xFF), static_cast<uint8_t>((pixel >> 8) & 0xFF),
             static_cast<uint8_t>(pixel & 0xFF));
}

bool IsNoColor(TColor color) { return color == clNone; }

// Face names are written in the code page of the font's character set; a UTF-8 name
// (our own sources) passes unchanged.
std::string FaceNameUtf8(const TFont& font) {
  const std::string& name = font.Name();
  bool ascii = std::all_of(name.begin(), name.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return name;
  // Code page 65001 is UTF-8: the name is kept as it is only if it decodes without a '?' and
  // encodes back to the very same bytes.
  std::wstring probe = AnsiToWide(name, 65001);
  if (probe.find(L'?') == std::wstring::npos && WideToAnsi(probe, 65001) == name) return name;
  return ConvertCodePage(name, CharsetCodePage(font.Charset()), 65001);
}

TFontSpec FontSpecOf(const TFont& font) {
  TFontSpec described;
  described.FamilyUtf8 = FaceNameUtf8(font);
  // A negative height (character height) and a positive one give the same pixel size; the default
  // -11 gives 11.
  described.PixelHeight = std::abs(font.Height());
  // Height 0 has no size of its own, so 13 pixels are used.
  if (described.PixelHeight == 0) described.PixelHeight = 13;
  described.Style = font.Style();
  return described;
}

// Texts are decoded with the font's code page.
std::string TextUtf8(const TFont& font, std::string_view text) {
  return ConvertCodePage(text, CharsetCodePage(font.Charset()), 65001);
}

// The result is not normalised: rects that do not meet give Right < Left or Bottom < Top, which
// draws nothing.
TRect Intersection(const TRect& a, const TRect& b) {
  return Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
              std::min(a.Bottom, b.Bottom));
}

}  // namespace

TColor ColorToRGB(TColor color) {
  // A negative value has the high bit set, marking a system colour; its low byte is the table
  // index, and an index past the table's 31 entries gives black.
  if (color < 0) {
    auto index = static_cast<size_t>(static_cast<uint32_t>(color) & 0xFF);
    uint32_t rgb = index < kSystemColors.size() ? kSystemColors[index] : 0;
    // The table holds 0xRRGGBB, so the top byte becomes red: clBtnFace (index 15) is 0xD4D0C8,
    // returned as 0xC8D0D4.
    return RGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
               static_cast<uint8_t>(rgb));
  }
  // Neither special value is a real colour, so both are drawn as white.
  if (color == clNone || color == clDefault) return clWhite;
  return color & 0xFFFFFF;
}

unsigned CharsetCodePage(TFontCharset charset) {
  // DEFAULT_CHARSET, SYMBOL_CHARSET and any unlisted value take the system code page.
  switch (charset) {
    case GB2312_CHARSET:
      return 936;
    case CHINESEBIG5_CHARSET:
      return 950;
    case SHIFTJIS_CHARSET:
      return 932;
    case HANGEUL_CHARSET:
      return 949;
    case ANSI_CHARSET:
      return 1252;
    default:
      return GetACP();
  }
}

// ---- graphics objects ----

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

void TFont::Assign(const TFont& source) {
  // Assigning a font to itself would only raise a needless OnChange.
  if (&source == this) return;
  name_ = source.name_;
  height_ = source.height_;
  color_ = source.color_;
  charset_ = source.charset_;
  style_ = source.style_;
  pitch_ = source.pitch_;
  Changed();
}

bool TFont::SameAs(const TFont& other) const noexcept {
  return name_ == other.name_ && height_ == other.height_ && color_ == other.color_ &&
         charset_ == other.charset_ && style_ == other.style_ && pitch_ == other.pitch_;
}

void TFont::SetName(const std::string& name) {
  // An empty name is ignored, so a font always keeps some face name.
  if (name.empty() || name == name_) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

int TFont::Size() const noexcept {
  // Points from pixel height at 96 pixels per inch: height -11 gives 11 * 72 / 96 = 8.25, rounded
  // to 8; a positive cell height gives a negative size.
  return static_cast<int>(std::lround(-static_cast<double>(height_) * 72.0 / PixelsPerInch));
}

void TFont::SetSize(int size) {
  // The inverse of Size: 8 points gives 8 * 96 / 72 = 10.67, rounded to 11, stored as height -11.
  SetHeight(-static_cast<int>(std::lround(static_cast<double>(size) * PixelsPerInch / 72.0)));
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  Changed();
}

void TBrush::Assign(const TBrush& source) {
  color_ = source.color_;
  style_ = source.style_;
  Changed();
}

void TBrush::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  // A clear brush would not show the new colour, so giving it a colour makes it solid.
  if (style_ == TBrushStyle::bsClear) style_ = TBrushStyle::bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TPen::Assign(const TPen& source) {
  color_ = source.color_;
  width_ = source.width_;
  style_ = source.style_;
  Changed();
}

void TPen::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TPen::SetWidth(int width) {
  // Widths of zero or below are stored as 1.
  width = std::max(width, 1);
  if (width == width_) return;
  width_ = width;
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

// ---- bitmap ----

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  // SetSize allocates a buffer of the source's dimensions, so the vector copy that follows matches
  // it; an empty source keeps the fresh white buffer.
  SetSize(source.width_, source.height_);
  if (!Empty()) pixels_ = source.pixels_;
  transparent_ = source.transparent_;
  transparentColor_ = source.transparentColor_;
  Changed();
}

void TBitmap::SetSize(int width, int height) {
  // Negative sizes count as 0.
  width = std::max(width, 0);
  height = std::max(height, 0);
  // The early return needs an existing buffer, so the first SetSize(0, 0) still allocates one.
  if (width == width_ && height == height_ && !pixels_.empty()) return;
  width_ = width;
  height_ = height;
  // Rows are at least one pixel wide and there is at least one row: SetSize(3, 0) gives a single
  // row of 3 white pixels.
  bufferWidth_ = std::max(width, 1);
  // A new buffer, so that a canvas drawing on the old one notices the change.
  std::vector<uint32_t> white(
      static_cast<size_t>(bufferWidth_) * static_cast<size_t>(std::max(height, 1)), 0xFFFFFFFFu);
  pixels_.swap(white);
  Changed();
}

TCanvas& TBitmap::Canvas() {
  // Makes sure a buffer exists before the canvas, created once and kept, starts drawing on this
  // bitmap.
  if (pixels_.empty()) SetSize(0, 0);
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(*this);
  return *canvas_;
}

void TBitmap::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  Changed();
}

TColor TBitmap::TransparentColor() const {
  if (transparentColor_ != clDefault) return transparentColor_;
  // clDefault means automatic: the bottom-left pixel's colour, or clBlack for an empty picture.
  return Empty() ? clBlack : Pixel(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
  transparentColor_ = color;
  Changed();
}

uint8_t* TBitmap::Data() noexcept {
  return pixels_.empty() ? nullptr : reinterpret_cast<uint8_t*>(pixels_.data());
}

const uint8_t* TBitmap::Data() const noexcept {
  return pixels_.empty() ? nullptr : reinterpret_cast<const uint8_t*>(pixels_.data());
}

// Bytes per row, counted on the buffer width, so a 0 x 0 picture still has a 4-byte stride.
int TBitmap::Stride() const noexcept { return pixels_.empty() ? 0 : bufferWidth_ * 4; }

TPixelBuffer TBitmap::Buffer() noexcept {
  // Rows are counted from the buffer, so an empty picture reports a 1 x 1 buffer rather than 0 x
  // 0.
  int rows =
      pixels_.empty() ? 0 : static_cast<int>(pixels_.size() / static_cast<size_t>(bufferWidth_));
  return TPixelBuffer{Data(), pixels_.empty() ? 0 : bufferWidth_, rows, Stride()};
}

TColor TBitmap::Pixel(int x, int y) const {
  // Reads outside the picture give clBlack and writes are ignored; the index is row-major over the
  // buffer width.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clBlack;
  return FromPixel(
      pixels_[static_cast<size_t>(y) * static_cast<size_t>(bufferWidth_) + static_cast<size_t>(x)]);
}

void TBitmap::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(bufferWidth_) + static_cast<size_t>(x)] =
      ToPixel(color);
}

void TBitmap::SaveToPngFile(const std::string& fileName) const {
  // An empty picture is refused before the back-end is asked.
  if (Empty())
    throw EInOutError(0, fmt::format("Cannot write \"{}\": the picture is empty", fileName));
  // The picture's own width and height are passed, not the buffer's.
  TPixelBuffer picture{const_cast<uint8_t*>(Data()), width_, height_, Stride()};
  std::string error = DrawingBackend().SavePng(picture, fileName);
  if (!error.empty())
    throw EInOutError(EIO, fmt::format("Cannot write \"{}\": {}", fileName, error));
}

void TBitmap::LoadFromPngFile(const std::string& fileName) {
  TPngPicture loaded = DrawingBackend().LoadPng(fileName);
  // Every load error is reported with ENOENT, whatever the back-end's message says.
  if (!loaded.Error.empty())
    throw EInOutError(ENOENT, fmt::format("Cannot read \"{}\": {}", fileName, loaded.Error));
  SetSize(loaded.Width, loaded.Height);
  // OnChange fires once from SetSize and once more from the Changed call below.
  if (!Empty()) pixels_ = std::move(loaded.Pixels);
  Changed();
}

// ---- canvas ----

TCanvas::TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {
  // The clip is reset after construction; origin_ is still (0, 0) then.
  brush_.SetColor(clWhite);
  ResetClipRect();
}

TCanvas::~TCanvas() = default;

// The device follows the bitmap: a new size means a new buffer.
TCanvasDevice& TCanvas::Device() {
  TPixelBuffer buffer = bitmap_.Buffer();
  // A bitmap resized since the last call owns a new buffer, so the old device is replaced.
  if (!device_ || !device_->DrawsOn(buffer)) device_ = DrawingBackend().NewDevice(buffer);
  // Reapplied on every call, so SetClipRect, SetOrigin and the text methods' temporary clips take
  // effect on the next drawing.
  device_->SetClip(clip_, origin_);
  return *device_;
}

void TCanvas::SetClipRect(const TRect& rect) { clip_ = rect; }

// In canvas coordinates, starts at the bitmap's top-left corner and reaches 1 << 20 (1048576),
// past any bitmap's size.
void TCanvas::ResetClipRect() { clip_ = Rect(-origin_.X, -origin_.Y, 1 << 20, 1 << 20); }

void TCanvas::SetOrigin(int x, int y) {
  // The clip shifts by the old origin minus the new one so it covers the same bitmap pixels: with
  // origin moved from 0 to 10, Left goes from 0 to -10, which still maps to bitmap column 0.
  clip_.Left += origin_.X - x;
  clip_.Right += origin_.X - x;
  clip_.Top += origin_.Y - y;
  clip_.Bottom += origin_.Y - y;
  origin_ = TPoint{x, y};
}

void TCanvas::FillRect(const TRect& rect) {
  // A clear brush or clNone fills nothing.
  if (brush_.Style() == TBrushStyle::bsClear || IsNoColor(brush_.Color())) return;
  if (bitmap_.Empty()) return;
  Device().FillRects(&rect, 1, ColorToRGB(brush_.Color()));
}

void TCanvas::FrameRect(const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0 || bitmap_.Empty()) return;
  // Four one-pixel strips in the brush colour, whatever the brush style; the corners are covered
  // twice.
  const TRect sides[] = {
      Rect(rect.Left, rect.Top, rect.Right, rect.Top + 1),
      Rect(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom),
      Rect(rect.Left, rect.Top, rect.Left + 1, rect.Bottom),
      Rect(rect.Right - 1, rect.Top, rect.Right, rect.Bottom),
  };
  Device().FillRects(sides, 4, ColorToRGB(brush_.Color()));
}

void TCanvas::Rectangle(const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  FillRect(rect);
  if (pen_.Style() == TPenStyle::psClear) return;
  // FrameRect draws in the brush colour, so the pen colour is lent to the brush; the style is
  // saved too because SetColor turns a clear brush solid.
  TColor saved = brush_.Color();
  TBrushStyle savedStyle = brush_.Style();
  brush_.SetColor(pen_.Color());
  // Pen width W draws W frames stepping inward until the rect is too small: width 3 on a 4 x 4
  // rect draws the outer frame and the inner 2 x 2, then stops at i = 2.
  for (int i = 0; i < pen_.Width() && rect.Width() > 2 * i && rect.Height() > 2 * i; ++i) {
    FrameRect(Rect(rect.Left + i, rect.Top + i, rect.Right - i, rect.Bottom - i));
  }
  brush_.SetColor(saved);
  brush_.SetStyle(savedStyle);
}

void TCanvas::Ellipse(const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0 || bitmap_.Empty()) return;
  TColor fill = ColorToRGB(brush_.Color());
  // Any brush style other than bsClear fills solid; a null fill tells the back-end not to fill.
  bool filled = brush_.Style() != TBrushStyle::bsClear;
  Device().Ellipse(rect, filled ? &fill : nullptr, ColorToRGB(pen_.Color()), pen_.Width());
}

void TCanvas::MoveTo(int x, int y) { penPos_ = TPoint{x, y}; }

void TCanvas::LineTo(int x, int y) {
  TPoint from = penPos_;
  penPos_ = TPoint{x, y};
  if (pen_.Style() == TPenStyle::psClear || bitmap_.Empty()) return;
  TColor color = ColorToRGB(pen_.Color());
  int w = pen_.Width();
  if (from.Y == y) {  // the end pixel is not drawn, as the platform draws lines
    // Going right, (0,0) to (3,0) fills pixels 0 to 2; going left, (3,0) to (0,0) fills 1 to 3;
    // either way the start pixel is drawn and the end one left out, and from equal to to fills
    // nothing.
    int left = x > from.X ? from.X : x + 1;
    int right = x > from.X ? x : from.X + 1;
    // Thickness is centred on the line: width 3 starts one row above y, width 2 starts at y.
    TRect line = Bounds(left, from.Y - (w - 1) / 2, right - left, w);
    Device().FillRects(&line, 1, color);
  } else if (from.X == x) {
    int top = y > from.Y ? from.Y : y + 1;
    int bottom = y > from.Y ? y : from.Y + 1;
    TRect line = Bounds(from.X - (w - 1) / 2, top, w, bottom - top);
    Device().FillRects(&line, 1, color);
  } else {
    Device().Line(from, TPoint{x, y}, color, w);
  }
}

void TCanvas::Polyline(const TPoint* points, int count) {
  // The pen is left at the last point, as LineTo leaves it.
  if (count <= 0) return;
  MoveTo(points[0].X, points[0].Y);
  for (int i = 1; i < count; ++i) LineTo(points[i].X, points[i].Y);
}

void TCanvas::Polygon(const TPoint* points, int count) {
  // Fewer than three points make no area, so nothing is drawn.
  if (count < 3 || bitmap_.Empty()) return;
  TColor fill = ColorToRGB(brush_.Color());
  bool filled = brush_.Style() != TBrushStyle::bsClear;
  Device().Polygon(points, count, filled ? &fill : nullptr, ColorToRGB(pen_.Color()), pen_.Width());
}

TSize MeasureText(const TFont& font, std::string_view text) {
  return DrawingBackend().MeasureText(FontSpecOf(font), TextUtf8(font, text));
}

TSize TCanvas::TextExtent(std::string_view text) { return MeasureText(font_, text); }

void TCanvas::TextOut(int x, int y, std::string_view text) {
  if (bitmap_.Empty()) return;
  TSize size = TextExtent(text);
  // The brush fills the text cell first; a clear brush makes FillRect do nothing.
  FillRect(Bounds(x, y, size.cx, size.cy));
  Device().DrawText(TPoint{x, y}, FontSpecOf(font_), TextUtf8(font_, text),
                    ColorToRGB(font_.Color()));
  // The pen ends at the text's right edge on the same top line.
  penPos_ = TPoint{x + size.cx, y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
  TRect saved = clip_;
  // The whole rect is filled, then the brush is cleared so TextOut does not fill the text cell
  // again over it.
  FillRect(rect);
  clip_ = Intersection(saved, rect);
  TBrushStyle style = brush_.Style();
  brush_.SetStyle(TBrushStyle::bsClear);
  TextOut(x, y, text);
  brush_.SetStyle(style);
  clip_ = saved;
}

// Wrapped or shortened text: the back-end fits it to the rectangle's width.
void TCanvas::TextRectFitted(const TRect& rect, std::string_view text, uint32_t flags) {
  if (bitmap_.Empty() || rect.Width() <= 0) return;
  TRect saved = clip_;
  clip_ = Intersection(saved, rect);
  Device().DrawTextFitted(rect, FontSpecOf(font_), TextUtf8(font_, text), flags,
                          ColorToRGB(font_.Color()));
  clip_ = saved;
}

namespace {

// The text's lines: CR LF, a lone CR and a lone LF each end one.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    // "a\r\nb" gives "a" and "b"; "a\n" gives "a" and an empty last line; empty text gives one
    // empty line.
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

void TCanvas::TextRectLines(const TRect& rect, const std::vector<std::string_view>& lines,
                            uint32_t flags) {
  std::vector<TSize> sizes;
  int height = 0;
  for (std::string_view line : lines) {
    // An empty line is measured as a space to get a line height, then given zero width.
    TSize size = TextExtent(line.empty() ? std::string_view(" ") : line);
    if (line.empty()) size.cx = 0;
    sizes.push_back(size);
    height += size.cy;
  }
  int y = rect.Top;
  if (flags & tfVerticalCenter) y = rect.Top + (rect.Height() - height) / 2;
  // tfBottom is applied after tfVerticalCenter, so it wins when both are set.
  if (flags & tfBottom) y = rect.Bottom - height;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Each line gets a rect one line tall and only the horizontal flags, with tfSingleLine so it
    // is not split again.
    TextRectAligned(Rect(rect.Left, y, rect.Right, y + sizes[i].cy), lines[i],
                    (flags & (tfCenter | tfRight)) | tfSingleLine);
    y += sizes[i].cy;
  }
}

void TCanvas::TextRectAligned(const TRect& rect, std::string_view text, uint32_t flags) {
  // Wrapping and ellipsis are left to the back-end, including any line breaks in the text.
  if (flags & (tfWordBreak | tfEndEllipsis)) {
    TextRectFitted(rect, text, flags);
    return;
  }
  if (!(flags & tfSingleLine) && text.find_first_of("\r\n") != std::string_view::npos) {
    TRect saved = clip_;
    clip_ = Intersection(saved, rect);
    TextRectLines(rect, SplitLines(text), flags);
    clip_ = saved;
    return;
  }
  TSize size = TextExtent(text);
  int x = rect.Left;
  if (flags & tfCenter) x = rect.Left + (rect.Width() - size.cx) / 2;
  // tfRight is applied after tfCenter and wins; centring a 40-pixel text in a 100-pixel rect at 0
  // gives x = 30, and a text wider than the rect starts left of it and is clipped.
  if (flags & tfRight) x = rect.Right - size.cx;
  int y = rect.Top;
  if (flags & tfVerticalCenter) y = rect.Top + (rect.Height() - size.cy) / 2;
  if (flags & tfBottom) y = rect.Bottom - size.cy;
  TBrushStyle style = brush_.Style();
  brush_.SetStyle(TBrushStyle::bsClear);
  TRect saved = clip_;
  clip_ = Intersection(saved, rect);
  TextOut(x, y, text);
  clip_ = saved;
  brush_.SetStyle(style);
}

void TCanvas::InvertRect(const TRect& rect) {
  if (bitmap_.Empty() || rect.Width() <= 0 || rect.Height() <= 0) return;
  Device().InvertRect(rect);
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  // Drawn at the bitmap's own size, so nothing is stretched.
  StretchDraw(Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap);
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& bitmap) {
  if (bitmap.Empty() || bitmap_.Empty() || rect.Width() <= 0 || rect.Height() <= 0) return;
  // A copy, whose pixels of the transparent colour become fully transparent.
  TBitmap source;
  source.Assign(bitmap);
  if (bitmap.Transparent()) {
    // The key has alpha 0xFF as every ToPixel value does, and is compared with whole pixels.
    uint32_t key = ToPixel(bitmap.TransparentColor());
    for (int row = 0; row < source.Height(); ++row) {
      auto* line = reinterpret_cast<uint32_t*>(
          source.Data() + static_cast<size_t>(row) * static_cast<size_t>(source.Stride()));
      for (int col = 0; col < source.Width(); ++col) {
        // Zero is fully transparent black, so the back-end leaves the destination pixel as it was.
        if (line[col] == key) line[col] = 0;
      }
    }
  }
  Device().StretchDraw(rect, source.Buffer());
}

// Reads add the origin but ignore the clip rectangle.
TColor TCanvas::Pixel(int x, int y) const { return bitmap_.Pixel(x + origin_.X, y + origin_.Y); }

void TCanvas::SetPixel(int x, int y, TColor color) {
  // The clip is tested in canvas coordinates, before the origin is added.
  if (x < clip_.Left || x >= clip_.Right || y < clip_.Top || y >= clip_.Bottom) return;
  device_.reset();  // pixel writes bypass the device; start it anew
  bitmap_.SetPixel(x + origin_.X, y + origin_.Y, color);
}

namespace {

// The graphic objects' published properties, as forms store them.
const TClassRegistration graphicsObjectClass("TGraphicsObject", "TPersistent", nullptr);
const TClassRegistration fontClass("TFont", "TGraphicsObject", [](TClassInfo& c) {
  // Height and Size both write height_, so a stored form may set either.
  c.Properties<TFont>()
      .Integer("Charset", "TFontCharset", &TFont::Charset, &TFont::SetCharset)
      .Integer("Color", "TColor", &TFont::Color, &TFont::SetColor)
      .Integer("Height", "Integer", &TFont::Height, &TFont::SetHeight)
      .String("Name", "TFontName", &TFont::Name, &TFont::SetName)
      .Enum("Pitch", "TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}, &TFont::Pitch,
            &TFont::SetPitch, 0)
      .Integer("Size", "Integer", &TFont::Size, &TFont::SetSize)
      .Set("Style", "TFontStyles", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"},
           &TFont::Style, &TFont::SetStyle, 0);
});
const TClassRegistration brushClass("TBrush", "TGraphicsObject", [](TClassInfo& c) {
  c.Properties<TBrush>()
      .Integer("Color", "TColor", &TBrush::Color, &TBrush::SetColor)
      .Enum("Style", "TBrushStyle",
            {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
             "bsCross", "bsDiagCross"},
            &TBrush::Style, &TBrush::SetStyle, 0);
});
const TClassRegistration penClass("TPen", "TGraphicsObject", [](TClassInfo& c) {
  c.Properties<TPen>()
      .Integer("Color", "TColor", &TPen::Color, &TPen::SetColor)
      .Enum("Style", "TPenStyle",
            {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"},
            &TPen::Style, &TPen::SetStyle, 0)
      .Integer("Width", "Integer", &TPen::Width, &TPen::SetWidth, 1);
});
const TClassRegistration bitmapClass("TBitmap", "TGraphicsObject", nullptr);

}  // namespace
