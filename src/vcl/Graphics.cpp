#include "vcl/Graphics.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include <cairo.h>
#include <fmt/format.h>
#include <pango/pangocairo.h>

#include "platform/CodePage.h"
#include "vcl/FontMap.h"
#include "vcl/TypInfo.h"

namespace {

// The classic system colour scheme, as RGB (0xRRGGBB) by colour index.
constexpr std::array<uint32_t, 31> kSystemColors = {
    0xD4D0C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
    0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x000080, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xD4D0C8,
};

struct TCairoDeleter {
  void operator()(cairo_t* cr) const noexcept { cairo_destroy(cr); }
  void operator()(cairo_surface_t* surface) const noexcept { cairo_surface_destroy(surface); }
};
struct TGObjectDeleter {
  void operator()(void* object) const noexcept { g_object_unref(object); }
};
struct TFontDescriptionDeleter {
  void operator()(PangoFontDescription* desc) const noexcept { pango_font_description_free(desc); }
};

using TCairoPtr = std::unique_ptr<cairo_t, TCairoDeleter>;
using TSurfacePtr = std::unique_ptr<cairo_surface_t, TCairoDeleter>;

void SetSourceColor(cairo_t* cr, TColor color) {
  TColor rgb = ColorToRGB(color);
  cairo_set_source_rgb(cr, GetRValue(rgb) / 255.0, GetGValue(rgb) / 255.0, GetBValue(rgb) / 255.0);
}

uint32_t ToPixel(TColor color) {
  TColor rgb = ColorToRGB(color);
  return 0xFF000000u | (static_cast<uint32_t>(GetRValue(rgb)) << 16) | (static_cast<uint32_t>(GetGValue(rgb)) << 8) |
         GetBValue(rgb);
}

TColor FromPixel(uint32_t pixel) {
  return RGB(static_cast<uint8_t>((pixel >> 16) & 0xFF), static_cast<uint8_t>((pixel >> 8) & 0xFF),
             static_cast<uint8_t>(pixel & 0xFF));
}

bool IsNoColor(TColor color) { return color == clNone; }

// Face names are written in the code page of the font's character set; a UTF-8 name
// (our own sources) passes unchanged.
std::string FaceNameUtf8(const TFont& font) {
  const std::string& name = font.Name();
  bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return name;
  std::wstring probe = AnsiToWide(name, 65001);
  if (probe.find(L'?') == std::wstring::npos && WideToAnsi(probe, 65001) == name) return name;
  return ConvertCodePage(name, CharsetCodePage(font.Charset()), 65001);
}

std::unique_ptr<PangoFontDescription, TFontDescriptionDeleter> DescriptionOf(const TFont& font) {
  std::unique_ptr<PangoFontDescription, TFontDescriptionDeleter> desc(pango_font_description_new());
  pango_font_description_set_family(desc.get(), FaceNameUtf8(font).c_str());
  int pixels = std::abs(font.Height());
  if (pixels == 0) pixels = 13;
  pango_font_description_set_absolute_size(desc.get(), pixels * PANGO_SCALE);
  pango_font_description_set_weight(desc.get(), (font.Style() & fsBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc.get(), (font.Style() & fsItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return desc;
}

}  // namespace

TColor ColorToRGB(TColor color) {
  if (color < 0) {
    auto index = static_cast<size_t>(static_cast<uint32_t>(color) & 0xFF);
    uint32_t rgb = index < kSystemColors.size() ? kSystemColors[index] : 0;
    return RGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
  }
  if (color == clNone || color == clDefault) return clWhite;
  return color & 0xFFFFFF;
}

unsigned CharsetCodePage(TFontCharset charset) {
  switch (charset) {
    case GB2312_CHARSET: return 936;
    case CHINESEBIG5_CHARSET: return 950;
    case SHIFTJIS_CHARSET: return 932;
    case HANGEUL_CHARSET: return 949;
    case ANSI_CHARSET: return 1252;
    default: return GetACP();
  }
}

// ---- graphics objects ----

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

void TFont::Assign(const TFont& source) {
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
  return name_ == other.name_ && height_ == other.height_ && color_ == other.color_ && charset_ == other.charset_ &&
         style_ == other.style_ && pitch_ == other.pitch_;
}

void TFont::SetName(const std::string& name) {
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
  return static_cast<int>(std::lround(-static_cast<double>(height_) * 72.0 / PixelsPerInch));
}

void TFont::SetSize(int size) {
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

struct TBitmap::TSurface {
  TSurfacePtr Surface;
};

TBitmap::TBitmap() : surface_(std::make_unique<TSurface>()) {}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  SetSize(source.width_, source.height_);
  if (!Empty()) {
    cairo_surface_flush(source.surface_->Surface.get());
    cairo_surface_flush(surface_->Surface.get());
    std::memcpy(Data(), source.Data(), static_cast<size_t>(Stride()) * static_cast<size_t>(height_));
    cairo_surface_mark_dirty(surface_->Surface.get());
  }
  transparent_ = source.transparent_;
  transparentColor_ = source.transparentColor_;
  Changed();
}

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_ && surface_->Surface) return;
  width_ = width;
  height_ = height;
  surface_->Surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1)));
  TCairoPtr cr(cairo_create(surface_->Surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  Changed();
}

TCanvas& TBitmap::Canvas() {
  if (!surface_->Surface) SetSize(0, 0);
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
  return Empty() ? clBlack : Pixel(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
  transparentColor_ = color;
  Changed();
}

uint8_t* TBitmap::Data() noexcept {
  return surface_->Surface ? cairo_image_surface_get_data(surface_->Surface.get()) : nullptr;
}

const uint8_t* TBitmap::Data() const noexcept {
  return surface_->Surface ? cairo_image_surface_get_data(surface_->Surface.get()) : nullptr;
}

int TBitmap::Stride() const noexcept {
  return surface_->Surface ? cairo_image_surface_get_stride(surface_->Surface.get()) : 0;
}

void* TBitmap::Surface() const noexcept { return surface_->Surface.get(); }

TColor TBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clBlack;
  cairo_surface_flush(surface_->Surface.get());
  uint32_t pixel;
  std::memcpy(&pixel, Data() + static_cast<size_t>(y) * static_cast<size_t>(Stride()) + static_cast<size_t>(x) * 4, 4);
  return FromPixel(pixel);
}

void TBitmap::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  cairo_surface_flush(surface_->Surface.get());
  uint32_t pixel = ToPixel(color);
  std::memcpy(Data() + static_cast<size_t>(y) * static_cast<size_t>(Stride()) + static_cast<size_t>(x) * 4, &pixel, 4);
  cairo_surface_mark_dirty(surface_->Surface.get());
}

