/*
 * Tests conversion between UTF-8, GB and other code pages, the GB text cache, the default ANSI
 * code page read from the registry file, and the terminal code page taken from the locale
 * variables. Each round-trip case goes from UTF-8 to bytes and back, and through wide strings in
 * both directions. TEnvironmentSetting changes one variable for a single test and restores it when
 * the setting goes out of scope.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>

#include "RegistryFixture.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class TEnvironmentSetting {
 public:
  TEnvironmentSetting(const char* name, const char* value) : name_(name) {
    // Remembers whether the variable existed at all, so the destructor can unset it instead of
    // setting it to an empty string.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~TEnvironmentSetting() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Kept as a pointer, so the name must outlive the setting; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

struct TRoundTripCase {
  const char* label;
  const char* utf8;
  unsigned codePage;
  const char* bytes;
};

class CodePageRoundTrips : public testing::TestWithParam<TRoundTripCase> {};

TEST_P(CodePageRoundTrips, ConvertBothWays) {
  const auto& c = GetParam();
  // 65001 is the UTF-8 code page number.
  EXPECT_EQ(ConvertCodePage(c.utf8, 65001, c.codePage), c.bytes) << c.label;
  EXPECT_EQ(ConvertCodePage(c.bytes, c.codePage, 65001), c.utf8) << c.label;
  std::wstring wide = AnsiToWide(c.bytes, c.codePage);
  // Decoding to wide text and encoding back must give the original bytes, and encoding the same
  // wide text as UTF-8 must give the UTF-8 form.
  EXPECT_EQ(WideToAnsi(wide, c.codePage), c.bytes);
  EXPECT_EQ(WideToAnsi(wide, 65001), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    CodePage, CodePageRoundTrips,
    testing::Values(TRoundTripCase{"GB", "批处理", 936, "\xC5\xFA\xB4\xA6\xC0\xED"},
                    TRoundTripCase{"BIG5", "批處理", 950, "\xA7\xE5\xB3\x42\xB2\x7A"},
                    TRoundTripCase{"GB mixed", "Log 日志.txt", 936, "Log \xC8\xD5\xD6\xBE.txt"},
                    TRoundTripCase{"GB euro", "€", 936, "\x80"},
                    TRoundTripCase{"Western", "Café", 1252, "Caf\xE9"},
                    TRoundTripCase{"ASCII", "plain", 936, "plain"}));

}  // namespace

TEST(CodePage, BuiltInTextsAreGbBytes) {
  EXPECT_EQ(GB(u8"批处理"), "\xC5\xFA\xB4\xA6\xC0\xED");
  const std::string& first = GB(u8"注意");
  const std::string& again = GB(u8"注意");
  // Equal addresses show that GB returns a reference into a cache that keeps one string per input
  // text.
  EXPECT_EQ(&first, &again);  // converted once, then the cached text
  EXPECT_EQ(GB(""), "");
  // A null pointer gives an empty string instead of failing.
  EXPECT_EQ(GB(static_cast<const char*>(nullptr)), "");
}

TEST(CodePage, GbCacheIsSafeAcrossThreads) {
  std::vector<std::thread> threads;
  std::vector<const std::string*> seen(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &seen] {
      for (int i = 0; i < 200; ++i) {
        // There are fifty distinct texts, each requested four times per thread, so the threads
        // race both to insert and to read the same entries.
        const std::string& text = GB(("第" + std::to_string(i % 50) + "行").c_str());
        // Each of the two CJK characters takes two GB bytes, so the result is 4 bytes plus the
        // digits; for example, i = 37 gives 6. Assertions are avoided inside the thread, and a
        // wrong size aborts the process instead.
        if (text.size() != 4 + std::to_string(i % 50).size()) std::abort();
      }
      // Each thread writes only its own slot. The set of addresses must then hold a single
      // element.
      seen[static_cast<size_t>(t)] = &GB(u8"共享");
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(std::set<const std::string*>(seen.begin(), seen.end()).size(), 1u);
  EXPECT_EQ(*seen[0], "\xB9\xB2\xCF\xED");
}

TEST(CodePage, MissingCharactersAndInvalidBytesBecomeQuestionMarks) {
  EXPECT_EQ(ConvertCodePage("a处b", 65001, 1252), "a?b");
  EXPECT_EQ(ConvertCodePage("處", 65001, 936), "\xCC\x8E");  // GBK holds traditional forms too
  EXPECT_EQ(ConvertCodePage("\xFF", 936, 65001), "?");
  EXPECT_EQ(ConvertCodePage("ok\xC5", 936, 65001), "ok?");  // a lead byte cut off at the end
  EXPECT_EQ(ConvertCodePage("\xC3\x28x", 65001, 936), "?(x");
  // An embedded NUL is converted like any other byte and does not end the text.
  EXPECT_EQ(ConvertCodePage(std::string("a\0b", 3), 936, 65001), std::string("a\0b", 3));
  EXPECT_EQ(AnsiToWide("\xFFz", 65001), L"?z");
  EXPECT_EQ(WideToAnsi(std::wstring(1, static_cast<wchar_t>(0xD800)), 65001), "?");
  EXPECT_EQ(WideToAnsi(L"\x6279\x5904", 1252), "??");
  EXPECT_EQ(ConvertCodePage("abc", 99999, 65001), "abc");  // an unknown code page keeps ASCII
  EXPECT_EQ(ConvertCodePage("\xC5\xFA", 99999, 65001), "??");
}

TEST(CodePage, LongTextsConvertCompletely) {
  std::string utf8;
  std::string gb;
  for (int i = 0; i < 5000; ++i) {
    utf8 += "批处理";
    gb += "\xC5\xFA\xB4\xA6\xC0\xED";
  }
  EXPECT_EQ(ConvertCodePage(utf8, 65001, 936), gb);
  // 5000 repetitions of three characters give 15000 wide characters.
  EXPECT_EQ(AnsiToWide(gb, 936).size(), 15000u);
}

TEST(CodePage, Names) {
  EXPECT_EQ(CodePageName(936), "CP936");
  EXPECT_EQ(CodePageName(950), "BIG5");
  EXPECT_EQ(CodePageName(65001), "UTF-8");
  EXPECT_EQ(CodePageName(1252), "CP1252");
  EXPECT_EQ(CodePageName(28595), "ISO-8859-5");
}

struct TAcpCase {
  const char* registry;
  unsigned expected;
};

class AcpCases : public testing::TestWithParam<TAcpCase> {};

TEST_P(AcpCases, ReadsTheRegistryElse936) {
  TRegistryFile file(GetParam().registry);
  EXPECT_EQ(GetACP(), GetParam().expected);
}

#define NLS                          \
  "Windows Registry Editor Version " \
  "5.00\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Nls\\CodePage]\n"
// The value name matches without regard to case, and a DWORD of 0x3b6 is 950 (3 × 256 + 182). A
// string that is not a positive number, a binary value, a missing value, an empty registry and an
// unreadable file all fall back to 936.
INSTANTIATE_TEST_SUITE_P(CodePage, AcpCases,
                         testing::Values(TAcpCase{NLS "\"ACP\"=\"950\"\n", 950},
                                         TAcpCase{NLS "\"acp\"=\"936\"\n", 936},
                                         TAcpCase{NLS "\"ACP\"=\"junk\"\n", 936},
                                         TAcpCase{NLS "\"ACP\"=dword:000003b6\n", 950},
                                         TAcpCase{NLS "\"ACP\"=hex:01\n", 936},
                                         TAcpCase{NLS "\"ACP\"=\"-5\"\n", 936}, TAcpCase{NLS, 936},
                                         TAcpCase{"REGEDIT4\n", 936},
                                         TAcpCase{"not a registry file", 936}));
#undef NLS

TEST(CodePage, MissingRegistryGives936) {
  TTempFolder folder;
  // Points the registry variable at a file that is never created in the folder, so nothing can be
  // read from it.
  TEnvironmentSetting registry("BALTROVE_REGISTRY", folder.File("none.reg").c_str());
  EXPECT_EQ(GetACP(), 936u);
}

struct TTerminalCase {
  const char* lcAll;
  const char* lang;
  unsigned expected;
};

class TerminalCases : public testing::TestWithParam<TTerminalCase> {};

TEST_P(TerminalCases, FollowsTheLocale) {
  TEnvironmentSetting lcAll("LC_ALL", GetParam().lcAll);
  // LC_CTYPE is cleared so that a value left in the test environment cannot decide the result.
  TEnvironmentSetting lcCtype("LC_CTYPE", nullptr);
  TEnvironmentSetting lang("LANG", GetParam().lang);
  EXPECT_EQ(TerminalCodePage(), GetParam().expected);
}

// LC_ALL takes precedence over LANG, as the Big5 case shows. No locale at all gives 65001, and a
// GB18030 charset with a modifier maps to 936.
INSTANTIATE_TEST_SUITE_P(CodePage, TerminalCases,
                         testing::Values(TTerminalCase{"C.UTF-8", nullptr, 65001u},
                                         TTerminalCase{nullptr, "zh_CN.GBK", 936u},
                                         TTerminalCase{"zh_TW.Big5", "C.UTF-8", 950u},
                                         TTerminalCase{nullptr, "zh_CN.gb18030@x", 936u},
                                         TTerminalCase{nullptr, nullptr, 65001u}));
