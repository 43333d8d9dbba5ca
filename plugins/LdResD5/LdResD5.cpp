// The glyph library: every picture is drawn when it is asked for, on the dark yellow
// background that buttons take as transparent, through the system's drawing library
// (GlyphPainter.h).
#include "LdResD5.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "GlyphPainter.h"

#ifdef _WIN32
// On Windows the exported functions get C linkage and are exported from the DLL, so their names
// stay unmangled; on other systems they get C linkage and default visibility instead.
#define LDRES_EXPORT extern "C" __declspec(dllexport)
#else
#define LDRES_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// Side of one image in pixels; DisabledPixel and LoadBmp use it as the bounds of every pixel loop,
// and a picture with two images is twice this wide.
constexpr int kSize = kGlyphSize;
constexpr double kPi = std::numbers::pi;
// Highest glyph number that GetMaxBmpID reports and LoadBmp accepts. Numbers in range with no case
// in DrawGlyph, such as 40 to 43, get the default grey box with a question mark.
constexpr int kMaxId = 101;
// Painted over the whole surface before any glyph is drawn. DisabledPixel never counts it as dark,
// and LoadBmp writes it into the lower-left pixel of each image.
constexpr uint32_t kBackground = 0x808000;  // dark yellow, the transparent colour

// Colours of the pictures, 0xRRGGBB.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0x808080, kSilver = 0xC0C0C0,
                   kRed = 0xD00000, kGreen = 0x008000, kBlue = 0x0000C0, kNavy = 0x000080,
                   kYellow = 0xFFE000, kBrown = 0x804000, kOrange = 0xFF8000, kTeal = 0x008080,
                   kPurple = 0x800080, kSky = 0x60A0FF;

// Every helper sets its colour through this just before it fills or strokes, because the painter's
// colour carries over from one call to the next.
void Color(TGlyphPainter& cr, uint32_t rgb) { cr.SetColor(rgb); }

// Coordinates are shifted half a pixel so the one-pixel outline runs along pixel centres. The box
// then covers x to x+w-1: Box(1, 1, 14, 14) outlines pixels 1 through 14. FillPreserve keeps the
// path so the same rectangle can be stroked after it is filled.
void Box(TGlyphPainter& cr, double x, double y, double w, double h, uint32_t fill, uint32_t line) {
  cr.Rectangle(x + 0.5, y + 0.5, w - 1, h - 1);
  Color(cr, fill);
  cr.FillPreserve();
  Color(cr, line);
  cr.SetLineWidth(1);
  cr.Stroke();
}

// Same half-pixel shift as Box, so a width-1 line covers exactly the pixels from (x1, y1) to (x2,
// y2).
void Line(TGlyphPainter& cr, double x1, double y1, double x2, double y2, uint32_t rgb,
          double width = 1) {
  cr.MoveTo(x1 + 0.5, y1 + 0.5);
  cr.LineTo(x2 + 0.5, y2 + 0.5);
  Color(cr, rgb);
  cr.SetLineWidth(width);
  cr.Stroke();
}

// Unlike Box and Line, the centre is used as given with no half-pixel shift. The circle is filled
// first, then outlined at width 1.
void Disc(TGlyphPainter& cr, double cx, double cy, double r, uint32_t fill, uint32_t line) {
  cr.Arc(cx, cy, r, 0, 2 * kPi);
  Color(cr, fill);
  cr.FillPreserve();
  Color(cr, line);
  cr.SetLineWidth(1);
  cr.Stroke();
}

// Takes a flat list x0, y0, x1, y1 and so on, and needs at least one point because the first two
// values are read unconditionally. A trailing odd value is ignored by the i + 1 test. The shape is
// filled only, with no outline.
void Polygon(TGlyphPainter& cr, std::initializer_list<double> xy, uint32_t fill) {
  auto it = xy.begin();
  cr.MoveTo(it[0], it[1]);
  for (size_t i = 2; i + 1 < xy.size(); i += 2) cr.LineTo(it[i], it[i + 1]);
  cr.ClosePath();
  Color(cr, fill);
  cr.Fill();
}

