/*
 * Tests stored-password encoding and decoding, the lookup of the base folder, the alert log writer
 * and the error-report blocks it writes. AlertTest and several standalone tests point ClientPath
 * at a temporary folder, so alert files land under its Log subfolder, one file per day. AlertLines
 * reads that file back with each time stamp replaced by "[T] ", which makes stamped lines
 * comparable. A failed decode writes one report block through WriteErrorReport and returns
 * PasswordErrorText, so several tests check both paths together.
 */
#include "config/BaltroveUtil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "config/ConfigCases.h"
#include "config/ConfigFixtures.h"
#include "db/DBTables.h"
#include "platform/SysUtils.h"

using namespace config_test;

namespace {

// A report header puts 34 dashes on each side of " on <place> "; a blank place gives 68 dashes in
// a row.
const std::string Dashes34(34, '-');
// GB (CP936) bytes of the built-in texts, as the encoding standard spells them.
const std::string GBMessageInfo = "\xD1\xB6\xCF\xA2\xD0\xC5\xCF\xA2:";  // 讯息信息:
const std::string GBDecodeSaFailed =  // 解析 Sa 时发生错误!
    "\xBD\xE2\xCE\xF6 Sa \xCA\xB1\xB7\xA2\xC9\xFA\xB4\xED\xCE\xF3!";

std::string Encoded(const std::string& plain) {
  std::string stored;
  EncodePassword(plain, stored);
  return stored;
}

// The output starts as "left over" so the tests prove DecodePassword overwrites it, even for empty
// or one-digit input.
std::string Decoded(const std::string& stored) {
  std::string plain = "left over";
  DecodePassword(stored, plain);
  return plain;
}

// The local date as YYYYMMDD, the form used in the alert file name; the 16-byte buffer holds the 8
// digits and the NUL.
std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &local);
  return text;
}

// Alert files go under a temporary client folder named by a registry file.
class AlertTest : public ::testing::Test {
 protected:
  TTempFolder root;
  // No trailing "/", so alert paths are formed as base + "/Log".
  std::string base = root.Path() + "server";
  TRegistryFile registry{root.Path(), TRegistryFile::Text({{"ClientPath", Str(base)}})};
};

}  // namespace

// ---- stored passwords --------------------------------------------------------------

class PasswordPairs : public ::testing::TestWithParam<TPasswordCase> {};

TEST_P(PasswordPairs, EncodesToStoredForm) {
  EXPECT_EQ(Encoded(GetParam().Plain), GetParam().Stored);
}

TEST_P(PasswordPairs, DecodesBack) { EXPECT_EQ(Decoded(GetParam().Stored), GetParam().Plain); }

