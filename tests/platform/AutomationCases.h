// Cases the automation tests of every system share: identifiers that name no class, and
// values that must reach a server and come back unchanged (through the plugin boundary
// on Linux, through VARIANTs and IDispatch on Windows).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Variant.h"

// Each raises EOleSysError "Invalid class string".
inline const std::vector<std::string>& NotAClassIdentifiers() {
  static const std::vector<std::string> identifiers = {
      "Nobody.Class1", "", "Probe.Class1\\InprocServer32", "CounterS.Class1\\InprocServer32"};
  return identifiers;
}

struct TAutomationValueCase {
  const char* label;
  TVariant value;
};

inline std::vector<TAutomationValueCase> AutomationValueCases() {
  TVariant table = TVariant::Array({{0, 1}, {-1, 1}});  // bounds that do not start at 0
  table.At({0, -1}) = "name";
  table.At({1, -1}) = 7;
  table.At({0, 0}) = "\xC5\xFA\xB4\xA6\xC0\xED";  // 批处理 in GB
  table.At({1, 0}) = TVariant::Null();
  table.At({1, 1}) = TVariant::ArrayOf({1, "two"});
  TVariant cube = TVariant::Array({{1, 2}, {0, 0}, {5, 6}});
  cube.At({2, 0, 6}) = 2.5;
  return {
      {"empty", TVariant()},
      {"null", TVariant::Null()},
      {"integer", TVariant(-123456789)},
      {"smallint", TVariant::Smallint(-7)},
      {"byte", TVariant::Byte(200)},
      {"single", TVariant::Single(1.5f)},
      {"double", TVariant(3.14159265358979)},
      {"currency", TVariant::Currency(-12345.6789)},
      {"date", TVariant::Date(45322.75)},
      {"true", TVariant(true)},
      {"false", TVariant(false)},
      {"ASCII text", TVariant("plain text")},
      {"empty text", TVariant("")},
      {"GB text", TVariant("\xD6\xD0\xCE\xC4 Log \xC8\xD5\xD6\xBE")},  // 中文 Log 日志
      {"2-D array with its bounds", table},
      {"3-D array", cube},
      {"empty array", TVariant::Array({{0, -1}})},
  };
}

// Same type, same value, same dimensions and bounds, element by element.
inline void ExpectSameValue(const TVariant& actual, const TVariant& expected,
                            const std::string& where) {
  ASSERT_EQ(actual.VarType(), expected.VarType()) << where;
  if (!expected.IsArray()) {
    if (expected.VarType() != TVarType::Dispatch) {
      EXPECT_EQ(actual.AsString(), expected.AsString()) << where;
    }
    return;
  }
  ASSERT_EQ(actual.DimCount(), expected.DimCount()) << where;
  std::vector<int> index;
  for (int dim = 1; dim <= expected.DimCount(); ++dim) {
    ASSERT_EQ(actual.LowBound(dim), expected.LowBound(dim)) << where << " dimension " << dim;
    ASSERT_EQ(actual.HighBound(dim), expected.HighBound(dim)) << where << " dimension " << dim;
    if (expected.HighBound(dim) < expected.LowBound(dim)) return;
    index.push_back(expected.LowBound(dim));
  }
  for (;;) {
    std::string at = where + " [";
    for (int i : index) at += std::to_string(i) + ",";
    ExpectSameValue(actual.At(index), expected.At(index), at + "]");
    size_t k = 0;
    for (; k < index.size(); ++k) {
      const int dim = static_cast<int>(k) + 1;
      if (index[k] < expected.HighBound(dim)) {
        ++index[k];
        break;
      }
      index[k] = expected.LowBound(dim);
    }
    if (k == index.size()) return;
  }
}