// A sheet of paper with a folded corner and lines of text.
void Document(TGlyphPainter& cr, bool lines = true) {
  // The sheet is filled with its corner cut from (10, 1) to (13, 4), then stroked along a matching
  // outline on half-pixel coordinates.
  Polygon(cr, {3, 1, 10, 1, 13, 4, 13, 15, 3, 15}, kWhite);
  cr.MoveTo(3.5, 1.5);
  cr.LineTo(9.5, 1.5);
  cr.LineTo(12.5, 4.5);
  cr.LineTo(12.5, 14.5);
  cr.LineTo(3.5, 14.5);
  cr.ClosePath();
  Color(cr, kBlack);
  cr.SetLineWidth(1);
  cr.Stroke();
  // These two lines draw the fold of the corner.
  Line(cr, 9, 1, 9, 4, kBlack);
  Line(cr, 9, 4, 12, 4, kBlack);
  // With lines false the sheet stays blank, so a letter or picture drawn on top stays readable.
  if (!lines) return;
  // Grey text lines are drawn at y 6, 8, 10 and 12.
  for (int y = 6; y <= 12; y += 2) Line(cr, 5, y, 10, y, kGrey);
}

// Each arm reaches 3 pixels from the centre and is 2 pixels wide.
void Plus(TGlyphPainter& cr, double cx, double cy, uint32_t rgb) {
  Line(cr, cx - 3, cy, cx + 3, cy, rgb, 2);
  Line(cr, cx, cy - 3, cx, cy + 3, rgb, 2);
}

// Draws the two diagonals of the size by size square whose top-left corner is (x, y).
void Cross(TGlyphPainter& cr, double x, double y, double size, uint32_t rgb, double width = 2) {
  Line(cr, x, y, x + size, y + size, rgb, width);
  Line(cr, x, y + size, x + size, y, rgb, width);
}

// The tick is drawn at a fixed place, spanning most of the image.
void Check(TGlyphPainter& cr, uint32_t rgb) {
  cr.MoveTo(2.5, 8.5);
  cr.LineTo(6.5, 12.5);
  cr.LineTo(13.5, 3.5);
  Color(cr, rgb);
  cr.SetLineWidth(2.5);
  cr.Stroke();
}

// The lens has radius 4. The handle runs from (cx+3, cy+3) to (cx+8, cy+8), so the default centre
// (6, 6) ends the handle at (14, 14).
void Magnifier(TGlyphPainter& cr, double cx = 6, double cy = 6) {
  Disc(cr, cx, cy, 4, kSky, kBlack);
  Line(cr, cx + 3, cy + 3, cx + 8, cy + 8, kBrown, 2.5);
}

// The shaft is filled yellow, with a brown tip at the lower left and black edges along both long
// sides.
void Pencil(TGlyphPainter& cr) {
  Polygon(cr, {11, 1, 15, 5, 6, 14, 2, 10}, kYellow);
  Polygon(cr, {2, 10, 6, 14, 1, 15}, kBrown);
  Line(cr, 11, 1, 2, 10, kBlack);
  Line(cr, 14, 4, 5, 13, kBlack);
}

// An arrow from the centre towards the direction (dx, dy), with a filled head.
void Arrow(TGlyphPainter& cr, int dx, int dy, uint32_t rgb, double offset = 0) {
  // Offset moves the centre along the direction. For Arrow(1, 0, rgb, 2) the centre is (10, 8),
  // the shaft runs from x 5 to 12, and the head is the triangle (16, 8), (10, 13), (10, 3). The
  // shaft overlaps the head so no gap shows.
  double cx = 8 + offset * dx, cy = 8 + offset * dy;
  double tipX = cx + 6 * dx, tipY = cy + 6 * dy;
  Line(cr, cx - 5 * dx, cy - 5 * dy, cx + 2 * dx, cy + 2 * dy, rgb, 3);
  double px = -dy, py = dx;  // across the arrow
  Polygon(cr, {tipX, tipY, cx + px * 5, cy + py * 5, cx - px * 5, cy - py * 5}, rgb);
}

// Draws three 2 by 2 black squares centred on x 3, 8 and 13, at rows 10 and 11.
void Dots(TGlyphPainter& cr) {
  for (int x : {3, 8, 13}) {
    cr.Rectangle(x - 1, 10, 2, 2);
    Color(cr, kBlack);
    cr.Fill();
  }
}