void TBitmap::SaveToPngFile(const std::string& fileName) const {
  if (Empty()) throw EInOutError(0, fmt::format("Cannot write \"{}\": the picture is empty", fileName));
  // The surface may be wider than the picture when it was made empty first.
  TSurfacePtr exact(cairo_surface_create_for_rectangle(surface_->Surface.get(), 0, 0, width_, height_));
  cairo_status_t status = cairo_surface_write_to_png(exact.get(), fileName.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    throw EInOutError(EIO, fmt::format("Cannot write \"{}\": {}", fileName, cairo_status_to_string(status)));
  }
}

void TBitmap::LoadFromPngFile(const std::string& fileName) {
  TSurfacePtr loaded(cairo_image_surface_create_from_png(fileName.c_str()));
  cairo_status_t status = cairo_surface_status(loaded.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    throw EInOutError(ENOENT, fmt::format("Cannot read \"{}\": {}", fileName, cairo_status_to_string(status)));
  }
  SetSize(cairo_image_surface_get_width(loaded.get()), cairo_image_surface_get_height(loaded.get()));
  TCairoPtr cr(cairo_create(surface_->Surface.get()));
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr.get(), loaded.get(), 0, 0);
  cairo_paint(cr.get());
  Changed();
}

// ---- canvas ----

struct TCanvas::TImpl {
  TCairoPtr Context;
  void* Target = nullptr;  // the surface the context was made for
};

TCanvas::TCanvas(TBitmap& bitmap) : impl_(std::make_unique<TImpl>()), bitmap_(bitmap) {
  brush_.SetColor(clWhite);
  ResetClipRect();
}

