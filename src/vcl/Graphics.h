// Colours, fonts, brushes, pens, bitmaps and the canvas that draws on them.
//
// Texts handed to a canvas are 8-bit bytes in the code page of the font's character
// set (GB2312_CHARSET 134: 936, CHINESEBIG5_CHARSET 136: 950, others: the system code
// page), as the platform's text drawing takes them. Pixels are the layer's own; drawing
// and text metrics go through the drawing back-end (DrawingBackend.h), loaded when
// first needed. Requested faces resolve through the back-end's own font set-up, so that
// text metrics are the same on every machine (see FontConfig.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Classes.h"

// 0x00BBGGRR, or a system colour: 0x80000000 | the colour index.
using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor SystemColor(int index) {
  return static_cast<TColor>(0x80000000u | static_cast<uint32_t>(index));
}
inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);
inline constexpr TColor clGradientActiveCaption = SystemColor(27);

// The RGB value (0x00BBGGRR) of a colour; system colours take the classic scheme.
TColor ColorToRGB(TColor color);
inline constexpr uint8_t GetRValue(TColor rgb) { return static_cast<uint8_t>(rgb & 0xFF); }
inline constexpr uint8_t GetGValue(TColor rgb) { return static_cast<uint8_t>((rgb >> 8) & 0xFF); }
inline constexpr uint8_t GetBValue(TColor rgb) { return static_cast<uint8_t>((rgb >> 16) & 0xFF); }
inline constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) { return r | (g << 8) | (b << 16); }

struct TPoint {
  int X = 0;
  int Y = 0;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const noexcept { return Right - Left; }
  int Height() const noexcept { return Bottom - Top; }
};

inline TRect Rect(int left, int top, int right, int bottom) {
  return TRect{left, top, right, bottom};
}
inline TRect Bounds(int left, int top, int width, int height) {
  return TRect{left, top, left + width, top + height};
}

struct TSize {
  int cx = 0;
  int cy = 0;
};

using TFontCharset = uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;
inline constexpr TFontCharset SHIFTJIS_CHARSET = 128;
inline constexpr TFontCharset HANGEUL_CHARSET = 129;
inline constexpr TFontCharset GB2312_CHARSET = 134;
inline constexpr TFontCharset CHINESEBIG5_CHARSET = 136;

// The code page in which texts drawn with a font of this character set are written:
// 134: 936, 136: 950, 128: 932, 129: 949, 0: 1252, others: the system code page.
unsigned CharsetCodePage(TFontCharset charset);

// Font styles as a set: one bit per element.
enum TFontStyle : uint8_t {
  fsBold = 1 << 0,
  fsItalic = 1 << 1,
  fsUnderline = 1 << 2,
  fsStrikeOut = 1 << 3
};
using TFontStyles = uint8_t;
enum class TFontPitch { fpDefault, fpVariable, fpFixed };

using TNotifyEvent = std::function<void(TObject* sender)>;

// Base of the graphic objects: tells its user when it changes.
class TGraphicsObject : public TPersistent {
 public:
  const char* ClassName() const noexcept override { return "TGraphicsObject"; }
  TNotifyEvent OnChange;

 protected:
  void Changed();
};

class TFont : public TGraphicsObject {
 public:
  static constexpr int PixelsPerInch = 96;

  TFont() = default;
  const char* ClassName() const noexcept override { return "TFont"; }
  // Copies every attribute and raises OnChange once.
  void Assign(const TFont& source);
  bool SameAs(const TFont& other) const noexcept;

  const std::string& Name() const noexcept { return name_; }
  void SetName(const std::string& name);
  // Negative: character height in pixels; positive: cell height.
  int Height() const noexcept { return height_; }
  void SetHeight(int height);
  int Size() const noexcept;  // points
  void SetSize(int size);
  TColor Color() const noexcept { return color_; }
  void SetColor(TColor color);
  TFontCharset Charset() const noexcept { return charset_; }
  void SetCharset(TFontCharset charset);
  TFontStyles Style() const noexcept { return style_; }
  void SetStyle(TFontStyles style);
  TFontPitch Pitch() const noexcept { return pitch_; }
  void SetPitch(TFontPitch pitch);

 private:
  std::string name_ = "MS Sans Serif";
  int height_ = -11;
  TColor color_ = clWindowText;
  TFontCharset charset_ = DEFAULT_CHARSET;
  TFontStyles style_ = 0;
  TFontPitch pitch_ = TFontPitch::fpDefault;
};

enum class TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