// A red ring of radius 6 and width 2, crossed by one diagonal.
void Forbidden(TGlyphPainter& cr) {
  cr.Arc(8, 8, 6, 0, 2 * kPi);
  Color(cr, kRed);
  cr.SetLineWidth(2);
  cr.Stroke();
  Line(cr, 4, 4, 11, 11, kRed, 2);
}

// A red header strip sits inside the white box. Grey day marks form 3 rows (y 8, 10, 12) by 4
// columns (x 3, 6, 9, 12).
void Calendar(TGlyphPainter& cr) {
  Box(cr, 1, 2, 14, 13, kWhite, kBlack);
  cr.Rectangle(2, 3, 12, 3);
  Color(cr, kRed);
  cr.Fill();
  for (int y = 8; y <= 12; y += 2)
    for (int x = 3; x <= 12; x += 3) {
      cr.Rectangle(x, y, 2, 1);
      Color(cr, kGrey);
      cr.Fill();
    }
}

// An open folder adds an orange front flap drawn over the yellow body.
void Folder(TGlyphPainter& cr, bool open) {
  Polygon(cr, {1, 4, 6, 4, 7, 5, 14, 5, 14, 14, 1, 14}, kYellow);
  Line(cr, 1, 14, 14, 14, kBrown);
  Line(cr, 1, 4, 1, 14, kBrown);
  if (open) Polygon(cr, {3, 8, 15, 8, 13, 14, 1, 14}, kOrange);
}

// The label and shutter are drawn over the navy body because they come later.
void Disk(TGlyphPainter& cr) {
  Box(cr, 1, 1, 14, 14, kNavy, kBlack);
  Box(cr, 4, 2, 8, 5, kWhite, kWhite);
  Box(cr, 4, 9, 8, 6, kSilver, kSilver);
}

void Printer(TGlyphPainter& cr) {
  Box(cr, 4, 1, 8, 6, kWhite, kBlack);
  Box(cr, 1, 6, 14, 6, kSilver, kBlack);
  Box(cr, 4, 10, 8, 5, kWhite, kBlack);
  Line(cr, 12, 8, 13, 8, kGreen);
}

// Two axes, then three bars of different heights that all stand on y 14.
void Chart(TGlyphPainter& cr) {
  Line(cr, 1, 14, 15, 14, kBlack);
  Line(cr, 1, 1, 1, 14, kBlack);
  Box(cr, 3, 8, 3, 6, kRed, kBlack);
  Box(cr, 7, 4, 3, 10, kBlue, kBlack);
  Box(cr, 11, 10, 3, 4, kGreen, kBlack);
}

// The head is a skin-coloured disc; rgb colours only the shoulders.
void Person(TGlyphPainter& cr, uint32_t rgb) {
  Disc(cr, 8, 4.5, 3, 0xFFD0A0, kBlack);
  Polygon(cr, {2, 15, 3, 10, 6, 8, 10, 8, 13, 10, 14, 15}, rgb);
}

void Coin(TGlyphPainter& cr) {
  Disc(cr, 8, 8, 6.5, kYellow, kBrown);
  Line(cr, 8, 3, 8, 13, kBrown);
  Line(cr, 6, 5, 10, 5, kBrown);
  Line(cr, 6, 8, 10, 8, kBrown);
  Line(cr, 6, 11, 10, 11, kBrown);
}

// Ten points alternate between radius 7 (even i) and radius 3. They start straight up at -π/2 and
// step π/5, so i = 0 gives (8, 1). The path is built here rather than through Polygon because the
// points are computed, not fixed.
void Star(TGlyphPainter& cr, uint32_t rgb) {
  std::vector<double> xy;
  for (int i = 0; i < 10; ++i) {
    double r = i % 2 == 0 ? 7 : 3;
    double a = -kPi / 2 + i * kPi / 5;
    xy.push_back(8 + r * std::cos(a));
    xy.push_back(8 + r * std::sin(a));
  }
  cr.MoveTo(xy[0], xy[1]);
  for (size_t i = 2; i < xy.size(); i += 2) cr.LineTo(xy[i], xy[i + 1]);
  cr.ClosePath();
  Color(cr, rgb);
  cr.Fill();
}

