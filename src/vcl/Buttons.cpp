/*
 * Draws and drives two button controls: TSpeedButton, a graphic control that can stay down within
 * a group, and TBitBtn, a push button with a glyph. Both hand their look to DrawButtonFace. It
 * splits a glyph strip into up to four equal images, places image and caption with CalcLayout, and
 * picks the image for the enabled, pressed or down state. A glyph's change event resets the image
 * count from the strip's shape. Stock OK and Cancel glyphs are painted from character rows at load
 * time and registered by name for TBitBtn to fall back on.
 */
#include "vcl/Buttons.h"

#include <algorithm>

#include "vcl/GraphUtil.h"
#include "vcl/Resources.h"
#include "vcl/TypInfo.h"

namespace {

// The glyphs of the standard bitmap-button kinds, on dark yellow (transparent).
const std::vector<std::pair<char, TColor>> kKindPalette = {
    {'.', RGB(0x80, 0x80, 0x00)},
    {'G', RGB(0x00, 0x80, 0x00)},
    {'R', RGB(0xC0, 0x00, 0x00)},
};

// Twelve rows of fourteen keys; each character picks a colour from kKindPalette, so '.' pixels
// take the transparent dark yellow.
const std::vector<std::string_view> kOkRows = {
    "..............", "............G.", "...........GG.", "..........GGG.",
    ".........GGG..", "..G.....GGG...", "..GG...GGG....", "..GGG.GGG.....",
    "...GGGGG......", "....GGG.......", ".....G........", "..............",
};

// Twelve rows of twelve keys, in the same palette.
const std::vector<std::string_view> kCancelRows = {
    "............", ".RR......RR.", ".RRR....RRR.", "..RRR..RRR..", "...RRRRRR...", "....RRRR....",
    "....RRRR....", "...RRRRRR...", "..RRR..RRR..", ".RRR....RRR.", ".RR......RR.", "............",
};

// Registering from a static initialiser sets up both names when the program loads, ahead of the
// LoadBitmapResource calls in TBitBtn::Paint.
const bool kKindGlyphsRegistered = [] {
  RegisterBitmapResource("BBOK", [](TBitmap& b) { PaintPixelArt(b, kOkRows, kKindPalette); });
  RegisterBitmapResource("BBCANCEL",
                         [](TBitmap& b) { PaintPixelArt(b, kCancelRows, kKindPalette); });
  return true;
}();

// The count of images a glyph holds, read from its shape; 0 when the shape says none.
int ImagesInGlyph(const TBitmap& glyph) {
  // Images are taken as square. A 64 by 16 strip holds 4, while 80 by 16 (5 images) or 20 by 16
  // (not a multiple) give 0, and the callers then keep their current count.
  if (glyph.Height() <= 0 || glyph.Width() % glyph.Height() != 0) return 0;
  int count = glyph.Width() / glyph.Height();
  return count >= 1 && count <= 4 ? count : 0;
}

// One image of the glyph, with its transparent colour marked.
void ImageOf(const TBitmap& glyph, int index, int width, TBitmap& image) {
  image.SetSize(width, glyph.Height());
  TColor key = glyph.TransparentColor();
  for (int y = 0; y < glyph.Height(); ++y) {
    // The index picks a band of columns: with width 16, index 2 copies strip columns 32 to 47.
    for (int x = 0; x < width; ++x) image.SetPixel(x, y, glyph.Pixel(index * width + x, y));
  }
  image.SetTransparentColor(key);
  image.SetTransparent(true);
}

// The platform's look of a disabled glyph that has no image of its own: the dark
// pixels embossed, highlight below right, shadow in place.
void DrawDisabledImage(TCanvas& canvas, int x, int y, const TBitmap& image) {
  TColor key = image.TransparentColor();
  TBitmap mask(image.Width(), image.Height());
  mask.SetTransparentColor(clWhite);
  mask.SetTransparent(true);
  bool any = false;
  for (int py = 0; py < image.Height(); ++py) {
    for (int px = 0; px < image.Width(); ++px) {
      TColor pixel = image.Pixel(px, py);
      // A pixel counts as dark when it is not the transparent colour and its channel sum is under
      // 576, three times 0xC0; pale pixels drop out of the embossed look.
      bool dark =
          pixel != key && (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) < 3 * 0xC0;
      if (dark) any = true;
      mask.SetPixel(px, py, dark ? clBlack : clWhite);
    }
  }
  if (!any) return;
  // Each tinted copy recolours only the mask's black pixels. Pure white is nudged to 0xFEFEFE
  // because white is the mask's transparent colour and would otherwise vanish.
  auto drawTinted = [&](int left, int top, TColor color) {
    TBitmap copy;
    copy.Assign(mask);
    TColor rgb = ColorToRGB(color);
    for (int py = 0; py < copy.Height(); ++py) {
      for (int px = 0; px < copy.Width(); ++px) {
        if (mask.Pixel(px, py) == clBlack)
          copy.SetPixel(px, py, rgb == clWhite ? RGB(0xFE, 0xFE, 0xFE) : rgb);
      }
    }
    canvas.Draw(left, top, copy);
  };
  // The highlight goes one pixel down and right first, then the shadow is drawn over it at the
  // true position, leaving a light edge below and to the right.
  drawTinted(x + 1, y + 1, clBtnHighlight);
  drawTinted(x, y, clBtnShadow);
}

struct TFaceLayout {
  TPoint GlyphPos;
  TPoint TextPos;
};

// Positions are worked out inside rect and shifted by its origin at the end, and the cross axis
// centres each part, rounding up. Margin -1 centres glyph, spacing and text as one block. With the
// glyph on the left, width 100, glyph 16, spacing 4 and text 40, the total is 60 and the margin
// (100-60+1)/2 = 20, putting the glyph at 20 and the text at 40. Right and bottom layouts measure
// the margin from the far edge and put the text before the glyph.
TFaceLayout CalcLayout(const TRect& rect, TSize glyph, TSize text, TButtonLayout layout, int margin,
                       int spacing) {
  TFaceLayout result;
  int clientW = rect.Width();
  int clientH = rect.Height();
  bool sideways = layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight;
  if (sideways) {
    result.GlyphPos.Y = (clientH - glyph.cy + 1) / 2;
    result.TextPos.Y = (clientH - text.cy + 1) / 2;
  } else {
    result.GlyphPos.X = (clientW - glyph.cx + 1) / 2;
    result.TextPos.X = (clientW - text.cx + 1) / 2;
  }
  // Spacing only separates two parts that are both present; with no text or no glyph it would push
  // the lone part off centre.
  if (text.cx == 0 || glyph.cx == 0) spacing = 0;
  if (margin == -1) {
    int total = sideways ? glyph.cx + spacing + text.cx : glyph.cy + spacing + text.cy;
    margin = ((sideways ? clientW : clientH) - total + 1) / 2;
  }
  switch (layout) {
    case TButtonLayout::blGlyphLeft:
      result.GlyphPos.X = margin;
      result.TextPos.X = margin + glyph.cx + spacing;
      break;
    case TButtonLayout::blGlyphRight:
      result.GlyphPos.X = clientW - margin - glyph.cx;
      result.TextPos.X = result.GlyphPos.X - spacing - text.cx;
      break;
    case TButtonLayout::blGlyphTop:
      result.GlyphPos.Y = margin;
      result.TextPos.Y = margin + glyph.cy + spacing;
      break;
    case TButtonLayout::blGlyphBottom:
      result.GlyphPos.Y = clientH - margin - glyph.cy;
      result.TextPos.Y = result.GlyphPos.Y - spacing - text.cy;
      break;
  }
  result.GlyphPos = TPoint{result.GlyphPos.X + rect.Left, result.GlyphPos.Y + rect.Top};
  result.TextPos = TPoint{result.TextPos.X + rect.Left, result.TextPos.Y + rect.Top};
  return result;
}

}  // namespace

