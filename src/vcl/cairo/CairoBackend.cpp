// The Cairo and Pango back-end of the visual layer (BaltroveCairo.so): draws on the
// layer's pixel buffers through Cairo image surfaces, shapes text with Pango over the
// layer's own font set-up (FontMap.h) and reads and writes PNG files.
#include <cairo.h>
#include <fmt/format.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "vcl/DrawingBackend.h"
#include "vcl/cairo/FontMap.h"

namespace {

// Lets unique_ptr free Cairo contexts and surfaces; one deleter serves both through overloads.
struct TCairoDeleter {
  void operator()(cairo_t* cr) const noexcept { cairo_destroy(cr); }
  void operator()(cairo_surface_t* surface) const noexcept { cairo_surface_destroy(surface); }
};
// Drops one GObject reference; used for the Pango context and layout.
struct TGObjectDeleter {
  void operator()(void* object) const noexcept { g_object_unref(object); }
};
struct TFontDescriptionDeleter {
  void operator()(PangoFontDescription* desc) const noexcept { pango_font_description_free(desc); }
};

using TCairoPtr = std::unique_ptr<cairo_t, TCairoDeleter>;
using TSurfacePtr = std::unique_ptr<cairo_surface_t, TCairoDeleter>;

// Wraps the buffer's own memory as a premultiplied 32-bit ARGB surface without copying, so drawing
// lands directly in the buffer. The buffer must therefore outlive the surface.
TSurfacePtr SurfaceOver(const TPixelBuffer& buffer) {
  return TSurfacePtr(cairo_image_surface_create_for_data(
      buffer.Data, CAIRO_FORMAT_ARGB32, buffer.Width, buffer.Height, buffer.Stride));
}

void SetSourceColor(cairo_t* cr, TColor rgb) {
  // TColor channels run from 0 to 255 and Cairo takes 0 to 1, so for example 128 becomes about
  // 0.502.
  cairo_set_source_rgb(cr, GetRValue(rgb) / 255.0, GetGValue(rgb) / 255.0, GetBValue(rgb) / 255.0);
}

std::unique_ptr<PangoFontDescription, TFontDescriptionDeleter> DescriptionOf(
    const TFontSpec& font) {
  std::unique_ptr<PangoFontDescription, TFontDescriptionDeleter> desc(pango_font_description_new());
  pango_font_description_set_family(desc.get(), font.FamilyUtf8.c_str());
  // PixelHeight is used as an absolute size in pixels, scaled to Pango units. For example, 13
  // pixels becomes 13 * 1024.
  pango_font_description_set_absolute_size(desc.get(), font.PixelHeight * PANGO_SCALE);
  pango_font_description_set_weight(
      desc.get(), (font.Style & fsBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(
      desc.get(), (font.Style & fsItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return desc;
}

// Keeps the layout's context alive beside it. Members are destroyed in reverse order, so the
// layout goes before its context.
struct TLayout {
  std::unique_ptr<PangoContext, TGObjectDeleter> Context;
  std::unique_ptr<PangoLayout, TGObjectDeleter> Layout;
};

TLayout MakeLayout(cairo_t* cr, const TFontSpec& font, std::string_view utf8) {
  TLayout layout;
  layout.Context.reset(NewPangoContext(cr));
  layout.Layout.reset(pango_layout_new(layout.Context.get()));
  auto desc = DescriptionOf(font);
  pango_layout_set_font_description(layout.Layout.get(), desc.get());
  pango_layout_set_text(layout.Layout.get(), utf8.data(), static_cast<int>(utf8.size()));
  // With this set, line breaks in the text do not start new lines; DrawTextFitted turns it off for
  // word breaking.
  pango_layout_set_single_paragraph_mode(layout.Layout.get(), TRUE);
  if (font.Style & (fsUnderline | fsStrikeOut)) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (font.Style & fsUnderline)
      pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.Style & fsStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout.Layout.get(), attrs);
    // The layout holds its own reference to the list, so the local one is dropped here.
    pango_attr_list_unref(attrs);
  }
  return layout;
}

// A context for measuring only, kept for the life of the back-end.
class TMeasuringContext {
 public:
  // A 1x1 surface is enough because only text extents are ever taken from it.
  TMeasuringContext()
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)),
        context_(cairo_create(surface_.get())) {}
  cairo_t* Get() const noexcept { return context_.get(); }

 private:
  TSurfacePtr surface_;
  TCairoPtr context_;
};

// Draws into one pixel buffer through a Cairo context laid over it. SetClip sets the origin and
// clip that the following calls draw within. The antialias setting carries over from one call to
// the next.
class TCairoDevice : public TCanvasDevice {
 public:
  explicit TCairoDevice(const TPixelBuffer& target)
      : target_(target), surface_(SurfaceOver(target)), context_(cairo_create(surface_.get())) {}

  // Lets a caller tell whether this device already draws on a given buffer, by comparing the
  // buffer's memory and geometry.
  bool DrawsOn(const TPixelBuffer& buffer) const noexcept override {
    return buffer.Data == target_.Data && buffer.Width == target_.Width &&
           buffer.Height == target_.Height && buffer.Stride == target_.Stride;
  }

