// The boundary between the visual layer and a drawing library.
//
// Canvases, bitmaps and text metrics are the layer's own; the pixels are drawn, text is
// shaped and PNG files are read and written by a back-end: a plug-in library with one
// implementation per drawing library (BaltroveCairo.so: Cairo and Pango; BaltroveGdi.dll:
// GDI and the Windows Imaging Component). The back-end
// is loaded on the first call that needs it (a drawing operation, a text measured, a
// PNG file), so a program that only lays out and presents forms on a terminal never
// loads a drawing library.
//
// A back-end exports
//
//   extern "C" TDrawingBackend* CreateDrawingBackend(int interfaceVersion);
//
// returning a new back-end owned by the caller, or null when it was built for another
// interfaceVersion than kDrawingInterfaceVersion. It draws on the layer's pixel buffers
// and reports failures as results, never as exceptions, so that no exception type
// has to cross the library boundary. Both sides must be built with the same toolchain
// (std::string and std::unique_ptr cross the boundary).
//
// The interface speaks of pixels, colours and UTF-8 text only, so that a back-end over
// another drawing library (GDI on Windows) fits behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/Graphics.h"

inline constexpr int kDrawingInterfaceVersion = 1;

// Pixel rows of 32 bits each (0xAARRGGBB, premultiplied alpha, native byte order),
// Stride bytes apart; owned by the caller.
struct TPixelBuffer {
  uint8_t* Data = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;
};

// A font as the back-end takes it: the face name in UTF-8, the character height in
// pixels and the styles (TFontStyle bits).
struct TFontSpec {
  std::string FamilyUtf8;
  int PixelHeight = 13;
  TFontStyles Style = 0;
};

// Drawing on one pixel buffer. Colours are RGB values (0x00BBGGRR, no system colours).
// Coordinates are relative to the origin of the last SetClip, and drawing stays inside
// its clip rectangle.
class TCanvasDevice {
 public:
  virtual ~TCanvasDevice() = default;
  // Whether the device still draws on this buffer (a bitmap that changed its size has
  // a new one).
  virtual bool DrawsOn(const TPixelBuffer& buffer) const noexcept = 0;
  virtual void SetClip(const TRect& clip, TPoint origin) = 0;
  // Fills the rectangles, crisp (no antialiasing), in one colour.
  virtual void FillRects(const TRect* rects, int count, TColor rgb) = 0;
  // The ellipse inside the rectangle, antialiased; filled when fill is given.
  virtual void Ellipse(const TRect& rect, const TColor* fill, TColor penRgb, int penWidth) = 0;
  // A line between pixel centres, without its end caps.
  virtual void Line(TPoint from, TPoint to, TColor rgb, int penWidth) = 0;
  virtual void Polygon(const TPoint* points, int count, const TColor* fill, TColor penRgb,
                       int penWidth) = 0;
  // Every pixel of the rectangle becomes white minus its colour.
  virtual void InvertRect(const TRect& rect) = 0;
  // The source stretched onto the rectangle, nearest pixel; transparent pixels of the
  // source (alpha 0) leave the target as it was.
  virtual void StretchDraw(const TRect& rect, const TPixelBuffer& source) = 0;
  // One line of text with its top-left at the point.
  virtual void DrawText(TPoint at, const TFontSpec& font, std::string_view utf8, TColor rgb) = 0;
  // Text fitted to the rectangle's width by the tfWordBreak, tfEndEllipsis and
  // alignment flags of TTextAlignFlag.
  virtual void DrawTextFitted(const TRect& rect, const TFontSpec& font, std::string_view utf8,
                              uint32_t flags, TColor rgb) = 0;
};

// A picture read from a PNG file, or why it could not be read.
struct TPngPicture {
  std::vector<uint32_t> Pixels;  // Width * Height, rows one after the other
  int Width = 0;
  int Height = 0;
  std::string Error;  // empty when read
};

class TDrawingBackend {
 public:
  virtual ~TDrawingBackend() = default;
  // The library's own name and version, for messages ("Cairo 1.16.0, Pango 1.50.12").
  virtual std::string Name() const = 0;
  virtual std::unique_ptr<TCanvasDevice> NewDevice(const TPixelBuffer& target) = 0;
  // The logical extent of one line of text in the font.
  virtual TSize MeasureText(const TFontSpec& font, std::string_view utf8) = 0;
  // Writes the picture; the empty text when written, else the library's reason.
  virtual std::string SavePng(const TPixelBuffer& picture, const std::string& fileName) = 0;
  virtual TPngPicture LoadPng(const std::string& fileName) = 0;

  // The font set-up (see FontConfig.h).
  virtual std::string ResolvedFontFile(const std::string& faceUtf8) = 0;
  virtual std::string ResolvedFontFamily(const std::string& faceUtf8) = 0;
  virtual bool HasOwnFont() = 0;
};

using TCreateDrawingBackend = TDrawingBackend* (*)(int interfaceVersion);

BALTROVE_EXCEPTION(EDrawingBackendError, Exception);

// The file of the back-end the layer loads: "BaltroveCairo.so" ("BaltroveGdi.dll" on
// Windows), or the file named by the environment variable BALTROVE_DRAWING_BACKEND.
std::string DrawingBackendFile();
// The process's back-end, loaded on first use from beside the executable, else beside
// the module that holds the visual layer, else by the system's search. Raises
// EDrawingBackendError naming the library and what to do when it cannot be loaded.
TDrawingBackend& DrawingBackend();
// Whether the back-end has been loaded (for diagnostics; loads nothing).
bool DrawingBackendLoaded() noexcept;