TCanvas::~TCanvas() = default;

// The context follows the bitmap: a new size means a new surface.
void TCanvas::ApplyClip() {
  if (impl_->Target != bitmap_.Surface() || !impl_->Context) {
    impl_->Context.reset(cairo_create(static_cast<cairo_surface_t*>(bitmap_.Surface())));
    impl_->Target = bitmap_.Surface();
  }
  cairo_t* cr = impl_->Context.get();
  cairo_reset_clip(cr);
  cairo_identity_matrix(cr);
  cairo_translate(cr, origin_.X, origin_.Y);
  cairo_rectangle(cr, clip_.Left, clip_.Top, clip_.Width(), clip_.Height());
  cairo_clip(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

void TCanvas::SetClipRect(const TRect& rect) { clip_ = rect; }

void TCanvas::ResetClipRect() { clip_ = Rect(-origin_.X, -origin_.Y, 1 << 20, 1 << 20); }

void TCanvas::SetOrigin(int x, int y) {
  clip_.Left += origin_.X - x;
  clip_.Right += origin_.X - x;
  clip_.Top += origin_.Y - y;
  clip_.Bottom += origin_.Y - y;
  origin_ = TPoint{x, y};
}

void TCanvas::FillRect(const TRect& rect) {
  if (brush_.Style() == TBrushStyle::bsClear || IsNoColor(brush_.Color())) return;
  if (bitmap_.Empty()) return;
  ApplyClip();
  cairo_t* cr = impl_->Context.get();
  SetSourceColor(cr, brush_.Color());
  cairo_rectangle(cr, rect.Left, rect.Top, rect.Width(), rect.Height());
  cairo_fill(cr);
}

void TCanvas::FrameRect(const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0 || bitmap_.Empty()) return;
  ApplyClip();
  cairo_t* cr = impl_->Context.get();
  SetSourceColor(cr, brush_.Color());
  cairo_rectangle(cr, rect.Left, rect.Top, rect.Width(), 1);
  cairo_rectangle(cr, rect.Left, rect.Bottom - 1, rect.Width(), 1);
  cairo_rectangle(cr, rect.Left, rect.Top, 1, rect.Height());
  cairo_rectangle(cr, rect.Right - 1, rect.Top, 1, rect.Height());
  cairo_fill(cr);
}

void TCanvas::Rectangle(const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  FillRect(rect);
  if (pen_.Style() == TPenStyle::psClear) return;
  TColor saved = brush_.Color();
  TBrushStyle savedStyle = brush_.Style();
  brush_.SetColor(pen_.Color());
  for (int i = 0; i < pen_.Width() && rect.Width() > 2 * i && rect.Height() > 2 * i; ++i) {
    FrameRect(Rect(rect.Left + i, rect.Top + i, rect.Right - i, rect.Bottom - i));
  }
  brush_.SetColor(saved);
  brush_.SetStyle(savedStyle);
}

void TCanvas::Ellipse(const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0 || bitmap_.Empty()) return;
  ApplyClip();
  cairo_t* cr = impl_->Context.get();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_save(cr);
  cairo_translate(cr, rect.Left + rect.Width() / 2.0, rect.Top + rect.Height() / 2.0);
  cairo_scale(cr, (rect.Width() - 1) / 2.0, (rect.Height() - 1) / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  if (brush_.Style() != TBrushStyle::bsClear) {
    SetSourceColor(cr, brush_.Color());
    cairo_fill_preserve(cr);
  }
  SetSourceColor(cr, pen_.Color());
  cairo_set_line_width(cr, pen_.Width());
  cairo_stroke(cr);
}

void TCanvas::MoveTo(int x, int y) { penPos_ = TPoint{x, y}; }

void TCanvas::LineTo(int x, int y) {
  TPoint from = penPos_;
  penPos_ = TPoint{x, y};
  if (pen_.Style() == TPenStyle::psClear || bitmap_.Empty()) return;
  ApplyClip();
  cairo_t* cr = impl_->Context.get();
  SetSourceColor(cr, pen_.Color());
  int w = pen_.Width();
  if (from.Y == y) {  // the end pixel is not drawn, as the platform draws lines
    int left = x > from.X ? from.X : x + 1;
    int right = x > from.X ? x : from.X + 1;
    cairo_rectangle(cr, left, from.Y - (w - 1) / 2, right - left, w);
    cairo_fill(cr);
  } else if (from.X == x) {
    int top = y > from.Y ? from.Y : y + 1;
    int bottom = y > from.Y ? y : from.Y + 1;
    cairo_rectangle(cr, from.X - (w - 1) / 2, top, w, bottom - top);
    cairo_fill(cr);
  } else {
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, from.X + 0.5, from.Y + 0.5);
    cairo_line_to(cr, x + 0.5, y + 0.5);
    cairo_stroke(cr);
  }
}

