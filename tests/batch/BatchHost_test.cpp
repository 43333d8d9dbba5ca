// batchhost end to end: a real process loading the recording test module.
#include "BatchHost.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "BatchTestSupport.h"
#include "fixtures/BatchCompany.h"
#include "platform/Paths.h"

namespace {

// Status is the child's exit code, or -1 when popen failed or the shell did not exit normally.
// Output and Errors are kept apart so that tests can demand an empty standard output on usage
// errors.
struct THostRun {
  int Status = -1;
  std::string Output;  // standard output
  std::string Errors;  // standard error
};

// An environment override wins and gets '/' appended; otherwise the test executable's folder is
// used. Program names are appended to the result directly.
std::string BinDir() {
  // Tests, tools and modules are all built into one folder.
  const char* dir = std::getenv("BALTROVE_BIN_DIR");
  return dir ? std::string(dir) + "/" : ExecutableFolder();
}

// Always loads TESTJOBS.so with progress off and appends the test's arguments verbatim. The shell
// parses them, so JSON arguments bring their own single quotes. Standard error goes to a file made
// by mkstemp; its descriptor is closed at once and the file is read back after the child exits.
THostRun RunHost(const std::string& arguments) {
  char errors[] = "/tmp/batchhost-errors-XXXXXX";
  const int errorsFd = mkstemp(errors);
  if (errorsFd >= 0) close(errorsFd);
  const std::string command = BinDir() + "batchhost --module " + BinDir() +
                              "TESTJOBS.so --progress none " + arguments + " 2>" + errors;
  THostRun run;
  FILE* pipe = popen(command.c_str(), "r");
  // If the shell cannot be started, the run keeps Status -1 and empty texts, which fails every
  // status check below.
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  size_t n;
  // Reading to end of file before pclose means the child never blocks on a full pipe while pclose
  // waits for it.
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.Output.append(buffer.data(), n);
  const int status = pclose(pipe);
  // WEXITSTATUS is taken only for a normal exit, so a host killed by a signal reads as -1, apart
  // from the 0, 1 and 2 the tests expect.
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Errors = TBatchCompany::ReadFile(errors);
  std::remove(errors);
  return run;
}

// The whole standard output of a run that reports nothing but its closing summary: one result code
// entry and the commit and rollback counts.
const char* const ClosingOnly =
    "ResultCode: E;-1; \nResultMessage: Commits: 0 Records, RollBacks: 0 Records; \n";

// A TBatchCompany is built before each test; its folders are where the tests look for log and
// database files.
class BatchHostRun : public ::testing::Test {
 protected:
  TBatchCompany company;
};

// The log is named by queue plus log suffix (Q1 + 01 = Q101.htm). WithoutLogTime masks the
// header's timestamp so the rest compares byte for byte. That includes the escaping of '<', '>'
// and '&' in the job's WriteLog text.
TEST_F(BatchHostRun, SuccessfulRunPrintsResultAndWritesLog) {
  const THostRun run = RunHost(
      R"(--queue Q1 --company C1 --user U1 --database CO1 --log-suffix 01 --job-params '["","single","Y",""]')");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Output, ClosingOnly);
  const std::string log = WithoutLogTime(TBatchCompany::ReadFile(company.LogFolder() + "Q101.htm"));
  EXPECT_EQ(log,
            "<HTML>\r\n<BODY>\r\n<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#0000FF\" "
            "BACKGROUND=\"rightbg.gif\">\r\n"
            "<FONT SIZE=3>\r\n<PRE>\r\nLogFile of Recorder User :U1 DateTime: <time>\r\n"
            "=====================================================================\r\n"
            "processing &lt;all&gt; &amp; done\r\n"
            "=====================================================================\r\n"
            "Commits: 0 Records, RollBacks: 0 Records; \r\n</PRE>\r\n<CENTER>\r\n"
            "<A HREF=\"http://www.halvora.com\"><IMG SRC=\"logos64.gif\" ALT=\"Halvora\" "
            "border=0></A>\r\n"
            "</CENTER>\r\n</BODY>\r\n</HTML>\r\n");
}

TEST_F(BatchHostRun, RunWithoutUserAndQueueReportsBoth) {
  // --params takes the six-element array in RunParams order: queue, company, user, job parameters,
  // database, log suffix. Empty user and queue each add an entry, yet the exit status stays 0, and
  // the log is named by the suffix alone (01.htm).
  const THostRun run = RunHost(R"(--params '["","C1","",["","single","Y",""],"CO1","01"]')");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(
      run.Output,
      "ResultCode: E;-1; E;-1; E;-1; \n"
      "ResultMessage: No UserID !!; No QueueID !!; Commits: 0 Records, RollBacks: 0 Records; \n");
  const std::string log = WithoutLogTime(TBatchCompany::ReadFile(company.LogFolder() + "01.htm"));
  EXPECT_NE(log.find("LogFile of Recorder User : DateTime: <time>\r\n"
                     "=====================================================================\r\n"
                     "No UserID !!\r\nNo QueueID !!\r\n"),
            std::string::npos)
      << log;
}

TEST_F(BatchHostRun, LogSwitchedOffWritesNoFile) {
  // The third job parameter "N" switches the log off, so no Q201.htm appears.
  const THostRun run = RunHost(
      R"(--queue Q2 --company C1 --user U1 --database CO1 --log-suffix 01 --job-params '["","single","N",""]')");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Output, ClosingOnly);
  EXPECT_FALSE(std::ifstream(company.LogFolder() + "Q201.htm").good());
}

