// The baltrove-password tool, run as a separate program with a file as its input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "config/BaltroveUtil.h"
#include "config/ConfigFixtures.h"

using namespace config_test;

namespace {

// Outcome of one run of the tool; ExitCode stays at -1 when the shell did not exit normally, for
// example when it was killed by a signal.
struct TRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// The tool's path is fixed at build time through BALTROVE_PASSWORD_TOOL when that is defined,
// otherwise it is taken from the BALTROVE_BIN_DIR folder, or from the current folder when that
// variable is unset.
std::string ToolFile() {
#ifdef BALTROVE_PASSWORD_TOOL
  return BALTROVE_PASSWORD_TOOL;
#else
  const char* bin = std::getenv("BALTROVE_BIN_DIR");
  return std::string(bin ? bin : ".") + "/baltrove-password";
#endif
}

// Wraps the text in single quotes, and each quote inside becomes '\'' (close, escaped quote,
// reopen), so it's turns into 'it'\''s' and the shell sees one word.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Each test gets its own temporary folder, and the registry names it as ClientPath; root is
// declared first, so it is built before the registry file and destroyed after it.
class PasswordTool : public ::testing::Test {
 protected:
  TTempFolder root;
  // Reports, if any were written, would land here.
  TRegistryFile registry{root.Path(), TRegistryFile::Text({{"ClientPath", Str(root.Path())}})};

  // Failing here with the path shown is clearer than a shell error from every test.
  void SetUp() override { ASSERT_TRUE(std::filesystem::exists(ToolFile())) << ToolFile(); }

  // Standard output goes to a file of the folder, or to `outputTo` when given.
  TRun Run(const std::string& input, const std::string& arguments = "",
           const std::string& outputTo = "") {
    // The same in, out and err files are reused by each call in a test; WriteFile and the shell's
    // redirections both truncate, so no earlier run's text is read back.
    const std::string in = root.Path() + "in",
                      out = outputTo.empty() ? root.Path() + "out" : outputTo,
                      err = root.Path() + "err";
    WriteFile(in, input);
    // Arguments go in unquoted, so several options split into separate words; standard input
    // always comes from the file, never from a terminal.
    const std::string command = ShellQuoted(ToolFile()) + " " + arguments + " <" + ShellQuoted(in) +
                                " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err);
    const int status = std::system(command.c_str());
    TRun run;
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A given outputTo, such as /dev/full, is not read back, so Out stays empty.
    if (outputTo.empty()) run.Out = ReadFile(out);
    run.Err = ReadFile(err);
    return run;
  }
};

}  // namespace

TEST_F(PasswordTool, PrintsStoredForm) {
  const TRun run = Run("abc\n");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, "B0986C\n");
}

// Input without a final line break, and a first line ending in CRLF, both give the stored form of
// abc; the second line is ignored.
TEST_F(PasswordTool, TakesLastLineWithoutBreakAndDropsCarriageReturn) {
  EXPECT_EQ(Run("abc").Out, "B0986C\n");
  EXPECT_EQ(Run("abc\r\nsecond line\n").Out, "B0986C\n");
}

// The expected text comes from EncodePassword in this process, so the tool and the library must
// agree byte for byte.
TEST_F(PasswordTool, KeepsBlanksOfThePassword) {
  std::string stored;
  EncodePassword(" a b ", stored);
  EXPECT_EQ(Run(" a b \n").Out, stored + "\n");
}

TEST_F(PasswordTool, EmptyLineIsTheEmptyPassword) {
  std::string stored;
  EncodePassword("", stored);
  const TRun run = Run("\n");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, stored + "\n");
}

TEST_F(PasswordTool, NoInputIsAnError) {
  const TRun run = Run("");
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(run.Err.find("no password"), std::string::npos);
}

// A password given as an argument also exits with 2, the same code as empty input, so only the
// empty output separates the two here.
TEST_F(PasswordTool, RefusesPasswordOnCommandLine) {
  const TRun run = Run("", "abc");
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Out, "");
}

struct TDecodeCase {
  const char* Name;
  std::string Input;
  int ExitCode;
  std::string Out;
};
void PrintTo(const TDecodeCase& c, std::ostream* os) { *os << c.Name; }

class PasswordToolDecode : public PasswordTool,
                           public ::testing::WithParamInterface<TDecodeCase> {};

// The error output must not contain abc, the plain text of B0986C, so decoding only judges
// validity and never shows the password; no Log folder may appear under ClientPath.
TEST_P(PasswordToolDecode, SaysOnlyWhetherItDecodes) {
  const TRun run = Run(GetParam().Input, "--decode");
  EXPECT_EQ(run.ExitCode, GetParam().ExitCode);
  EXPECT_EQ(run.Out, GetParam().Out);
  EXPECT_EQ(run.Err.find("abc"), std::string::npos);
  // Checking a stored form leaves no report behind.
  EXPECT_FALSE(std::filesystem::exists(root.Path() + "Log"));
}

// Lower case and blanks around the text are accepted, and so is an odd digit count; a blank inside
// or a non-hex digit gives exit code 1.
INSTANTIATE_TEST_SUITE_P(
    BaltrovePassword, PasswordToolDecode,
    ::testing::Values(TDecodeCase{"Valid", "B0986C\n", 0, "valid stored password\n"},
                      TDecodeCase{"BlanksAroundAndLowerCase", "  b0986c  \n", 0,
                                  "valid stored password\n"},
                      TDecodeCase{"OddLength", "B0986C7\n", 0, "valid stored password\n"},
                      TDecodeCase{"NotHexadecimal", "B0986G\n", 1, "not a valid stored password\n"},
                      TDecodeCase{"BlankInside", "B0 86C\n", 1, "not a valid stored password\n"},
                      TDecodeCase{"PlainText", "xyz\n", 1, "not a valid stored password\n"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

TEST_F(PasswordTool, OddLengthIsNoted) {
  const TRun run = Run("B0986C7\n", "--decode");
  EXPECT_NE(run.Err.find("odd length"), std::string::npos);
}

// Every write to /dev/full fails with ENOSPC; both modes must report this and exit with 3 instead
// of 0.
TEST_F(PasswordTool, OutputThatCannotBeWrittenIsAFailure) {
  for (const char* arguments : {"", "--decode"}) {
    const TRun run = Run("B0986C\n", arguments, "/dev/full");
    EXPECT_EQ(run.ExitCode, 3) << arguments;
    EXPECT_NE(
        run.Err.find("baltrove-password: cannot write to standard output: No space left on device"),
        std::string::npos)
        << arguments << ": " << run.Err;
  }
}
