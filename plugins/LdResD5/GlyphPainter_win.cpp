// The glyph painter over GDI (Windows): a DIB section in a memory DC. Paths are kept
// here, already transformed, and handed to GDI's own paths to fill or stroke, so that a
// path can be filled and then stroked as on Linux.
//
// GDI works on whole pixels: a filled edge at x covers the pixels whose centres lie at
// or right of it (the vertex becomes ceil(x - 0.5)), a stroke runs through the pixel
// that holds its point (floor(x)). That is how the Linux painter lays pixels without
// antialiasing, to within a pixel on slanted edges.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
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

  // The path handed to GDI with each point placed by the rule for its use.
  template <typename TPlace>
  bool BuildPath(TPlace place) {
    bool any = false;
    BeginPath(Dc);
    for (const TSubpath& subpath : Path) {
      if (subpath.Points.size() < 2) continue;
      std::vector<POINT> points;
      points.reserve(subpath.Points.size());
      for (const TPointD& p : subpath.Points) points.push_back(POINT{place(p.X), place(p.Y)});
      MoveToEx(Dc, points[0].x, points[0].y, nullptr);
      PolylineTo(Dc, points.data() + 1, static_cast<DWORD>(points.size() - 1));
      if (subpath.Closed) CloseFigure(Dc);
      any = true;
    }
    EndPath(Dc);
    return any;
  }

  void FillPath() {
    auto place = [](double v) { return static_cast<LONG>(std::ceil(v - 0.5)); };
    if (!BuildPath(place)) return;
    HBRUSH brush = CreateSolidBrush(ColorRefOf(Graphics.Rgb));
    HGDIOBJ oldBrush = SelectObject(Dc, brush);
    HGDIOBJ oldPen = SelectObject(Dc, GetStockObject(NULL_PEN));
    ::FillPath(Dc);
    SelectObject(Dc, oldPen);
    SelectObject(Dc, oldBrush);
    DeleteObject(brush);
  }

  void StrokePath() {
    auto place = [](double v) { return static_cast<LONG>(std::floor(v)); };
    if (!BuildPath(place)) return;
    // The width as drawn: the user-space width through the current scale.
    const TMatrix& m = Graphics.Matrix;
    double scale = std::sqrt(std::fabs(m.Xx * m.Yy - m.Xy * m.Yx));
    long width = std::lround(Graphics.LineWidth * scale);
    HPEN pen = nullptr;
    if (width <= 1) {
      pen = CreatePen(PS_SOLID, 1, ColorRefOf(Graphics.Rgb));
    } else {
      LOGBRUSH brush{BS_SOLID, ColorRefOf(Graphics.Rgb), 0};
      pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                         static_cast<DWORD>(width), &brush, 0, nullptr);
    }
    HGDIOBJ oldPen = SelectObject(Dc, pen);
    ::StrokePath(Dc);
    SelectObject(Dc, oldPen);
    DeleteObject(pen);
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
  SetPolyFillMode(s.Dc, WINDING);
  SetBkMode(s.Dc, TRANSPARENT);
}

TGlyphPainter::~TGlyphPainter() = default;

void TGlyphPainter::SetColor(uint32_t rgb) { state_->Graphics.Rgb = rgb & 0xFFFFFF; }
void TGlyphPainter::SetLineWidth(double width) { state_->Graphics.LineWidth = width; }

void TGlyphPainter::Paint() {
  RECT all{0, 0, kGlyphSize, kGlyphSize};
  HBRUSH brush = CreateSolidBrush(ColorRefOf(state_->Graphics.Rgb));
  FillRect(state_->Dc, &all, brush);
  DeleteObject(brush);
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
