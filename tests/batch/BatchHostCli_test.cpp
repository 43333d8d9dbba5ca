// batchhost's command line as schedulers and scripts use it: exit codes, --strict,
// --json, --version, JSON from files and standard input, BALTROVE_PROGRESS.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "BatchHostRun.h"
#include "fixtures/BatchCompany.h"
#include "platform/Paths.h"

namespace {

using TRun = THostRun;

// batchhost with the test jobs' module unless another is named; `prefix` goes before it.
TRun Host(const std::string& arguments, const std::string& prefix = "",
          const std::string& module = "TESTJOBS.so") {
  // TESTJOBS.so is the default module; the progress test passes ZENK07S.so instead.
  return RunBatchHost(module, arguments, prefix);
}

// A complete run that records no message.
const char* const Clean =
    R"(--queue Q1 --company C1 --user U1 --database CO1 --job-params '["","single","Y",""]')";
// The same run given as one --params array with the user left empty and suffix 01.
const char* const NoUser = R"(--params '["Q1","C1","",["","single","Y",""],"CO1","01"]')";

// A recorded message still exits 0 unless --strict is given, which turns it into 3. Bad arguments,
// nesting deeper than 64 and unreadable files give 2; a module that cannot be loaded gives 1.
TEST(BatchHostCli, ExitCodesTellSchedulersWhatHappened) {
  TBatchCompany company;
  struct TCase {
    std::string arguments;
    int status;
    const char* error;  // part of standard error
    std::string module = "TESTJOBS.so";
  };
  const TCase cases[] = {
      {Clean, 0, ""},
      {NoUser, 0, ""},
      {std::string(Clean) + " --strict", 0, ""},
      {std::string(NoUser) + " --strict", 3,
       "batchhost: --strict: the run recorded a message or a rollback"},
      {"--bogus", 2, "batchhost: The following argument was not expected: --bogus"},
      {std::string(NoUser) + " --queue Q2", 2, "batchhost: --queue excludes --params"},
      {"--params "
       "'[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]"
       "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]'",
       2, "nested deeper than 64"},
      {"--params @/no/such/file.json", 2,
       "batchhost: --params: cannot read the file '/no/such/file.json'"},
      {Clean, 1, "batchhost: cannot load module /no/such/module.so", "/no/such/module.so"},
  };
  // An empty expected error is found in any output, so those cases check only the status.
  for (const TCase& c : cases) {
    const TRun run = Host(c.arguments, "", c.module);
    EXPECT_EQ(run.Status, c.status) << c.arguments << "\n" << run.Errors;
    EXPECT_NE(run.Errors.find(c.error), std::string::npos) << c.arguments << "\n" << run.Errors;
  }
}

TEST(BatchHostCli, VersionAndHelpExitZero) {
  const TRun version = Host("--version");
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Output.rfind("batchhost ", 0), 0u) << version.Output;
  const TRun help = Host("--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Output.find("--strict"), std::string::npos) << help.Output;
}

TEST(BatchHostCli, JsonResultIsOneObject) {
  TBatchCompany company;
  // With --json, standard output must parse as one object carrying the result text, codes and
  // counters. raised is null here.
  const TRun run = Host(std::string(NoUser) + " --json");
  ASSERT_EQ(run.Status, 0) << run.Errors;
  const nlohmann::json result = nlohmann::json::parse(run.Output);
  EXPECT_EQ(result["resultMessage"], "No UserID !!; Commits: 0 Records, RollBacks: 0 Records; ");
  EXPECT_EQ(result["resultCode"], "E;-1; E;-1; ");
  EXPECT_EQ(result["commits"], 0);
  EXPECT_EQ(result["rollBacks"], 0);
  EXPECT_TRUE(result["raised"].is_null());
}

TEST(BatchHostCli, ParametersFromAFileAndFromStandardInput) {
  TBatchCompany company;
  const std::string file = company.Folder() + "params.json";
  // A --params value starting with @ is read from the named file. The suffix _f makes the log
  // Q5_f.htm.
  std::ofstream(file) << R"(["Q5","C1","U1",["","single","Y",""],"CO1","_f"])";
  const TRun fromFile = Host("--params @" + file);
  EXPECT_EQ(fromFile.Status, 0) << fromFile.Errors;
  EXPECT_TRUE(std::ifstream(company.LogFolder() + "Q5_f.htm").good());

  // "-" reads the job parameters from standard input. With no suffix the log is Q6.htm.
  const TRun fromInput = Host(R"(--queue Q6 --company C1 --user U1 --database CO1 --job-params -)",
                              R"(echo '["","single","Y",""]' |)");
  EXPECT_EQ(fromInput.Status, 0) << fromInput.Errors;
  EXPECT_TRUE(std::ifstream(company.LogFolder() + "Q6.htm").good());
}

TEST(BatchHostCli, ProgressComesFromTheEnvironmentWhenNotGiven) {
  TBatchCompany company;
  company.AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  const std::string job =
      R"(--queue P1 --company C1 --user U1 --database CO1 --job-params '["","W","Y","1","P","Y",""]')";
  // Plain progress writes "1/1" to standard error for the single record. An unknown value in the
  // variable is a usage error with status 2.
  const TRun plain = Host(job, "BALTROVE_PROGRESS=plain", "ZENK07S.so");
  EXPECT_EQ(plain.Status, 0) << plain.Errors;
  EXPECT_NE(plain.Errors.find("1/1"), std::string::npos) << plain.Errors;
  // The option wins over the environment.
  const TRun none = Host(job + " --progress none", "BALTROVE_PROGRESS=plain", "ZENK07S.so");
  EXPECT_EQ(none.Status, 0) << none.Errors;
  EXPECT_EQ(none.Errors.find("1/1"), std::string::npos) << none.Errors;
  const TRun wrong = Host(job, "BALTROVE_PROGRESS=fancy", "ZENK07S.so");
  EXPECT_EQ(wrong.Status, 2);
  EXPECT_NE(wrong.Errors.find("BALTROVE_PROGRESS must be auto, bar, plain or none, not 'fancy'"),
            std::string::npos)
      << wrong.Errors;
}

}  // namespace
