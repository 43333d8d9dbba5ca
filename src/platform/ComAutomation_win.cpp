// TVariant <-> VARIANT and the two adapters between IAutomationObject and IDispatch.
// (CodePage.h is not included here: its GetACP would meet the system's of <windows.h>;
// texts go through the same Win32Calls functions it uses.)
#include <fmt/format.h>
#include <ole2.h>
#include <oleauto.h>
#include <windows.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

#include "platform/ComAutomation.h"
#include "platform/Win32Calls.h"

namespace {

// Incremented by the TDispatchServer constructor and decremented by its destructor; atomic because
// COM objects may be released on any thread.
std::atomic<long> liveDispatchObjects{0};

std::wstring Wide(const std::string& systemText) { return win32::SystemTextToWide(systemText); }

std::string SystemText(const wchar_t* text, size_t length) {
  return win32::WideToSystemText(std::wstring_view(text, length));
}

// A null BSTR reads as empty text. SysStringLen gives the length, so embedded nulls are kept.
std::string SystemText(BSTR text) { return text ? SystemText(text, ::SysStringLen(text)) : ""; }

// The BSTR belongs to the caller: it is freed with SysFreeString, or by VariantClear once a
// VARIANT holds it.
BSTR NewBstr(const std::string& systemText) {
  const std::wstring wide = Wide(systemText);
  BSTR text = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (!text) throw EOleError("Out of memory for an automation string");
  return text;
}

// A VARIANT that is cleared however its scope is left.
class TOleValue {
 public:
  // VariantInit leaves VT_EMPTY, so the destructor's VariantClear is harmless on a value that was
  // never filled. On a filled value it frees strings and arrays and releases interfaces.
  TOleValue() noexcept { ::VariantInit(&value_); }
  ~TOleValue() { ::VariantClear(&value_); }
  TOleValue(const TOleValue&) = delete;
  TOleValue& operator=(const TOleValue&) = delete;
  VARIANT& operator*() noexcept { return value_; }
  VARIANT* operator->() noexcept { return &value_; }
  // Hands the value over to `out` (which holds nothing) and keeps nothing.
  void MoveTo(VARIANT& out) noexcept {
    // The bitwise copy hands ownership to out; re-initialising value_ stops the destructor from
    // freeing what out now holds.
    out = value_;
    ::VariantInit(&value_);
  }

