/*
 * Tests profile reading with TIniFile, built either from text or from a file. One sample profile
 * covers trimming, quotes, comments, duplicate keys and sections, mixed line endings, and integer
 * parsing. Further cases cover files that are missing or not files, UTF-8 and UTF-16 byte-order
 * marks with conversion into the system code page set through a registry file, bytes above 127,
 * very long lines, and random input. The random run checks that whatever ReadSectionValues lists,
 * ReadString reads back the same.
 */
#include "platform/IniFiles.h"

#include <gtest/gtest.h>

#include <random>

#include "fixtures/TempFolder.h"
#include "platform/CodePage.h"
#ifndef _WIN32
#include "RegistryFixture.h"
#endif

namespace {

// Sections end lines with CRLF, LF and a bare CR in turn. The last section repeats Database in
// other letters, and its values must stay invisible, because the first section of a name wins.
// "top" lies before any section, so no section holds it.
const char* const SampleProfile =
    "; the server profile\r\n"
    "top=outside any section\r\n"
    "[Database]\r\n"
    "  Alias  =  Baltrove  \r\n"
    "User=sa\r\n"
    "user=second\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Mismatched=\"x'\r\n"
    "Half=\"x\r\n"
    "Inner=a \"b\" c\r\n"
    "Empty=\r\n"
    "no equals sign here\r\n"
    "; Commented=yes\r\n"
    "Equation=a=b\r\n"
    "=nameless\r\n"
    "[ Batch Setting ]\n"
    "BATCHPath=/srv/log/\n"
    "Count=12\n"
    "Hex=0x1F\n"
    "Dollar=$10\n"
    "Negative= -5 \n"
    "Junk=12abc\n"
    "Real=1.5\n"
    "[database]\r"
    "Alias=LaterSection\r"
    "Extra=only here\r";

struct TReadCase {
  const char* section;
  const char* key;
  const char* expected;
};

class IniReadCases : public testing::TestWithParam<TReadCase> {};

TEST_P(IniReadCases, ReadsWithProfileSemantics) {
  TIniFile ini = TIniFile::FromText(SampleProfile);
  const auto& c = GetParam();
  EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
}

// Names and values are trimmed, and section and key lookups ignore case. Of duplicate keys the
// first wins, so User gives "sa". Only matching outer quotes of one kind are removed, so
// "Mismatched", "Half" and "Inner" keep theirs. Comment lines, lines without '=' and the empty
// name are never keys. A value is split at its first '=', so Equation gives "a=b".
INSTANTIATE_TEST_SUITE_P(
    IniFile, IniReadCases,
    testing::Values(
        TReadCase{"Database", "Alias", "Baltrove"}, TReadCase{"DATABASE", "alias", "Baltrove"},
        TReadCase{"Database", "User", "sa"}, TReadCase{"Database", "Quoted", "  spaced  "},
        TReadCase{"Database", "Single", "x"}, TReadCase{"Database", "Mismatched", "\"x'"},
        TReadCase{"Database", "Half", "\"x"}, TReadCase{"Database", "Inner", "a \"b\" c"},
        TReadCase{"Database", "Empty", ""}, TReadCase{"Database", "Commented", "<default>"},
        TReadCase{"Database", "; Commented", "<default>"}, TReadCase{"Database", "Equation", "a=b"},
        TReadCase{"Database", "", "<default>"}, TReadCase{"Database", "Extra", "<default>"},
        TReadCase{"Database", "top", "<default>"},
        TReadCase{"Batch Setting", "BATCHPath", "/srv/log/"},
        TReadCase{"  batch setting ", "batchpath", "/srv/log/"},
        TReadCase{"Missing", "Alias", "<default>"},
        TReadCase{"Database", "no equals sign here", "<default>"}));

struct TIntegerCase {
  const char* key;
  int expected;
};

class IniIntegerCases : public testing::TestWithParam<TIntegerCase> {};

TEST_P(IniIntegerCases, ReadsWholeNumbersElseTheDefault) {
  TIniFile ini = TIniFile::FromText(SampleProfile);
  EXPECT_EQ(ini.ReadInteger("Batch Setting", GetParam().key, -99), GetParam().expected)
      << GetParam().key;
}

// Hex is accepted with a 0x or $ prefix, so "0x1F" gives 31 and "$10" gives 16. Spaces around " -5
// " are trimmed. Trailing text, a fraction or a missing key gives the default.
INSTANTIATE_TEST_SUITE_P(IniFile, IniIntegerCases,
                         testing::Values(TIntegerCase{"Count", 12}, TIntegerCase{"Hex", 31},
                                         TIntegerCase{"Dollar", 16}, TIntegerCase{"Negative", -5},
                                         TIntegerCase{"Junk", -99}, TIntegerCase{"Real", -99},
                                         TIntegerCase{"BATCHPath", -99},
                                         TIntegerCase{"Missing", -99}));

}  // namespace

