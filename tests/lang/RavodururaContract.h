// The contract of the conversion library (plugins/Ravodurura/Ravodurura.h), checked on
// every build of it: the Linux library, which converts words through OpenCC, and the
// table-driven one of the Windows build, which converts characters one by one. The tests
// are in Ravodurura_test.cpp; each test program instantiates them with its libraries.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/DynLib.h"

using TConvertProc = void (*)(const char* source, char* dest, int destSize);

// What the library converts as one: OpenCC maps whole words ("后里", a place name, stays
// as it is), the tables map each character on its own ("后" -> "後", "里" -> "裡").
enum class TConversionUnit { Words, Characters };

struct TRavodururaLibrary {
  const char* Name;  // names the instantiated tests
  std::string File;  // as handed to LoadLibrary
  TConversionUnit Unit;
};

inline std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
inline std::string Gb(const char8_t* text) { return ConvertCodePage(U8(text), 65001, 936); }
inline std::string Big5(const char8_t* text) { return ConvertCodePage(U8(text), 65001, 950); }

struct TConversionCase {
  const char8_t* Simplified;
  const char8_t* Traditional;            // converted by words
  const char8_t* ByCharacter = nullptr;  // converted character by character, where it differs
  const char8_t* Expected(TConversionUnit unit) const {
    return unit == TConversionUnit::Characters && ByCharacter ? ByCharacter : Traditional;
  }
};

// Characters, not only code pages: simplified forms become the ones used in Taiwan.
inline const TConversionCase kConversionCases[] = {
    {u8"批处理进度显示", u8"批處理進度顯示"},
    {u8"批处理处理进度-[Q1]", u8"批處理處理進度-[Q1]"},
    {u8"简体中文", u8"簡體中文"},
    {u8"后台", u8"後臺"},
    {u8"丢失", u8"丟失"},
    {u8"汉", u8"漢"},
    {u8"后", u8"後"},
    {u8"里", u8"裡"},
    {u8"后里", u8"后里", u8"後裡"},
    {u8"Queue 42, ok", u8"Queue 42, ok"},
};

class RavodururaContract : public ::testing::TestWithParam<TRavodururaLibrary> {
 protected:
  void SetUp() override {
    module_ = TLibrary(LoadLibrary(GetParam().File));
    ASSERT_TRUE(module_) << LastLibraryError();
    toBig5_ = reinterpret_cast<TConvertProc>(module_.Symbol("GBtoBIG5"));
    toGb_ = reinterpret_cast<TConvertProc>(module_.Symbol("BIG5toGB"));
    ASSERT_NE(toBig5_, nullptr);
    ASSERT_NE(toGb_, nullptr);
  }

  // The result of a call with the largest buffer the result can need.
  static std::string Call(TConvertProc proc, const std::string& source) {
    std::vector<char> dest(source.size() * 2 + 1, 'x');
    proc(source.c_str(), dest.data(), static_cast<int>(dest.size()));
    return std::string(dest.data());
  }

  TConversionUnit Unit() const { return GetParam().Unit; }

  TLibrary module_;
  TConvertProc toBig5_ = nullptr;
  TConvertProc toGb_ = nullptr;
};

// Names the instantiated tests after the library.
inline std::string RavodururaLibraryName(
    const ::testing::TestParamInfo<TRavodururaLibrary>& paramInfo) {
  return paramInfo.param.Name;
}
