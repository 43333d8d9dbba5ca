// The glyph painter over a Cairo image surface (Linux).
#include <cairo.h>

#include <cstring>
#include <new>

#include "GlyphPainter.h"

// The state owns the surface and its context. The destructor releases the context before the
// surface it draws on, and it skips null handles, so a constructor that throws midway leaves
// nothing behind.
struct TGlyphPainter::TState {
  cairo_surface_t* Surface = nullptr;
  cairo_t* Context = nullptr;
  ~TState() {
    if (Context) cairo_destroy(Context);
    if (Surface) cairo_surface_destroy(Surface);
  }
};

TGlyphPainter::TGlyphPainter() : state_(std::make_unique<TState>()) {
  // RGB24 stores 32 bits per pixel with the top byte unused, which is why Pixel masks it off.
  state_->Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kGlyphSize, kGlyphSize);
  state_->Context = cairo_create(state_->Surface);
  // On failure cairo_create returns a context in an error state rather than null, and a failed
  // surface also yields one, so this one check covers both.
  if (cairo_status(state_->Context) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
  cairo_set_antialias(state_->Context, CAIRO_ANTIALIAS_NONE);
}

TGlyphPainter::~TGlyphPainter() = default;

void TGlyphPainter::SetColor(uint32_t rgb) {
  // Each byte becomes a fraction: 0x336699 gives 0.2, 0.4, 0.6.
  cairo_set_source_rgb(state_->Context, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}
void TGlyphPainter::SetLineWidth(double width) { cairo_set_line_width(state_->Context, width); }
void TGlyphPainter::Paint() { cairo_paint(state_->Context); }
void TGlyphPainter::MoveTo(double x, double y) { cairo_move_to(state_->Context, x, y); }
void TGlyphPainter::LineTo(double x, double y) { cairo_line_to(state_->Context, x, y); }
void TGlyphPainter::Rectangle(double x, double y, double width, double height) {
  cairo_rectangle(state_->Context, x, y, width, height);
}
void TGlyphPainter::Arc(double cx, double cy, double radius, double angle1, double angle2) {
  cairo_arc(state_->Context, cx, cy, radius, angle1, angle2);
}
void TGlyphPainter::ClosePath() { cairo_close_path(state_->Context); }
void TGlyphPainter::Fill() { cairo_fill(state_->Context); }
void TGlyphPainter::FillPreserve() { cairo_fill_preserve(state_->Context); }
void TGlyphPainter::Stroke() { cairo_stroke(state_->Context); }
void TGlyphPainter::Save() { cairo_save(state_->Context); }
void TGlyphPainter::Restore() { cairo_restore(state_->Context); }
void TGlyphPainter::Translate(double dx, double dy) { cairo_translate(state_->Context, dx, dy); }
void TGlyphPainter::Scale(double sx, double sy) { cairo_scale(state_->Context, sx, sy); }

void TGlyphPainter::CentredText(const char* text, double x, double baseline, double size) {
  cairo_t* cr = state_->Context;
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  // The ink box is centred on x, not the advance. With x=8, width 6 and x_bearing 1, the pen
  // starts at 4, and the ink spans 5 to 11 around 8.
  cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing, baseline);
  cairo_show_text(cr, text);
}

uint32_t TGlyphPainter::Pixel(int x, int y) const {
  // The flush makes drawing still pending reach the memory before it is read.
  cairo_surface_flush(state_->Surface);
  const unsigned char* data = cairo_image_surface_get_data(state_->Surface);
  uint32_t pixel;
  // Rows are stride bytes apart, which may exceed 4 x width. memcpy reads the native-endian word
  // 0x00RRGGBB. There is no bounds check: x and y must lie in 0..kGlyphSize-1.
  std::memcpy(&pixel, data + y * cairo_image_surface_get_stride(state_->Surface) + x * 4, 4);
  return pixel & 0xFFFFFF;
}
