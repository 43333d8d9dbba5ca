// The tables of the Windows library against the Linux library they come from: the
// committed file is what the generator makes of this system's iconv and OpenCC, and the
// table-driven library, built here too, gives the Linux library's bytes for every text of
// one or two bytes (every character, and every broken one).
#include "RavodururaTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "RavodururaContract.h"
#include "fixtures/TempFolder.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    Linux, RavodururaContract,
    ::testing::Values(TRavodururaLibrary{"Words", REAL_PLUGIN, TConversionUnit::Words},
                      TRavodururaLibrary{"Tables", TABLE_PLUGIN, TConversionUnit::Characters}),
    RavodururaLibraryName);

std::string ReadFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "line N: <a> / <b>" for the first line that differs; empty when the texts are equal.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream left(a), right(b);
  std::string lineA, lineB;
  for (int number = 1;; ++number) {
    const bool moreA = static_cast<bool>(std::getline(left, lineA));
    const bool moreB = static_cast<bool>(std::getline(right, lineB));
    if (!moreA && !moreB) return {};
    if (moreA != moreB || lineA != lineB)
      return "line " + std::to_string(number) + ": committed \"" + (moreA ? lineA : "<end>") +
             "\", generated \"" + (moreB ? lineB : "<end>") + "\"";
  }
}

TEST(RavodururaTables, CommittedTablesAreWhatTheLinuxLibraryGives) {
  TTempFolder folder("baltrove-tables");
  const std::string fresh = folder.Path() + "RavodururaTables.cpp";
  const std::string command =
      std::string("'") + TABLES_GENERATOR + "' '" + REAL_PLUGIN + "' '" + fresh + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string committed =
      ReadFile(std::string(BALTROVE_SOURCE_PATH) + "/plugins/Ravodurura/RavodururaTables.cpp");
  ASSERT_FALSE(committed.empty());
  EXPECT_EQ(FirstDifference(committed, ReadFile(fresh)), "")
      << "plugins/Ravodurura/RavodururaTables.cpp (the Windows library's tables) no longer "
         "matches this system's Linux library (iconv, OpenCC). If the change is wanted, "
         "regenerate the file with `cmake --build build/release --target "
         "ravodurura_tables_update`, review its diff and commit it.";
}

std::string Converted(TConvertProc proc, const std::string& source) {
  char dest[16];
  proc(source.c_str(), dest, sizeof dest);
  return dest;
}

TEST(RavodururaTables, EveryTextOfOneOrTwoBytesConvertsAsOnLinux) {
  TLibrary words(LoadLibrary(REAL_PLUGIN));
  ASSERT_TRUE(words) << LastLibraryError();
  TLibrary tables(LoadLibrary(TABLE_PLUGIN));
  ASSERT_TRUE(tables) << LastLibraryError();
  for (const char* name : {"GBtoBIG5", "BIG5toGB"}) {
    auto expectedProc = reinterpret_cast<TConvertProc>(words.Symbol(name));
    auto actualProc = reinterpret_cast<TConvertProc>(tables.Symbol(name));
    ASSERT_TRUE(expectedProc && actualProc) << name;
    int differences = 0;
    int characters = 0;
    for (unsigned first = 1; first <= 0xFF; ++first) {
      for (unsigned second = 0; second <= 0xFF; ++second) {
        std::string source(1, static_cast<char>(first));
        if (second != 0) source += static_cast<char>(second);
        const std::string expected = Converted(expectedProc, source);
        const std::string actual = Converted(actualProc, source);
        if (Ravodurura::IsLead(static_cast<unsigned char>(first)) &&
            Ravodurura::IsTrail(static_cast<unsigned char>(second)) && expected != "?")
          ++characters;
        if (actual != expected && ++differences <= 10) {
          ADD_FAILURE() << name << " " << ::testing::PrintToString(source) << ": Linux "
                        << ::testing::PrintToString(expected) << ", tables "
                        << ::testing::PrintToString(actual);
        }
      }
    }
    EXPECT_EQ(differences, 0) << name;
    // Most pairs are characters: a library that gave nothing but '?' would not pass.
    EXPECT_GT(characters, 10000) << name;
  }
}

}  // namespace
