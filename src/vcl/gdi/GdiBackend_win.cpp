// The GDI back-end of the visual layer (BaltroveGdi.dll): draws on the layer's pixel
// buffers through a memory DC over a DIB section, measures and draws text with the
// system's fonts ("SimSun" with the GB2312 character set) and reads and writes PNG
// files through the Windows Imaging Component (GdiPng_win.cpp).
//
// GDI cannot draw on memory it did not allocate, so each device keeps a DIB section of
// the buffer's size: an operation copies the part of the buffer it may touch (its extent
// inside the clip rectangle) into the section, draws there and copies that part back.
// clang-format off
#include "vcl/gdi/Win32Names.h"  // first: before the layer's headers
// clang-format on

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "vcl/DrawingBackend.h"
#include "vcl/gdi/GdiBackend.h"

namespace {

// GDI objects deleted at the end of their scope.
struct TGdiObject {
  explicit TGdiObject(HGDIOBJ object) : Handle(object) {}
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;
  ~TGdiObject() {
    if (Handle != nullptr) DeleteObject(Handle);
  }
  HGDIOBJ Handle;
};

// An object selected into a DC for a scope; the previous one comes back at its end.
class TSelected {
 public:
  TSelected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  TSelected(const TSelected&) = delete;
  TSelected& operator=(const TSelected&) = delete;
  ~TSelected() { SelectObject(dc_, previous_); }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// The layer's colours are laid out as the system's (0x00BBGGRR).
COLORREF ColorRef(TColor rgb) { return static_cast<COLORREF>(rgb) & 0x00FFFFFFu; }

TRect Intersect(const TRect& a, const TRect& b) {
  TRect result{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
  if (result.Right < result.Left) result.Right = result.Left;
  if (result.Bottom < result.Top) result.Bottom = result.Top;
  return result;
}

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

TRect Inflated(const TRect& r, int by) {
  return TRect{r.Left - by, r.Top - by, r.Right + by, r.Bottom + by};
}

// The faces of the traditional (BIG5) set ask for its character set; every other face
// for GB2312, the character set of the module's servers.
BYTE CharsetOf(const std::wstring& face) {
  static const wchar_t* const kBig5Faces[] = {L"MingLiU", L"PMingLiU", L"\x7d30\x660e\x9ad4",
                                              L"\x65b0\x7d30\x660e\x9ad4"};
  for (const wchar_t* big5 : kBig5Faces) {
    if (_wcsicmp(face.c_str(), big5) == 0) return CHINESEBIG5_CHARSET;
  }
  return GB2312_CHARSET;
}

// A DIB section of 32-bit top-down rows, selected into a memory DC of its own.
class TDibSection {
 public:
  TDibSection(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = std::max(width, 1);
    info.bmiHeader.biHeight = -std::max(height, 1);  // top-down, as the layer's rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc_ == nullptr || bitmap_ == nullptr || bits == nullptr) {
      if (bitmap_ != nullptr) DeleteObject(bitmap_);
      if (dc_ != nullptr) DeleteDC(dc_);
      throw EDrawingBackendError(GdiError("Cannot make a drawing surface of " +
                                          std::to_string(width) + "x" + std::to_string(height) +
                                          " pixels"));
    }
    bits_ = static_cast<uint8_t*>(bits);
    previous_ = SelectObject(dc_, bitmap_);
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
  }
  TDibSection(const TDibSection&) = delete;
  TDibSection& operator=(const TDibSection&) = delete;
  ~TDibSection() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }

  HDC Dc() const noexcept { return dc_; }
  uint32_t* Row(int y) const noexcept {
    return reinterpret_cast<uint32_t*>(bits_ + static_cast<size_t>(y) * Stride());
  }
  size_t Stride() const noexcept { return static_cast<size_t>(width_) * 4; }
  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  uint8_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// Fonts made once per face, height and style for the life of the back-end.
class TFontCache {
 public:
  TFontCache() = default;
  TFontCache(const TFontCache&) = delete;
  TFontCache& operator=(const TFontCache&) = delete;
  ~TFontCache() {
    for (auto& [key, font] : fonts_) DeleteObject(font);
  }

