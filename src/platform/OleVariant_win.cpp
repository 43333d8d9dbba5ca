// The system's automation header needs its base types first.
#include <windows.h>
// (after windows.h)
#include <oleauto.h>

#include "platform/ComAutomation.h"
#include "platform/OleVariant.h"
#include "platform/Win32Calls.h"

namespace {

// Both conversions go through the system code page and may throw; the noexcept functions below
// catch that.
std::wstring Wide(const std::string& text) { return win32::SystemTextToWide(text); }
std::string Ansi(const std::wstring& text) { return win32::WideToSystemText(text); }

}  // namespace

// The conversions are automation's own (ComAutomation.h), so that a parameter array
// reaches a module exactly as a value reaches a COM server.
TOleVariant::TOleVariant(const TVariant& value) : variant_(new VARIANT) {
  // VariantInit marks the new VARIANT empty, so VariantClear in the deleter has a defined variant
  // to clear.
  VariantInit(variant_.get());
  VariantToOle(value, *variant_);
}

TOleVariant::~TOleVariant() = default;

void TOleVariant::TClear::operator()(tagVARIANT* variant) const noexcept {
  VariantClear(variant);
  delete variant;
}

TVariant FromOleVariant(const tagVARIANT& value) { return VariantFromOle(value); }

BSTR NewOleString(const std::wstring& text) noexcept {
  // The length is passed explicitly, so embedded null characters are copied too; the result is
  // null when allocation fails.
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

std::wstring TakeOleString(BSTR text) noexcept {
  if (text == nullptr) return {};
  std::wstring result(text, SysStringLen(text));
  SysFreeString(text);
  return result;
}

void SetOleErrorText(const std::string& text) noexcept {
  std::wstring wide;
  try {
    wide = Wide(text);
  } catch (...) {
    // When conversion throws, ASCII bytes are kept and every other byte becomes '?', so a
    // description is still set.
    for (unsigned char c : text) wide.push_back(c < 0x80 ? c : L'?');
  }
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create))) return;
  BSTR description = NewOleString(wide);
  create->SetDescription(description);
  // SetDescription copies the text, so the BSTR is freed right after.
  SysFreeString(description);
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
    SetErrorInfo(0, info);
    info->Release();
  }
  create->Release();
}

std::string TakeOleErrorText() noexcept {
  IErrorInfo* info = nullptr;
  // GetErrorInfo returns S_FALSE with no object when nothing is set, and taking the information
  // clears it for the thread.
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return {};
  BSTR description = nullptr;
  info->GetDescription(&description);
  info->Release();
  try {
    return Ansi(TakeOleString(description));
  } catch (...) {
    return "(an error text that cannot be shown in the system code page)";
  }
}