void Lightning(TGlyphPainter& cr) {
  Polygon(cr, {9, 0, 3, 9, 7, 9, 5, 16, 13, 6, 9, 6, 11, 0}, kYellow);
}

// Three concentric discs, each later one painted over the one before, give white, red and white
// rings.
void Target(TGlyphPainter& cr) {
  Disc(cr, 8, 8, 7, kWhite, kRed);
  Disc(cr, 8, 8, 4.5, kRed, kRed);
  Disc(cr, 8, 8, 2, kWhite, kWhite);
}

// The meridian is a circle scaled to 0.45 of its width about the centre, about 5.85 by 13 pixels.
// The transform is undone before the outline is stroked.
void Globe(TGlyphPainter& cr) {
  Disc(cr, 8, 8, 6.5, kSky, kNavy);
  Line(cr, 2, 8, 14, 8, kNavy);
  cr.Save();
  cr.Translate(8, 8);
  cr.Scale(0.45, 1);
  cr.Arc(0, 0, 6.5, 0, 2 * kPi);
  cr.Restore();
  Color(cr, kNavy);
  cr.SetLineWidth(1);
  cr.Stroke();
}

// A dark spine line at x 4 and a white label on the cover.
void Book(TGlyphPainter& cr, uint32_t rgb) {
  Box(cr, 2, 1, 12, 14, rgb, kBlack);
  Line(cr, 4, 1, 4, 14, kBlack);
  Box(cr, 6, 4, 6, 3, kWhite, kWhite);
}

// A red triangular roof above a white wall with a brown door.
void House(TGlyphPainter& cr) {
  Polygon(cr, {8, 1, 15, 8, 1, 8}, kRed);
  Box(cr, 3, 8, 10, 7, kWhite, kBlack);
  Box(cr, 7, 10, 3, 5, kBrown, kBrown);
}

// Pale yellow sheet with brown lines at y 5, 8 and 11.
void Note(TGlyphPainter& cr) {
  Box(cr, 2, 2, 12, 12, 0xFFFF80, kBrown);
  for (int y = 5; y <= 11; y += 3) Line(cr, 4, y, 11, y, kBrown);
}

// Eight spokes at 45-degree steps run from radius 2 to 5. The hub disc of radius 3 is drawn last
// so it covers their inner ends.
void Gear(TGlyphPainter& cr, double cx, double cy) {
  for (int i = 0; i < 8; ++i) {
    double a = i * kPi / 4;
    Line(cr, cx + 2 * std::cos(a), cy + 2 * std::sin(a), cx + 5 * std::cos(a), cy + 5 * std::sin(a),
         kGrey, 2);
  }
  Disc(cr, cx, cy, 3, kSilver, kBlack);
}

// The arc runs from 0.3 to 2π - 0.6 radians, leaving a gap on the right. A triangular head at the
// upper right marks the direction.
void Cycle(TGlyphPainter& cr, uint32_t rgb) {
  cr.Arc(8, 8, 5.5, 0.3, 2 * kPi - 0.6);
  Color(cr, rgb);
  cr.SetLineWidth(2);
  cr.Stroke();
  Polygon(cr, {14, 2, 14, 8, 9, 5}, rgb);
}

// A sawtooth roof rises to a chimney at the right, with two yellow windows.
void Factory(TGlyphPainter& cr) {
  Polygon(cr, {1, 15, 1, 7, 5, 10, 5, 7, 9, 10, 9, 7, 13, 10, 13, 2, 15, 2, 15, 15}, kBrown);
  Box(cr, 3, 12, 2, 2, kYellow, kYellow);
  Box(cr, 8, 12, 2, 2, kYellow, kYellow);
}

// Three columns at x 2, 6 and 10 stand between a grey pediment and a base.
void Bank(TGlyphPainter& cr) {
  Polygon(cr, {8, 1, 15, 5, 1, 5}, kGrey);
  for (int x = 2; x <= 12; x += 4) Box(cr, x, 6, 2, 7, kSilver, kGrey);
  Box(cr, 1, 13, 14, 2, kGrey, kGrey);
}

