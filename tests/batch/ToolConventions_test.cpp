// What every tool does the same way: --version, and usage errors that exit with 2 and
// say, with the program's name, what was wrong.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/Paths.h"

namespace {

// Status stays -1 when the pipe cannot be opened or when the tool did not exit normally.
struct TToolRun {
  int Status = -1;
  std::string Output;  // standard output and standard error together
};

// BALTROVE_BIN_DIR, when set, names the folder the tools are run from. Otherwise
// ExecutableFolder() is used as the command's prefix exactly as it is returned.
TToolRun Tool(const std::string& commandLine) {
  const char* dir = std::getenv("BALTROVE_BIN_DIR");
  const std::string bin = dir ? std::string(dir) + "/" : ExecutableFolder();
  TToolRun run;
  // Standard error is merged into the captured output. Standard input comes from /dev/null, so a
  // tool that reads input sees end of file instead of waiting.
  FILE* pipe = popen((bin + commandLine + " 2>&1 </dev/null").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    run.Output.append(buffer.data(), n);
  const int status = pclose(pipe);
  // WEXITSTATUS is only meaningful after a normal exit, so a run ended by a signal reports -1.
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(ToolConventions, EveryToolSaysItsVersion) {
  for (const char* tool : {"batchhost", "formtool", "baltrove-password"}) {
    const TToolRun run = Tool(std::string(tool) + " --version");
    EXPECT_EQ(run.Status, 0) << tool;
    EXPECT_EQ(run.Output, std::string(tool) + " " + BALTROVE_VERSION + "\n");
  }
}

TEST(ToolConventions, UsageErrorsExitTwoAndNameTheProgramAndTheMistake) {
  struct TCase {
    const char* commandLine;
    const char* message;
  };
  const TCase cases[] = {
      {"batchhost --bogus", "batchhost: The following argument was not expected: --bogus"},
      {"formtool bogus", "formtool: unknown subcommand 'bogus'; the subcommands are "},
      {"formtool", "formtool: A subcommand is required"},
      {"formtool convert --bogus", "formtool: "},
      {"baltrove-password --bogus",
       "baltrove-password: The following argument was not expected: --bogus"},
  };
  for (const TCase& c : cases) {
    const TToolRun run = Tool(c.commandLine);
    EXPECT_EQ(run.Status, 2) << c.commandLine << "\n" << run.Output;
    // rfind(message, 0) can match only at position 0, so the output must start with the whole
    // message.
    EXPECT_EQ(run.Output.rfind(c.message, 0), 0u) << c.commandLine << "\n" << run.Output;
    EXPECT_NE(run.Output.find("Run with --help for the usage."), std::string::npos) << run.Output;
  }
}

}  // namespace