TEST_F(BatchHostRun, JobParamsThatAreNoArrayRunWithoutLog) {
  // Job parameters given as a JSON string instead of an array still run and exit 0 but write no
  // log. With no --log-suffix, the file checked is Q3.htm.
  const THostRun run =
      RunHost(R"(--queue Q3 --company C1 --user U1 --database CO1 --job-params '"text"')");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Output, ClosingOnly);
  EXPECT_FALSE(std::ifstream(company.LogFolder() + "Q3.htm").good());
}

TEST_F(BatchHostRun, FailedStartUpExitsWithOneAndSaysWhy) {
  // Deleting the company database makes start-up raise. The run exits with status 1, puts the
  // reason naming CO1.db on standard error, and prints empty result fields.
  std::remove((company.DataFolder() + "CO1.db").c_str());
  const THostRun run = RunHost(
      R"(--queue Q4 --company C1 --user U1 --database CO1 --job-params '["","single","Y",""]')");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Errors.find("batchhost: the job raised:"), std::string::npos) << run.Errors;
  EXPECT_NE(run.Errors.find("CO1.db"), std::string::npos) << run.Errors;
  EXPECT_EQ(run.Output, "ResultCode: \nResultMessage: \n");
}

TEST(BatchHostUsage, BadArgumentsAreUsageErrorsAndRunNothing) {
  // Malformed JSON, an incomplete set of options, parameter arrays of the wrong size, an object
  // instead of an array, and an unknown --progress value: each must exit with 2, write to standard
  // error and print no ResultCode.
  const char* cases[] = {"--params '[1,2'", "--queue Q", "--params '[1,2,3]'",
                         "--params '{\"a\":1}'",
                         "--progress sideways --params '[\"\",\"\",\"\",[],\"\",\"\"]'"};
  for (const char* arguments : cases) {
    const THostRun run = RunHost(arguments);
    EXPECT_EQ(run.Status, 2) << arguments << "\n" << run.Errors;
    EXPECT_EQ(run.Output.find("ResultCode"), std::string::npos) << arguments;
    EXPECT_FALSE(run.Errors.empty()) << arguments;
  }
}

TEST(JsonToVariant, MapsJsonKindsToVariantTypes) {
  // Strings become String, 7 Integer, 2.5 Double, true Boolean, null a null variant, and a nested
  // array an array with low bound 0. 3000000000 is above 2147483647 and comes back as Double. The
  // last check shows string contents re-encoded under the second argument rather than kept as
  // given.
  const TVariant v = JsonToVariant(R"(["t", 7, 2.5, true, null, [1], 3000000000])", 936);
  EXPECT_EQ(v.At({0}).VarType(), TVarType::String);
  EXPECT_EQ(v.At({1}).VarType(), TVarType::Integer);
  EXPECT_EQ(v.At({2}).VarType(), TVarType::Double);
  EXPECT_EQ(v.At({3}).VarType(), TVarType::Boolean);
  EXPECT_TRUE(v.At({4}).IsNull());
  EXPECT_EQ(v.At({5}).LowBound(1), 0);
  EXPECT_EQ(v.At({6}).VarType(), TVarType::Double);
  EXPECT_EQ(JsonToVariant("\"\xE6\x89\xB9\"", 936).AsString(), "\xC5\xFA");
}

}  // namespace

namespace {

// Nested(3) gives "[[[1]]]": depth opening brackets, the inner text, then depth closing brackets.
std::string Nested(int depth, const std::string& inner = "1") {
  return std::string(static_cast<size_t>(depth), '[') + inner +
         std::string(static_cast<size_t>(depth), ']');
}

}  // namespace

// Exactly JsonMaxDepth levels parse and unwrap down to the inner 1; one level more throws
// std::invalid_argument whose message names the limit.
TEST(JsonToVariant, NestingIsBoundedAtSixtyFourLevels) {
  TVariant value = JsonToVariant(Nested(JsonMaxDepth), 936);
  for (int level = 0; level < JsonMaxDepth; ++level) {
    ASSERT_TRUE(value.IsArray()) << level;
    value = TVariant(value.At({0}));
  }
  EXPECT_EQ(value.AsInteger(), 1);
  try {
    JsonToVariant(Nested(JsonMaxDepth + 1), 936);
    FAIL() << "65 levels were accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("nested deeper than 64 levels"), std::string::npos)
        << e.what();
  }
}

TEST(JsonToVariant, BracketsInsideTextsDoNotCount) {
  // The 200 '[' and 200 '{' sit inside a string, so they must not count toward the depth limit.
  // The escaped quote must not end the string early, and it decodes to a single '"'.
  const std::string text = std::string(200, '[') + "\\\"" + std::string(200, '{');
  const TVariant value = JsonToVariant("[\"" + text + "\"]", 936);
  EXPECT_EQ(value.At({0}).AsString(), std::string(200, '[') + "\"" + std::string(200, '{'));
}

TEST(BatchHostUsage, DeeplyNestedParametersAreAUsageError) {
  // 60000 levels fill most of what one argument may hold; they must be refused at once,
  // neither exhausting the stack nor building 60000 arrays.
  for (int depth : {JsonMaxDepth + 1, 60000}) {
    const THostRun run =
        RunHost("--queue Q --company C --user U --database D --job-params '" + Nested(depth) + "'");
    // Both depths fail alike: status 2, the limit's message on standard error under the program's
    // name, and nothing on standard output.
    EXPECT_EQ(run.Status, 2) << depth << "\n" << run.Errors;
    EXPECT_NE(run.Errors.find("batchhost: JSON nested deeper than 64 levels"), std::string::npos)
        << run.Errors;
    EXPECT_EQ(run.Output, "") << depth;
  }
}