void TCanvas::Polyline(const TPoint* points, int count) {
  if (count <= 0) return;
  MoveTo(points[0].X, points[0].Y);
  for (int i = 1; i < count; ++i) LineTo(points[i].X, points[i].Y);
}

void TCanvas::Polygon(const TPoint* points, int count) {
  if (count < 3 || bitmap_.Empty()) return;
  ApplyClip();
  cairo_t* cr = impl_->Context.get();
  cairo_move_to(cr, points[0].X + 0.5, points[0].Y + 0.5);
  for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].X + 0.5, points[i].Y + 0.5);
  cairo_close_path(cr);
  if (brush_.Style() != TBrushStyle::bsClear) {
    SetSourceColor(cr, brush_.Color());
    cairo_fill_preserve(cr);
  }
  SetSourceColor(cr, pen_.Color());
  cairo_set_line_width(cr, pen_.Width());
  cairo_stroke(cr);
}

namespace {

struct TLayout {
  std::unique_ptr<PangoContext, TGObjectDeleter> Context;
  std::unique_ptr<PangoLayout, TGObjectDeleter> Layout;
};

// A layout of the text in the canvas font; texts are decoded with the font's code page.
TLayout MakeLayout(cairo_t* cr, const TFont& font, std::string_view text) {
  TLayout layout;
  layout.Context.reset(NewPangoContext(cr));
  layout.Layout.reset(pango_layout_new(layout.Context.get()));
  auto desc = DescriptionOf(font);
  pango_layout_set_font_description(layout.Layout.get(), desc.get());
  std::string utf8 = ConvertCodePage(text, CharsetCodePage(font.Charset()), 65001);
  pango_layout_set_text(layout.Layout.get(), utf8.data(), static_cast<int>(utf8.size()));
  pango_layout_set_single_paragraph_mode(layout.Layout.get(), TRUE);
  if (font.Style() & (fsUnderline | fsStrikeOut)) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (font.Style() & fsUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.Style() & fsStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout.Layout.get(), attrs);
    pango_attr_list_unref(attrs);
  }
  return layout;
}

// A cairo context for measuring only.
cairo_t* MeasuringContext() {
  static TSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
  static TCairoPtr cr(cairo_create(surface.get()));
  return cr.get();
}

}  // namespace

TSize MeasureText(const TFont& font, std::string_view text) {
  TLayout layout = MakeLayout(MeasuringContext(), font, text);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout.Layout.get(), nullptr, &logical);
  return TSize{logical.width, logical.height};
}

TSize TCanvas::TextExtent(std::string_view text) {
  TLayout layout = MakeLayout(MeasuringContext(), font_, text);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout.Layout.get(), nullptr, &logical);
  return TSize{logical.width, logical.height};
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  if (bitmap_.Empty()) return;
  TSize size = TextExtent(text);
  FillRect(Bounds(x, y, size.cx, size.cy));
  ApplyClip();
  cairo_t* cr = impl_->Context.get();
  TLayout layout = MakeLayout(cr, font_, text);
  SetSourceColor(cr, font_.Color());
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout.Layout.get());
  penPos_ = TPoint{x + size.cx, y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
  TRect saved = clip_;
  FillRect(rect);
  clip_ = Rect(std::max(saved.Left, rect.Left), std::max(saved.Top, rect.Top), std::min(saved.Right, rect.Right),
               std::min(saved.Bottom, rect.Bottom));
  TBrushStyle style = brush_.Style();
  brush_.SetStyle(TBrushStyle::bsClear);
  TextOut(x, y, text);
  brush_.SetStyle(style);
  clip_ = saved;
}