// The top face is white, the left face takes rgb and the right face is grey.
void Cube(TGlyphPainter& cr, uint32_t rgb) {
  Polygon(cr, {2, 5, 8, 2, 14, 5, 8, 8}, kWhite);
  Polygon(cr, {2, 5, 8, 8, 8, 15, 2, 12}, rgb);
  Polygon(cr, {14, 5, 8, 8, 8, 15, 14, 12}, kGrey);
}

// Grey grid lines at 5, 9 and 13 in both directions.
void Grid(TGlyphPainter& cr) {
  Box(cr, 1, 1, 14, 14, kWhite, kBlack);
  for (int k = 5; k < 15; k += 4) {
    Line(cr, k, 1, k, 14, kGrey);
    Line(cr, 1, k, 14, k, kGrey);
  }
}

// The colour is set first because CentredText draws in the painter's current colour; the text is
// centred on x 8.
void Letter(TGlyphPainter& cr, const char* text, uint32_t rgb) {
  Color(cr, rgb);
  cr.CentredText(text, 8, 12, 9);
}

void Envelope(TGlyphPainter& cr) {
  Box(cr, 1, 3, 14, 10, kWhite, kBlack);
  Line(cr, 1, 3, 8, 9, kBlack);
  Line(cr, 8, 9, 14, 3, kBlack);
}

// A beam on a post, with two orange pans hanging at the ends.
void Scales(TGlyphPainter& cr) {
  Line(cr, 8, 2, 8, 14, kBlack);
  Line(cr, 2, 4, 14, 4, kBlack);
  Polygon(cr, {1, 9, 5, 9, 3, 5}, kOrange);
  Polygon(cr, {11, 9, 15, 9, 13, 5}, kOrange);
  Line(cr, 4, 14, 12, 14, kBlack, 2);
}

// A cargo box, a red cab and two wheels.
void Truck(TGlyphPainter& cr) {
  Box(cr, 1, 4, 9, 7, kSky, kBlack);
  Box(cr, 10, 6, 5, 5, kRed, kBlack);
  Disc(cr, 4, 12.5, 1.8, kBlack, kBlack);
  Disc(cr, 12, 12.5, 1.8, kBlack, kBlack);
}

// With up true the yellow parent sits at the bottom and the two white children at the top; with up
// false the positions swap. The two lines join each child to the parent.
void Tree(TGlyphPainter& cr, bool up) {
  Box(cr, 6, up ? 10 : 1, 5, 5, kYellow, kBlack);
  Box(cr, 1, up ? 1 : 10, 5, 5, kWhite, kBlack);
  Box(cr, 10, up ? 1 : 10, 5, 5, kWhite, kBlack);
  Line(cr, 3, up ? 6 : 9, 8, up ? 9 : 6, kBlack);
  Line(cr, 12, up ? 6 : 9, 8, up ? 9 : 6, kBlack);
}

// The shackle is the half circle from π to 2π, above its centre. When open it moves 3 pixels to
// the right.
void Lock(TGlyphPainter& cr, bool open) {
  cr.Arc(open ? 11 : 8, 6, 3.5, kPi, 2 * kPi);
  Color(cr, kGrey);
  cr.SetLineWidth(2);
  cr.Stroke();
  Box(cr, 3, 7, 10, 8, kYellow, kBrown);
}

// A beige board with four paint spots.
void Palette(TGlyphPainter& cr) {
  Disc(cr, 8, 8, 7, 0xF0D090, kBrown);
  Disc(cr, 5, 6, 1.5, kRed, kRed);
  Disc(cr, 9, 4, 1.5, kBlue, kBlue);
  Disc(cr, 12, 7, 1.5, kGreen, kGreen);
  Disc(cr, 6, 11, 1.5, kYellow, kYellow);
}

// k runs from -12 to 12 in steps of 4, giving seven parallel purple diagonals 4 pixels apart.
void Pattern(TGlyphPainter& cr) {
  Box(cr, 1, 1, 14, 14, kWhite, kBlack);
  for (int k = -12; k < 14; k += 4) Line(cr, 1 + k, 14, 14 + k, 1, kPurple);
}

void Ruler(TGlyphPainter& cr) {
  Box(cr, 1, 5, 14, 6, kYellow, kBlack);
  // Ticks sit at odd x from 3 to 13. Those where x % 4 == 3 (3, 7, 11) reach y 8; the others reach
  // y 7.
  for (int x = 3; x < 15; x += 2) Line(cr, x, 5, x, x % 4 == 3 ? 8 : 7, kBlack);
}