  void SetClip(const TRect& clip, TPoint origin) override {
    cairo_t* cr = context_.get();
    // Clip and matrix are reset first because cairo_clip only narrows the current clip, and
    // translations would otherwise add up across calls. The clip rectangle is then given relative
    // to origin.
    cairo_reset_clip(cr);
    cairo_identity_matrix(cr);
    cairo_translate(cr, origin.X, origin.Y);
    cairo_rectangle(cr, clip.Left, clip.Top, clip.Width(), clip.Height());
    cairo_clip(cr);
    // Antialiasing is turned off so that fills at whole coordinates cover whole pixels without
    // blended edges. Ellipse turns it back on, and it stays on until the next SetClip.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  }

  void FillRects(const TRect* rects, int count, TColor rgb) override {
    cairo_t* cr = context_.get();
    SetSourceColor(cr, rgb);
    // All the rectangles go into one path and are painted with a single fill.
    for (int i = 0; i < count; ++i)
      cairo_rectangle(cr, rects[i].Left, rects[i].Top, rects[i].Width(), rects[i].Height());
    cairo_fill(cr);
  }

  void Ellipse(const TRect& rect, const TColor* fill, TColor penRgb, int penWidth) override {
    cairo_t* cr = context_.get();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_save(cr);
    // Maps the rectangle onto a unit circle. For example, the rectangle 0,0,11,21 gives the centre
    // 5.5,10.5 and radii of 5 and 10.
    cairo_translate(cr, rect.Left + rect.Width() / 2.0, rect.Top + rect.Height() / 2.0);
    cairo_scale(cr, (rect.Width() - 1) / 2.0, (rect.Height() - 1) / 2.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring before stroking keeps the path but drops the scale, so the pen width is not
    // stretched along with the ellipse.
    cairo_restore(cr);
    FillAndStroke(fill, penRgb, penWidth);
  }

  void Line(TPoint from, TPoint to, TColor rgb, int penWidth) override {
    cairo_t* cr = context_.get();
    SetSourceColor(cr, rgb);
    cairo_set_line_width(cr, penWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Adding 0.5 runs the line through pixel centres, so a 1-pixel pen covers whole pixels instead
    // of two half-lit rows. Butt caps end the line exactly at the given points.
    cairo_move_to(cr, from.X + 0.5, from.Y + 0.5);
    cairo_line_to(cr, to.X + 0.5, to.Y + 0.5);
    cairo_stroke(cr);
  }

  void Polygon(const TPoint* points, int count, const TColor* fill, TColor penRgb,
               int penWidth) override {
    cairo_t* cr = context_.get();
    // The first point is read unconditionally, so count must be at least 1.
    cairo_move_to(cr, points[0].X + 0.5, points[0].Y + 0.5);
    for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].X + 0.5, points[i].Y + 0.5);
    cairo_close_path(cr);
    FillAndStroke(fill, penRgb, penWidth);
  }

  void InvertRect(const TRect& rect) override {
    cairo_t* cr = context_.get();
    cairo_save(cr);
    // |white - colour| on every channel is the inverse.
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, rect.Left, rect.Top, rect.Width(), rect.Height());
    cairo_fill(cr);
    cairo_restore(cr);
  }