// Wrapped or shortened text: the layout gets the rectangle's width to fit into.
void TCanvas::TextRectFitted(const TRect& rect, std::string_view text, uint32_t flags) {
  if (bitmap_.Empty() || rect.Width() <= 0) return;
  TRect saved = clip_;
  clip_ = Rect(std::max(saved.Left, rect.Left), std::max(saved.Top, rect.Top), std::min(saved.Right, rect.Right),
               std::min(saved.Bottom, rect.Bottom));
  ApplyClip();
  cairo_t* cr = impl_->Context.get();
  TLayout layout = MakeLayout(cr, font_, text);
  PangoLayout* pango = layout.Layout.get();
  pango_layout_set_width(pango, rect.Width() * PANGO_SCALE);
  if (flags & tfWordBreak) {
    pango_layout_set_single_paragraph_mode(pango, FALSE);
    pango_layout_set_wrap(pango, PANGO_WRAP_WORD_CHAR);
  }
  if (flags & tfEndEllipsis) pango_layout_set_ellipsize(pango, PANGO_ELLIPSIZE_END);
  pango_layout_set_alignment(pango, (flags & tfCenter) ? PANGO_ALIGN_CENTER
                                    : (flags & tfRight) ? PANGO_ALIGN_RIGHT
                                                        : PANGO_ALIGN_LEFT);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(pango, nullptr, &logical);
  int y = rect.Top;
  if (flags & tfVerticalCenter) y = rect.Top + (rect.Height() - logical.height) / 2;
  if (flags & tfBottom) y = rect.Bottom - logical.height;
  SetSourceColor(cr, font_.Color());
  cairo_move_to(cr, rect.Left, y);
  pango_cairo_show_layout(cr, pango);
  clip_ = saved;
  ApplyClip();
}

namespace {

// The text's lines: CR LF, a lone CR and a lone LF each end one.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

void TCanvas::TextRectLines(const TRect& rect, const std::vector<std::string_view>& lines, uint32_t flags) {
  std::vector<TSize> sizes;
  int height = 0;
  for (std::string_view line : lines) {
    TSize size = TextExtent(line.empty() ? std::string_view(" ") : line);
    if (line.empty()) size.cx = 0;
    sizes.push_back(size);
    height += size.cy;
  }
  int y = rect.Top;
  if (flags & tfVerticalCenter) y = rect.Top + (rect.Height() - height) / 2;
  if (flags & tfBottom) y = rect.Bottom - height;
  for (size_t i = 0; i < lines.size(); ++i) {
    TextRectAligned(Rect(rect.Left, y, rect.Right, y + sizes[i].cy), lines[i], (flags & (tfCenter | tfRight)) | tfSingleLine);
    y += sizes[i].cy;
  }
}

void TCanvas::TextRectAligned(const TRect& rect, std::string_view text, uint32_t flags) {
  if (flags & (tfWordBreak | tfEndEllipsis)) {
    TextRectFitted(rect, text, flags);
    return;
  }
  if (!(flags & tfSingleLine) && text.find_first_of("\r\n") != std::string_view::npos) {
    TRect saved = clip_;
    clip_ = Rect(std::max(saved.Left, rect.Left), std::max(saved.Top, rect.Top), std::min(saved.Right, rect.Right),
                 std::min(saved.Bottom, rect.Bottom));
    TextRectLines(rect, SplitLines(text), flags);
    clip_ = saved;
    return;
  }
  TSize size = TextExtent(text);
  int x = rect.Left;
  if (flags & tfCenter) x = rect.Left + (rect.Width() - size.cx) / 2;
  if (flags & tfRight) x = rect.Right - size.cx;
  int y = rect.Top;
  if (flags & tfVerticalCenter) y = rect.Top + (rect.Height() - size.cy) / 2;
  if (flags & tfBottom) y = rect.Bottom - size.cy;
  TBrushStyle style = brush_.Style();
  brush_.SetStyle(TBrushStyle::bsClear);
  TRect saved = clip_;
  clip_ = Rect(std::max(saved.Left, rect.Left), std::max(saved.Top, rect.Top), std::min(saved.Right, rect.Right),
               std::min(saved.Bottom, rect.Bottom));
  TextOut(x, y, text);
  clip_ = saved;
  brush_.SetStyle(style);
}

void TCanvas::InvertRect(const TRect& rect) {
  if (bitmap_.Empty() || rect.Width() <= 0 || rect.Height() <= 0) return;
  ApplyClip();
  cairo_t* cr = impl_->Context.get();
  cairo_save(cr);
  // |white - colour| on every channel is the inverse.
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, rect.Left, rect.Top, rect.Width(), rect.Height());
  cairo_fill(cr);
  cairo_restore(cr);
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  StretchDraw(Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap);
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& bitmap) {
  if (bitmap.Empty() || bitmap_.Empty() || rect.Width() <= 0 || rect.Height() <= 0) return;
  TBitmap source;
  source.Assign(bitmap);
  if (bitmap.Transparent()) {
    uint32_t key = ToPixel(bitmap.TransparentColor());
    cairo_surface_flush(static_cast<cairo_surface_t*>(source.Surface()));
    for (int row = 0; row < source.Height(); ++row) {
      auto* line = reinterpret_cast<uint32_t*>(source.Data() + static_cast<size_t>(row) * source.Stride());
      for (int col = 0; col < source.Width(); ++col) {
        if (line[col] == key) line[col] = 0;
      }
    }
    cairo_surface_mark_dirty(static_cast<cairo_surface_t*>(source.Surface()));
  }
  ApplyClip();
  cairo_t* cr = impl_->Context.get();
  cairo_save(cr);
  cairo_rectangle(cr, rect.Left, rect.Top, rect.Width(), rect.Height());
  cairo_clip(cr);
  cairo_translate(cr, rect.Left, rect.Top);
  cairo_scale(cr, static_cast<double>(rect.Width()) / bitmap.Width(), static_cast<double>(rect.Height()) / bitmap.Height());
  cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(source.Surface()), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
}