void Legend(TGlyphPainter& cr) {
  Box(cr, 1, 1, 14, 14, kWhite, kBlack);
  // Three coloured swatches, each followed by a black label line, 4 pixels apart.
  uint32_t colors[] = {kRed, kGreen, kBlue};
  for (int i = 0; i < 3; ++i) {
    Box(cr, 3, 3 + 4 * i, 3, 3, colors[i], colors[i]);
    Line(cr, 8, 4 + 4 * i, 12, 4 + 4 * i, kBlack);
  }
}

// Draws glyph number id into the first kSize x kSize image.
void DrawGlyph(TGlyphPainter& cr, int id) {
  // Shapes are painted in call order, so later ones cover earlier ones. In case 57, for instance,
  // the coin hides the middle of the arrow.
  switch (id) {
    case 1:
      Document(cr);
      Plus(cr, 11, 11, kGreen);
      break;
    case 2:
      Document(cr);
      Magnifier(cr, 9, 9);
      break;
    case 3:
      Document(cr, false);
      Pencil(cr);
      break;
    case 4:
      Cross(cr, 3, 3, 10, kRed, 3);
      break;
    case 5:
      Box(cr, 2, 1, 8, 14, kBrown, kBlack);
      Arrow(cr, 1, 0, kGreen, 2);
      break;
    case 6:
      Check(cr, kGreen);
      break;
    case 7:
      Disc(cr, 8, 8, 6.5, kRed, kRed);
      Cross(cr, 5, 5, 6, kWhite, 2);
      break;
    case 8:
      Dots(cr);
      break;
    case 9:
      Calendar(cr);
      break;
    case 10:
      House(cr);
      break;
    case 11:
      Book(cr, kTeal);
      break;
    case 12:
      Folder(cr, true);
      break;
    case 13:
      Document(cr);
      Gear(cr, 11, 11);
      break;
    case 14:
      Disk(cr);
      break;
    case 15:
      Disk(cr);
      Plus(cr, 12, 12, kGreen);
      break;
    case 16:
      Line(cr, 1, 3, 1, 13, kBlack);
      Line(cr, 14, 3, 14, 13, kBlack);
      Arrow(cr, 1, 0, kBlue, 0);
      break;
    case 17:
      Arrow(cr, 0, -1, kBlue, -1);
      break;
    case 18:
      Printer(cr);
      Gear(cr, 12, 4);
      break;
    case 19:
      Chart(cr);
      break;
    case 20:
      Printer(cr);
      break;
    case 21:
      Document(cr, false);
      Letter(cr, "W", kBlue);
      break;
    case 22:
      Document(cr, false);
      Letter(cr, "X", kGreen);
      break;
    case 23:
      Document(cr, false);
      Globe(cr);
      break;
    case 24:
      Document(cr);
      break;
    case 25:
      Box(cr, 3, 1, 10, 14, kWhite, kBlack);
      Box(cr, 5, 3, 6, 10, kSilver, kGrey);
      break;
    case 26:
      Box(cr, 1, 2, 14, 12, kNavy, kBlack);
      Box(cr, 3, 4, 10, 8, kSky, kSky);
      break;
    case 27:
      Magnifier(cr);
      Plus(cr, 6, 6, kBlack);
      break;
    case 28:
      Arrow(cr, -1, 0, kNavy);
      break;
    case 29:
      Arrow(cr, 1, 0, kNavy);
      break;
    case 30:
      Arrow(cr, -1, 0, kNavy, 1);
      Line(cr, 2, 2, 2, 13, kNavy, 2);
      break;
    case 31:
      Arrow(cr, 1, 0, kNavy, -1);
      Line(cr, 13, 2, 13, 13, kNavy, 2);
      break;
    case 32:
      Document(cr);
      Check(cr, kGreen);
      break;
    case 33:
      Document(cr);
      Cross(cr, 6, 6, 7, kRed);
      break;
    case 34:
      Note(cr);
      break;
    case 35:
      Cycle(cr, kBlue);
      break;
    case 36:
      Target(cr);
      break;
    case 37:
      Lightning(cr);
      break;
    case 38:
      Box(cr, 1, 1, 9, 11, kWhite, kBlack);
      Box(cr, 6, 4, 9, 11, kWhite, kBlack);
      break;
    case 39:
      Person(cr, kBlue);
      break;
    case 44:
      Coin(cr);
      break;
    case 45:
      Document(cr, false);
      Letter(cr, "$", kGreen);
      break;
    case 46:
      Document(cr);
      Letter(cr, "$", kOrange);
      break;
    case 47:
      Forbidden(cr);
      break;
    case 48:
      Document(cr);
      Star(cr, kYellow);
      break;
    case 49:
      Document(cr);
      Arrow(cr, 1, 0, kGreen, 0);
      break;
    case 50:
      Box(cr, 1, 4, 14, 8, 0xA0E0A0, kGreen);
      Disc(cr, 8, 8, 2.5, kGreen, kGreen);
      break;
    case 51:
      Document(cr);
      Line(cr, 3, 13, 13, 3, kRed, 2);
      break;
    case 52:
      Scales(cr);
      break;
    case 53:
      Book(cr, kOrange);
      Lightning(cr);
      break;
    case 54:
      Envelope(cr);
      Arrow(cr, 1, 0, kBlue, 1);
      break;
    case 55:
      Lock(cr, false);
      break;
    case 56:
      Envelope(cr);
      Cross(cr, 9, 9, 5, kRed);
      break;
    case 57:
      Arrow(cr, 1, 0, kTeal);
      Coin(cr);
      break;
    case 58:
      Arrow(cr, -1, 0, kRed);
      break;
    case 59:
      Legend(cr);
      break;
    case 60:
      Person(cr, kGreen);
      break;
    case 61:
      Factory(cr);
      break;
    case 62:
      Scales(cr);
      Letter(cr, "=", kBlue);
      break;
    case 63:
      House(cr);
      Box(cr, 5, 10, 6, 5, kSilver, kBlack);
      break;
    case 64:
      Cube(cr, kOrange);
      break;
    case 65:
      Calendar(cr);
      Letter(cr, "M", kBlue);
      break;
    case 66:
      Cycle(cr, kGreen);
      break;
    case 67:
      Cycle(cr, kOrange);
      Disk(cr);
      break;
    case 68:
      Cube(cr, kBlue);
      break;
    case 69:
      Chart(cr);
      Person(cr, kRed);
      break;
    case 70:
      Envelope(cr);
      break;
    case 71:
      Truck(cr);
      break;
    case 72:
      Tree(cr, true);
      break;
    case 73:
      Tree(cr, false);
      break;
    case 74:
      Bank(cr);
      break;
    case 75:
      Document(cr, false);
      Arrow(cr, -1, 0, kGreen);
      break;
    case 76:
      Document(cr, false);
      Arrow(cr, 1, 0, kRed);
      break;
    case 77:
      Book(cr, kPurple);
      Letter(cr, "i", kWhite);
      break;
    case 78:
      Person(cr, kPurple);
      break;
    case 79:
      Cycle(cr, kPurple);
      break;
    case 80:
      Person(cr, kTeal);
      Magnifier(cr, 10, 10);
      break;
    case 81:
      Gear(cr, 8, 8);
      Magnifier(cr, 9, 9);
      break;
    case 82:
      Lock(cr, false);
      Cross(cr, 9, 9, 5, kRed);
      break;
    case 83:
      Lock(cr, true);
      break;
    case 84:
      Book(cr, kGreen);
      break;
    case 85:
      Disk(cr);
      Check(cr, kGreen);
      break;
    case 86:
      Grid(cr);
      break;
    case 87:
      Cube(cr, kRed);
      break;
    case 88:
      Box(cr, 2, 2, 12, 12, kRed, kBlack);
      break;
    case 89:
      Letter(cr, "A", kBlack);
      Line(cr, 3, 14, 13, 14, kRed, 2);
      break;
    case 90:
      Pattern(cr);
      break;
    case 91:
      Palette(cr);
      break;
    case 92:
      Arrow(cr, 0, -1, kGreen);
      Folder(cr, false);
      break;
    case 93:
      Folder(cr, true);
      Plus(cr, 12, 12, kBlue);
      break;
    case 94:
      Chart(cr);
      Gear(cr, 12, 4);
      break;
    case 95:
      Legend(cr);
      break;
    case 96:
      Ruler(cr);
      break;
    case 97:
      Chart(cr);
      Document(cr);
      break;
    case 98:
      Arrow(cr, 0, -1, kNavy);
      break;
    case 99:
      Arrow(cr, 0, 1, kNavy);
      break;
    case 100:
      Arrow(cr, 0, -1, kNavy, -1.5);
      Arrow(cr, 0, -1, kNavy, 2.5);
      break;
    case 101:
      Arrow(cr, 0, 1, kNavy, -1.5);
      Arrow(cr, 0, 1, kNavy, 2.5);
      break;
    default:
      Box(cr, 2, 2, 12, 12, kSilver, kGrey);
      Letter(cr, "?", kGrey);
      break;
  }
}