INSTANTIATE_TEST_SUITE_P(EncodePassword, PasswordPairs, ::testing::ValuesIn(PasswordCases()),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

// The empty password is stored as the sentinel's stored form, 72 hex digits, which at two digits
// per byte is a 36-byte sentinel.
TEST(EncodePassword, EmptyPasswordIsStoredAsTheSentinel) {
  const std::string stored = Encoded("");
  EXPECT_EQ(stored.size(), 72u);
  EXPECT_EQ(stored, Encoded(EmptyPasswordSentinel));
  EXPECT_EQ(Decoded(stored), "");
}

// Three rounds of all 256 byte values, 768 bytes in all. Each byte becomes two upper-case hex
// digits, so the stored form has 1536 characters.
TEST(EncodePassword, EveryByteAtEveryRotationRoundTrips) {
  std::string all;
  for (int round = 0; round < 3; ++round) {
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  }
  const std::string stored = Encoded(all);
  ASSERT_EQ(stored.size(), all.size() * 2);
  EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(Decoded(stored), all);
}

TEST(DecodePassword, LowerCaseDigitsDecodeToo) { EXPECT_EQ(Decoded("b0986c"), "abc"); }

// Only whole pairs are read: "B0986C7" decodes as "B0986C".
TEST(DecodePassword, OddLengthIgnoresTheLastDigit) { EXPECT_EQ(Decoded("B0986C7"), "abc"); }

TEST(DecodePassword, SentinelAsPlainTextDecodesToEmpty) {
  EXPECT_EQ(Decoded(Encoded(EmptyPasswordSentinel)), "");
}

// "" and "7" contain no whole pair, so they decode to "" and write no report.
TEST_F(AlertTest, EmptyStoredValueDecodesToEmptyWithoutReport) {
  EXPECT_EQ(Decoded(""), "");
  EXPECT_EQ(Decoded("7"), "");
  EXPECT_TRUE(AlertLines(base).empty());
}

TEST_F(AlertTest, ValidStoredValueWritesNothing) {
  EXPECT_EQ(Decoded("B0986C"), "abc");
  EXPECT_TRUE(AlertLines(base).empty());
}

// The third pair, "6G", is not hexadecimal. The block holds the header, the info line, the
// exception class, the failing pair, the count and the programmer message.
TEST_F(AlertTest, BadPairGivesErrorTextAndOneReport) {
  EXPECT_EQ(Decoded("B0986G"), PasswordErrorText);
  const std::vector<std::string> expected = {
      "[T] " + Dashes34 + " on 22596CF62395A65126D42C " + Dashes34,
      "[T] " + GBMessageInfo,
      "[T] Exception is EConvertError",
      "Message 01: '$6G' is not a valid integer value",
      "[T] ErrorMessage Count: 1",
      "[T] Programer Message: " + GBDecodeSaFailed,
  };
  EXPECT_EQ(AlertLines(base), expected);
}

// A pair is read as "$" + the two characters: only hexadecimal digits make a number,
// so signs, blanks and prefixes fail like any other character.
class BadPairs : public ::testing::TestWithParam<std::string> {};

TEST_P(BadPairs, DecodeToErrorText) {
  TTempFolder root;
  TRegistryFile registry(root.Path(), TRegistryFile::Text({{"ClientPath", Str(root.Path())}}));
  // The bad pair sits between valid pairs, so the failure is not at the start or the end.
  const std::string stored = "B098" + GetParam() + "6C";
  EXPECT_EQ(Decoded(stored), PasswordErrorText);
  std::string plain = "x";
  // On failure TryDecodePassword returns false and clears its output.
  EXPECT_FALSE(TryDecodePassword(stored, plain));
  EXPECT_EQ(plain, "");
  const auto lines = AlertLines(root.Path());
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], "Message 01: '$" + GetParam() + "' is not a valid integer value");
}

INSTANTIATE_TEST_SUITE_P(DecodePassword, BadPairs,
                         ::testing::Values(" 1", "1 ", "+1", "-1", "0x", "$1", "G0", "\xFF\xFE"));

TEST_F(AlertTest, NulBytesInStoredFormEndTheReportLineThere) {
  EXPECT_EQ(Decoded(std::string("B0\0\0", 4)), PasswordErrorText);
  const auto lines = AlertLines(base);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], "Message 01: '$");
  EXPECT_EQ(lines[4], "[T] ErrorMessage Count: 1");
}

TEST_F(AlertTest, ReportNeverHoldsTheDecodedPart) {
  // A bad pair after a valid encoded password. The report names only "$ZZ" and none of the text
  // decoded before it.
  const std::string stored = Encoded("Sup3rSecret!") + "ZZ";
  EXPECT_EQ(Decoded(stored), PasswordErrorText);
  const std::string all = ReadFile(AlertFileName());
  EXPECT_NE(all.find("'$ZZ'"), std::string::npos);
  EXPECT_EQ(all.find("Sup3r"), std::string::npos);
  EXPECT_EQ(all.find("Secret"), std::string::npos);
}

TEST(TryDecodePassword, AcceptsValidFormsWithoutWriting) {
  std::string plain;
  EXPECT_TRUE(TryDecodePassword("B0986C", plain));
  EXPECT_EQ(plain, "abc");
  EXPECT_TRUE(TryDecodePassword(Encoded(""), plain));
  EXPECT_EQ(plain, "");
}