  HFONT Get(const TFontSpec& described) {
    std::lock_guard<std::mutex> lock(guard_);
    auto key = std::make_tuple(described.FamilyUtf8, described.PixelHeight, described.Style);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    std::wstring face = GdiUtf8ToWide(described.FamilyUtf8);
    LOGFONTW logFont{};
    logFont.lfHeight = -std::max(described.PixelHeight, 1);  // the character height, as em size
    logFont.lfWeight = (described.Style & fsBold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (described.Style & fsItalic) ? TRUE : FALSE;
    logFont.lfUnderline = (described.Style & fsUnderline) ? TRUE : FALSE;
    logFont.lfStrikeOut = (described.Style & fsStrikeOut) ? TRUE : FALSE;
    logFont.lfCharSet = CharsetOf(face);
    logFont.lfOutPrecision = OUT_TT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    // Crisp glyphs, as the Linux back-end draws them: pictures compare between builds.
    logFont.lfQuality = NONANTIALIASED_QUALITY;
    logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    size_t length = std::min(face.size(), static_cast<size_t>(LF_FACESIZE - 1));
    std::copy_n(face.c_str(), length, logFont.lfFaceName);
    HFONT font = CreateFontIndirectW(&logFont);
    if (font == nullptr) {
      throw EDrawingBackendError(GdiError("Cannot make the font \"" + described.FamilyUtf8 + "\""));
    }
    fonts_.emplace(key, font);
    return font;
  }

 private:
  std::mutex guard_;
  std::map<std::tuple<std::string, int, TFontStyles>, HFONT> fonts_;
};

// Where each character of a line ends, in pixels from its start. Advances are taken
// unhinted, from the font at a large size scaled down, as the Linux back-end measures:
// a hinted 13-pixel ideograph is 14 pixels wide, and forms are laid out for 13.
constexpr int kDesignEm = 1024;

std::vector<int> TextEnds(HDC dc, TFontCache& fonts, const TFontSpec& font,
                          const std::wstring& text) {
  std::vector<int> ends(text.size(), 0);
  if (text.empty()) return ends;
  TFontSpec large = font;
  large.PixelHeight = kDesignEm;
  TSelected useFont(dc, fonts.Get(large));
  SIZE total{0, 0};
  GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), 0, nullptr, ends.data(),
                        &total);
  // Each advance is rounded to whole pixels on its own, as glyph positions are on Linux.
  const int64_t pixels = std::max(font.PixelHeight, 1);
  int previous = 0;
  int position = 0;
  for (int& end : ends) {
    int advance = end - previous;
    previous = end;
    position += static_cast<int>((advance * pixels + kDesignEm / 2) / kDesignEm);
    end = position;
  }
  return ends;
}

class TGdiDevice : public TCanvasDevice {
 public:
  TGdiDevice(const TPixelBuffer& target, TFontCache& fonts)
      : target_(target), dib_(target.Width, target.Height), fonts_(fonts) {
    SetBkMode(dib_.Dc(), TRANSPARENT);
    SetTextAlign(dib_.Dc(), TA_TOP | TA_LEFT | TA_NOUPDATECP);
    SetPolyFillMode(dib_.Dc(), WINDING);
    SetStretchBltMode(dib_.Dc(), COLORONCOLOR);
    deviceClip_ = Whole();
  }

  bool DrawsOn(const TPixelBuffer& buffer) const noexcept override {
    return buffer.Data == target_.Data && buffer.Width == target_.Width &&
           buffer.Height == target_.Height && buffer.Stride == target_.Stride;
  }

  void SetClip(const TRect& clip, TPoint origin) override {
    origin_ = origin;
    TRect moved{clip.Left + origin.X, clip.Top + origin.Y, clip.Right + origin.X,
                clip.Bottom + origin.Y};
    deviceClip_ = Intersect(moved, Whole());
    SetViewportOrgEx(dib_.Dc(), origin.X, origin.Y, nullptr);
    // Clip regions are in device coordinates: the origin does not move them.
    TGdiObject region(
        CreateRectRgn(deviceClip_.Left, deviceClip_.Top, deviceClip_.Right, deviceClip_.Bottom));
    SelectClipRgn(dib_.Dc(), static_cast<HRGN>(region.Handle));
  }

