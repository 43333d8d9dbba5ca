/*
 * Sets up the base form's design in code, creates the code converter as a component the form owns,
 * and lets ConvertOnce convert the form at most once. OnCreate is bound to FormCreate before
 * DoCreate runs, so the flag is reset only after the converter exists.
 */
#include "lang/ZVForm.h"

#include "platform/CodePage.h"
#include "vcl/TypInfo.h"

TZVForm::TZVForm(TComponent* owner) : TForm(owner) {
  SetName("ZVForm");
  SetCaption("ZVForm");
  SetBounds(Left(), Top(), 400, 191);
  SetPosition(TPosition::poScreenCenter);
  SetKeyPreview(true);
  SetShowHint(true);
  SetScaled(false);
  SetOldCreateOrder(false);
  SetColor(clBtnFace);
  Font().SetName(GB(u8"宋体"));
  Font().SetHeight(-13);
  Font().SetColor(clWindowText);
  Font().SetCharset(DEFAULT_CHARSET);
  SetPixelsPerInch(96);
  SetTextHeight(13);
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  // Its constructor reads the client profile and may raise when the conversion library cannot be
  // loaded.
  zvConverter_ = new TCodeConverter(this);  // the form owns and frees it
  zvConverter_->SetName("ZvConverter");
  zvConverter_->SetDesignType(TDesignType::dtClient);
  DoCreate();
}

TZVForm::~TZVForm() { DoDestroy(); }

void TZVForm::FormCreate(TObject*) { converted_ = false; }

void TZVForm::ConvertOnce() {
  // An empty except switch leaves the except list unused. If this raises, the flag below stays
  // false, so a later call tries again.
  if (!converted_) zvConverter_->ConvertComponents(*this, std::string(), true);
  converted_ = true;
}

namespace {

const TClassRegistration zvFormClass("TZVForm", "TForm", nullptr);

}  // namespace
