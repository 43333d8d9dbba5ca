// The base form of the system's forms: carries a code converter and converts itself
// (its texts, fonts and controls) once, the first time a derived form asks.
#pragma once

#include <cstdint>

#include "lang/CodeConverter.h"
#include "vcl/Forms.h"

class TZVForm : public TForm {
 public:
  // Sets up the form as its design says and creates the converter, which reads the
  // client profile and may raise when the conversion library is missing.
  explicit TZVForm(TComponent* owner);
  ~TZVForm() override;
  const char* ClassName() const noexcept override { return "TZVForm"; }

  TCodeConverter* ZvConverter() const noexcept { return zvConverter_; }
  bool Converted() const noexcept { return converted_; }

  // Converts the form with all its controls, unless that was done already.
  void ConvertOnce();
  uint8_t FormConvertKind() const noexcept { return zvConverter_->FormKind(); }

 protected:
  void FormCreate(TObject* sender);

 private:
  TCodeConverter* zvConverter_ = nullptr;  // owned by the form as a component
  bool converted_ = false;
};
