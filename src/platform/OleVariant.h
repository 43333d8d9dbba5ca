// The platform's OLE automation types on Windows: variants, wide strings (BSTR) and the
// thread's error information, converted to and from the portable ones. What crosses a
// module boundary on Windows is of these types, so that a host built with any compiler
// or language (and its own run-time library) can take it and free it.
//
//   TOleVariant ole(TVariant::ArrayOf({"Q1", "C1"}));   // a SAFEARRAY of VARIANT
//   TVariant back = FromOleVariant(*ole.Get());
#pragma once

#ifdef _WIN32

#include <memory>
#include <string>

#include "platform/Variant.h"

// The platform's types by their own layout, declared here without the system headers
// (whose names, HMODULE and LoadLibrary among them, the platform layer uses itself):
// tagVARIANT is VARIANT, TOleString is BSTR, TOleResult is HRESULT.
struct tagVARIANT;
using TOleString = wchar_t*;
using TOleResult = long;
constexpr TOleResult OleOk = 0;                                        // S_OK
constexpr TOleResult OleFailed = static_cast<TOleResult>(0x80004005);  // E_FAIL
constexpr bool OleSucceeded(TOleResult result) noexcept { return result >= 0; }

// An OLE variant holding a copy of the value, cleared when it goes (the conversions of
// platform/ComAutomation.h: texts from the system code page to BSTR, arrays as SAFEARRAYs
// of VARIANT with the same bounds).
class TOleVariant {
 public:
  explicit TOleVariant(const TVariant& value);
  ~TOleVariant();
  TOleVariant(const TOleVariant&) = delete;
  TOleVariant& operator=(const TOleVariant&) = delete;
  const tagVARIANT* Get() const noexcept { return variant_.get(); }

 private:
  struct TClear {
    void operator()(tagVARIANT* variant) const noexcept;
  };
  std::unique_ptr<tagVARIANT, TClear> variant_;
};

// The value of an OLE variant (VariantFromOle of platform/ComAutomation.h).
TVariant FromOleVariant(const tagVARIANT& value);

// A new wide string for a host to free with SysFreeString; null when out of memory.
TOleString NewOleString(const std::wstring& text) noexcept;
// The text of a wide string the caller was handed, which is then freed. Null gives "".
std::wstring TakeOleString(TOleString text) noexcept;

// Sets the thread's error information (what an automation caller reads with
// GetErrorInfo after a failed call) to the text, given in the system code page.
void SetOleErrorText(const std::string& text) noexcept;
// The thread's error information as text in the system code page, taken (cleared), or
// "" when there is none.
std::string TakeOleErrorText() noexcept;

#endif