// The glyphs that buttons show disabled with an image of their own.
bool HasDisabledImage(int id) {
  // Only glyphs 1 to 7 get the second, disabled image; every other glyph gets a single image.
  return id == 1 || id == 2 || id == 3 || id == 4 || id == 5 || id == 6 || id == 7;
}

uint32_t PixelAt(const TGlyphPainter& surface, int x, int y) { return surface.Pixel(x, y); }

// The disabled image: the picture's dark pixels embossed in grey and white.
uint32_t DisabledPixel(const TGlyphPainter& surface, int x, int y) {
  // Pixels outside the image count as not dark, so edge pixels have no neighbour. A pixel is dark
  // when its channel sum is below 576 and it is not the background. Grey (384) and yellow (479)
  // are dark; silver (576) is not.
  auto dark = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= kSize || py >= kSize) return false;
    uint32_t p = PixelAt(surface, px, py);
    int luma = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
    return p != kBackground && luma < 3 * 0xC0;
  };
  // A dark pixel turns grey. A light pixel whose upper-left neighbour is dark turns white, which
  // offsets a highlight one pixel down and to the right.
  if (dark(x, y)) return kGrey;
  if (dark(x - 1, y - 1)) return kWhite;
  return kBackground;
}

}  // namespace

// Returns the highest glyph number, kMaxId.
LDRES_EXPORT int GetMaxBmpID(void) { return kMaxId; }