TEST(IniFile, SectionAndValueQueries) {
  TIniFile ini = TIniFile::FromText(SampleProfile);
  EXPECT_TRUE(ini.SectionExists("batch setting"));
  // Section names must match whole, so "Batch" does not find "Batch Setting"; a key with an empty
  // value still exists.
  EXPECT_FALSE(ini.SectionExists("Batch"));
  EXPECT_TRUE(ini.ValueExists("Database", "EMPTY"));
  EXPECT_FALSE(ini.ValueExists("Database", "Extra"));
  EXPECT_FALSE(ini.ValueExists("Nowhere", "Alias"));
}

TEST(IniFile, SectionValuesInFileOrderFirstWins) {
  TIniFile ini = TIniFile::FromText(SampleProfile);
  TStringList values;
  values.Add("stale");
  // The list is cleared first, so "stale" is gone. Entries come in file order with names trimmed
  // and quotes removed, and only the first of duplicate keys is listed.
  ini.ReadSectionValues("database", values);
  EXPECT_EQ(values.Lines(),
            (std::vector<std::string>{"Alias=Baltrove", "User=sa", "Quoted=  spaced  ", "Single=x",
                                      "Mismatched=\"x'", "Half=\"x", "Inner=a \"b\" c",
                                      "Empty=", "Equation=a=b"}));
  TStringList sections;
  ini.ReadSections(sections);
  // Each section is listed once, in the spelling first seen, so the later "database" adds nothing.
  EXPECT_EQ(sections.Lines(), (std::vector<std::string>{"Database", "Batch Setting"}));
  ini.ReadSectionValues("missing", values);
  EXPECT_EQ(values.Count(), 0);
}

TEST(IniFile, ReadsFilesAndTreatsMissingOnesAsEmpty) {
  TTempFolder folder;
  // The UTF-8 byte-order mark is skipped before parsing.
  std::string fileName = folder.Write("BaltroveS.ini", "\xEF\xBB\xBF[Main]\nMainDBType=1\n");
  TIniFile ini(fileName);
  EXPECT_EQ(ini.FileName(), fileName);
  EXPECT_EQ(ini.ReadInteger("Main", "MainDBType", 0), 1);
  // A missing file, and a folder given as the file, read as an empty profile instead of failing.
  TIniFile missing(folder.File("absent.ini"));
  EXPECT_FALSE(missing.SectionExists("Main"));
  EXPECT_EQ(missing.ReadString("Main", "MainDBType", "none"), "none");
  TIniFile folderAsFile(folder.Path());
  EXPECT_FALSE(folderAsFile.SectionExists("Main"));
}

