#include "ui/GSpdBtn.h"

#include <vector>

#include "LdResD5.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "vcl/ComponentState.h"
#include "vcl/TypInfo.h"

namespace {

// The library writes its rows into a buffer of ours, which is then copied into the
// bitmap: the drawing library's surface is never written behind its back.
struct TLoadTarget {
  std::vector<uint32_t> Pixels;
  int Width = 0;
  int Height = 0;
};

uint32_t* SizeTarget(void* context, int width, int height, int* stride) {
  auto* target = static_cast<TLoadTarget*>(context);
  if (width < 0 || height < 0 || width > 4096 || height > 4096 || !stride) return nullptr;
  target->Width = width;
  target->Height = height;
  target->Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) + 1, 0);
  *stride = width * 4;
  return target->Pixels.data();
}

class TLdResD5Library : public TGlyphLibrary {
 public:
  int GetMaxBmpID() override { return ::GetMaxBmpID(); }
  bool LoadBmp(TBitmap& bitmap, int id) override {
    TLoadTarget target;
    TLdResBitmap request{&target, &SizeTarget};
    if (!::LoadBmp(&request, id)) return false;
    bitmap.SetSize(target.Width, target.Height);
    for (int y = 0; y < target.Height; ++y) {
      for (int x = 0; x < target.Width; ++x) {
        uint32_t pixel = target.Pixels[static_cast<size_t>(y) * static_cast<size_t>(target.Width) +
                                       static_cast<size_t>(x)];
        bitmap.SetPixel(x, y,
                        RGB(static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                            static_cast<uint8_t>(pixel)));
      }
    }
    return true;
  }
};

TGlyphLibrary* currentLibrary = nullptr;

}  // namespace

TGlyphLibrary& LdResD5Library() {
  static TLdResD5Library library;
  return library;
}

TGlyphLibrary& GlyphLibrary() { return currentLibrary ? *currentLibrary : LdResD5Library(); }

TGlyphLibrary* SetGlyphLibrary(TGlyphLibrary* library) {
  TGlyphLibrary* previous = &GlyphLibrary();
  currentLibrary = library;
  return previous;
}

TGSpeedButton::TGSpeedButton(TComponent* owner) : TSpeedButton(owner) { InheritDesigning(*this); }

void TGSpeedButton::SetGlyphIndex(int value) {
  if (value == glyphIndex_) return;
  glyphIndex_ = value;
  SetCaption(IntToStr(value));
  try {
    LoadGlyph(value);
  } catch (...) {
    // Whatever the glyph library raises, the button stays usable with its number.
    ShowMessageBox(GB(u8"读取 BMP 发生错误"), "Error");
  }
}

void TGSpeedButton::LoadGlyph(int value) {
  TGlyphLibrary& library = GlyphLibrary();
  if (value <= 0 || value > library.GetMaxBmpID()) {
    SetGlyph(nullptr);
    return;
  }
  TBitmap picture;
  // A picture that did not come, or came without an image, leaves the number shown;
  // the picture of the number before must not stay beside it.
  if (library.GetMaxBmpID() < value || !library.LoadBmp(picture, value) || picture.Empty()) {
    SetGlyph(nullptr);
    return;
  }
  SetGlyph(&picture);
  SetCaption(std::string());
  SetNumGlyphs(Glyph().Width() / Glyph().Height());
}

namespace {

const TClassRegistration gSpeedButtonClass("TGSpeedButton", "TSpeedButton", [](TClassInfo& c) {
  c.Properties<TGSpeedButton>()
      .Integer("GlyphIndex", "Integer", &TGSpeedButton::GlyphIndex, &TGSpeedButton::SetGlyphIndex,
               0)
      .Integer("HintIndex", "Integer", &TGSpeedButton::HintIndex, &TGSpeedButton::SetHintIndex, 0);
  // The picture comes from the glyph library on loading: a form never stores it.
  TPropInfo glyph;
  glyph.Name = "Glyph";
  glyph.TypeName = "TBitmap";
  glyph.Kind = TTypeKind::Class;
  glyph.GetObject = [](const TPersistent& o) -> TPersistent* {
    return const_cast<TGSpeedButton&>(dynamic_cast<const TGSpeedButton&>(o)).GlyphPtr();
  };
  glyph.Stored = [](const TPersistent&) { return false; };
  c.AddProperty(std::move(glyph));
  SetComponentFactory<TGSpeedButton>(c);
});

}  // namespace