TColor TCanvas::Pixel(int x, int y) const { return bitmap_.Pixel(x + origin_.X, y + origin_.Y); }

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (x < clip_.Left || x >= clip_.Right || y < clip_.Top || y >= clip_.Bottom) return;
  impl_->Context.reset();  // pixel writes bypass the context; start it anew
  bitmap_.SetPixel(x + origin_.X, y + origin_.Y, color);
}

namespace {

// The graphic objects' published properties, as forms store them.
const TClassRegistration graphicsObjectClass("TGraphicsObject", "TPersistent", nullptr);
const TClassRegistration fontClass("TFont", "TGraphicsObject", [](TClassInfo& c) {
  c.Properties<TFont>()
      .Integer("Charset", "TFontCharset", &TFont::Charset, &TFont::SetCharset)
      .Integer("Color", "TColor", &TFont::Color, &TFont::SetColor)
      .Integer("Height", "Integer", &TFont::Height, &TFont::SetHeight)
      .String("Name", "TFontName", &TFont::Name, &TFont::SetName)
      .Enum("Pitch", "TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}, &TFont::Pitch, &TFont::SetPitch, 0)
      .Integer("Size", "Integer", &TFont::Size, &TFont::SetSize)
      .Set("Style", "TFontStyles", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}, &TFont::Style,
           &TFont::SetStyle, 0);
});
const TClassRegistration brushClass("TBrush", "TGraphicsObject", [](TClassInfo& c) {
  c.Properties<TBrush>()
      .Integer("Color", "TColor", &TBrush::Color, &TBrush::SetColor)
      .Enum("Style", "TBrushStyle",
            {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"},
            &TBrush::Style, &TBrush::SetStyle, 0);
});
const TClassRegistration penClass("TPen", "TGraphicsObject", [](TClassInfo& c) {
  c.Properties<TPen>()
      .Integer("Color", "TColor", &TPen::Color, &TPen::SetColor)
      .Enum("Style", "TPenStyle",
            {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"}, &TPen::Style,
            &TPen::SetStyle, 0)
      .Integer("Width", "Integer", &TPen::Width, &TPen::SetWidth, 1);
});
const TClassRegistration bitmapClass("TBitmap", "TGraphicsObject", nullptr);

}  // namespace