// ---- base folder -----------------------------------------------------------------

struct TBaseCase {
  const char* Name;
  std::vector<TRegValue> Values;
  bool KeyPresent;
  std::string Expected;  // "<tmp>" stands for the test's TMPDIR
};
void PrintTo(const TBaseCase& c, std::ostream* os) { *os << c.Name; }

class BaltrovePath : public ::testing::TestWithParam<TBaseCase> {};

// TMPDIR points into the test folder. "<tmp>" expects that folder with a "/" added, while registry
// paths are returned exactly as stored.
TEST_P(BaltrovePath, FollowsRegistryThenTemporaryFolder) {
  TTempFolder root;
  TScopedEnv tmp("TMPDIR", root.Path() + "tmp");
  const std::string text = GetParam().KeyPresent ? TRegistryFile::Text(GetParam().Values)
                                                 : "Windows Registry Editor Version 5.00\r\n";
  TRegistryFile registry(root.Path(), text);
  std::string path = "old";
  GetBaltrovePath(path);
  std::string expected = GetParam().Expected;
  if (expected == "<tmp>") expected = root.Path() + "tmp/";
  EXPECT_EQ(path, expected);
}

// ClientPath comes first, and ServerPath is used when ClientPath is empty or missing. Both empty,
// or no key, gives TMPDIR. A value of the wrong type gives "/tmp" instead of raising.
INSTANTIATE_TEST_SUITE_P(
    GetBaltrovePath, BaltrovePath,
    ::testing::Values(
        TBaseCase{"ClientPathFirst",
                  {{"ClientPath", Str("/c/app")}, {"ServerPath", Str("/s/app/")}},
                  true,
                  "/c/app"},
        TBaseCase{"ServerPathWhenClientEmpty",
                  {{"ClientPath", Str("")}, {"ServerPath", Str("/s/app/")}},
                  true,
                  "/s/app/"},
        TBaseCase{"ServerPathWhenClientMissing", {{"ServerPath", Str("/s/app")}}, true, "/s/app"},
        TBaseCase{"TemporaryFolderWhenBothEmpty", {{"ClientPath", Str("")}}, true, "<tmp>"},
        TBaseCase{"TemporaryFolderWithoutKey", {}, false, "<tmp>"},
        TBaseCase{
            "FixedFolderForValueOfAnotherType", {{"ClientPath", "dword:00000001"}}, true, "/tmp"},
        TBaseCase{"FixedFolderForServerValueOfAnotherType",
                  {{"ClientPath", Str("")}, {"ServerPath", "hex:41,42"}},
                  true,
                  "/tmp"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

TEST(GetBaltrovePathFile, MalformedRegistryFileGivesFixedFolder) {
  TTempFolder root;
  // A malformed registry file also gives "/tmp" instead of raising.
  TRegistryFile registry(root.Path(), "this is not a registry file\n[HKEY_LOCAL_MACHINE\\X\n");
  std::string path;
  GetBaltrovePath(path);
  EXPECT_EQ(path, "/tmp");
}

TEST(GetBaltrovePathFile, MissingRegistryFileGivesTemporaryFolder) {
  TTempFolder root;
  TScopedEnv tmp("TMPDIR", root.Path() + "t");
  TScopedEnv registry("BALTROVE_REGISTRY", root.Path() + "absent.reg");
  std::string path;
  GetBaltrovePath(path);
  EXPECT_EQ(path, root.Path() + "t/");
}

// ---- alert lines -----------------------------------------------------------------

TEST_F(AlertTest, FileIsNamedForTheDayUnderLog) {
  // The date is taken before and after, so the test passes even when midnight falls between the
  // calls.
  const std::string before = Today();
  const std::string name = AlertFileName();
  const std::string after = Today();
  const std::string prefix = base + "/Log/Alert_TORVAGenerator_";
  ASSERT_TRUE(name.starts_with(prefix)) << name;
  const std::string day = name.substr(prefix.size());
  EXPECT_TRUE(day == before + ".log" || day == after + ".log") << day;
}

TEST_F(AlertTest, LineCarriesStampTextAndCrLf) {
  ASSERT_TRUE(WriteAlert("first line"));
  const std::string text = ReadFile(AlertFileName());
  // Only the size is compared, because the stamp carries the current time; it is "[yyyy/mm/dd
  // hh:mm:ss] " plus the text plus CRLF.
  ASSERT_EQ(text.size(), std::string("[0000/00/00 00:00:00] first line\r\n").size());
  EXPECT_EQ(AlertLines(base), std::vector<std::string>{"[T] first line"});
}

TEST_F(AlertTest, SecondCallAppends) {
  ASSERT_TRUE(WriteAlert("one"));
  ASSERT_TRUE(WriteAlert("two"));
  EXPECT_EQ(AlertLines(base), (std::vector<std::string>{"[T] one", "[T] two"}));
}

TEST_F(AlertTest, TextWithLineBreakGivesUnstampedLine) {
  // Text after an embedded CRLF becomes a line of its own without a stamp.
  ASSERT_TRUE(WriteAlert("head\r\ntail"));
  EXPECT_EQ(AlertLines(base), (std::vector<std::string>{"[T] head", "tail"}));
}

TEST(WriteAlert, UnwritableFolderGivesFalse) {
  TTempFolder root;
  WriteFile(root.Path() + "plain-file", "x");
  // ClientPath names a plain file, so no Log folder can exist beneath it and the write fails.
  TRegistryFile registry(root.Path(),
                         TRegistryFile::Text({{"ClientPath", Str(root.Path() + "plain-file")}}));
  EXPECT_FALSE(WriteAlert("lost"));
}

TEST_F(AlertTest, SymbolicLinkAtTheFileNameIsNotFollowed) {
  // Another user's link, planted at today's name, pointing at a file elsewhere.
  const std::string target = root.Path() + "elsewhere.txt";
  WriteFile(target, "untouched\n");
  std::filesystem::create_directories(base + "/Log");
  // The link is created at today's file name before any write. WriteAlert must refuse it and leave
  // the target unchanged.
  std::filesystem::create_symlink(target, AlertFileName());
  EXPECT_FALSE(WriteAlert("must not land in the target"));
  EXPECT_EQ(ReadFile(target), "untouched\n");
  // A report goes the same way: dropped, nothing raised.
  EXPECT_EQ(Decoded("ZZ"), PasswordErrorText);
  EXPECT_EQ(ReadFile(target), "untouched\n");
}

TEST_F(AlertTest, LogFolderThatIsASymbolicLinkIsNotUsed) {
  const std::string real = root.Path() + "real-log";
  std::filesystem::create_directories(real);
  std::filesystem::create_directories(base);
  // A Log folder that is a symbolic link is refused; the real folder must stay empty.
  std::filesystem::create_directory_symlink(real, base + "/Log");
  EXPECT_FALSE(WriteAlert("must not land in the real folder"));
  EXPECT_TRUE(std::filesystem::is_empty(real));
}

TEST_F(AlertTest, LogFolderOwnedByAnotherUserIsNotWritten) {
  // Tests run as root here; the folder is given to "nobody", which root must respect too.
  std::filesystem::create_directories(base + "/Log");
  ASSERT_EQ(::chown((base + "/Log").c_str(), 65534, 65534), 0) << "needs to run as root";
  ASSERT_NE(::geteuid(), 65534u);
  EXPECT_FALSE(WriteAlert("must not be written"));
  EXPECT_TRUE(std::filesystem::is_empty(base + "/Log"));
}

TEST_F(AlertTest, FifoAtTheFileNameIsRefusedWithoutWaiting) {
  std::filesystem::create_directories(base + "/Log");
  // Opening a pipe for writing would wait for a reader; the write must fail at once instead.
  ASSERT_EQ(::mkfifo(AlertFileName().c_str(), 0600), 0);
  EXPECT_FALSE(WriteAlert("nobody reads a pipe"));
}

TEST(WriteAlert, TwoProcessesAppendingGiveWholeLines) {
  TTempFolder root;
  TRegistryFile registry(root.Path(), TRegistryFile::Text({{"ClientPath", Str(root.Path())}}));
  constexpr int LinesPerChild = 2000;
  // Each line carries a 300-character payload, so torn writes between the two processes would show
  // up as broken lines.
  const std::string payload(300, '#');
  std::vector<pid_t> children;
  for (char child : {'A', 'B'}) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool allWritten = true;
      for (int i = 0; i < LinesPerChild; ++i) {
        allWritten &=
            WriteAlert(std::string("child ") + child + " " + std::to_string(i) + " " + payload);
      }
      ::_exit(allWritten ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  int next[2] = {0, 0};
  // next counts each child's lines so far. Every line must be whole and each child's lines must
  // arrive in order; line[10] is the character after "[T] child ".
  for (const std::string& line : AlertLines(root.Path())) {
    ASSERT_TRUE(line.starts_with("[T] child ")) << line.substr(0, 80);
    const char child = line[10];
    ASSERT_TRUE(child == 'A' || child == 'B') << line.substr(0, 80);
    const std::string expected =
        std::string("[T] child ") + child + " " + std::to_string(next[child - 'A']) + " " + payload;
    ASSERT_EQ(line, expected);
    ++next[child - 'A'];
  }
  EXPECT_EQ(next[0], LinesPerChild);
  EXPECT_EQ(next[1], LinesPerChild);
}

// ---- report blocks ---------------------------------------------------------------

TEST_F(AlertTest, ReportWithoutExceptionNamesThePlace) {
  // Without an exception only the header is written; the empty programmer message adds no line.
  WriteErrorReport(nullptr, "X", "");
  EXPECT_EQ(AlertLines(base), std::vector<std::string>{"[T] " + Dashes34 + " on X " + Dashes34});
}

TEST_F(AlertTest, ReportWithBlankPlaceIsSixtyEightDashes) {
  WriteErrorReport(nullptr, "", "");
  // Places and messages made only of blanks count as empty.
  WriteErrorReport(nullptr, "  \t ", "   ");
  const std::string dashes68(68, '-');
  EXPECT_EQ(AlertLines(base), (std::vector<std::string>{"[T] " + dashes68, "[T] " + dashes68}));
}

TEST_F(AlertTest, ProgrammerMessageIsWrittenUntrimmed) {
  // The place is inserted as given, blanks included, and so is the programmer message.
  WriteErrorReport(nullptr, " here ", "  look  ");
  EXPECT_EQ(AlertLines(base),
            (std::vector<std::string>{"[T] " + Dashes34 + " on  here  " + Dashes34,
                                      "[T] Programer Message:   look  "}));
}

// A fresh temporary folder per call keeps each report in a file of its own.
std::vector<std::string> ReportFor(const std::exception& error) {
  TTempFolder root;
  TRegistryFile registry(root.Path(), TRegistryFile::Text({{"ClientPath", Str(root.Path())}}));
  WriteErrorReport(&error, "", "");
  return AlertLines(root.Path());
}

// The expected block for a blank place: 68 dashes, the info line, the error lines and the count.
std::vector<std::string> Block(const std::vector<std::string>& errorLines, int count) {
  std::vector<std::string> lines = {"[T] " + std::string(68, '-'), "[T] " + GBMessageInfo};
  lines.insert(lines.end(), errorLines.begin(), errorLines.end());
  lines.push_back("[T] ErrorMessage Count: " + std::to_string(count));
  return lines;
}

TEST(WriteErrorReport, EngineErrorWithoutErrorsCountsZero) {
  EXPECT_EQ(ReportFor(EDBEngineError(std::vector<TDBError>{})), Block({}, 0));
}

TEST(WriteErrorReport, EngineErrorWithOneError) {
  // Codes print in decimal, so 0x2B05 appears as 11013.
  EXPECT_EQ(ReportFor(EDBEngineError(0x2B05, "Unknown alias")),
            Block({"[T] EDBEngineError Error 01: Code: 11013, Message: Unknown alias"}, 1));
}

TEST(WriteErrorReport, EngineErrorsAreNumberedInOrder) {
  // Errors are numbered from 01 in the order given, and a "%d" inside a message stays as written.
  EDBEngineError error({{1, "first"}, {0xFFFF, "second %d"}, {0, "third"}});
  EXPECT_EQ(ReportFor(error), Block({"[T] EDBEngineError Error 01: Code: 1, Message: first",
                                     "[T] EDBEngineError Error 02: Code: 65535, Message: second %d",
                                     "[T] EDBEngineError Error 03: Code: 0, Message: third"},
                                    3));
}

TEST(WriteErrorReport, NumbersGrowPastTwoDigits) {
  // Numbers are at least two digits wide and grow to three at 100. The block has 100 error lines
  // plus the header, info and count lines.
  std::vector<TDBError> errors(100, TDBError{7, "e"});
  const auto lines = ReportFor(EDBEngineError(errors));
  ASSERT_EQ(lines.size(), 103u);
  EXPECT_EQ(lines[2], "[T] EDBEngineError Error 01: Code: 7, Message: e");
  EXPECT_EQ(lines[11], "[T] EDBEngineError Error 10: Code: 7, Message: e");
  EXPECT_EQ(lines[101], "[T] EDBEngineError Error 100: Code: 7, Message: e");
  EXPECT_EQ(lines[102], "[T] ErrorMessage Count: 100");
}

TEST(WriteErrorReport, OperatingSystemErrors) {
  EXPECT_EQ(ReportFor(EWin32Error(5, "Access denied")),
            Block({"[T] EWin32Error Error 01: Code: 5, Message: Access denied"}, 1));
  // An EOSError is reported under the EWin32Error label.
  EXPECT_EQ(ReportFor(EOSError(-2, "gone")),
            Block({"[T] EWin32Error Error 01: Code: -2, Message: gone"}, 1));
}

TEST(WriteErrorReport, InputOutputError) {
  EXPECT_EQ(ReportFor(EInOutError(103, "File not open")),
            Block({"[T] EInOutError Error 01: Code: 103, Message: File not open"}, 1));
}

TEST(WriteErrorReport, OtherExceptionsNameTheirClass) {
  EXPECT_EQ(
      ReportFor(EVariantBadIndexError("Index out of bounds")),
      Block({"[T] Exception is EVariantBadIndexError", "Message 01: Index out of bounds"}, 1));
  // Other exceptions name their class; a standard exception with no class of its own is reported
  // as "Exception".
  EXPECT_EQ(ReportFor(std::runtime_error("plain")),
            Block({"[T] Exception is Exception", "Message 01: plain"}, 1));
}

TEST(WriteErrorReport, FormatCharactersInMessagesStayVerbatim) {
  // Messages are written as given, never used as a format.
  EXPECT_EQ(ReportFor(EConvertError("%d %s %x {} {0} %n")),
            Block({"[T] Exception is EConvertError", "Message 01: %d %s %x {} {0} %n"}, 1));
  EXPECT_EQ(ReportFor(EInOutError(1, "%s{}")),
            Block({"[T] EInOutError Error 01: Code: 1, Message: %s{}"}, 1));
}

TEST_F(AlertTest, PlaceAndProgrammerMessageMayHoldFormatCharacters) {
  WriteErrorReport(nullptr, "%s{}", "%d{0}");
  EXPECT_EQ(AlertLines(base), (std::vector<std::string>{"[T] " + Dashes34 + " on %s{} " + Dashes34,
                                                        "[T] Programer Message: %d{0}"}));
}