LDRES_EXPORT bool LoadBmp(TLdResBitmap* bitmap, int id) {
  // Bad input is rejected before any drawing surface is made.
  if (!bitmap || !bitmap->SetSize || id < 1 || id > kMaxId) return false;
  std::unique_ptr<TGlyphPainter> painter;
  try {
    // Each call makes and owns its own painter, released when the function returns.
    painter = std::make_unique<TGlyphPainter>();
  } catch (const std::exception&) {
    return false;  // no exception crosses the library's C boundary
  }
  TGlyphPainter& cr = *painter;
  // The whole surface is painted with the background first, so every pixel the glyph leaves
  // untouched stays background.
  Color(cr, kBackground);
  cr.Paint();
  DrawGlyph(cr, id);
  // From here the surface is only read.
  const TGlyphPainter& surface = cr;
  // The lower-left pixel names the background: keep it free of the drawing.
  int images = HasDisabledImage(id) ? 2 : 1;
  int stride = 0;
  // Asks for images side by side: 2 * kSize wide when there is a disabled image. SetSize fills in
  // stride.
  uint32_t* rows = bitmap->SetSize(bitmap->Context, kSize * images, kSize, &stride);
  // Each row must hold kSize * images four-byte pixels; with two images the stride must be at
  // least 8 * kSize bytes.
  if (!rows || stride < kSize * images * 4) return false;
  for (int y = 0; y < kSize; ++y) {
    // Rows are stepped in bytes because stride is in bytes and may include padding.
    auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(rows) + y * stride);
    for (int x = 0; x < kSize; ++x) {
      // The disabled image goes in the right half, kSize pixels after the enabled one, with its
      // lower-left pixel forced to the background as well.
      row[x] = (x == 0 && y == kSize - 1) ? kBackground : PixelAt(surface, x, y);
      if (images == 2)
        row[kSize + x] = (x == 0 && y == kSize - 1) ? kBackground : DisabledPixel(surface, x, y);
    }
  }
  // Returns true once every row of every image has been written.
  return true;
}
