// An automation-style value, as the platform's variants: simple values, automation
// objects and arrays of any number of dimensions with their own bounds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/SysUtils.h"

using TDateTime = double;  // days since 30 December 1899, time as the fraction

enum class TVarType : uint16_t {
  Empty = 0,
  Null = 1,
  Smallint = 2,
  Integer = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Dispatch = 9,
  Boolean = 11,
  Variant = 12,
  Byte = 17,
  Array = 0x2000,  // flag, combined with the element type (Variant for our arrays)
};

class IAutomationObject;
class TVariant;

// Bounds of one dimension of a variant array.
struct TVarArrayBound {
  int Low;
  int High;
};

class TVariant {
 public:
  TVariant();  // Empty
  TVariant(int value);
  TVariant(double value);
  TVariant(bool value);
  TVariant(const char* value);
  TVariant(std::string value);
  TVariant(std::shared_ptr<IAutomationObject> object);

  static TVariant Null();
  static TVariant Smallint(int16_t value);
  static TVariant Byte(uint8_t value);
  static TVariant Single(float value);
  static TVariant Currency(double value);  // kept to four decimals, as the platform does
  static TVariant Date(TDateTime value);
  // A variant array with one pair of bounds per dimension; elements start Empty.
  static TVariant Array(std::vector<TVarArrayBound> bounds);
  // A one-dimensional array with low bound 0 holding the given values.
  static TVariant ArrayOf(std::vector<TVariant> values);

  TVariant(const TVariant& other);
  TVariant(TVariant&& other) noexcept;
  TVariant& operator=(const TVariant& other);
  TVariant& operator=(TVariant&& other) noexcept;
  ~TVariant();

  TVarType VarType() const noexcept;  // Array | Variant for arrays
  bool IsEmpty() const noexcept;
  bool IsNull() const noexcept;
  bool IsArray() const noexcept;
  bool IsEmptyOrNull() const noexcept { return IsEmpty() || IsNull(); }
  void Clear() noexcept;  // back to Empty; releases an object or array

  // Conversions follow the platform: numbers in plain decimal, Boolean as True/False,
  // Empty and Null as the empty text. Failures raise EVariantTypeCastError.
  std::string AsString() const;
  int32_t AsInteger() const;
  double AsDouble() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  std::shared_ptr<IAutomationObject> AsDispatch() const;

  // Arrays. Indices outside the bounds raise EVariantBadIndexError; these operations
  // on a variant that is not an array raise EVariantError.
  int DimCount() const;          // 0 for a variant that is not an array, as the platform answers
  int LowBound(int dim) const;   // dim counted from 1
  int HighBound(int dim) const;  // dim counted from 1
  const TVariant& At(std::initializer_list<int> indices) const;
  TVariant& At(std::initializer_list<int> indices);
  const TVariant& At(const std::vector<int>& indices) const;
  TVariant& At(const std::vector<int>& indices);
  const TVariant& operator[](int index) const { return At({index}); }
  TVariant& operator[](int index) { return At({index}); }
  // Changes the high bound of the last dimension, keeping the elements that remain.
  void Redim(int highBound);

  // Late-bound call of a method of the automation object held (see Automation.h).
  TVariant Invoke(const std::string& method, const std::vector<TVariant>& args) const;

 private:
  struct TData;
  std::unique_ptr<TData> data_;
};

// The platform's names for the common queries, so business code reads as it would.
inline bool VarIsEmpty(const TVariant& v) { return v.IsEmpty(); }
inline bool VarIsNull(const TVariant& v) { return v.IsNull(); }
inline bool VarIsArray(const TVariant& v) { return v.IsArray(); }
inline std::string VarToStr(const TVariant& v) { return v.AsString(); }
inline int VarArrayHighBound(const TVariant& v, int dim) { return v.HighBound(dim); }
inline int VarArrayLowBound(const TVariant& v, int dim) { return v.LowBound(dim); }