void DrawButtonFace(TCanvas& canvas, const TRect& rect, const TButtonFace& face) {
  const TBitmap* glyph = face.Glyph && !face.Glyph->Empty() ? face.Glyph : nullptr;
  int count = std::clamp(face.NumGlyphs, 1, 4);
  TSize glyphSize;
  if (glyph) glyphSize = TSize{glyph->Width() / count, glyph->Height()};
  // A strip narrower than its image count, e.g. 3 pixels over 4 images, gives a width of 0 and is
  // dropped.
  if (glyphSize.cx == 0) glyph = nullptr;
  std::string shown = StripAccelerator(face.Caption);
  // The size is measured on the caption without its accelerator marker, while drawing is handed
  // the full caption.
  TSize textSize = shown.empty() ? TSize{} : canvas.TextExtent(shown);
  TFaceLayout layout = CalcLayout(rect, glyph ? glyphSize : TSize{}, textSize, face.Layout,
                                  face.Margin, face.Spacing);
  // Pressed or down faces move one pixel right and down.
  int shift = face.Pressed || face.Down ? 1 : 0;
  if (glyph) {
    // Disabled uses image 1 when the strip has two or more images, else -1, which embosses image
    // 0. Down uses image 3 only with four images, and pressed uses image 2 with three or more.
    // Otherwise image 0 is used.
    int index = 0;
    if (!face.Enabled) {
      index = count > 1 ? 1 : -1;
    } else if (face.Down && count > 3) {
      index = 3;
    } else if (face.Pressed && count > 2) {
      index = 2;
    }
    int x = layout.GlyphPos.X + shift;
    int y = layout.GlyphPos.Y + shift;
    TBitmap image;
    ImageOf(*glyph, std::max(index, 0), glyphSize.cx, image);
    if (index >= 0) {
      canvas.Draw(x, y, image);
    } else {
      DrawDisabledImage(canvas, x, y, image);
    }
  }
  if (shown.empty()) return;
  TRect textRect =
      Bounds(layout.TextPos.X + shift, layout.TextPos.Y + shift, textSize.cx, textSize.cy);
  TColor color = canvas.Font().Color();
  // Disabled text is drawn twice, the highlight offset by one pixel and then the shadow in place,
  // and the saved font colour is restored afterwards.
  if (!face.Enabled) {
    canvas.Font().SetColor(clBtnHighlight);
    DrawAcceleratedText(canvas,
                        Bounds(textRect.Left + 1, textRect.Top + 1, textSize.cx, textSize.cy),
                        face.Caption, tfSingleLine);
    canvas.Font().SetColor(clBtnShadow);
  }
  DrawAcceleratedText(canvas, textRect, face.Caption, tfSingleLine);
  canvas.Font().SetColor(color);
}