  void FillRects(const TRect* rects, int count, TColor rgb) override {
    if (count <= 0) return;
    TRect bounds = rects[0];
    for (int i = 1; i < count; ++i) {
      bounds =
          TRect{std::min(bounds.Left, rects[i].Left), std::min(bounds.Top, rects[i].Top),
                std::max(bounds.Right, rects[i].Right), std::max(bounds.Bottom, rects[i].Bottom)};
    }
    Draw(bounds, [&](HDC dc) {
      TGdiObject brush(CreateSolidBrush(ColorRef(rgb)));
      for (int i = 0; i < count; ++i) {
        RECT r{rects[i].Left, rects[i].Top, rects[i].Right, rects[i].Bottom};
        FillRect(dc, &r, static_cast<HBRUSH>(brush.Handle));
      }
    });
  }

  void Ellipse(const TRect& rect, const TColor* fill, TColor penRgb, int penWidth) override {
    Draw(Inflated(rect, penWidth), [&](HDC dc) {
      TGdiObject pen(MakePen(penRgb, penWidth));
      TGdiObject brush(fill ? CreateSolidBrush(ColorRef(*fill)) : nullptr);
      TSelected usePen(dc, pen.Handle);
      TSelected useBrush(dc, fill ? brush.Handle : GetStockObject(NULL_BRUSH));
      ::Ellipse(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
    });
  }

  void Line(TPoint from, TPoint to, TColor rgb, int penWidth) override {
    TRect bounds{std::min(from.X, to.X), std::min(from.Y, to.Y), std::max(from.X, to.X) + 1,
                 std::max(from.Y, to.Y) + 1};
    Draw(Inflated(bounds, penWidth), [&](HDC dc) {
      TGdiObject pen(MakePen(rgb, penWidth));
      TSelected usePen(dc, pen.Handle);
      MoveToEx(dc, from.X, from.Y, nullptr);
      LineTo(dc, to.X, to.Y);
    });
  }

  void Polygon(const TPoint* points, int count, const TColor* fill, TColor penRgb,
               int penWidth) override {
    if (count <= 0) return;
    std::vector<POINT> corners(static_cast<size_t>(count));
    TRect bounds{points[0].X, points[0].Y, points[0].X + 1, points[0].Y + 1};
    for (int i = 0; i < count; ++i) {
      corners[static_cast<size_t>(i)] = POINT{points[i].X, points[i].Y};
      bounds =
          TRect{std::min(bounds.Left, points[i].X), std::min(bounds.Top, points[i].Y),
                std::max(bounds.Right, points[i].X + 1), std::max(bounds.Bottom, points[i].Y + 1)};
    }
    Draw(Inflated(bounds, penWidth), [&](HDC dc) {
      TGdiObject pen(MakePen(penRgb, penWidth));
      TGdiObject brush(fill ? CreateSolidBrush(ColorRef(*fill)) : nullptr);
      TSelected usePen(dc, pen.Handle);
      TSelected useBrush(dc, fill ? brush.Handle : GetStockObject(NULL_BRUSH));
      ::Polygon(dc, corners.data(), count);
    });
  }

  void InvertRect(const TRect& rect) override {
    Draw(rect, [&](HDC dc) {
      RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
      ::InvertRect(dc, &r);
    });
  }

  void StretchDraw(const TRect& rect, const TPixelBuffer& source) override {
    if (source.Width <= 0 || source.Height <= 0 || IsEmpty(rect)) return;
    // Nearest pixel into a section of the target's size, then blended over the target
    // with the picture's own (premultiplied) alpha: transparent pixels leave it as it was.
    int width = rect.Right - rect.Left;
    int height = rect.Bottom - rect.Top;
    TDibSection scaled(width, height);
    for (int y = 0; y < height; ++y) {
      int sy = static_cast<int>(static_cast<int64_t>(y) * source.Height / height);
      auto* from = reinterpret_cast<const uint32_t*>(
          source.Data + static_cast<size_t>(sy) * static_cast<size_t>(source.Stride));
      uint32_t* to = scaled.Row(y);
      for (int x = 0; x < width; ++x) {
        to[x] = from[static_cast<int64_t>(x) * source.Width / width];
      }
    }
    Draw(rect, [&](HDC dc) {
      BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
      GdiAlphaBlend(dc, rect.Left, rect.Top, width, height, scaled.Dc(), 0, 0, width, height,
                    blend);
    });
  }

  void DrawText(TPoint at, const TFontSpec& font, std::string_view utf8, TColor rgb) override {
    std::wstring text = GdiUtf8ToWide(utf8);
    if (text.empty()) return;
    std::vector<int> ends = TextEnds(dib_.Dc(), fonts_, font, text);
    // Each character placed where the measured line puts it.
    std::vector<INT> advances(ends.size());
    for (size_t i = 0; i < ends.size(); ++i) advances[i] = ends[i] - (i == 0 ? 0 : ends[i - 1]);
    HFONT handle = fonts_.Get(font);
    // Italic and emboldened glyphs reach past the advance: a margin of one character height.
    TRect bounds{at.X, at.Y, at.X + ends.back(), at.Y + std::max(font.PixelHeight, 1) * 2};
    Draw(Inflated(bounds, std::max(font.PixelHeight, 1)), [&](HDC dc) {
      TSelected useFont(dc, handle);
      SetTextColor(dc, ColorRef(rgb));
      ExtTextOutW(dc, at.X, at.Y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()),
                  advances.data());
    });
  }

