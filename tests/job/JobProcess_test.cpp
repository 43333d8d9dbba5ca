// The real module in real batchhost processes: killed in the middle, and two at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "fixtures/BatchCompany.h"
#include "platform/Paths.h"

namespace {

namespace fs = std::filesystem;

std::string BinDir() {
  // Tests, tools and modules are all built into one folder.
  const char* dir = std::getenv("BALTROVE_BIN_DIR");
  return dir ? std::string(dir) + "/" : ExecutableFolder();
}

// Starts batchhost on the ZENK07S module; its output goes to the given file.
pid_t StartJob(const std::string& queue, const std::string& outputFile,
               const char* progress = "none") {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string host = BinDir() + "batchhost";
    freopen(outputFile.c_str(), "w", stdout);
    freopen(outputFile.c_str(), "a", stderr);
    execl(host.c_str(), host.c_str(), "--progress", progress, "--queue", queue.c_str(), "--company",
          "C1", "--user", "U1", "--database", "CO1", "--job-params",
          R"(["","W","Y","1","P","N",""])", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void FillRows(const TBatchCompany& company, int rows) {
  company.Exec("CO1",
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < " +
                   std::to_string(rows) +
                   ") INSERT INTO PALTS "
                   "(TS001,TS002,TS003,TS004,TS005,TS006,TS007,TS008,TS009,TS026,TS028,FLAG) "
                   "SELECT 'W','Y','1',printf('D%06d', i % 1000),'old'||i, CASE WHEN i % 3 = 0 "
                   "THEN 'A' ELSE 'X' END,"
                   "'54',printf('%d', i),'A','1','',0 FROM n;");
}

std::string Table(const TBatchCompany& company) {
  std::string text;
  for (const auto& row : company.Rows("CO1", "SELECT rowid, TS005 FROM PALTS ORDER BY rowid"))
    text += row[0] + "=" + row[1] + "\n";
  return text;
}

TEST(JobProcess, KilledRunLeavesEveryRowOldOrNewAndARerunCompletesIt) {
  constexpr int rows = 60000;
  TBatchCompany reference;
  FillRows(reference, rows);
  ASSERT_EQ(WaitFor(StartJob("R1", reference.Folder() + "out.txt")), 0)
      << TBatchCompany::ReadFile(reference.Folder() + "out.txt");
  const std::string finished = Table(reference);

  TBatchCompany company;
  FillRows(company, rows);
  const std::string output = company.Folder() + "out.txt";
  const pid_t pid = StartJob("K1", output, "plain");
  // Kill it once its progress lines say that a good part of the rows is done.
  const std::string thirtyPercent =
      "| " + std::to_string(rows * 3 / 10) + "/" + std::to_string(rows);
  for (int i = 0;
       i < 6000 && TBatchCompany::ReadFile(output).find(thirtyPercent) == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(pid, SIGKILL);
  WaitFor(pid);
  ASSERT_EQ(TBatchCompany::ReadFile(output).find("ResultCode"), std::string::npos)
      << "the run ended before it was killed";

  EXPECT_EQ(company.Rows("CO1", "PRAGMA integrity_check")[0][0], "ok");
  // Each row holds its old number or the one the finished run gives it.
  const auto killed = company.Rows("CO1", "SELECT TS005, TS008 FROM PALTS ORDER BY rowid");
  const auto done = reference.Rows("CO1", "SELECT TS005 FROM PALTS ORDER BY rowid");
  ASSERT_EQ(killed.size(), done.size());
  int stray = 0;
  for (size_t i = 0; i < killed.size(); ++i)
    if (killed[i][0] != done[i][0] && killed[i][0] != "old" + killed[i][1]) ++stray;
  EXPECT_EQ(stray, 0);

  ASSERT_EQ(WaitFor(StartJob("K2", company.Folder() + "out2.txt")), 0);
  EXPECT_EQ(Table(company), finished);
}

TEST(JobProcess, TwoRunsAtOnceBothEndCorrectly) {
  constexpr int rows = 20000;
  TBatchCompany company;
  FillRows(company, rows);
  const pid_t first = StartJob("C1", company.Folder() + "one.txt");
  const pid_t second = StartJob("C2", company.Folder() + "two.txt");
  const int firstStatus = WaitFor(first);
  const int secondStatus = WaitFor(second);
  const std::string one = TBatchCompany::ReadFile(company.Folder() + "one.txt");
  const std::string two = TBatchCompany::ReadFile(company.Folder() + "two.txt");
  EXPECT_EQ(firstStatus, 0) << one;
  EXPECT_EQ(secondStatus, 0) << two;
  EXPECT_EQ(company.Rows("CO1", "PRAGMA integrity_check")[0][0], "ok");
  // Both runs number the same rows the same way, so the table ends as after one run.
  EXPECT_EQ(company.Rows("CO1", "SELECT COUNT(*) FROM PALTS WHERE TS005 LIKE 'P0%'")[0][0],
            std::to_string(rows));
  for (const std::string& output : {one, two})
    EXPECT_NE(output.find("RollBacks: 0 Records"), std::string::npos) << output;
}

}  // namespace
