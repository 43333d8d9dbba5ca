// The conversion library of the Windows build, "Ravodurura.dll" beside the program, found
// and loaded through the platform's LoadLibrary as the language layer does: the contract's
// cases, and every GB and BIG5 character against the committed tables the library was
// built from (the Linux test keeps those tables equal to the Linux library).
#include <cstdint>
#include <string>

#include "RavodururaContract.h"
#include "RavodururaTables.h"

namespace {

constexpr const char* kLibraryName = "Ravodurura.dll";

INSTANTIATE_TEST_SUITE_P(Windows, RavodururaContract,
                         ::testing::Values(TRavodururaLibrary{"Tables", kLibraryName,
                                                              TConversionUnit::Characters}),
                         RavodururaLibraryName);

// The text a table entry stands for: one byte up to 0xFF, else two, high byte first.
std::string EntryText(uint16_t entry) {
  std::string text;
  if (entry > 0xFF) text += static_cast<char>(entry >> 8);
  text += static_cast<char>(entry & 0xFF);
  return text;
}

std::string Converted(TConvertProc proc, const std::string& source) {
  char dest[16] = "not called";
  proc(source.c_str(), dest, sizeof dest);
  return dest;
}

struct TDirection {
  const char* Name;
  const Ravodurura::TTable& Table;
};

TEST(RavodururaDll, EveryCharacterGivesTheBytesOfTheTables) {
  TLibrary library(LoadLibrary(kLibraryName));
  ASSERT_TRUE(library) << LastLibraryError();
  for (const TDirection& direction : {TDirection{"GBtoBIG5", Ravodurura::kGbToBig5},
                                      TDirection{"BIG5toGB", Ravodurura::kBig5ToGb}}) {
    auto proc = reinterpret_cast<TConvertProc>(library.Symbol(direction.Name));
    ASSERT_NE(proc, nullptr) << direction.Name;
    int differences = 0;
    int characters = 0;
    auto check = [&](const std::string& source, uint16_t entry) {
      const std::string actual = Converted(proc, source);
      if (actual != EntryText(entry) && ++differences <= 10) {
        ADD_FAILURE() << direction.Name << " " << ::testing::PrintToString(source) << ": "
                      << ::testing::PrintToString(actual) << ", the tables say "
                      << ::testing::PrintToString(EntryText(entry));
      }
    };
    for (unsigned byte = 1; byte <= 0xFF; ++byte)
      check(std::string(1, static_cast<char>(byte)), direction.Table.Singles[byte]);
    for (unsigned lead = Ravodurura::kLeadFirst; lead <= Ravodurura::kLeadLast; ++lead) {
      for (unsigned trail = Ravodurura::kTrailFirst; trail <= Ravodurura::kTrailLast; ++trail) {
        if (trail == Ravodurura::kTrailGap) continue;
        const uint16_t entry = direction.Table.Pairs[Ravodurura::PairIndex(
            static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))];
        check(std::string{static_cast<char>(lead), static_cast<char>(trail)}, entry);
        characters += entry > 0xFF;
      }
    }
    EXPECT_EQ(differences, 0) << direction.Name;
    // Tables of nothing but '?' would agree with a library that converts nothing.
    EXPECT_GT(characters, 10000) << direction.Name;
  }
}

}  // namespace