 private:
  VARIANT value_;
};

// The next set of indices of an array, the first dimension fastest; false after the last.
bool NextIndex(std::vector<int>& index, const TVariant& array) {
  // Counts like an odometer over 1-based dimensions. For bounds [0..1] x [0..1], starting at
  // (0,0), it gives (1,0), (0,1), (1,1) and then false, after resetting every index to its low
  // bound.
  for (size_t k = 0; k < index.size(); ++k) {
    const int dim = static_cast<int>(k) + 1;
    if (index[k] < array.HighBound(dim)) {
      ++index[k];
      return true;
    }
    index[k] = array.LowBound(dim);
  }
  return false;
}

struct TSafeArrayDeleter {
  void operator()(SAFEARRAY* array) const noexcept { ::SafeArrayDestroy(array); }
};

// Elements are converted one at a time by VariantToOle, which recurses into nested arrays; the
// index walk starts at every low bound.
SAFEARRAY* ArrayToOle(const TVariant& value) {
  const int dims = value.DimCount();
  std::vector<SAFEARRAYBOUND> bounds(static_cast<size_t>(dims));
  std::vector<int> index(static_cast<size_t>(dims));
  bool empty = false;
  for (int dim = 1; dim <= dims; ++dim) {
    auto& bound = bounds[static_cast<size_t>(dim - 1)];
    bound.lLbound = value.LowBound(dim);
    // Computed in 64 bits: bounds 5..7 give 3 elements, and 1..0 give 0.
    bound.cElements =
        static_cast<ULONG>(static_cast<int64_t>(value.HighBound(dim)) - bound.lLbound + 1);
    index[static_cast<size_t>(dim - 1)] = value.LowBound(dim);
    // A zero-length dimension means the array has no elements; without the early return, the
    // do-loop would still visit the first index.
    empty = empty || bound.cElements == 0;
  }
  // The unique_ptr destroys the array if a conversion throws partway; release hands the finished
  // array to the caller.
  std::unique_ptr<SAFEARRAY, TSafeArrayDeleter> array(
      ::SafeArrayCreate(VT_VARIANT, static_cast<UINT>(dims), bounds.data()));
  if (!array) throw EOleError("Out of memory for an automation array");
  if (empty) return array.release();
  std::vector<LONG> oleIndex(index.size());
  do {
    TOleValue element;
    // element is cleared at the end of each pass, because SafeArrayPutElement stores its own copy.
    VariantToOle(value.At(index), *element);
    for (size_t k = 0; k < index.size(); ++k) oleIndex[k] = index[k];
    // The array keeps a copy of its own.
    const HRESULT result = ::SafeArrayPutElement(array.get(), oleIndex.data(), &*element);
    if (FAILED(result)) throw EOleError("Cannot fill an automation array: " + OleErrorText(result));
  } while (NextIndex(index, value));
  return array.release();
}

TVariant ElementFromOle(SAFEARRAY* array, VARTYPE type, LONG* index) {
  TOleValue element;
  HRESULT result;
  if (type == VT_VARIANT) {
    result = ::SafeArrayGetElement(array, index, &*element);
  } else {
    // The element is written where a VARIANT keeps a value of its type; the copy
    // (strings and interfaces included) is the VARIANT's to clear.
    result = ::SafeArrayGetElement(array, index, &element->lVal);
    // vt is set only on success, so a failed read leaves an empty VARIANT that clears harmlessly.
    if (SUCCEEDED(result)) element->vt = type;
  }
  if (FAILED(result)) throw EOleError("Cannot read an automation array: " + OleErrorText(result));
  return VariantFromOle(*element);
}

TVariant ArrayFromOle(SAFEARRAY* array) {
  if (!array) return TVariant();
  VARTYPE type = VT_EMPTY;
  // A failed type query leaves VT_EMPTY, which the next check rejects.
  if (FAILED(::SafeArrayGetVartype(array, &type))) type = VT_EMPTY;
  // These element types are not converted; they raise EOleError with the type in hexadecimal.
  if (type == VT_DECIMAL || type == VT_RECORD || type == VT_EMPTY) {
    throw EOleError(fmt::format("Cannot convert an automation array of type {:#x}",
                                static_cast<unsigned>(type)));
  }
  const int dims = static_cast<int>(::SafeArrayGetDim(array));
  std::vector<TVarArrayBound> bounds;
  std::vector<int> index;
  bool empty = false;
  for (int dim = 1; dim <= dims; ++dim) {
    LONG low = 0;
    LONG high = 0;
    ::SafeArrayGetLBound(array, static_cast<UINT>(dim), &low);
    ::SafeArrayGetUBound(array, static_cast<UINT>(dim), &high);
    bounds.push_back({static_cast<int>(low), static_cast<int>(high)});
    index.push_back(static_cast<int>(low));
    // A low bound above the high bound (for example 0 and -1) marks an empty dimension.
    empty = empty || high < low;
  }
  TVariant result = TVariant::Array(bounds);
  if (empty) return result;
  std::vector<LONG> oleIndex(index.size());
  do {
    for (size_t k = 0; k < index.size(); ++k) oleIndex[k] = index[k];
    // NextIndex walks the result's bounds, which were copied from the SAFEARRAY, so both arrays
    // visit the same indices.
    result.At(index) = ElementFromOle(array, type, oleIndex.data());
  } while (NextIndex(index, result));
  return result;
}

// Whole numbers within the inclusive Integer range become Integer. For example, a VT_UI4 of 42
// gives Integer and 3000000000 stays Double.
TVariant WholeNumber(double value) {
  if (value >= -2147483648.0 && value <= 2147483647.0) return TVariant(static_cast<int>(value));
  return TVariant(value);
}

TVariant ObjectFromOle(IUnknown* unknown) {
  // A null interface gives an object variant holding a null pointer, not Empty.
  if (!unknown) return TVariant(std::shared_ptr<IAutomationObject>());
  IDispatch* dispatch = nullptr;
  if (FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
    throw EOleError("Cannot convert a COM object without IDispatch to an automation object");
  // AutomationObjectOf takes its own reference, so the one QueryInterface added is released on the
  // next line.
  TVariant object(AutomationObjectOf(dispatch, "the automation object"));
  dispatch->Release();
  return object;
}

// ---------------------------------------------------------------------------------------
// The client side: a COM object seen as an IAutomationObject.

class TDispatchClient : public TAutomationObject {
 public:
  // Holds exactly one reference for its lifetime, added here and released in the destructor;
  // copying is deleted so the count stays balanced.
  TDispatchClient(IDispatch* dispatch, std::string name)
      : dispatch_(dispatch), name_(std::move(name)) {
    dispatch_->AddRef();
  }
  ~TDispatchClient() override { dispatch_->Release(); }
  TDispatchClient(const TDispatchClient&) = delete;
  TDispatchClient& operator=(const TDispatchClient&) = delete;

  // Lets VariantToOle pass the wrapped COM object back as it is, instead of wrapping it in a
  // server object.
  IDispatch* Dispatch() const noexcept { return dispatch_; }

  TVariant Invoke(const std::string& method, const std::vector<TVariant>& args) override {
    std::wstring wideName = Wide(method);
    LPOLESTR names[] = {wideName.data()};
    DISPID id = DISPID_UNKNOWN;
    HRESULT result = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    // Both codes mean the name is unknown and give EOleError; any other failure code is a system
    // failure and gives EOleSysError.
    if (result == DISP_E_UNKNOWNNAME || result == DISP_E_MEMBERNOTFOUND) {
      throw EOleError(
          fmt::format("Method '{}' not supported by automation object {}", method, name_));
    }
    if (FAILED(result)) {
      throw EOleSysError(
          fmt::format("Cannot look up '{}' of {}: {}", method, name_, OleErrorText(result)));
    }

    // Arguments go right to left.
    std::vector<TOleValue> oleArgs(args.size());
    // rgvarg holds arguments last first: the call (a, b, c) is stored as {c, b, a}.
    for (size_t k = 0; k < args.size(); ++k) VariantToOle(args[k], *oleArgs[args.size() - 1 - k]);
    std::vector<VARIANT> argValues;
    argValues.reserve(args.size());
    for (auto& arg : oleArgs) argValues.push_back(*arg);  // a view: oleArgs keeps ownership
    // No named arguments: the named-argument array is null and its count is zero.
    DISPPARAMS params{argValues.data(), nullptr, static_cast<UINT>(argValues.size()), 0};

    TOleValue answer;
    EXCEPINFO exception{};
    UINT argError = 0;
    result =
        dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                          &params, &*answer, &exception, &argError);
    // RaiseServerException frees the EXCEPINFO strings before it throws.
    if (result == DISP_E_EXCEPTION) RaiseServerException(exception, method);
    if (FAILED(result)) {
      throw EOleSysError(fmt::format("{}.{} failed: {}", name_, method, OleErrorText(result)));
    }
    return VariantFromOle(*answer);
  }

 private:
  [[noreturn]] void RaiseServerException(EXCEPINFO& exception, const std::string& method) {
    // A server may defer filling EXCEPINFO; the callback completes it before the description is
    // read.
    if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    std::string description = SystemText(exception.bstrDescription);
    ::SysFreeString(exception.bstrSource);
    ::SysFreeString(exception.bstrDescription);
    ::SysFreeString(exception.bstrHelpFile);
    // With no description, the text comes from scode. When scode is zero, a nonzero wCode gives
    // E_FAIL, otherwise E_UNEXPECTED.
    if (description.empty()) {
      const HRESULT code =
          exception.scode ? exception.scode : (exception.wCode ? E_FAIL : E_UNEXPECTED);
      description = fmt::format("{}.{} failed: {}", name_, method, OleErrorText(code));
    }
    throw EOleError(description);
  }

  IDispatch* dispatch_;
  std::string name_;
};

// ---------------------------------------------------------------------------------------
// The server side: an IAutomationObject seen as a COM object.

// COM interfaces have no virtual destructor: an object is destroyed by its own Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class TDispatchServer final : public IDispatch {
 public:
  // A non-empty methods list is a fixed table. Without one, GetIDsOfNames appends each new name it
  // is asked for.
  TDispatchServer(std::shared_ptr<IAutomationObject> object, std::vector<std::string> methods,
                  std::string source)
      : object_(std::move(object)),
        methods_(std::move(methods)),
        fixed_(!methods_.empty()),
        source_(std::move(source)) {
    ++liveDispatchObjects;
  }
  ~TDispatchServer() { --liveDispatchObjects; }
  TDispatchServer(const TDispatchServer&) = delete;
  TDispatchServer& operator=(const TDispatchServer&) = delete;

