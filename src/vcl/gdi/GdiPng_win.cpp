// PNG files for the GDI back-end, through the Windows Imaging Component: GDI has no PNG
// codec of its own. Each call initialises COM on its thread for its own duration, so the
// back-end works on threads that never did.
// clang-format off
#include "vcl/gdi/Win32Names.h"  // first: before the layer's headers
// clang-format on

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vcl/gdi/GdiBackend.h"

namespace {

// A COM interface pointer released at the end of its scope.
template <typename T>
class TComPtr {
 public:
  // Holds no interface until Out() is passed to a COM call that fills it.
  TComPtr() = default;
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  // Each filled pointer carries one reference, and this is its only release; copying is deleted so
  // that no two objects release the same reference.
  ~TComPtr() {
    if (p_ != nullptr) p_->Release();
  }
  T* operator->() const noexcept { return p_; }
  T* Get() const noexcept { return p_; }
  // Use only while empty: anything already held would be overwritten without a release.
  T** Out() noexcept { return &p_; }

 private:
  T* p_ = nullptr;
};

// COM for the scope of one call; "already initialised" in another model is fine, since
// the imaging objects work in both.
class TComScope {
 public:
  // A thread already initialised in the same model gets S_FALSE, which counts as success and still
  // needs its CoUninitialize; a thread in the other model gets a failure, and the existing
  // initialisation is used unchanged.
  TComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  TComScope(const TComScope&) = delete;
  TComScope& operator=(const TComScope&) = delete;
  ~TComScope() {
    // Balances only an initialisation that succeeded, so a thread's earlier COM setup is never
    // torn down.
    if (SUCCEEDED(result_)) CoUninitialize();
  }

 private:
  HRESULT result_;
};

// For example, step "be started" with result 0x80070005 gives "the imaging component could not be
// started (0x80070005)"; the buffer fits "0x", eight digits and the terminator.
std::string Failure(const char* step, HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return std::string("the imaging component could not ") + step + " (" + code + ")";
}

// Needs COM on the calling thread, so each caller makes its TComScope before calling this.
HRESULT MakeFactory(TComPtr<IWICImagingFactory>& factory) {
  return CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                          IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()));
}

}  // namespace

// Returns an empty string on success and a readable reason otherwise.
std::string GdiSavePng(const TPixelBuffer& picture, const std::string& fileName) {
  if (picture.Width <= 0 || picture.Height <= 0) return "the picture is empty";
  // Straight (not premultiplied) alpha for the file; a picture with no transparent pixel
  // is written without an alpha channel.
  size_t width = static_cast<size_t>(picture.Width);
  size_t height = static_cast<size_t>(picture.Height);
  // Built as B, G, R, A bytes per pixel, matching the 32bppBGRA format.
  std::vector<uint8_t> rows(width * height * 4);
  bool opaque = true;
  for (size_t y = 0; y < height; ++y) {
    const auto* from =
        reinterpret_cast<const uint32_t*>(picture.Data + y * static_cast<size_t>(picture.Stride));
    uint8_t* to = rows.data() + y * width * 4;
    for (size_t x = 0; x < width; ++x) {
      uint32_t pixel = from[x];
      uint32_t alpha = pixel >> 24;
      // The source pixel is 0xAARRGGBB, so its low byte is blue and the array holds B, G, R.
      uint32_t channels[3] = {pixel & 0xFF, (pixel >> 8) & 0xFF, (pixel >> 16) & 0xFF};
      if (alpha != 255) {
        opaque = false;
        for (uint32_t& channel : channels)
          channel = alpha == 0 ? 0 : std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha);
      }
      to[x * 4 + 0] = static_cast<uint8_t>(channels[0]);
      to[x * 4 + 1] = static_cast<uint8_t>(channels[1]);
      to[x * 4 + 2] = static_cast<uint8_t>(channels[2]);
      to[x * 4 + 3] = static_cast<uint8_t>(alpha);
    }
  }
  if (opaque) {  // BGR, three bytes a pixel
    // Moves pixel i from byte 4i to 3i, dropping alpha; going forward is sound because the target
    // never lies after the source, and memmove covers the overlap of the first pixels.
    for (size_t i = 0; i < width * height; ++i) std::memmove(&rows[i * 3], &rows[i * 4], 3);
    rows.resize(width * height * 3);
  }
  const size_t stride = width * (opaque ? 3 : 4);

  // Declared before the interface pointers so it is destroyed after them: every Release runs
  // before CoUninitialize.
  TComScope com;
  TComPtr<IWICImagingFactory> factory;
  HRESULT hr = MakeFactory(factory);
  if (FAILED(hr)) return Failure("be started", hr);
  std::wstring wideName = GdiUtf8ToWide(fileName);
  TComPtr<IWICStream> stream;
  hr = factory->CreateStream(stream.Out());
  // Opening for writing creates the file or replaces an existing one.
  if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(wideName.c_str(), GENERIC_WRITE);
  if (FAILED(hr)) return Failure("make the file (is its folder there and writable?)", hr);
  TComPtr<IWICBitmapEncoder> encoder;
  hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out());
  if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
  if (FAILED(hr)) return Failure("make a PNG encoder", hr);
  TComPtr<IWICBitmapFrameEncode> frame;
  hr = encoder->CreateNewFrame(frame.Out(), nullptr);
  if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
  if (SUCCEEDED(hr)) hr = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
  // SetPixelFormat may change the format to the nearest one the encoder supports.
  WICPixelFormatGUID format = opaque ? GUID_WICPixelFormat24bppBGR : GUID_WICPixelFormat32bppBGRA;
  const WICPixelFormatGUID wanted = format;
  if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
  // A substituted format would not match how the rows were laid out, so it is treated as a
  // failure.
  if (SUCCEEDED(hr) && !IsEqualGUID(format, wanted)) hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  if (SUCCEEDED(hr)) {
    hr = frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(stride),
                            static_cast<UINT>(rows.size()), rows.data());
  }
  // The frame must be committed before the encoder; the encoder's commit finishes the file.
  if (SUCCEEDED(hr)) hr = frame->Commit();
  if (SUCCEEDED(hr)) hr = encoder->Commit();
  if (FAILED(hr)) return Failure("write the PNG picture", hr);
  return {};
}