  void DrawTextFitted(const TRect& rect, const TFontSpec& font, std::string_view utf8,
                      uint32_t flags, TColor rgb) override {
    std::wstring text = GdiUtf8ToWide(utf8);
    HFONT handle = fonts_.Get(font);
    UINT format = DT_NOPREFIX | DT_TOP;
    format |= (flags & tfCenter) ? DT_CENTER : (flags & tfRight) ? DT_RIGHT : DT_LEFT;
    format |= (flags & tfWordBreak) ? DT_WORDBREAK : DT_SINGLELINE;
    if (flags & tfEndEllipsis) format |= DT_END_ELLIPSIS;
    Draw(rect, [&](HDC dc) {
      TSelected useFont(dc, handle);
      SetTextColor(dc, ColorRef(rgb));
      RECT box{rect.Left, rect.Top, rect.Right, rect.Bottom};
      if (flags & (tfVerticalCenter | tfBottom)) {
        // The text's own height decides where its block starts, as for one line.
        RECT measured = box;
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
                    (format | DT_CALCRECT) & ~static_cast<UINT>(DT_END_ELLIPSIS));
        int textHeight = measured.bottom - measured.top;
        box.top = (flags & tfBottom) ? rect.Bottom - textHeight
                                     : rect.Top + (rect.Height() - textHeight) / 2;
        box.bottom = box.top + textHeight;
      }
      ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format | DT_NOCLIP);
    });
  }

 private:
  TRect Whole() const noexcept { return TRect{0, 0, target_.Width, target_.Height}; }

  static HGDIOBJ MakePen(TColor rgb, int width) {
    if (width <= 1) return CreatePen(PS_SOLID, 1, ColorRef(rgb));
    // Wide lines end flat at their end points, as the Linux back-end's butt caps.
    LOGBRUSH brush{BS_SOLID, ColorRef(rgb), 0};
    return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                        static_cast<DWORD>(width), &brush, 0, nullptr);
  }

  // Runs one drawing operation whose pixels lie inside bounds (layer coordinates): that
  // part of the buffer goes into the section, is drawn on and comes back.
  template <typename TOperation>
  void Draw(const TRect& bounds, TOperation operation) {
    TRect moved{bounds.Left + origin_.X, bounds.Top + origin_.Y, bounds.Right + origin_.X,
                bounds.Bottom + origin_.Y};
    TRect area = Intersect(moved, deviceClip_);
    if (IsEmpty(area)) return;
    size_t bytes = static_cast<size_t>(area.Right - area.Left) * 4;
    GdiFlush();
    for (int y = area.Top; y < area.Bottom; ++y) {
      std::memcpy(dib_.Row(y) + area.Left, BufferRow(y) + area.Left, bytes);
    }
    operation(dib_.Dc());
    GdiFlush();
    // GDI writes no alpha: a pixel it changed becomes opaque, one it left keeps its own.
    for (int y = area.Top; y < area.Bottom; ++y) {
      const uint32_t* drawn = dib_.Row(y);
      uint32_t* row = BufferRow(y);
      for (int x = area.Left; x < area.Right; ++x) {
        if (drawn[x] != row[x]) row[x] = drawn[x] | 0xFF000000u;
      }
    }
  }

  uint32_t* BufferRow(int y) const noexcept {
    return reinterpret_cast<uint32_t*>(target_.Data + static_cast<size_t>(y) *
                                                          static_cast<size_t>(target_.Stride));
  }

  TPixelBuffer target_;
  TDibSection dib_;
  TFontCache& fonts_;
  TPoint origin_{0, 0};
  TRect deviceClip_{};
};