  // Only IUnknown and IDispatch are answered, both with the same pointer; each success adds a
  // reference for the caller.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(::InterlockedIncrement(&refCount_));
  }
  // Interlocked so releases from several threads are counted correctly. At zero the object deletes
  // itself, which assumes it was created with new, as DispatchOf does.
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = ::InterlockedDecrement(&refCount_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // No type information is offered: the count is 0 and GetTypeInfo answers DISP_E_BADINDEX, so
  // callers bind by name.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    // Named arguments are not supported: only the member's own name gets an identifier.
    for (UINT k = 1; k < count; ++k) ids[k] = DISPID_UNKNOWN;
    // Every id slot is set before the lookup, so each return path leaves defined values.
    ids[0] = DISPID_UNKNOWN;
    if (!names[0]) return DISP_E_UNKNOWNNAME;
    try {
      const std::string name = SystemText(names[0], ::wcslen(names[0]));
      // The mutex guards methods_, because an open list can grow here while Invoke reads it on
      // another thread.
      std::lock_guard<std::mutex> lock(namesMutex_);
      for (size_t k = 0; k < methods_.size(); ++k) {
        if (SameText(methods_[k], name)) {
          // DISPIDs are 1-based: methods_[0] is id 1. Invoke therefore rejects 0 (DISPID_VALUE)
          // and negative ids.
          ids[0] = static_cast<DISPID>(k + 1);
          break;
        }
      }
      // For an open list, with "Ping" already stored, "Name" is appended and gets 2. Asking again
      // for "NAME" finds 2, because names match without regard to case.
      if (ids[0] == DISPID_UNKNOWN && !fixed_) {
        methods_.push_back(name);
        ids[0] = static_cast<DISPID>(methods_.size());
      }
    } catch (...) {
      // Allocation failures while converting or appending the name are reported as E_OUTOFMEMORY.
      return E_OUTOFMEMORY;
    }
    if (ids[0] == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
    // With extra names (named arguments) the call answers DISP_E_UNKNOWNNAME, even though ids[0]
    // holds the member's id.
    return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* answer, EXCEPINFO* exception, UINT* argError) override {
    // Property writes are refused; only method calls and property reads get through.
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
    if (params && params->cNamedArgs > 0) return DISP_E_NONAMEDARGS;
    try {
      std::string method;
      {
        std::lock_guard<std::mutex> lock(namesMutex_);
        if (id < 1 || static_cast<size_t>(id) > methods_.size()) return DISP_E_MEMBERNOTFOUND;
        // The name is copied under the lock, so the copy stays valid if another thread grows the
        // list afterwards.
        method = methods_[static_cast<size_t>(id) - 1];
      }
      std::vector<TVariant> args;
      const UINT count = params ? params->cArgs : 0;
      for (UINT k = 0; k < count; ++k) {
        try {
          // Reverses rgvarg back into left-to-right order. argError reports the failing argument's
          // position in rgvarg's own reversed numbering.
          args.push_back(VariantFromOle(params->rgvarg[count - 1 - k]));
        } catch (const EOleError&) {
          if (argError) *argError = count - 1 - k;
          return DISP_E_TYPEMISMATCH;
        }
      }
      TVariant result = object_->Invoke(method, args);
      if (answer) {
        ::VariantClear(answer);
        VariantToOle(result, *answer);
      }
      return S_OK;
    } catch (const std::exception& error) {
      return Exception(exception, error.what());
    } catch (...) {
      return Exception(exception, "Unknown error in " + source_);
    }
  }

 private:
  // Without an EXCEPINFO, the caller learns only that the call failed.
  HRESULT Exception(EXCEPINFO* exception, const std::string& message) noexcept {
    if (!exception) return DISP_E_EXCEPTION;
    *exception = EXCEPINFO{};
    exception->scode = E_FAIL;
    try {
      // If the description cannot be made after the source was, the source is kept and the
      // description stays null.
      exception->bstrSource = NewBstr(source_);
      exception->bstrDescription = NewBstr(message);
    } catch (...) {
      // Without the texts the caller still learns that the call failed.
    }
    return DISP_E_EXCEPTION;
  }

  // Starts at one: that first reference is the one DispatchOf returns to its caller.
  LONG refCount_ = 1;
  std::shared_ptr<IAutomationObject> object_;
  std::mutex namesMutex_;
  std::vector<std::string> methods_;  // DISPID k + 1 is methods_[k]
  const bool fixed_;
  const std::string source_;
};
#pragma GCC diagnostic pop

}  // namespace