// ---- TSpeedButton ----

TSpeedButton::TSpeedButton(TComponent* owner)
    : TGraphicControl(owner), glyph_(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
  SetControlStyle(csCaptureMouse | csDoubleClicks | csClickEvents | csSetCaption);
  SetParentColor(false);
  SetColor(clBtnFace);
  // Hooked so that assigning a glyph updates the image count from its shape and repaints.
  glyph_->OnChange = [this](TObject*) { GlyphChanged(); };
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(const TBitmap* glyph) {
  if (glyph) {
    glyph_->Assign(*glyph);
  } else {
    glyph_->SetSize(0, 0);
  }
}

void TSpeedButton::GlyphChanged() {
  // A shape that yields no count, such as an empty glyph, keeps the previous numGlyphs_.
  if (int count = ImagesInGlyph(*glyph_); count > 0) numGlyphs_ = count;
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int value) {
  value = std::clamp(value, 1, 4);
  if (value == numGlyphs_) return;
  numGlyphs_ = value;
  Invalidate();
}

void TSpeedButton::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout value) {
  if (value == layout_) return;
  layout_ = value;
  Invalidate();
}

void TSpeedButton::SetMargin(int value) {
  // Values below -1 are ignored; -1 asks CalcLayout to centre the face.
  if (value == margin_ || value < -1) return;
  margin_ = value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int value) {
  if (value == spacing_) return;
  spacing_ = value;
  Invalidate();
}

void TSpeedButton::SetDown(bool value) {
  // With group index 0 the button never stays down. Going down releases the rest of its group, and
  // a down group button can be raised only when AllowAllUp is set.
  if (groupIndex_ == 0) value = false;
  if (value == down_) return;
  if (down_ && !allowAllUp_ && !value) return;  // a group keeps one button down
  down_ = value;
  if (value) {
    state_ = TButtonState::bsExclusive;
    ReleaseGroup();
  } else {
    state_ = TButtonState::bsUp;
  }
  Invalidate();
}

void TSpeedButton::ReleaseGroup() {
  TWinControl* parent = Parent();
  if (!parent || groupIndex_ == 0) return;
  // Other buttons are cleared through their fields, not SetDown, since SetDown would refuse to
  // raise a down button when AllowAllUp is off.
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(parent->Controls(i));
    if (!other || other == this || other->groupIndex_ != groupIndex_ || !other->down_) continue;
    other->down_ = false;
    other->state_ = TButtonState::bsUp;
    other->Invalidate();
  }
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !Enabled()) return;
  // A button that is already down keeps its exclusive state while held; bsDown is only the passing
  // pressed look.
  if (!down_) state_ = TButtonState::bsDown;
  Invalidate();
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  // Coordinates are local, so a release outside the bounds cancels the toggle and only restores
  // the state that matches down_.
  bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
  if (groupIndex_ == 0) {
    state_ = TButtonState::bsUp;
  } else if (inside) {
    // SetDown may refuse, so the state is read back from down_ afterwards.
    SetDown(!down_);
    state_ = down_ ? TButtonState::bsExclusive : TButtonState::bsUp;
  } else {
    state_ = down_ ? TButtonState::bsExclusive : TButtonState::bsUp;
  }
  Invalidate();
}