// ntdll's wine_get_version, when the process runs under Wine: named in messages.
std::string WineVersion() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return {};
  using TWineVersion = const char*(__cdecl*)();
  auto getVersion = reinterpret_cast<TWineVersion>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
  return getVersion != nullptr ? std::string(getVersion()) : std::string();
}

class TGdiBackend : public TDrawingBackend {
 public:
  TGdiBackend() : measuring_(CreateCompatibleDC(nullptr)) {
    if (measuring_ == nullptr) throw EDrawingBackendError(GdiError("Cannot make a measuring DC"));
  }
  TGdiBackend(const TGdiBackend&) = delete;
  TGdiBackend& operator=(const TGdiBackend&) = delete;
  ~TGdiBackend() override { DeleteDC(measuring_); }

  std::string Name() const override {
    std::string wine = WineVersion();
    return wine.empty() ? std::string("GDI, Windows Imaging Component")
                        : "GDI, Windows Imaging Component (Wine " + wine + ")";
  }

  std::unique_ptr<TCanvasDevice> NewDevice(const TPixelBuffer& target) override {
    return std::make_unique<TGdiDevice>(target, fonts_);
  }

  TSize MeasureText(const TFontSpec& font, std::string_view utf8) override {
    std::wstring text = GdiUtf8ToWide(utf8);
    std::lock_guard<std::mutex> lock(measuringGuard_);
    std::vector<int> ends = TextEnds(measuring_, fonts_, font, text);
    TSelected useFont(measuring_, fonts_.Get(font));
    TEXTMETRICW metrics{};
    GetTextMetricsW(measuring_, &metrics);
    // A line is as high as the font, with or without text on it.
    return TSize{ends.empty() ? 0 : ends.back(), static_cast<int>(metrics.tmHeight)};
  }

  std::string SavePng(const TPixelBuffer& picture, const std::string& fileName) override {
    return GdiSavePng(picture, fileName);
  }
  TPngPicture LoadPng(const std::string& fileName) override { return GdiLoadPng(fileName); }

  std::string ResolvedFontFile(const std::string& faceUtf8) override {
    return GdiFontFile(ResolvedFontFamily(faceUtf8));
  }

  std::string ResolvedFontFamily(const std::string& faceUtf8) override {
    TFontSpec described;
    described.FamilyUtf8 = faceUtf8;
    std::lock_guard<std::mutex> lock(measuringGuard_);
    TSelected useFont(measuring_, fonts_.Get(described));
    UINT size = GetOutlineTextMetricsW(measuring_, 0, nullptr);
    if (size == 0) return {};
    std::vector<uint8_t> data(size);
    auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(data.data());
    if (GetOutlineTextMetricsW(measuring_, size, metrics) == 0) return {};
    // The family name lies in the same block, at the offset the member holds.
    auto offset = reinterpret_cast<uintptr_t>(metrics->otmpFamilyName);
    if (offset == 0 || offset >= size) return {};
    return GdiWideToUtf8(reinterpret_cast<const wchar_t*>(data.data() + offset));
  }

  bool HasOwnFont() override {
    // The module's face draws Chinese: "中文" has a glyph for both characters.
    TFontSpec described;
    described.FamilyUtf8 = "SimSun";
    std::lock_guard<std::mutex> lock(measuringGuard_);
    TSelected useFont(measuring_, fonts_.Get(described));
    WORD glyphs[2] = {0, 0};
    if (GetGlyphIndicesW(measuring_, L"\x4e2d\x6587", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS) ==
        GDI_ERROR) {
      return false;
    }
    return glyphs[0] != 0xFFFF && glyphs[1] != 0xFFFF;
  }

 private:
  TFontCache fonts_;
  std::mutex measuringGuard_;
  HDC measuring_;
};

}  // namespace

extern "C" __declspec(dllexport) TDrawingBackend* CreateDrawingBackend(int interfaceVersion) {
  if (interfaceVersion != kDrawingInterfaceVersion) return nullptr;
  try {
    return new TGdiBackend();  // owned by the caller
  } catch (...) {
    return nullptr;
  }
}
