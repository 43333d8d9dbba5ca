#include <fmt/format.h>

#include "platform/OleVariant.h"
// The system's automation header needs its base types first.
#include <oleauto.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/CodePage.h"

namespace {

std::wstring Wide(const std::string& text) { return AnsiToWide(text, GetACP()); }
std::string Ansi(const std::wstring& text) { return WideToAnsi(text, GetACP()); }

[[noreturn]] void RaiseUnsupported(VARTYPE type) {
  throw EVariantError(fmt::format("An OLE variant of type {:#06x} has no counterpart here", type));
}

// The SAFEARRAY of VARIANT for a variant array, bounds kept. SafeArrayCreate takes the
// dimensions in the order of the declaration; elements are addressed with the indices
// in that order too.
SAFEARRAY* ToSafeArray(const TVariant& array) {
  const int dims = array.DimCount();
  std::vector<SAFEARRAYBOUND> bounds(static_cast<size_t>(dims));
  for (int dim = 1; dim <= dims; ++dim) {
    SAFEARRAYBOUND& bound = bounds[static_cast<size_t>(dim - 1)];
    bound.lLbound = array.LowBound(dim);
    bound.cElements = static_cast<ULONG>(array.HighBound(dim) - array.LowBound(dim) + 1);
  }
  SAFEARRAY* result = SafeArrayCreate(VT_VARIANT, static_cast<UINT>(dims), bounds.data());
  if (result == nullptr) throw EVariantError("Out of memory for an OLE variant array");
  std::vector<int> at(static_cast<size_t>(dims));
  std::vector<LONG> oleAt(static_cast<size_t>(dims));
  for (int dim = 0; dim < dims; ++dim) at[static_cast<size_t>(dim)] = array.LowBound(dim + 1);
  const bool empty = std::any_of(bounds.begin(), bounds.end(),
                                 [](const SAFEARRAYBOUND& bound) { return bound.cElements == 0; });
  while (!empty) {
    VARIANT element;
    VariantInit(&element);
    try {
      ToOleVariant(array.At(at), &element);
    } catch (...) {
      SafeArrayDestroy(result);
      throw;
    }
    for (size_t i = 0; i < at.size(); ++i) oleAt[i] = at[i];
    HRESULT hr = SafeArrayPutElement(result, oleAt.data(), &element);
    VariantClear(&element);
    if (FAILED(hr)) {
      SafeArrayDestroy(result);
      throw EVariantError("Cannot fill an OLE variant array");
    }
    // Next index, last dimension fastest.
    int dim = dims - 1;
    for (; dim >= 0; --dim) {
      auto index = static_cast<size_t>(dim);
      if (++at[index] <= array.HighBound(dim + 1)) break;
      at[index] = array.LowBound(dim + 1);
    }
    if (dim < 0) break;
  }
  return result;
}

TVariant FromSafeArray(SAFEARRAY* array, VARTYPE elementType) {
  const UINT dims = SafeArrayGetDim(array);
  std::vector<TVarArrayBound> bounds;
  for (UINT dim = 1; dim <= dims; ++dim) {
    LONG low = 0;
    LONG high = -1;
    SafeArrayGetLBound(array, dim, &low);
    SafeArrayGetUBound(array, dim, &high);
    bounds.push_back({static_cast<int>(low), static_cast<int>(high)});
  }
  TVariant result = TVariant::Array(bounds);
  if (dims == 0) return result;
  for (const TVarArrayBound& bound : bounds)
    if (bound.High < bound.Low) return result;
  std::vector<int> at(dims);
  std::vector<LONG> oleAt(dims);
  for (size_t i = 0; i < dims; ++i) at[i] = bounds[i].Low;
  for (;;) {
    for (size_t i = 0; i < dims; ++i) oleAt[i] = at[i];
    VARIANT element;
    VariantInit(&element);
    HRESULT hr;
    if (elementType == VT_VARIANT) {
      hr = SafeArrayGetElement(array, oleAt.data(), &element);
    } else {
      // Typed arrays (of BSTR, I4, ...): read the element into a variant of that type.
      element.vt = elementType;
      hr = SafeArrayGetElement(array, oleAt.data(), &element.lVal);
      if (FAILED(hr)) element.vt = VT_EMPTY;
    }
    if (FAILED(hr)) throw EVariantError("Cannot read an element of an OLE variant array");
    try {
      result.At(at) = FromOleVariant(element);
    } catch (...) {
      VariantClear(&element);
      throw;
    }
    VariantClear(&element);
    size_t dim = dims;
    while (dim > 0) {
      --dim;
      if (++at[dim] <= bounds[dim].High) break;
      at[dim] = bounds[dim].Low;
      if (dim == 0) return result;
    }
  }
}

}  // namespace