namespace {

// The text in UTF-16 of the given byte order, with its byte-order mark.
std::string Utf16File(const std::u16string& text, bool bigEndian) {
  // Each UTF-16 unit is split into two bytes in the requested order. For example, U+6279 gives
  // 0x62 then 0x79 when big-endian, and 0x79 then 0x62 when little-endian. Units are written
  // unchanged, with no surrogate handling.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

#ifndef _WIN32
// Registry text that sets ACP under the code page key, which the code under test reads as the
// system code page when not on Windows.
std::string AcpRegistry(const char* acp) {
  return std::string(
             "REGEDIT4\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Nls\\CodePage]"
             "\n") +
         "\"ACP\"=\"" + acp + "\"\n";
}
#endif

}  // namespace

TEST(IniFile, Utf16FilesAreReadAsUnicodeInTheSystemCodePage) {
  struct TCase {
    bool BigEndian;
    const char* Acp;
    std::string Expected;  // 批次 in the system code page
  };
  const std::u16string profile =
      u"[DBE Setting]\r\nMainUserName = \u6279\u6B21 \r\n[\u6279]\r\nKey=v\r\n";
  int ran = 0;
  for (const TCase& c :
       {TCase{false, "936", "\xC5\xFA\xB4\xCE"}, TCase{true, "936", "\xC5\xFA\xB4\xCE"},
        TCase{false, "950", "\xA7\xE5\xA6\xB8"}, TCase{true, "950", "\xA7\xE5\xA6\xB8"}}) {
#ifdef _WIN32
    // The code page is the system's own there: the cases of the one this system runs with.
    if (std::to_string(GetACP()) != c.Acp) continue;
#else
    TRegistryFile registry(AcpRegistry(c.Acp));
#endif
    ++ran;
    TTempFolder folder;
    TIniFile ini(folder.Write("BaltroveS.ini", Utf16File(profile, c.BigEndian)));
    const std::string label = std::string(c.BigEndian ? "big" : "little") + " endian, ACP " + c.Acp;
    EXPECT_EQ(ini.ReadString("DBE Setting", "MainUserName", "<none>"), c.Expected) << label;
    // The section named by one CJK character is found by the first two bytes of Expected, which
    // holds the two characters at two bytes each. The key matches "Key" ignoring case.
    EXPECT_EQ(ini.ReadString(c.Expected.substr(0, 2), "key", "<none>"), "v") << label;
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Count(), 2) << label;
    EXPECT_EQ(sections.IndexOf("DBE Setting"), 0) << label;
  }
  // At least both byte orders of one code page must have run; on Windows only the cases matching
  // the system's code page run.
  EXPECT_GE(ran, 2) << "no case for code page " << GetACP();
}

TEST(IniFile, Utf8MarkIsNoPartOfTheFirstSectionName) {
  TTempFolder folder;
  TIniFile ini(folder.Write("BaltroveS.ini", "\xEF\xBB\xBF[First]\r\nKey=1\r\n"));
  TStringList sections;
  ini.ReadSections(sections);
  ASSERT_EQ(sections.Count(), 1);
  EXPECT_EQ(sections.Lines().front(), "First");
}

TEST(IniFile, KeepsGbBytesAndVeryLongLines) {
  const std::string gb = "\xC5\xFA\xB4\xA6\xC0\xED";
  std::string longValue(200000, 'v');
  // Bytes above 127 in section, key and value must survive parsing and the case-insensitive
  // lookups unchanged, and a line of 200000 characters must not be cut.
  TIniFile ini =
      TIniFile::FromText("[" + gb + "]\n" + gb + "=" + gb + "\nLong=" + longValue + "\n");
  EXPECT_EQ(ini.ReadString(gb, gb, ""), gb);
  EXPECT_EQ(ini.ReadString(gb, "long", ""), longValue);
}

TEST(IniFile, BinaryGarbageNeverCrashes) {
  // The fixed seed makes every run produce the same inputs.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::string alphabet = "[]=;'\"\r\n \t\0ab";
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int i = 0; i < 400; ++i) {
      // About half the characters are random bytes and half come from the alphabet of profile
      // syntax characters, so brackets, '=', quotes and line ends occur often.
      text += (byte(random) & 1) ? static_cast<char>(byte(random))
                                 : alphabet[static_cast<size_t>(byte(random)) % alphabet.size()];
    }
    TIniFile ini = TIniFile::FromText(text);
    TStringList sections;
    ini.ReadSections(sections);
    for (const auto& section : sections.Lines()) {
      TStringList values;
      ini.ReadSectionValues(section, values);
      for (int i = 0; i < values.Count(); ++i) {
        // Listing and lookup must agree for every key listed, including when duplicates make the
        // first-wins rule matter.
        EXPECT_EQ(ini.ReadString(section, values.Name(i), "<none>"), values.ValueFromIndex(i));
      }
    }
  }
  // The explicit length keeps the NUL, and the value must keep it as well instead of ending there.
  TIniFile embeddedNul = TIniFile::FromText(std::string("[A]\nk=v\0w\n", 10));
  EXPECT_EQ(embeddedNul.ReadString("A", "k", ""), std::string("v\0w", 3));
}
