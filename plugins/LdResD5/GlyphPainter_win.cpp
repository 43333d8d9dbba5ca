// The glyph painter on Windows: a DIB section in a memory DC, in which GDI draws the
// text. Paths are not handed to GDI: its whole-pixel coordinates cannot place an edge at
// a half pixel, which the pictures do throughout. They are sampled here instead, as the
// Linux painter lays pixels without antialiasing: a pixel is painted when its centre lies
// inside the filled path or within half the line width of a stroked segment (a centre on
// the top or left edge is inside, one on the bottom or right edge is not).
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

#include "GlyphPainter.h"

namespace {

struct TMatrix {
  double Xx = 1, Yx = 0, Xy = 0, Yy = 1, X0 = 0, Y0 = 0;
};

struct TPointD {
  double X;
  double Y;
};

struct TSubpath {
  std::vector<TPointD> Points;
  bool Closed = false;
};

struct TGraphicsState {
  TMatrix Matrix;
  uint32_t Rgb = 0;
  double LineWidth = 2;  // Cairo's default, which the pictures rely on
};

COLORREF ColorRefOf(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

struct TGlyphPainter::TState {
  HDC Dc = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Previous = nullptr;
  uint32_t* Bits = nullptr;
  TGraphicsState Graphics;
  std::vector<TGraphicsState> Saved;
  std::vector<TSubpath> Path;

  ~TState() {
    if (Dc != nullptr && Previous != nullptr) SelectObject(Dc, Previous);
    if (Bitmap != nullptr) DeleteObject(Bitmap);
    if (Dc != nullptr) DeleteDC(Dc);
  }

  TPointD Device(double x, double y) const {
    const TMatrix& m = Graphics.Matrix;
    return TPointD{m.Xx * x + m.Xy * y + m.X0, m.Yx * x + m.Yy * y + m.Y0};
  }

  void Set(int x, int y) { Bits[y * kGlyphSize + x] = Graphics.Rgb; }

  // Non-zero winding, the fill rule of the Linux painter; every subpath is closed.
  void FillPath() {
    GdiFlush();
    for (int y = 0; y < kGlyphSize; ++y) {
      const double py = y + 0.5;
      for (int x = 0; x < kGlyphSize; ++x) {
        const double px = x + 0.5;
        int winding = 0;
        for (const TSubpath& subpath : Path) {
          const std::vector<TPointD>& p = subpath.Points;
          for (size_t i = 0; i < p.size(); ++i) {
            const TPointD& a = p[i];
            const TPointD& b = p[(i + 1) % p.size()];
            const double side = (b.X - a.X) * (py - a.Y) - (px - a.X) * (b.Y - a.Y);
            if (a.Y <= py && py < b.Y && side > 0) ++winding;
            if (b.Y <= py && py < a.Y && side < 0) --winding;
          }
        }
        if (winding != 0) Set(x, y);
      }
    }
  }

  void StrokePath() {
    GdiFlush();
    // The width as drawn: the user-space width through the current scale.
    const TMatrix& m = Graphics.Matrix;
    const double half = Graphics.LineWidth * std::sqrt(std::fabs(m.Xx * m.Yy - m.Xy * m.Yx)) / 2;
    for (const TSubpath& subpath : Path) {
      const std::vector<TPointD>& p = subpath.Points;
      const size_t segments = subpath.Closed ? p.size() : p.size() - 1;
      for (size_t i = 0; i < segments && p.size() >= 2; ++i) {
        StrokeSegment(p[i], p[(i + 1) % p.size()], half);
        // Joins: the pixels around an inner point, so that a bend leaves no notch.
        if (subpath.Closed || i + 1 < segments) StrokeJoin(p[(i + 1) % p.size()], half);
      }
    }
  }

  void StrokeSegment(TPointD a, TPointD b, double half) {
    // Run towards +x (or +y when upright), so that the half-open rule is the screen's.
    if (b.X < a.X || (b.X == a.X && b.Y < a.Y)) std::swap(a, b);
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    const double ux = dx / length, uy = dy / length;
    // The normal pointing down (or right on a level run).
    double nx = -uy, ny = ux;
    if (ny < 0 || (ny == 0 && nx < 0)) {
      nx = -nx;
      ny = -ny;
    }
    for (int y = 0; y < kGlyphSize; ++y) {
      for (int x = 0; x < kGlyphSize; ++x) {
        const double rx = x + 0.5 - a.X, ry = y + 0.5 - a.Y;
        const double along = rx * ux + ry * uy;
        const double across = rx * nx + ry * ny;
        if (along >= 0 && along < length && across >= -half && across < half) Set(x, y);
      }
    }
  }

  void StrokeJoin(TPointD at, double half) {
    for (int y = 0; y < kGlyphSize; ++y) {
      for (int x = 0; x < kGlyphSize; ++x) {
        const double rx = x + 0.5 - at.X, ry = y + 0.5 - at.Y;
        if (rx * rx + ry * ry < half * half) Set(x, y);
      }
    }
  }
};

TGlyphPainter::TGlyphPainter() : state_(std::make_unique<TState>()) {
  TState& s = *state_;
  s.Dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = kGlyphSize;
  info.bmiHeader.biHeight = -kGlyphSize;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  if (s.Dc != nullptr) s.Bitmap = CreateDIBSection(s.Dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (s.Bitmap == nullptr || bits == nullptr)
    throw std::runtime_error("cannot make a picture for a glyph");
  s.Bits = static_cast<uint32_t*>(bits);
  s.Previous = SelectObject(s.Dc, s.Bitmap);
  SetBkMode(s.Dc, TRANSPARENT);
}

TGlyphPainter::~TGlyphPainter() = default;

void TGlyphPainter::SetColor(uint32_t rgb) { state_->Graphics.Rgb = rgb & 0xFFFFFF; }
void TGlyphPainter::SetLineWidth(double width) { state_->Graphics.LineWidth = width; }

void TGlyphPainter::Paint() {
  GdiFlush();
  // The section's pixels are 0x00RRGGBB, as the pictures' colours.
  std::fill_n(state_->Bits, kGlyphSize * kGlyphSize, state_->Graphics.Rgb);
}

void TGlyphPainter::MoveTo(double x, double y) {
  state_->Path.push_back(TSubpath{{state_->Device(x, y)}, false});
}

void TGlyphPainter::LineTo(double x, double y) {
  if (state_->Path.empty() || state_->Path.back().Closed) {
    MoveTo(x, y);
    return;
  }
  state_->Path.back().Points.push_back(state_->Device(x, y));
}

void TGlyphPainter::Rectangle(double x, double y, double width, double height) {
  MoveTo(x, y);
  LineTo(x + width, y);
  LineTo(x + width, y + height);
  LineTo(x, y + height);
  ClosePath();
}

void TGlyphPainter::Arc(double cx, double cy, double radius, double angle1, double angle2) {
  constexpr double kTurn = 2 * std::numbers::pi;
  while (angle2 < angle1) angle2 += kTurn;
  // Fine enough that no segment is longer than a pixel at the pictures' radii.
  int segments = std::max(8, static_cast<int>(std::ceil((angle2 - angle1) / kTurn * 48)));
  for (int i = 0; i <= segments; ++i) {
    double a = angle1 + (angle2 - angle1) * i / segments;
    double x = cx + radius * std::cos(a);
    double y = cy + radius * std::sin(a);
    // Joined to the current point, as a path continues.
    if (i == 0 && (state_->Path.empty() || state_->Path.back().Closed)) {
      MoveTo(x, y);
    } else {
      LineTo(x, y);
    }
  }
}

void TGlyphPainter::ClosePath() {
  if (state_->Path.empty()) return;
  state_->Path.back().Closed = true;
}

void TGlyphPainter::Fill() {
  FillPreserve();
  state_->Path.clear();
}

void TGlyphPainter::FillPreserve() { state_->FillPath(); }

void TGlyphPainter::Stroke() {
  state_->StrokePath();
  state_->Path.clear();
}

void TGlyphPainter::Save() { state_->Saved.push_back(state_->Graphics); }

void TGlyphPainter::Restore() {
  if (state_->Saved.empty()) return;
  state_->Graphics = state_->Saved.back();
  state_->Saved.pop_back();
}

void TGlyphPainter::Translate(double dx, double dy) {
  TMatrix& m = state_->Graphics.Matrix;
  m.X0 += m.Xx * dx + m.Xy * dy;
  m.Y0 += m.Yx * dx + m.Yy * dy;
}

void TGlyphPainter::Scale(double sx, double sy) {
  TMatrix& m = state_->Graphics.Matrix;
  m.Xx *= sx;
  m.Yx *= sx;
  m.Xy *= sy;
  m.Yy *= sy;
}

void TGlyphPainter::CentredText(const char* text, double x, double baseline, double size) {
  HDC dc = state_->Dc;
  HFONT font = CreateFontW(-static_cast<int>(std::lround(size)), 0, 0, 0, FW_BOLD, FALSE, FALSE,
                           FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                           NONANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, L"Tahoma");
  if (font == nullptr) return;
  HGDIOBJ oldFont = SelectObject(dc, font);
  int length = static_cast<int>(std::char_traits<char>::length(text));
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, text, length, &extent);
  TPointD at = state_->Device(x, baseline);
  SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  SetTextColor(dc, ColorRefOf(state_->Graphics.Rgb));
  TextOutA(dc, static_cast<int>(std::lround(at.X - extent.cx / 2.0)),
           static_cast<int>(std::lround(at.Y)), text, length);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

uint32_t TGlyphPainter::Pixel(int x, int y) const {
  GdiFlush();
  return state_->Bits[y * kGlyphSize + x] & 0xFFFFFF;
}
