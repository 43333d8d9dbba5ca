// The conversion library itself, called through its C interface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/DynLib.h"

namespace {

using TConvertProc = void (*)(const char* source, char* dest, int destSize);

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
std::string Gb(const char8_t* text) { return ConvertCodePage(U8(text), 65001, 936); }
std::string Big5(const char8_t* text) { return ConvertCodePage(U8(text), 65001, 950); }

class Ravodurura : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibrary(REAL_PLUGIN);
    ASSERT_NE(module_, 0u) << LastLibraryError();
    toBig5_ = reinterpret_cast<TConvertProc>(GetProcAddress(module_, "GBtoBIG5"));
    toGb_ = reinterpret_cast<TConvertProc>(GetProcAddress(module_, "BIG5toGB"));
    ASSERT_NE(toBig5_, nullptr);
    ASSERT_NE(toGb_, nullptr);
  }
  void TearDown() override { FreeLibrary(module_); }

  static std::string Call(TConvertProc proc, const std::string& source) {
    std::vector<char> dest(source.size() * 2 + 1, 'x');
    proc(source.c_str(), dest.data(), static_cast<int>(dest.size()));
    return std::string(dest.data());
  }

  HMODULE module_ = 0;
  TConvertProc toBig5_ = nullptr;
  TConvertProc toGb_ = nullptr;
};

struct TCase {
  const char8_t* Simplified;
  const char8_t* Traditional;
};

// Characters, not only code pages: simplified forms become the ones used in Taiwan.
const TCase kCases[] = {
    {u8"批处理进度显示", u8"批處理進度顯示"},
    {u8"批处理处理进度-[Q1]", u8"批處理處理進度-[Q1]"},
    {u8"简体中文", u8"簡體中文"},
    {u8"后台", u8"後臺"},
    {u8"丢失", u8"丟失"},
    {u8"Queue 42, ok", u8"Queue 42, ok"},
};

TEST_F(Ravodurura, GbToBig5ConvertsCharacters) {
  for (const TCase& c : kCases) {
    EXPECT_EQ(Call(toBig5_, Gb(c.Simplified)), Big5(c.Traditional)) << U8(c.Simplified);
  }
}

TEST_F(Ravodurura, Big5ToGbConvertsCharacters) {
  for (const TCase& c : kCases) {
    EXPECT_EQ(Call(toGb_, Big5(c.Traditional)), Gb(c.Simplified)) << U8(c.Traditional);
  }
}

TEST_F(Ravodurura, EmptyTextGivesEmptyText) {
  EXPECT_EQ(Call(toBig5_, ""), "");
  EXPECT_EQ(Call(toGb_, ""), "");
  char dest[4] = "xyz";
  toBig5_(nullptr, dest, sizeof dest);
  EXPECT_STREQ(dest, "");
}

TEST_F(Ravodurura, CharacterTheTargetLacksBecomesQuestionMark) {
  // Hiragana are in GB but not in BIG5.
  EXPECT_EQ(Call(toBig5_, Gb(u8"a\u3041b")), "a?b");
}

TEST_F(Ravodurura, InvalidSourceBytesBecomeQuestionMarks) {
  std::string broken =
      "A\xFF"
      "B";
  EXPECT_EQ(Call(toBig5_, broken), "A?B");
  std::string cut = Gb(u8"中");
  cut.pop_back();  // a lead byte without its trail byte
  EXPECT_EQ(Call(toBig5_, "x" + cut), "x?");
}

TEST_F(Ravodurura, SmallBufferReceivesWholeCharactersOnly) {
  std::string source = Gb(u8"简体中文");  // 8 bytes, 4 characters
  char dest[6];
  std::memset(dest, 'x', sizeof dest);
  toBig5_(source.c_str(), dest, sizeof dest);
  EXPECT_EQ(std::string(dest), Big5(u8"簡體"));  // 5 bytes of room: two characters
  toBig5_(source.c_str(), nullptr, 10);          // nowhere to write: nothing happens
  toBig5_(source.c_str(), dest, 0);
  EXPECT_EQ(std::string(dest), Big5(u8"簡體"));
}

TEST_F(Ravodurura, ResultFitsTwiceTheSourceLength) {
  // The euro sign is one byte in GB and two in BIG5: the worst growth.
  std::string source(20, '\x80');
  std::string result = Call(toBig5_, source);
  EXPECT_EQ(result.size(), 40u);
  EXPECT_EQ(Call(toGb_, result), source);
}

}  // namespace