std::string OleErrorText(long result) {
  wchar_t* buffer = nullptr;
  // FormatMessageW allocates the buffer itself, and it is freed with LocalFree below.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::string text = length ? SystemText(buffer, length) : "";
  if (buffer) ::LocalFree(buffer);
  // Trailing CR, LF and spaces are dropped. A code with no system text gives "error 0x" followed
  // by eight hex digits.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  const std::string code = fmt::format("0x{:08X}", static_cast<unsigned long>(result));
  return text.empty() ? "error " + code : text + " (" + code + ")";
}

void VariantToOle(const TVariant& value, VARIANT& out) {
  // The value is built in a local and moved to out only at the end, so a throw partway clears the
  // partial value and leaves out empty.
  TOleValue made;
  switch (value.VarType()) {
    case TVarType::Empty:
      break;
    case TVarType::Null:
      made->vt = VT_NULL;
      break;
    case TVarType::Smallint:
      made->vt = VT_I2;
      // Smallint and Byte are narrowed by a plain cast from the Integer value.
      made->iVal = static_cast<SHORT>(value.AsInteger());
      break;
    case TVarType::Byte:
      made->vt = VT_UI1;
      made->bVal = static_cast<BYTE>(value.AsInteger());
      break;
    case TVarType::Integer:
      made->vt = VT_I4;
      made->lVal = value.AsInteger();
      break;
    case TVarType::Single:
      made->vt = VT_R4;
      made->fltVal = static_cast<float>(value.AsDouble());
      break;
    case TVarType::Double:
      made->vt = VT_R8;
      made->dblVal = value.AsDouble();
      break;
    case TVarType::Currency:
      made->vt = VT_CY;
      // Currency is a fixed-point count of ten-thousandths, rounded to nearest: 1.5 gives 15000.
      made->cyVal.int64 = std::llround(value.AsDouble() * 10000);
      break;
    case TVarType::Date:
      made->vt = VT_DATE;
      made->date = value.AsDateTime();
      break;
    case TVarType::Boolean:
      made->vt = VT_BOOL;
      made->boolVal = value.AsBoolean() ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case TVarType::String:
      // bstrVal is set before vt, so if NewBstr throws, made is still VT_EMPTY.
      made->bstrVal = NewBstr(value.AsString());
      made->vt = VT_BSTR;
      break;
    case TVarType::Dispatch: {
      const std::shared_ptr<IAutomationObject> object = value.AsDispatch();
      IDispatch* dispatch = nullptr;
      // A client wrapper gives back its own IDispatch with one new reference; any other object
      // gets a new server with an open name list. A null object gives a null VT_DISPATCH.
      if (const auto* client = dynamic_cast<const TDispatchClient*>(object.get())) {
        dispatch = client->Dispatch();
        dispatch->AddRef();
      } else if (object) {
        dispatch = DispatchOf(object);
      }
      made->vt = VT_DISPATCH;
      made->pdispVal = dispatch;
      break;
    }
    default:
      if (!value.IsArray()) {
        throw EOleError(fmt::format("Cannot pass a variant of type {:#x} to COM",
                                    static_cast<unsigned>(value.VarType())));
      }
      // parray is set before vt for the same reason as strings: a throw leaves made empty.
      made->parray = ArrayToOle(value);
      made->vt = VT_ARRAY | VT_VARIANT;
      break;
  }
  made.MoveTo(out);
}

