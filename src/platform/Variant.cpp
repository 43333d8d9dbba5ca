/*
 * Implements TVariant, a value that holds a TVarType tag and a payload inside a heap-allocated
 * TData, with a null data_ meaning Empty. Constructors and named factories pick the tag and store
 * the payload in a shared std::variant: int32_t for the small integer kinds, double for floating
 * values and dates, and int64_t for scaled currency. The As* conversions switch on the tag and
 * raise EVariantTypeCastError when a kind has no conversion, or EVariantOverflowError when a value
 * is out of range. Arrays keep their bounds and a flat element vector, which At indexes through
 * FlatIndex and Redim grows or shrinks along the last dimension. Copies are deep, and Invoke
 * passes calls on to a held automation object.
 */
#include "platform/Variant.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <variant>

#include "platform/Automation.h"
#include "platform/DateUtils.h"

namespace {

// Arrays here only ever hold TVariant elements, so the Array flag always comes combined with
// Variant, and IsArray and TypeName test for this exact code.
constexpr uint16_t ArrayOfVariants =
    static_cast<uint16_t>(TVarType::Array) | static_cast<uint16_t>(TVarType::Variant);
// Limit on the element count of any array, 2^24 = 16,777,216, checked by both Array and Redim.
constexpr size_t MaxArrayElements = size_t{1} << 24;
// Currency is an int64 scaled by 10000, so four decimals are exact: 1.5 is stored as 15000.
constexpr int64_t CurrencyScale = 10000;

// Elements.size() is the product of all dimension lengths. The first dimension varies fastest (see
// FlatIndex).
struct TArrayData {
  std::vector<TVarArrayBound> Bounds;
  std::vector<TVariant> Elements;
};

using TDispatch = std::shared_ptr<IAutomationObject>;
using TValue = std::variant<std::monostate, int32_t, int64_t, double, bool, std::string, TDispatch,
                            TArrayData>;

// Used only for messages. A combined code other than ArrayOfVariants is reported as "Unknown".
const char* TypeName(uint16_t type) {
  switch (static_cast<TVarType>(type)) {
    case TVarType::Empty:
      return "Empty";
    case TVarType::Null:
      return "Null";
    case TVarType::Smallint:
      return "Smallint";
    case TVarType::Integer:
      return "Integer";
    case TVarType::Single:
      return "Single";
    case TVarType::Double:
      return "Double";
    case TVarType::Currency:
      return "Currency";
    case TVarType::Date:
      return "Date";
    case TVarType::String:
      return "String";
    case TVarType::Dispatch:
      return "Dispatch";
    case TVarType::Boolean:
      return "Boolean";
    case TVarType::Variant:
      return "Variant";
    case TVarType::Byte:
      return "Byte";
    default:
      break;
  }
  return type == ArrayOfVariants ? "Array Variant" : "Unknown";
}

[[noreturn]] void RaiseCast(TVarType from, const char* to) {
  throw EVariantTypeCastError(fmt::format("Could not convert variant of type ({}) into type ({})",
                                          TypeName(static_cast<uint16_t>(from)), to));
}

[[noreturn]] void RaiseOverflow(TVarType from, const char* to) {
  throw EVariantOverflowError(
      fmt::format("Overflow while converting variant of type ({}) into type ({})",
                  TypeName(static_cast<uint16_t>(from)), to));
}

[[noreturn]] void RaiseBadIndex() {
  throw EVariantBadIndexError("Variant or safe array index out of bounds");
}

// General format with the given significant digits, as the platform writes floating
// numbers: plain decimal unless the exponent is too large or small ("1E20", "1E-5").
std::string FormatGeneral(double value, int precision) {
  // Special values and zero are handled first, because the digit and exponent split below assumes
  // a finite, nonzero scientific text.
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  char buffer[64];
  // A fraction of precision-1 digits gives exactly precision significant digits, already rounded:
  // 1234.5 at 15 gives "1.23450000000000e+03".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                              precision - 1);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const size_t e = text.find('e');
  // Collects the mantissa digits without the point and then drops trailing zeros:
  // "123450000000000" becomes "12345".
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  std::string_view exponentText = text.substr(e + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

  std::string out = negative ? "-" : "";
  // pointAt is how many digits go before the point, so exponent 3 gives 4 and "12345" becomes
  // "1234.5". Exponent form is used beyond that range: 1e-5 has pointAt -4 and gives "1E-5", 1e20
  // at precision 15 gives "1E20", while 0.0001 (pointAt -3) stays plain.
  const int pointAt = exponent + 1;
  if (pointAt > precision || pointAt < -3) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += fmt::format("E{}", exponent);
  } else if (pointAt <= 0) {
    // Zeros are placed after "0.": 0.00125 has exponent -3 and pointAt -2, which gives "0.00125".
    out += "0." + std::string(static_cast<size_t>(-pointAt), '0') + digits;
  } else if (digits.size() <= static_cast<size_t>(pointAt)) {
    // A whole number is padded with zeros: 1e5 has digits "1" and pointAt 6, which gives "100000".
    out += digits + std::string(static_cast<size_t>(pointAt) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(pointAt)) + "." +
           digits.substr(static_cast<size_t>(pointAt));
  }
  return out;
}

// Writes the whole part and up to four decimals without trailing zeros: 15000 gives "1.5", 20000
// gives "2", -12345 gives "-1.2345".
std::string FormatCurrency(int64_t scaled) {
  const bool negative = scaled < 0;
  // Negates in unsigned arithmetic, so the most negative int64 still gets its magnitude without
  // overflow.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  std::string out = fmt::format("{}{}", negative ? "-" : "", magnitude / CurrencyScale);
  if (uint64_t fraction = magnitude % CurrencyScale; fraction != 0) {
    // Pads to four digits, then trims: a fraction of 500 gives "0500", then "05".
    std::string decimals = fmt::format("{:04}", fraction);
    while (decimals.back() == '0') decimals.pop_back();
    out += "." + decimals;
  }
  return out;
}

// A decimal number in text, blanks around it allowed ("1.5", " -2e3 ").
bool ParseNumberText(const std::string& text, double& value) {
  // The leading '+' is removed because from_chars does not accept one. Out-of-range text fails
  // through ec, and "inf" or "nan" fail the isfinite test.
  std::string trimmed = Trim(text);
  std::string_view view(trimmed);
  if (view.starts_with("+")) view.remove_prefix(1);
  if (view.empty()) return false;
  auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
  return ec == std::errc() && end == view.data() + view.size() && std::isfinite(value);
}

// The system's own date forms: ISO ("2024-01-31 08:00:00") and "2024/01/31 08:00:00".
bool ParseDateText(const std::string& text, TDateTime& value) {
  std::string candidate = Trim(text);
  // Turns slashes at positions 4 and 7 into dashes, so both forms reach ParseIsoDateTime. Its
  // EConvertError becomes a false result.
  if (candidate.size() >= 10 && candidate[4] == '/' && candidate[7] == '/')
    candidate[4] = candidate[7] = '-';
  try {
    value = ParseIsoDateTime(candidate);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

int32_t RoundToInteger(double value, TVarType from) {
  // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. Results outside int32 raise
  // an overflow that names the source type.
  const double rounded = std::nearbyint(value);  // to even at halves, as the platform rounds
  if (!std::isfinite(rounded) || rounded < std::numeric_limits<int32_t>::min() ||
      rounded > std::numeric_limits<int32_t>::max()) {
    RaiseOverflow(from, "Integer");
  }
  return static_cast<int32_t>(rounded);
}

}  // namespace

// The tag decides which alternative of Value is held. Null keeps monostate, just as Empty does.
struct TVariant::TData {
  TVarType Type = TVarType::Empty;
  TValue Value;
};

// Leaves data_ null, which VarType reports as Empty. Clear brings a variant back to this state.
TVariant::TVariant() = default;

TVariant::TVariant(int value)
    : data_(std::make_unique<TData>(TData{TVarType::Integer, int32_t{value}})) {}

TVariant::TVariant(double value) : data_(std::make_unique<TData>(TData{TVarType::Double, value})) {}

TVariant::TVariant(bool value) : data_(std::make_unique<TData>(TData{TVarType::Boolean, value})) {}

// A null pointer becomes an empty String variant, not Null.
TVariant::TVariant(const char* value) : TVariant(std::string(value ? value : "")) {}

TVariant::TVariant(std::string value)
    : data_(std::make_unique<TData>(TData{TVarType::String, std::move(value)})) {}

TVariant::TVariant(std::shared_ptr<IAutomationObject> object)
    : data_(std::make_unique<TData>(TData{TVarType::Dispatch, std::move(object)})) {}

TVariant TVariant::Null() {
  TVariant v;
  v.data_ = std::make_unique<TData>(TData{TVarType::Null, std::monostate{}});
  return v;
}

TVariant TVariant::Smallint(int16_t value) {
  TVariant v;
  v.data_ = std::make_unique<TData>(TData{TVarType::Smallint, int32_t{value}});
  return v;
}

TVariant TVariant::Byte(uint8_t value) {
  TVariant v;
  v.data_ = std::make_unique<TData>(TData{TVarType::Byte, int32_t{value}});
  return v;
}

// The value is widened to double. Only AsString treats it differently, formatting it to 7
// significant digits.
TVariant TVariant::Single(float value) {
  TVariant v;
  v.data_ = std::make_unique<TData>(TData{TVarType::Single, static_cast<double>(value)});
  return v;
}

TVariant TVariant::Currency(double value) {
  // Rejects scaled values at or beyond 2^63 before the cast to int64. The overflow names Double as
  // the source type.
  const double scaled = std::nearbyint(value * CurrencyScale);
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2233720368547758e18)
    RaiseOverflow(TVarType::Double, "Currency");
  TVariant v;
  v.data_ = std::make_unique<TData>(TData{TVarType::Currency, static_cast<int64_t>(scaled)});
  return v;
}

TVariant TVariant::Date(TDateTime value) {
  TVariant v;
  v.data_ = std::make_unique<TData>(TData{TVarType::Date, value});
  return v;
}

// A dimension needs High >= Low - 1; High == Low - 1 is an empty dimension. Every element starts
// out Empty.
TVariant TVariant::Array(std::vector<TVarArrayBound> bounds) {
  if (bounds.empty()) throw EVariantError("Error creating variant or safe array: no dimensions");
  size_t count = 1;
  for (const auto& bound : bounds) {
    if (static_cast<int64_t>(bound.High) < static_cast<int64_t>(bound.Low) - 1) {
      throw EVariantError(fmt::format("Error creating variant or safe array: bounds {}..{}",
                                      bound.Low, bound.High));
    }
    // Counted in 64 bits: a full int range is 2^32 elements, which wraps to 0 in a 32-bit size_t.
    const auto length = static_cast<uint64_t>(static_cast<int64_t>(bound.High) - bound.Low + 1);
    // With bounds 0..999 and 0..99999, count is 1000 and the next length is 100000. Since 1000 >
    // 2^24/100000 = 167, the array is rejected. A zero-length dimension passes the check and makes
    // count 0.
    if (length != 0 && (length > MaxArrayElements || count > MaxArrayElements / length)) {
      throw EVariantError("Error creating variant or safe array: too many elements");
    }
    count *= static_cast<size_t>(length);  // at most MaxArrayElements, checked above
  }
  TVariant v;
  v.data_ =
      std::make_unique<TData>(TData{static_cast<TVarType>(ArrayOfVariants),
                                    TArrayData{std::move(bounds), std::vector<TVariant>(count)}});
  return v;
}

TVariant TVariant::ArrayOf(std::vector<TVariant> values) {
  // An empty vector gives the bounds 0..-1 and no elements.
  const int high = static_cast<int>(values.size()) - 1;
  TVariant v = Array({{0, high}});
  std::get<TArrayData>(v.data_->Value).Elements = std::move(values);
  return v;
}

TVariant::TVariant(const TVariant& other)
    : data_(other.data_ ? std::make_unique<TData>(*other.data_) : nullptr) {}

TVariant::TVariant(TVariant&& other) noexcept : data_(std::move(other.data_)) {}

TVariant& TVariant::operator=(const TVariant& other) {
  if (this != &other) {
    TVariant copy(other);  // the source may live inside this variant's own array
    data_ = std::move(copy.data_);
  }
  return *this;
}

// Takes the source's data before the old data is released, because other may itself be an element
// of this variant's array.
TVariant& TVariant::operator=(TVariant&& other) noexcept {
  if (this != &other) {
    std::unique_ptr<TData> taken = std::move(other.data_);
    data_ = std::move(taken);
  }
  return *this;
}

TVariant::~TVariant() = default;

// A null data_ counts as Empty.
TVarType TVariant::VarType() const noexcept { return data_ ? data_->Type : TVarType::Empty; }

bool TVariant::IsEmpty() const noexcept { return VarType() == TVarType::Empty; }

bool TVariant::IsNull() const noexcept { return VarType() == TVarType::Null; }

bool TVariant::IsArray() const noexcept {
  return static_cast<uint16_t>(VarType()) == ArrayOfVariants;
}

void TVariant::Clear() noexcept { data_.reset(); }

// Empty and Null give "". A Date with no fraction is written with ShortDateFormat alone, any other
// Date with DateTimeToStr. Dispatch, array and unknown kinds raise.
std::string TVariant::AsString() const {
  switch (VarType()) {
    case TVarType::Empty:
    case TVarType::Null:
      return {};
    case TVarType::Smallint:
    case TVarType::Integer:
    case TVarType::Byte:
      return std::to_string(std::get<int32_t>(data_->Value));
    case TVarType::Single:
      return FormatGeneral(std::get<double>(data_->Value), 7);
    case TVarType::Double:
      return FormatGeneral(std::get<double>(data_->Value), 15);
    case TVarType::Currency:
      return FormatCurrency(std::get<int64_t>(data_->Value));
    case TVarType::Date: {
      const double value = std::get<double>(data_->Value);
      return value == std::trunc(value) ? FormatDateTime(ShortDateFormat, value)
                                        : DateTimeToStr(value);
    }
    case TVarType::String:
      return std::get<std::string>(data_->Value);
    case TVarType::Boolean:
      return std::get<bool>(data_->Value) ? "True" : "False";
    default:
      break;
  }
  RaiseCast(VarType(), "String");
}

// True gives -1. Text first goes through TryStrToInt, which also accepts "$" and "0x" hex, then
// through decimal parsing with rounding, so "2.5" gives 2. Null raises a cast error.
int32_t TVariant::AsInteger() const {
  switch (VarType()) {
    case TVarType::Empty:
      return 0;
    case TVarType::Smallint:
    case TVarType::Integer:
    case TVarType::Byte:
      return std::get<int32_t>(data_->Value);
    case TVarType::Single:
    case TVarType::Double:
    case TVarType::Date:
      return RoundToInteger(std::get<double>(data_->Value), VarType());
    case TVarType::Currency:
      return RoundToInteger(static_cast<double>(std::get<int64_t>(data_->Value)) / CurrencyScale,
                            VarType());
    case TVarType::Boolean:
      return std::get<bool>(data_->Value) ? -1 : 0;
    case TVarType::String: {
      const std::string text = Trim(std::get<std::string>(data_->Value));
      int whole = 0;
      if (TryStrToInt(text, whole)) return whole;
      double number = 0;
      if (ParseNumberText(text, number)) return RoundToInteger(number, TVarType::String);
      break;
    }
    default:
      break;
  }
  RaiseCast(VarType(), "Integer");
}

double TVariant::AsDouble() const {
  switch (VarType()) {
    case TVarType::Empty:
      return 0;
    case TVarType::Smallint:
    case TVarType::Integer:
    case TVarType::Byte:
      return std::get<int32_t>(data_->Value);
    case TVarType::Single:
    case TVarType::Double:
    case TVarType::Date:
      return std::get<double>(data_->Value);
    case TVarType::Currency:
      return static_cast<double>(std::get<int64_t>(data_->Value)) / CurrencyScale;
    case TVarType::Boolean:
      // Matches AsInteger, where True is -1.
      return std::get<bool>(data_->Value) ? -1 : 0;
    case TVarType::String: {
      double number = 0;
      if (ParseNumberText(std::get<std::string>(data_->Value), number)) return number;
      break;
    }
    default:
      break;
  }
  RaiseCast(VarType(), "Double");
}

// Numeric kinds are true when nonzero. Text matches "True" or "False" in any case, or otherwise
// counts as a number, so " 0.0 " is false and "yes" raises.
bool TVariant::AsBoolean() const {
  switch (VarType()) {
    case TVarType::Empty:
      return false;
    case TVarType::Boolean:
      return std::get<bool>(data_->Value);
    case TVarType::String: {
      const std::string text = Trim(std::get<std::string>(data_->Value));
      if (SameText(text, "True")) return true;
      if (SameText(text, "False")) return false;
      double number = 0;
      if (ParseNumberText(text, number)) return number != 0;
      break;
    }
    case TVarType::Smallint:
    case TVarType::Integer:
    case TVarType::Byte:
    case TVarType::Single:
    case TVarType::Double:
    case TVarType::Currency:
    case TVarType::Date:
      return AsDouble() != 0;
    default:
      break;
  }
  RaiseCast(VarType(), "Boolean");
}

// Numeric kinds pass through AsDouble as date serial numbers, so Empty gives 0 and Null raises.
TDateTime TVariant::AsDateTime() const {
  switch (VarType()) {
    case TVarType::Empty:
    case TVarType::Smallint:
    case TVarType::Integer:
    case TVarType::Byte:
    case TVarType::Single:
    case TVarType::Double:
    case TVarType::Currency:
    case TVarType::Date:
      return AsDouble();
    case TVarType::String: {
      TDateTime value = 0;
      if (ParseDateText(std::get<std::string>(data_->Value), value)) return value;
      break;
    }
    default:
      break;
  }
  RaiseCast(VarType(), "Date");
}

// An Empty variant gives a null pointer, and a Dispatch variant may itself hold a null object.
std::shared_ptr<IAutomationObject> TVariant::AsDispatch() const {
  if (IsEmpty()) return nullptr;
  if (VarType() == TVarType::Dispatch) return std::get<TDispatch>(data_->Value);
  RaiseCast(VarType(), "Dispatch");
}

namespace {

// A null pointer here means data_ was null (Empty), which is reported the same way as any
// non-array.
const TArrayData& RequireArray(const TValue* value) {
  if (!value || !std::holds_alternative<TArrayData>(*value))
    throw EVariantError("Variant is not an array");
  return std::get<TArrayData>(*value);
}

// Dimensions are numbered from 1.
const TVarArrayBound& BoundOf(const TArrayData& array, int dim) {
  if (dim < 1 || dim > static_cast<int>(array.Bounds.size())) RaiseBadIndex();
  return array.Bounds[static_cast<size_t>(dim - 1)];
}

// The first dimension varies fastest, so that changing the last one keeps the rest in place.
size_t FlatIndex(const TArrayData& array, const int* indices, size_t count) {
  // With bounds 1..3 and 0..1, the indices (2, 1) give (2-1)*1 + (1-0)*3 = 4.
  if (count != array.Bounds.size()) {
    throw EVariantError(
        fmt::format("Invalid argument: the array has {} dimensions but {} indices were given",
                    array.Bounds.size(), count));
  }
  size_t offset = 0;
  size_t stride = 1;
  for (size_t k = 0; k < count; ++k) {
    const auto& bound = array.Bounds[k];
    if (indices[k] < bound.Low || indices[k] > bound.High) RaiseBadIndex();
    offset += static_cast<size_t>(static_cast<int64_t>(indices[k]) - bound.Low) * stride;
    stride *= static_cast<size_t>(static_cast<int64_t>(bound.High) - bound.Low + 1);
  }
  return offset;
}

}  // namespace

// Gives 0 for non-arrays instead of raising, unlike LowBound and HighBound.
int TVariant::DimCount() const {
  return IsArray() ? static_cast<int>(std::get<TArrayData>(data_->Value).Bounds.size()) : 0;
}

int TVariant::LowBound(int dim) const {
  return BoundOf(RequireArray(data_ ? &data_->Value : nullptr), dim).Low;
}

int TVariant::HighBound(int dim) const {
  return BoundOf(RequireArray(data_ ? &data_->Value : nullptr), dim).High;
}

const TVariant& TVariant::At(std::initializer_list<int> indices) const {
  const auto& array = RequireArray(data_ ? &data_->Value : nullptr);
  return array.Elements[FlatIndex(array, indices.begin(), indices.size())];
}

// Shares the lookup and its checks with the const overload, then hands back the same element as
// writable.
TVariant& TVariant::At(std::initializer_list<int> indices) {
  return const_cast<TVariant&>(static_cast<const TVariant&>(*this).At(indices));
}

const TVariant& TVariant::At(const std::vector<int>& indices) const {
  const auto& array = RequireArray(data_ ? &data_->Value : nullptr);
  return array.Elements[FlatIndex(array, indices.data(), indices.size())];
}

TVariant& TVariant::At(const std::vector<int>& indices) {
  return const_cast<TVariant&>(static_cast<const TVariant&>(*this).At(indices));
}

// Only the last dimension changes. Since the first dimension varies fastest, a resize adds or
// drops elements at the end and leaves the rest in place. With bounds 0..1 and 0..2, Redim(4)
// gives inner 2 and length 5, so 6 elements become 10.
void TVariant::Redim(int highBound) {
  auto& array = const_cast<TArrayData&>(RequireArray(data_ ? &data_->Value : nullptr));
  auto& last = array.Bounds.back();
  if (static_cast<int64_t>(highBound) < static_cast<int64_t>(last.Low) - 1) {
    throw EVariantError(
        fmt::format("Error redimensioning variant array: high bound {} below low bound {}",
                    highBound, last.Low));
  }
  const size_t inner = array.Bounds.size() == 1 ? 1 : [&] {
    size_t product = 1;
    for (size_t k = 0; k + 1 < array.Bounds.size(); ++k) {
      product *=
          static_cast<size_t>(static_cast<int64_t>(array.Bounds[k].High) - array.Bounds[k].Low + 1);
    }
    return product;
  }();
  const auto length = static_cast<size_t>(static_cast<int64_t>(highBound) - last.Low + 1);
  // When inner is 0, an earlier dimension is empty and every length still yields no elements.
  if (inner != 0 && length > MaxArrayElements / inner) {
    throw EVariantError("Error redimensioning variant array: too many elements");
  }
  array.Elements.resize(inner * length);
  last.High = highBound;
}

// Only a Dispatch variant holding a non-null object passes the call on. All others raise
// EVariantInvalidOpError.
TVariant TVariant::Invoke(const std::string& method, const std::vector<TVariant>& args) const {
  if (VarType() == TVarType::Dispatch) {
    if (const auto& object = std::get<TDispatch>(data_->Value)) return object->Invoke(method, args);
  }
  throw EVariantInvalidOpError(
      fmt::format("Invalid variant operation: cannot call '{}' on a variant of type ({})", method,
                  TypeName(static_cast<uint16_t>(VarType()))));
}