void TSpeedButton::DoClick() { TGraphicControl::DoClick(); }

void TSpeedButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // Hover shows only on flat buttons, so only they repaint.
      mouseInControl_ = message.Msg == CM_MOUSEENTER;
      if (flat_) Invalidate();
      break;
    case CM_ENABLEDCHANGED:
      // Disabling overrides the state; enabling restores exclusive or up according to down_.
      state_ = Enabled() ? (down_ ? TButtonState::bsExclusive : TButtonState::bsUp)
                         : TButtonState::bsDisabled;
      break;
    default:
      break;
  }
  TGraphicControl::WndProc(message);
}

void TSpeedButton::Paint(TCanvas& canvas) {
  TRect rect = Rect(0, 0, Width(), Height());
  bool pressed = state_ == TButtonState::bsDown;
  // Only a flat transparent button leaves the parent's background showing.
  if (!flat_ || !transparent_) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(rect);
  }
  TRect inner = rect;
  if (!flat_) {
    if (pressed || down_) {
      Frame3D(canvas, inner, cl3DDkShadow, clBtnHighlight, 1);
      Frame3D(canvas, inner, clBtnShadow, cl3DLight, 1);
    } else {
      DrawRaisedFrame(canvas, inner);
    }
  } else if (pressed || down_) {
    Frame3D(canvas, inner, clBtnShadow, clBtnHighlight, 1);
  } else if (mouseInControl_ && Enabled()) {
    Frame3D(canvas, inner, clBtnHighlight, clBtnShadow, 1);
  } else {
    // An idle flat button draws no frame but still keeps its face one pixel in from each edge.
    inner = Rect(1, 1, Width() - 1, Height() - 1);
  }
  canvas.Font().Assign(Font());
  TButtonFace face;
  face.Glyph = glyph_.get();
  face.NumGlyphs = numGlyphs_;
  face.Caption = Caption();
  face.Layout = layout_;
  face.Margin = margin_;
  face.Spacing = spacing_;
  face.Enabled = Enabled();
  face.Pressed = pressed;
  face.Down = down_;
  DrawButtonFace(canvas, inner, face);
}