TVariant VariantFromOle(const VARIANT& value) {
  if (value.vt & VT_BYREF) {
    TOleValue direct;
    // VariantCopyInd copies the referenced value into direct, which is cleared after the recursive
    // conversion.
    const HRESULT result = ::VariantCopyInd(&*direct, const_cast<VARIANT*>(&value));
    if (FAILED(result))
      throw EOleError("Cannot read an automation reference: " + OleErrorText(result));
    return VariantFromOle(*direct);
  }
  // Checked before the switch, because VT_ARRAY is combined with element-type bits that no case
  // matches.
  if (value.vt & VT_ARRAY) return ArrayFromOle(value.parray);
  switch (value.vt) {
    case VT_EMPTY:
      return TVariant();
    case VT_NULL:
      return TVariant::Null();
    case VT_I1:
      return TVariant::Smallint(value.cVal);
    case VT_I2:
      return TVariant::Smallint(value.iVal);
    case VT_UI1:
      return TVariant::Byte(value.bVal);
    case VT_UI2:
      return TVariant(static_cast<int>(value.uiVal));
    case VT_I4:
      return TVariant(static_cast<int>(value.lVal));
    case VT_INT:
      return TVariant(value.intVal);
    case VT_UI4:
      // Unsigned and 64-bit values go through WholeNumber: Integer when they fit, Double
      // otherwise.
      return WholeNumber(value.ulVal);
    case VT_UINT:
      return WholeNumber(value.uintVal);
    case VT_I8:
      return WholeNumber(static_cast<double>(value.llVal));
    case VT_UI8:
      return WholeNumber(static_cast<double>(value.ullVal));
    case VT_R4:
      return TVariant::Single(value.fltVal);
    case VT_R8:
      return TVariant(value.dblVal);
    case VT_CY:
      // Undoes the ten-thousandths scale: 15000 gives 1.5.
      return TVariant::Currency(static_cast<double>(value.cyVal.int64) / 10000);
    case VT_DECIMAL: {
      double number = 0;
      ::VarR8FromDec(const_cast<DECIMAL*>(&value.decVal), &number);
      return TVariant(number);
    }
    case VT_DATE:
      return TVariant::Date(value.date);
    case VT_BOOL:
      // Any nonzero boolVal counts as true, not only VARIANT_TRUE.
      return TVariant(value.boolVal != VARIANT_FALSE);
    case VT_BSTR:
      return TVariant(SystemText(value.bstrVal));
    case VT_DISPATCH:
      return ObjectFromOle(value.pdispVal);
    case VT_UNKNOWN:
      return ObjectFromOle(value.punkVal);
    case VT_ERROR:
      // Only the omitted-argument code becomes Empty; other VT_ERROR codes fall through to the
      // EOleError.
      if (value.scode == DISP_E_PARAMNOTFOUND) return TVariant();
      break;
    default:
      break;
  }
  throw EOleError(fmt::format("Cannot convert an automation value of type {:#x}",
                              static_cast<unsigned>(value.vt)));
}

std::shared_ptr<IAutomationObject> AutomationObjectOf(IDispatch* dispatch, std::string name) {
  if (!dispatch) return nullptr;
  // A null dispatch gives a null object. Otherwise the client adds its own reference, so the
  // caller still releases the one it holds.
  return AdoptAutomationObject(new TDispatchClient(dispatch, std::move(name)));
}

IDispatch* DispatchOf(std::shared_ptr<IAutomationObject> object, std::vector<std::string> methods,
                      std::string source) {
  if (!object) return nullptr;
  // This default name appears in EXCEPINFO sources and in messages about unknown errors.
  if (source.empty()) source = "automation object";
  return new TDispatchServer(std::move(object), std::move(methods), std::move(source));
}

long LiveDispatchObjects() noexcept { return liveDispatchObjects; }
