// The drawing that the glyph pictures need, over the system's drawing library: Cairo
// on Linux (GlyphPainterCairo.cpp), GDI on Windows (GlyphPainter_win.cpp). One painter
// draws one picture of kGlyphSize x kGlyphSize pixels, without antialiasing.
//
// As in Cairo, a path is built (MoveTo, LineTo, Arc, Rectangle, ClosePath) and then
// filled or stroked in the current colour and line width; Save and Restore keep the
// coordinate transformation (Translate, Scale), which applies to points as they are
// added. Coordinates are of pixel edges: the centre of pixel (0, 0) is (0.5, 0.5).
#pragma once

#include <cstdint>
#include <memory>

inline constexpr int kGlyphSize = 16;

class TGlyphPainter {
 public:
  // Raises std::bad_alloc or std::runtime_error when the picture cannot be made.
  TGlyphPainter();
  ~TGlyphPainter();
  TGlyphPainter(const TGlyphPainter&) = delete;
  TGlyphPainter& operator=(const TGlyphPainter&) = delete;

  void SetColor(uint32_t rgb);  // 0xRRGGBB
  void SetLineWidth(double width);
  void Paint();  // the whole picture in the current colour

  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void Rectangle(double x, double y, double width, double height);
  // Clockwise (y down) from angle1 to angle2, in radians; joined to the current point.
  void Arc(double cx, double cy, double radius, double angle1, double angle2);
  void ClosePath();
  void Fill();          // and the path is gone
  void FillPreserve();  // the path stays for a stroke
  void Stroke();

  void Save();
  void Restore();
  void Translate(double dx, double dy);
  void Scale(double sx, double sy);

  // Bold sans-serif text of the pixel size, centred on x, its baseline at y.
  void CentredText(const char* text, double x, double baseline, double size);

  // The picture's pixel, 0xRRGGBB.
  uint32_t Pixel(int x, int y) const;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};
