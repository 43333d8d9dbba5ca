/*
 * Builds a small fixed-size progress window in code: a bevel framing a blue gauge, with a label
 * above it, all set through SetSongFont. ShowProgress must run before StepProgress is useful. It
 * picks the captions for the job kind from CaptionsFor and resets the gauge range to position 0.
 * When the form is converted, it passes the texts through the form's converter, then shows the
 * window and paints it at once.
 */
#include "ui/StatusForm.h"

#include "platform/CodePage.h"
#include "vcl/TypInfo.h"

namespace {

void SetSongFont(TFont& font, int height, TColor color) {
  font.SetName(GB(u8"宋体"));
  font.SetHeight(height);
  font.SetColor(color);
  font.SetCharset(DEFAULT_CHARSET);
}

struct TCaptions {
  std::string Window;
  std::string Label;
};

// Kind is matched without regard to case, so "b" picks the same captions as "B". Any other kind is
// put, exactly as given, in front of the generic caption texts. The title always ends up between
// the label's opening text and a closing "]".
TCaptions CaptionsFor(const std::string& kind, const std::string& title) {
  std::string upper = UpperCase(kind);
  if (upper == "B") return {GB(u8"批处理进度显示"), GB(u8"批处理处理进度-[") + title + "]"};
  if (upper == "R") return {GB(u8"报表作业进度显示"), GB(u8"报表作业处理进度-[") + title + "]"};
  if (upper == "T") return {GB(u8"审核作业进度显示"), GB(u8"审核作业处理进度-[") + title + "]"};
  return {kind + GB(u8"作业进度显示"), kind + GB(u8"作业处理进度-[") + title + "]"};
}

}  // namespace

TfrmStatus::TfrmStatus(TComponent* owner) : TZVForm(owner) {
  SetName("frmStatus");
  SetCaption(GB(u8"批处理进度显示"));
  SetBorderIcons(biSystemMenu);
  SetBorderStyle(TFormBorderStyle::bsSingle);
  // Only the position comes from here; the client width and height set next fix the window's real
  // size.
  SetBounds(157, 197, Width(), Height());
  SetClientWidth(424);
  SetClientHeight(55);
  SetColor(clBtnFace);
  SetSongFont(Font(), -11, clWindowText);
  SetPixelsPerInch(96);
  SetTextHeight(11);
  SetOldCreateOrder(false);
  SetPosition(TPosition::poScreenCenter);
  OnDestroy = [this](TObject* sender) { FormDestroy(sender); };

  Bevel1 = new TBevel(this);  // the form owns its controls and frees them
  Bevel1->SetName("Bevel1");
  Bevel1->SetParent(this);
  Bevel1->SetBounds(10, 10, 405, 37);

  StatusBar = new TGauge(this);
  StatusBar->SetName("StatusBar");
  StatusBar->SetParent(this);
  StatusBar->SetBounds(17, 22, 389, 18);
  StatusBar->SetBackColor(clWindow);
  StatusBar->SetForeColor(clBlue);
  StatusBar->SetColor(clBtnFace);
  StatusBar->SetParentColor(false);
  SetSongFont(StatusBar->Font(), -13, clBlue);
  StatusBar->SetParentFont(false);
  StatusBar->SetProgress(0);

  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetBounds(17, 3, 91, 13);
  Label1->SetCaption(GB(u8"批处理处理进度"));
  SetSongFont(Label1->Font(), -13, clWindowText);
  Label1->SetParentFont(false);
}

TfrmStatus::~TfrmStatus() { DoDestroy(); }

void TfrmStatus::FormDestroy(TObject*) {}

void TfrmStatus::ShowProgress(const std::string& kind, const std::string& title, int maximum,
                              int minimum) {
  TCaptions captions = CaptionsFor(kind, title);
  SetCaption(captions.Window);
  Label1->SetCaption(captions.Label);
  // Both bounds at once: setting the lower bound first would be refused whenever it
  // lies above the previous upper bound.
  StatusBar->SetRange(minimum, maximum);
  StatusBar->SetProgress(0);
  // On a converted form every control text is rewritten, and then the label caption is put through
  // the converter's text call once more.
  if (Converted()) {
    ZvConverter()->ConvertControlText(*this);
    Label1->SetCaption(ZvConverter()->ConvertText(TVariant(Label1->Caption())).AsString());
  }
  ConvertOnce();
  // Repaint straight after Show so the window is drawn before the caller starts its per-row loop
  // of StepProgress calls.
  Show();
  Repaint();
}

namespace {

const TClassRegistration statusFormClass("TfrmStatus", "TZVForm", nullptr);

}  // namespace
