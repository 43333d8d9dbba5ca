// The conversion library called through its C interface: the cases every build of it
// meets (RavodururaContract.h). The Linux and the Windows test programs instantiate them.
#include <cstring>
#include <string>

#include "RavodururaContract.h"

TEST_P(RavodururaContract, GbToBig5ConvertsCharacters) {
  for (const TConversionCase& c : kConversionCases) {
    EXPECT_EQ(Call(toBig5_, Gb(c.Simplified)), Big5(c.Expected(Unit()))) << U8(c.Simplified);
  }
}

TEST_P(RavodururaContract, Big5ToGbConvertsCharacters) {
  for (const TConversionCase& c : kConversionCases) {
    EXPECT_EQ(Call(toGb_, Big5(c.Expected(Unit()))), Gb(c.Simplified)) << U8(c.Traditional);
  }
}

TEST_P(RavodururaContract, EmptyTextGivesEmptyText) {
  EXPECT_EQ(Call(toBig5_, ""), "");
  EXPECT_EQ(Call(toGb_, ""), "");
  for (TConvertProc proc : {toBig5_, toGb_}) {
    char dest[4] = "xyz";
    proc(nullptr, dest, sizeof dest);
    EXPECT_STREQ(dest, "");
  }
}

TEST_P(RavodururaContract, CharacterTheTargetLacksBecomesQuestionMark) {
  // Hiragana are in GB but not in BIG5.
  EXPECT_EQ(Call(toBig5_, Gb(u8"a\u3041b")), "a?b");
}

TEST_P(RavodururaContract, InvalidSourceBytesBecomeQuestionMarks) {
  struct TBroken {
    bool ToBig5;
    std::string Source;
    std::string Result;
  };
  std::string cutGb = Gb(u8"中");
  cutGb.pop_back();  // a lead byte without its trail byte
  std::string cutBig5 = Big5(u8"中");
  cutBig5.pop_back();
  const std::string never = "\xFF";           // in neither code page
  const std::string noBig5Pair = "\xA1\x80";  // lead and trail bytes, but no BIG5 character
  const TBroken cases[] = {
      {true, "A" + never + "B", "A?B"},
      {true, "x" + cutGb, "x?"},  // the text ends after a lead byte
      {true, cutGb + "0", "?0"},  // a lead byte before a byte that cannot trail it
      {false, "A" + never + "B", "A?B"},
      {false, "x" + cutBig5, "x?"},
      {false, cutBig5 + "0", "?0"},
      {false, "A" + noBig5Pair + "B", "A?B"},
  };
  for (const TBroken& c : cases) {
    EXPECT_EQ(Call(c.ToBig5 ? toBig5_ : toGb_, c.Source), c.Result)
        << (c.ToBig5 ? "GBtoBIG5 " : "BIG5toGB ") << ::testing::PrintToString(c.Source);
  }
}

TEST_P(RavodururaContract, SmallBufferReceivesWholeCharactersOnly) {
  std::string source = Gb(u8"简体中文");  // 8 bytes, 4 characters
  char dest[6];
  std::memset(dest, 'x', sizeof dest);
  toBig5_(source.c_str(), dest, sizeof dest);
  EXPECT_EQ(std::string(dest), Big5(u8"簡體"));  // 5 bytes of room: two characters
  toBig5_(source.c_str(), nullptr, 10);          // nowhere to write: nothing happens
  toBig5_(source.c_str(), dest, 0);
  toBig5_(source.c_str(), dest, -1);
  EXPECT_EQ(std::string(dest), Big5(u8"簡體"));
  toBig5_(source.c_str(), dest, 1);  // room for the terminator only
  EXPECT_EQ(std::string(dest), "");
  std::memset(dest, 'x', sizeof dest);
  toGb_(Big5(u8"a簡體").c_str(), dest, 5);  // room for one byte of the last character: none of it
  EXPECT_EQ(std::string(dest), "a" + Gb(u8"简"));
}

TEST_P(RavodururaContract, ResultFitsTwiceTheSourceLength) {
  // The euro sign is one byte in GB and two in BIG5: the worst growth.
  std::string source(20, '\x80');
  std::string result = Call(toBig5_, source);
  EXPECT_EQ(result.size(), 40u);
  EXPECT_EQ(Call(toGb_, result), source);
}
