/*
 * Paints a form as a bitmap in three layers: the frame and face fill, the title bar over it, then
 * the form's own controls offset past the frame and title bar. SaveFormToPng writes that same
 * picture to a PNG file.
 */
#include "vcl/Snapshot.h"

namespace {

void PaintFrame(TCustomForm& form, TCanvas& canvas) {
  TRect rect = Rect(0, 0, form.Width(), form.Height());
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(rect);
  // A borderless form is only the plain face fill, with neither frame nor title bar.
  if (form.BorderStyle() == TFormBorderStyle::bsNone) return;
  Frame3D(canvas, rect, cl3DLight, cl3DDkShadow, 1);
  Frame3D(canvas, rect, clBtnHighlight, clBtnShadow, 1);
}

// The title bar: a gradient from the active caption colour, the caption in white and,
// with a system menu, the close box.
void PaintTitleBar(TCustomForm& form, TCanvas& canvas) {
  if (form.BorderStyle() == TFormBorderStyle::bsNone) return;
  int frame = form.FrameWidth();
  TRect bar = Rect(frame, frame, form.Width() - frame, frame + TCustomForm::CaptionHeight);
  TColor from = ColorToRGB(clActiveCaption);
  TColor to = ColorToRGB(clGradientActiveCaption);
  // Kept at least 1 so the mix below never divides by zero.
  int width = std::max(bar.Width(), 1);
  for (int x = 0; x < bar.Width(); ++x) {
    // Linear blend by column: with a = 0, b = 200 and a width of 100, column 50 gets 0 + 200 * 50
    // / 100 = 100; the last column stays just short of b.
    auto mix = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * x / width); };
    canvas.Brush().SetColor(RGB(mix(GetRValue(from), GetRValue(to)),
                                mix(GetGValue(from), GetGValue(to)),
                                mix(GetBValue(from), GetBValue(to))));
    canvas.FillRect(Rect(bar.Left + x, bar.Top, bar.Left + x + 1, bar.Bottom));
  }
  int textRight = bar.Right;
  if (form.BorderIcons() & biSystemMenu) {
    // A 16-pixel-wide box 2 pixels in from the bar's right end and from its top and bottom; the
    // caption stops 2 pixels before it.
    TRect box = Rect(bar.Right - 18, bar.Top + 2, bar.Right - 2, bar.Bottom - 2);
    textRight = box.Left - 2;
    TRect inner = box;
    DrawRaisedFrame(canvas, inner);
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(inner);
    canvas.Pen().SetColor(clBtnText);
    int cx = inner.Left + inner.Width() / 2;
    int cy = inner.Top + inner.Height() / 2;
    for (int d = 0; d < 2; ++d) {  // the cross, two pixels thick
      canvas.MoveTo(cx - 4 + d, cy - 3);
      canvas.LineTo(cx + 3 + d, cy + 4);
      canvas.MoveTo(cx + 2 + d, cy - 3);
      canvas.LineTo(cx - 5 + d, cy + 4);
    }
  }
  TFont& font = canvas.Font();
  // A fixed face and the default character set, not the form's font.
  font.SetName("SimSun");
  font.SetHeight(-12);
  font.SetCharset(DEFAULT_CHARSET);
  font.SetStyle(fsBold);
  font.SetColor(clCaptionText);
  canvas.TextRectAligned(Rect(bar.Left + 4, bar.Top, textRight, bar.Bottom), form.Caption(),
                         tfVerticalCenter | tfSingleLine | tfEndEllipsis);
  // Clears the bold style so it does not carry into the controls painted next on the same canvas.
  font.SetStyle(0);
}

}  // namespace

void PaintForm(TCustomForm& form, TBitmap& bitmap) {
  bitmap.SetSize(form.Width(), form.Height());
  TCanvas& canvas = bitmap.Canvas();
  // Origin and clip are reset because the bitmap's canvas may still hold them from earlier
  // painting.
  canvas.SetOrigin(0, 0);
  canvas.ResetClipRect();
  PaintFrame(form, canvas);
  PaintTitleBar(form, canvas);
  form.PaintTo(canvas, form.FrameWidth(), form.FrameTop());
}

void SaveFormToPng(TCustomForm& form, const std::string& fileName) {
  TBitmap bitmap;
  PaintForm(form, bitmap);
  bitmap.SaveToPngFile(fileName);
}