// ---- TBitBtn ----

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner), glyph_(std::make_unique<TBitmap>()) {
  // Same count-from-shape rule as TSpeedButton::GlyphChanged.
  glyph_->OnChange = [this](TObject*) {
    if (int count = ImagesInGlyph(*glyph_); count > 0) numGlyphs_ = count;
    Invalidate();
  };
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetKind(TBitBtnKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  // bkCustom changes nothing else. Other kinds set the default and cancel flags, set the modal
  // result for OK, Yes, Cancel, No and Close, and fill an empty caption. OK or Yes give "OK",
  // Cancel, No or Close give "Cancel", and any other kind gives an empty string.
  if (kind == TBitBtnKind::bkCustom) return;
  SetDefault(kind == TBitBtnKind::bkOK || kind == TBitBtnKind::bkYes);
  SetCancel(kind == TBitBtnKind::bkCancel || kind == TBitBtnKind::bkNo);
  bool ok = kind == TBitBtnKind::bkOK || kind == TBitBtnKind::bkYes;
  bool cancel =
      kind == TBitBtnKind::bkCancel || kind == TBitBtnKind::bkNo || kind == TBitBtnKind::bkClose;
  if (ok) SetModalResult(mrOk);
  if (cancel) SetModalResult(mrCancel);
  if (Caption().empty()) SetCaption(ok ? "OK" : (cancel ? "Cancel" : ""));
  Invalidate();
}

void TBitBtn::SetGlyph(const TBitmap* glyph) {
  if (glyph) {
    glyph_->Assign(*glyph);
  } else {
    glyph_->SetSize(0, 0);
  }
}

void TBitBtn::SetNumGlyphs(int value) {
  numGlyphs_ = std::clamp(value, 1, 4);
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout value) {
  layout_ = value;
  Invalidate();
}

void TBitBtn::Paint(TCanvas& canvas) {
  TRect rect = Rect(0, 0, Width(), Height());
  // A default or focused button gets a one-pixel window-frame border, and the rest is drawn inside
  // it.
  if (Default() || Focused()) {
    canvas.Brush().SetColor(clWindowFrame);
    canvas.FrameRect(rect);
    rect = Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
  }
  DrawRaisedFrame(canvas, rect);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(rect);
  canvas.Font().Assign(Font());
  TBitmap kindGlyph;
  const TBitmap* glyph = glyph_.get();
  int count = numGlyphs_;
  // An empty own glyph falls back to the registered stock image for OK/Yes or Cancel/No, treated
  // as a single image.
  if (glyph_->Empty() && (kind_ == TBitBtnKind::bkOK || kind_ == TBitBtnKind::bkYes)) {
    LoadBitmapResource(kindGlyph, "BBOK");
    glyph = &kindGlyph;
    count = 1;
  } else if (glyph_->Empty() && (kind_ == TBitBtnKind::bkCancel || kind_ == TBitBtnKind::bkNo)) {
    LoadBitmapResource(kindGlyph, "BBCANCEL");
    glyph = &kindGlyph;
    count = 1;
  }
  TButtonFace face;
  face.Glyph = glyph;
  face.NumGlyphs = count;
  face.Caption = Caption();
  face.Layout = layout_;
  face.Enabled = Enabled();
  DrawButtonFace(canvas, rect, face);
}

namespace {

// Index 0, the default both registrations use, is the name blGlyphLeft.
const std::vector<std::string> kLayoutNames = {"blGlyphLeft", "blGlyphRight", "blGlyphTop",
                                               "blGlyphBottom"};

// Registers the class by name under TGraphicControl with its properties and their defaults, its
// events, and a factory for the type.
const TClassRegistration speedButtonClass("TSpeedButton", "TGraphicControl", [](TClassInfo& c) {
  c.Properties<TSpeedButton>()
      .Boolean("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp, false)
      .Integer("GroupIndex", "Integer", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex, 0)
      .Boolean("Down", &TSpeedButton::Down, &TSpeedButton::SetDown, false)
      .String("Caption", "TCaption", &TSpeedButton::Caption, &TSpeedButton::SetCaption)
      .Boolean("Enabled", &TSpeedButton::Enabled, &TSpeedButton::SetEnabled, true)
      .Boolean("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat, false)
      .Object("Font", "TFont", &TSpeedButton::FontPtr)
      .Object("Glyph", "TBitmap", &TSpeedButton::GlyphPtr)
      .Enum("Layout", "TButtonLayout", kLayoutNames, &TSpeedButton::Layout,
            &TSpeedButton::SetLayout, 0)
      .Integer("Margin", "Integer", &TSpeedButton::Margin, &TSpeedButton::SetMargin, -1)
      .Integer("NumGlyphs", "TNumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, 1)
      .Boolean("ParentFont", &TSpeedButton::ParentFont, &TSpeedButton::SetParentFont, true)
      .Boolean("ParentShowHint", &TSpeedButton::ParentShowHint, &TSpeedButton::SetParentShowHint,
               true)
      .Boolean("ShowHint", &TSpeedButton::ShowHint, &TSpeedButton::SetShowHint)
      .Integer("Spacing", "Integer", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing, 4)
      .Boolean("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent, true)
      .Boolean("Visible", &TSpeedButton::Visible, &TSpeedButton::SetVisible, true)
      .Event("OnClick", "TNotifyEvent", &TSpeedButton::OnClick)
      .Event("OnDblClick", "TNotifyEvent", &TSpeedButton::OnDblClick)
      .Event("OnMouseDown", "TMouseEvent", &TSpeedButton::OnMouseDown)
      .Event("OnMouseMove", "TMouseMoveEvent", &TSpeedButton::OnMouseMove)
      .Event("OnMouseUp", "TMouseEvent", &TSpeedButton::OnMouseUp);
  SetComponentFactory<TSpeedButton>(c);
});

// Kind's names are listed by index, so the default 0 is bkCustom.
const TClassRegistration bitBtnClass("TBitBtn", "TButton", [](TClassInfo& c) {
  c.Properties<TBitBtn>()
      .Object("Glyph", "TBitmap", &TBitBtn::GlyphPtr)
      .Enum("Kind", "TBitBtnKind",
            {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort",
             "bkRetry", "bkIgnore", "bkAll"},
            &TBitBtn::Kind, &TBitBtn::SetKind, 0)
      .Enum("Layout", "TButtonLayout", kLayoutNames, &TBitBtn::Layout, &TBitBtn::SetLayout, 0)
      .Integer("NumGlyphs", "TNumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs, 1);
  SetComponentFactory<TBitBtn>(c);
});

}  // namespace