  void StretchDraw(const TRect& rect, const TPixelBuffer& source) override {
    TSurfacePtr picture = SurfaceOver(source);
    cairo_t* cr = context_.get();
    cairo_save(cr);
    cairo_rectangle(cr, rect.Left, rect.Top, rect.Width(), rect.Height());
    cairo_clip(cr);
    cairo_translate(cr, rect.Left, rect.Top);
    // Scales the source to fill rect. For example, a 16x16 source drawn into a 32x24 rect scales
    // by 2 and 1.5. Nearest filtering keeps the enlarged pixels blocky instead of blurred.
    cairo_scale(cr, static_cast<double>(rect.Width()) / source.Width,
                static_cast<double>(rect.Height()) / source.Height);
    cairo_set_source_surface(cr, picture.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
  }

  void DrawText(TPoint at, const TFontSpec& font, std::string_view utf8, TColor rgb) override {
    cairo_t* cr = context_.get();
    TLayout layout = MakeLayout(cr, font, utf8);
    SetSourceColor(cr, rgb);
    // Pango draws the layout with its top-left corner at the current point, so at is the top-left
    // of the text.
    cairo_move_to(cr, at.X, at.Y);
    pango_cairo_show_layout(cr, layout.Layout.get());
  }

  void DrawTextFitted(const TRect& rect, const TFontSpec& font, std::string_view utf8,
                      uint32_t flags, TColor rgb) override {
    cairo_t* cr = context_.get();
    TLayout layout = MakeLayout(cr, font, utf8);
    PangoLayout* pango = layout.Layout.get();
    // The rect's width in Pango units bounds each line; alignment and ellipsis both work within
    // it.
    pango_layout_set_width(pango, rect.Width() * PANGO_SCALE);
    if (flags & tfWordBreak) {
      // Word breaking needs several lines, so line breaks in the text count again here.
      pango_layout_set_single_paragraph_mode(pango, FALSE);
      pango_layout_set_wrap(pango, PANGO_WRAP_WORD_CHAR);
    }
    if (flags & tfEndEllipsis) pango_layout_set_ellipsize(pango, PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(pango, (flags & tfCenter)  ? PANGO_ALIGN_CENTER
                                      : (flags & tfRight) ? PANGO_ALIGN_RIGHT
                                                          : PANGO_ALIGN_LEFT);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(pango, nullptr, &logical);
    int y = rect.Top;
    // Centres on the logical height, so a rect 21 tall with text 15 tall puts y at Top + 3.
    // tfBottom is tested afterwards, so it wins when both flags are set.
    if (flags & tfVerticalCenter) y = rect.Top + (rect.Height() - logical.height) / 2;
    if (flags & tfBottom) y = rect.Bottom - logical.height;
    SetSourceColor(cr, rgb);
    cairo_move_to(cr, rect.Left, y);
    pango_cairo_show_layout(cr, pango);
  }

 private:
  void FillAndStroke(const TColor* fill, TColor penRgb, int penWidth) {
    cairo_t* cr = context_.get();
    if (fill) {
      SetSourceColor(cr, *fill);
      // Filling keeps the path, so the outline is stroked along the same path. A null fill draws
      // the outline only.
      cairo_fill_preserve(cr);
    }
    SetSourceColor(cr, penRgb);
    cairo_set_line_width(cr, penWidth);
    cairo_stroke(cr);
  }

  TPixelBuffer target_;
  TSurfacePtr surface_;
  TCairoPtr context_;
};

// Hands out one device per target buffer and measures text on its own context, so measuring needs
// no target buffer.
class TCairoBackend : public TDrawingBackend {
 public:
  std::string Name() const override {
    return fmt::format("Cairo {}, Pango {}", cairo_version_string(), pango_version_string());
  }

  std::unique_ptr<TCanvasDevice> NewDevice(const TPixelBuffer& target) override {
    return std::make_unique<TCairoDevice>(target);
  }

  TSize MeasureText(const TFontSpec& font, std::string_view utf8) override {
    TLayout layout = MakeLayout(measuring_.Get(), font, utf8);
    PangoRectangle logical;
    // Takes the logical extents, the same kind of extents DrawTextFitted positions text by.
    pango_layout_get_pixel_extents(layout.Layout.get(), nullptr, &logical);
    return TSize{logical.width, logical.height};
  }

  std::string SavePng(const TPixelBuffer& picture, const std::string& fileName) override {
    TSurfacePtr surface = SurfaceOver(picture);
    cairo_status_t status = cairo_surface_write_to_png(surface.get(), fileName.c_str());
    // An empty string means success; otherwise it holds Cairo's status text.
    return status == CAIRO_STATUS_SUCCESS ? std::string() : cairo_status_to_string(status);
  }

  TPngPicture LoadPng(const std::string& fileName) override {
    TPngPicture picture;
    // A failed load still yields a surface whose status carries the error, which is checked next.
    TSurfacePtr loaded(cairo_image_surface_create_from_png(fileName.c_str()));
    cairo_status_t status = cairo_surface_status(loaded.get());
    if (status != CAIRO_STATUS_SUCCESS) {
      picture.Error = cairo_status_to_string(status);
      return picture;
    }
    picture.Width = cairo_image_surface_get_width(loaded.get());
    picture.Height = cairo_image_surface_get_height(loaded.get());
    picture.Pixels.assign(static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height),
                          0);
    // Painted onto 32-bit pixels, so that pictures without alpha come out opaque.
    TPixelBuffer target{reinterpret_cast<uint8_t*>(picture.Pixels.data()), picture.Width,
                        picture.Height, picture.Width * 4};
    TSurfacePtr surface = SurfaceOver(target);
    TCairoPtr cr(cairo_create(surface.get()));
    // SOURCE copies the loaded pixels as they are, instead of blending them over the zeroed
    // buffer.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), loaded.get(), 0, 0);
    cairo_paint(cr.get());
    // The context is destroyed and the surface flushed before returning, so all drawing has
    // reached Pixels.
    cr.reset();
    cairo_surface_flush(surface.get());
    return picture;
  }

  std::string ResolvedFontFile(const std::string& faceUtf8) override {
    return CairoResolvedFontFile(faceUtf8);
  }
  std::string ResolvedFontFamily(const std::string& faceUtf8) override {
    return CairoResolvedFontFamily(faceUtf8);
  }
  bool HasOwnFont() override { return CairoHasOwnFont(); }

 private:
  TMeasuringContext measuring_;
};

}  // namespace

// Exported with C linkage and default visibility, so the loader can look this entry point up by
// name in the shared library.
extern "C" __attribute__((visibility("default"))) TDrawingBackend* CreateDrawingBackend(
    int interfaceVersion) {
  // A caller built against another interface version gets null instead of an object.
  if (interfaceVersion != kDrawingInterfaceVersion) return nullptr;
  try {
    // No exception may leave this C entry point; a failure while constructing the back-end is
    // returned as null.
    return new TCairoBackend();  // owned by the caller
  } catch (...) {
    return nullptr;
  }
}