class TBrush : public TGraphicsObject {
 public:
  const char* ClassName() const noexcept override { return "TBrush"; }
  void Assign(const TBrush& source);
  TColor Color() const noexcept { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const noexcept { return style_; }
  void SetStyle(TBrushStyle style);

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = TBrushStyle::bsSolid;
};

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPen : public TGraphicsObject {
 public:
  const char* ClassName() const noexcept override { return "TPen"; }
  void Assign(const TPen& source);
  TColor Color() const noexcept { return color_; }
  void SetColor(TColor color);
  int Width() const noexcept { return width_; }
  void SetWidth(int width);
  TPenStyle Style() const noexcept { return style_; }
  void SetStyle(TPenStyle style);

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = TPenStyle::psSolid;
};

class TBitmap;
class TCanvasDevice;
struct TPixelBuffer;

// The size a text takes in the font, without a canvas (labels size themselves by it).
// Loads the drawing back-end.
TSize MeasureText(const TFont& font, std::string_view text);

// Text drawing flags of TextRect's extended form.
enum TTextAlignFlag : uint32_t {
  tfLeft = 0,
  tfCenter = 1 << 0,
  tfRight = 1 << 1,
  tfVerticalCenter = 1 << 2,
  tfBottom = 1 << 3,
  tfSingleLine = 1 << 4,
  tfEndEllipsis = 1 << 5,
  tfWordBreak = 1 << 6,  // lines break at word boundaries to fit the width
};

// Draws on a bitmap. The pen draws lines and frames, the brush fills, the font writes.
// Coordinates are pixels; lines are drawn on pixel centres as the platform draws them
// (MoveTo(0,0), LineTo(3,0) colours pixels 0, 1 and 2).
class TCanvas : public TPersistent {
 public:
  // A canvas drawing on the bitmap; the bitmap outlives the canvas.
  explicit TCanvas(TBitmap& bitmap);
  ~TCanvas() override;
  const char* ClassName() const noexcept override { return "TCanvas"; }

  TFont& Font() noexcept { return font_; }
  TBrush& Brush() noexcept { return brush_; }
  TPen& Pen() noexcept { return pen_; }

  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);  // one pixel wide, in the brush colour
  void Rectangle(const TRect& rect);  // pen outline, brush inside
  void Ellipse(const TRect& rect);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  TPoint PenPos() const noexcept { return penPos_; }
  void Polyline(const TPoint* points, int count);
  void Polygon(const TPoint* points, int count);
  // Writes text with its top-left at (x, y); the brush fills the text cell unless clear.
  void TextOut(int x, int y, std::string_view text);
  // As TextOut, clipped to rect (the rect filled with the brush first unless clear).
  void TextRect(const TRect& rect, int x, int y, std::string_view text);
  // Writes text aligned inside rect by the flags, clipped to it; no background. Unless
  // tfSingleLine is given, the text breaks at its line breaks (CR LF, CR or LF), each
  // line aligned on its own, as the platform's DrawText breaks it.
  void TextRectAligned(const TRect& rect, std::string_view text, uint32_t flags);
  TSize TextExtent(std::string_view text);
  int TextWidth(std::string_view text) { return TextExtent(text).cx; }
  int TextHeight(std::string_view text) { return TextExtent(text).cy; }
  void Draw(int x, int y, const TBitmap& bitmap);  // honours the bitmap's transparency
  // Every pixel of the rectangle becomes its inverse (white - colour), as the platform's
  // InvertRect makes it.
  void InvertRect(const TRect& rect);
  void StretchDraw(const TRect& rect, const TBitmap& bitmap);
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);
  // Drawing is limited to the clip rectangle until it is reset; origin moves drawing.
  void SetClipRect(const TRect& rect);
  void ResetClipRect();
  TRect ClipRect() const noexcept { return clip_; }
  void SetOrigin(int x, int y);
  TPoint Origin() const noexcept { return origin_; }

 private:
  // The back-end's device for the bitmap, clipped to the clip rectangle at the origin.
  TCanvasDevice& Device();
  void TextRectFitted(const TRect& rect, std::string_view text, uint32_t flags);
  void TextRectLines(const TRect& rect, const std::vector<std::string_view>& lines, uint32_t flags);
  std::unique_ptr<TCanvasDevice> device_;
  TBitmap& bitmap_;
  TFont font_;
  TBrush brush_;
  TPen pen_;
  TPoint penPos_;
  TRect clip_;
  TPoint origin_;
};

// A 32-bit picture in memory. A transparent bitmap leaves pixels of its transparent
// colour (by default the bottom-left pixel's) undrawn when drawn on a canvas.
class TBitmap : public TGraphicsObject {
 public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;
  const char* ClassName() const noexcept override { return "TBitmap"; }
  void Assign(const TBitmap& source);

  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }
  void SetSize(int width, int height);  // the contents become white
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  bool Empty() const noexcept { return width_ == 0 || height_ == 0; }
  TCanvas& Canvas();

  bool Transparent() const noexcept { return transparent_; }
  void SetTransparent(bool transparent);
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);

  TColor Pixel(int x, int y) const;  // clBlack outside the picture
  void SetPixel(int x, int y, TColor color);

  // PNG files; failures raise EInOutError naming the file.
  void SaveToPngFile(const std::string& fileName) const;
  void LoadFromPngFile(const std::string& fileName);

  // The pixel rows, 0xAARRGGBB each, Stride() bytes apart (for the drawing code); null
  // before the first SetSize.
  uint8_t* Data() noexcept;
  const uint8_t* Data() const noexcept;
  int Stride() const noexcept;
  // The pixels as the drawing back-end takes them.
  TPixelBuffer Buffer() noexcept;

 private:
  // max(width, 1) by max(height, 1) pixels, so that an empty picture still has a row.
  std::vector<uint32_t> pixels_;
  int bufferWidth_ = 0;
  std::unique_ptr<TCanvas> canvas_;
  int width_ = 0;
  int height_ = 0;
  bool transparent_ = false;
  TColor transparentColor_ = clDefault;
};