// On failure only Error is set; on success Width, Height and Pixels hold the picture.
TPngPicture GdiLoadPng(const std::string& fileName) {
  TPngPicture picture;
  TComScope com;
  TComPtr<IWICImagingFactory> factory;
  HRESULT hr = MakeFactory(factory);
  if (FAILED(hr)) {
    picture.Error = Failure("be started", hr);
    return picture;
  }
  std::wstring wideName = GdiUtf8ToWide(fileName);
  // Checking first lets a missing file report the system's reason (GdiError reads the last error)
  // rather than a decoder code.
  if (GetFileAttributesW(wideName.c_str()) == INVALID_FILE_ATTRIBUTES) {
    picture.Error = GdiError("the file cannot be opened");
    return picture;
  }
  TComPtr<IWICBitmapDecoder> decoder;
  hr = factory->CreateDecoderFromFilename(wideName.c_str(), nullptr, GENERIC_READ,
                                          WICDecodeMetadataCacheOnDemand, decoder.Out());
  if (FAILED(hr)) {
    picture.Error =
        "the file is not a picture the imaging component reads (" + Failure("decode it", hr) + ")";
    return picture;
  }
  GUID container{};
  // Rejects only when the container is known and is not PNG; if the query fails, decoding goes on.
  if (SUCCEEDED(decoder->GetContainerFormat(&container)) &&
      !IsEqualGUID(container, GUID_ContainerFormatPng)) {
    picture.Error = "the file is a picture, but not a PNG file";
    return picture;
  }
  TComPtr<IWICBitmapFrameDecode> frame;
  TComPtr<IWICFormatConverter> converter;
  // Only the first frame is read.
  hr = decoder->GetFrame(0, frame.Out());
  if (SUCCEEDED(hr)) hr = factory->CreateFormatConverter(converter.Out());
  // Premultiplied BGRA is the layer's own pixel format (0xAARRGGBB in native order).
  if (SUCCEEDED(hr)) {
    hr = converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                               nullptr, 0.0, WICBitmapPaletteTypeCustom);
  }
  UINT width = 0, height = 0;
  if (SUCCEEDED(hr)) hr = converter->GetSize(&width, &height);
  if (FAILED(hr)) {
    picture.Error = Failure("decode the PNG picture", hr);
    return picture;
  }
  picture.Width = static_cast<int>(width);
  picture.Height = static_cast<int>(height);
  // One element per pixel; CopyPixels gets a stride of width × 4 bytes and a byte size of count ×
  // 4.
  picture.Pixels.assign(static_cast<size_t>(width) * height, 0);
  hr = converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(picture.Pixels.size() * 4),
                             reinterpret_cast<BYTE*>(picture.Pixels.data()));
  if (FAILED(hr)) {
    // A failed copy leaves no size and no partial pixels, only the error.
    picture = TPngPicture{};
    picture.Error = Failure("decode the PNG picture", hr);
  }
  return picture;
}
