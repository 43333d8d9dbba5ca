/*
 * Helpers for the job tests. They build the variant arrays a run takes, with JobParams nested as
 * RunParams's fourth element. They also count and parse texts in a run's output, wait for POSIX
 * child processes and read whole files.
 */
#include "JobRuns.h"

#include <fmt/format.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace job_test {

TVariant JobParams(const std::string& ts001, const std::string& prefix) {
  return TVariant::ArrayOf({TVariant(""), TVariant(ts001), TVariant("Y"), TVariant("1"),
                            TVariant(prefix), TVariant("Y"), TVariant("")});
}

TVariant RunParams(const TVariant& jobParams, const std::string& database) {
  return TVariant::ArrayOf({TVariant("Q7"), TVariant("C1"), TVariant("U1"), jobParams,
                            TVariant(database), TVariant("_1")});
}

// Runs selection W, with the database left to RunParams's default argument.
TVariant RunParams() { return RunParams(JobParams("W")); }

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  // Resumes the search after each match, so matches never overlap: "aa" occurs twice in "aaaa",
  // not three times.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

// Zero-pads the row to six digits: row 42 gives "P000042".
std::string NumberOf(int row) { return fmt::format("P{:06d}", row); }

std::string BinDir() {
  const char* dir = std::getenv("BALTROVE_BIN_DIR");
  return dir ? std::string(dir) + "/" : std::string("./");
}

int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // Gives the exit code for a normal exit, otherwise 128 plus the signal number. For example, a
  // process killed by signal 9 gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadFile(const std::string& name) {
  FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return "";
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

int ReportedCount(const std::string& output, const std::string& what) {
  const size_t at = output.find(what + ": ");
  // Returns -1 when "what: " is absent. Otherwise it parses the digits after it, so "Updated: 12
  // rows" with what "Updated" gives 12, and a non-numeric value gives 0.
  return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + what.size() + 2);
}

}  // namespace job_test