TOleVariant::TOleVariant(const TVariant& value) : variant_(new VARIANT) {
  VariantInit(variant_.get());
  ToOleVariant(value, variant_.get());
}

TOleVariant::~TOleVariant() = default;

void TOleVariant::TClear::operator()(tagVARIANT* variant) const noexcept {
  VariantClear(variant);
  delete variant;
}

void ToOleVariant(const TVariant& value, VARIANT* out) {
  VariantInit(out);
  if (value.IsArray()) {
    out->parray = ToSafeArray(value);
    out->vt = VT_ARRAY | VT_VARIANT;
    return;
  }
  switch (value.VarType()) {
    case TVarType::Empty:
      return;
    case TVarType::Null:
      out->vt = VT_NULL;
      return;
    case TVarType::Smallint:
      out->vt = VT_I2;
      out->iVal = static_cast<SHORT>(value.AsInteger());
      return;
    case TVarType::Byte:
      out->vt = VT_UI1;
      out->bVal = static_cast<BYTE>(value.AsInteger());
      return;
    case TVarType::Integer:
      out->vt = VT_I4;
      out->lVal = value.AsInteger();
      return;
    case TVarType::Single:
      out->vt = VT_R4;
      out->fltVal = static_cast<float>(value.AsDouble());
      return;
    case TVarType::Double:
      out->vt = VT_R8;
      out->dblVal = value.AsDouble();
      return;
    case TVarType::Currency:
      out->vt = VT_CY;
      VarCyFromR8(value.AsDouble(), &out->cyVal);
      return;
    case TVarType::Date:
      out->vt = VT_DATE;
      out->date = value.AsDateTime();
      return;
    case TVarType::Boolean:
      out->vt = VT_BOOL;
      out->boolVal = value.AsBoolean() ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    case TVarType::String: {
      BSTR text = NewOleString(Wide(value.AsString()));
      if (text == nullptr) throw EVariantError("Out of memory for an OLE text");
      out->vt = VT_BSTR;
      out->bstrVal = text;
      return;
    }
    default:
      throw EVariantError(
          fmt::format("A variant of type {:#06x} cannot be passed as an OLE variant",
                      static_cast<unsigned>(value.VarType())));
  }
}

TVariant FromOleVariant(const VARIANT& value) {
  if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal != nullptr)
    return FromOleVariant(*value.pvarVal);
  if ((value.vt & VT_ARRAY) != 0) {
    SAFEARRAY* array = (value.vt & VT_BYREF) != 0 ? *value.pparray : value.parray;
    if (array == nullptr) return TVariant::Null();
    return FromSafeArray(array, static_cast<VARTYPE>(value.vt & VT_TYPEMASK));
  }
  if ((value.vt & VT_BYREF) != 0) {
    // A reference to a plain value: read it as a value of its own.
    VARIANT copy;
    VariantInit(&copy);
    if (FAILED(VariantCopyInd(&copy, const_cast<VARIANT*>(&value)))) RaiseUnsupported(value.vt);
    TVariant result = FromOleVariant(copy);
    VariantClear(&copy);
    return result;
  }
  switch (value.vt) {
    case VT_EMPTY:
      return TVariant();
    case VT_NULL:
      return TVariant::Null();
    case VT_I1:
      return TVariant(static_cast<int>(value.cVal));
    case VT_UI1:
      return TVariant::Byte(value.bVal);
    case VT_I2:
      return TVariant::Smallint(value.iVal);
    case VT_UI2:
      return TVariant(static_cast<int>(value.uiVal));
    case VT_I4:
    case VT_INT:
      return TVariant(static_cast<int>(value.lVal));
    case VT_UI4:
    case VT_UINT:
      return value.ulVal <= 0x7FFFFFFFu ? TVariant(static_cast<int>(value.ulVal))
                                        : TVariant(static_cast<double>(value.ulVal));
    case VT_R4:
      return TVariant::Single(value.fltVal);
    case VT_R8:
      return TVariant(value.dblVal);
    case VT_CY: {
      double amount = 0;
      VarR8FromCy(value.cyVal, &amount);
      return TVariant::Currency(amount);
    }
    case VT_DATE:
      return TVariant::Date(value.date);
    case VT_BOOL:
      return TVariant(value.boolVal != VARIANT_FALSE);
    case VT_BSTR:
      return TVariant(Ansi(std::wstring(value.bstrVal ? value.bstrVal : L"",
                                        value.bstrVal ? SysStringLen(value.bstrVal) : 0)));
    default:
      RaiseUnsupported(value.vt);
  }
}

BSTR NewOleString(const std::wstring& text) noexcept {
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
    for (unsigned char c : text) wide.push_back(c < 0x80 ? c : L'?');
  }
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create))) return;
  BSTR description = NewOleString(wide);
  create->SetDescription(description);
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
