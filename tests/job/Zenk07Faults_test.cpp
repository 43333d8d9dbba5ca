// The TS005 job under faults on the embedded database: what the result and the log
// claim is what the table holds, whatever the engine undoes.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "config/BaltroveUtil.h"
#include "fixtures/BatchCompany.h"
#include "job/Zenk07SD.h"
#include "support/JobRuns.h"

namespace {

using namespace job_test;

// Rows 1 to Rows, one first-pass row each, numbered in rowid order.
void AddRows(const TBatchCompany& company) {
  for (int i = 1; i <= Rows; ++i) {
    const std::string ts004 = fmt::format("D{:03d}", i);
    const std::string ts005 = fmt::format("old{}", i);
    company.AddPalts({"W", "Y", "1", ts004.c_str(), ts005.c_str(), "X", "10", "1", "A", "1", ""},
                     5);
  }
}

// After a run: rows whose number is new, checked against the counts and the log.
struct TOutcome {
  int changed = 0;
  int oldRows = 0;
  int flagsOff = 0;  // rows whose change counter does not match their state
};

TOutcome Inspect(const TBatchCompany& company) {
  TOutcome outcome;
  for (const auto& row :
       company.Rows("CO1", "SELECT rowid, TS005, FLAG FROM PALTS ORDER BY rowid")) {
    const int id = std::stoi(row[0]);
    const bool isNew = row[1] == NumberOf(id);
    const bool isOld = row[1] == fmt::format("old{}", id);
    EXPECT_TRUE(isNew || isOld) << "row " << id << " holds " << row[1];
    outcome.changed += isNew ? 1 : 0;
    outcome.oldRows += isOld ? 1 : 0;
    // Changed exactly once, or not at all.
    if (row[2] != (isNew ? "6" : "5")) ++outcome.flagsOff;
  }
  return outcome;
}

struct TFaultCase {
  const char* Dialect;
  int BatchRows;      // 1: row by row
  const char* Raise;  // ABORT: the statement alone is undone; ROLLBACK: the transaction
  int RefusedRow;     // its place: first, middle, last of the first, second, third batch
};

class Zenk07FaultTest : public ::testing::TestWithParam<TFaultCase> {};

TEST_P(Zenk07FaultTest, RefusedRowIsTheOnlyOneOldAndCountsAndLogAgreeWithTheTable) {
  const TFaultCase c = GetParam();
  TBatchCompanyOptions options = TBatchCompanyOptions::WithDialect(c.Dialect);
  options.ExtraAliasLines = {"BATCH ROWS=" + std::to_string(c.BatchRows),
                             "COMMIT ROWS=" + std::to_string(CommitRows)};
  TBatchCompany company(options);
  AddRows(company);
  company.Exec(
      "CO1",
      fmt::format("CREATE TRIGGER refuse BEFORE UPDATE OF TS005 ON PALTS WHEN NEW.TS005 = '{}' "
                  "BEGIN SELECT RAISE({}, 'number refused'); END",
                  NumberOf(c.RefusedRow), c.Raise));
  {
    TdmZenk07 job(nullptr);
    job.RunBatch(RunParams(JobParams("W")));
    const TOutcome outcome = Inspect(company);
    const std::string log = TBatchCompany::ReadFile(company.LogFolder() + "Q7_1.htm");
    EXPECT_EQ(outcome.oldRows, 1);
    EXPECT_EQ(outcome.flagsOff, 0);
    EXPECT_EQ(job.CommitCount, outcome.changed);
    EXPECT_EQ(Count(log, "\r\nUpdate PALTS set TS005="), outcome.changed) << log;
    EXPECT_EQ(job.RollBackCount, 1);
    EXPECT_EQ(Count(log, "TS005=\"" + NumberOf(c.RefusedRow) + "\""), 0) << log;
    EXPECT_EQ(company.Rows("CO1", "SELECT TS005 FROM PALTS WHERE rowid = " +
                                      std::to_string(c.RefusedRow))[0][0],
              fmt::format("old{}", c.RefusedRow));
  }
  // Without the rule, a second run numbers the row left over and nothing else moves.
  company.Exec("CO1", "DROP TRIGGER refuse");
  TdmZenk07 rerun(nullptr);
  rerun.RunBatch(RunParams(JobParams("W")));
  for (const auto& row : company.Rows("CO1", "SELECT rowid, TS005 FROM PALTS"))
    EXPECT_EQ(row[1], NumberOf(std::stoi(row[0])));
  EXPECT_EQ(rerun.RollBackCount, 0);
}

std::vector<TFaultCase> FaultCases() {
  std::vector<TFaultCase> cases;
  for (const char* dialect : {"MSSQL", "ORACLE"})
    for (int batchRows : {1, BatchRows})
      for (const char* raise : {"ABORT", "ROLLBACK"})
        for (int row : {1, 2, 4, 5, 6, 8, 9, 10, 12})
          cases.push_back({dialect, batchRows, raise, row});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Places, Zenk07FaultTest, ::testing::ValuesIn(FaultCases()),
                         [](const ::testing::TestParamInfo<TFaultCase>& paramInfo) {
                           const TFaultCase& c = paramInfo.param;
                           return fmt::format("{}_{}_{}_Row{}", c.Dialect,
                                              c.BatchRows > 1 ? "Batches" : "RowByRow", c.Raise,
                                              c.RefusedRow);
                         });

// Every row refused, each time with the whole transaction: the work stays linear and
// the run says so row by row.
TEST(Zenk07Faults, EveryRowRefusedWithItsTransactionLeavesTheTableAsItWas) {
  TBatchCompanyOptions options;
  options.ExtraAliasLines = {"COMMIT ROWS=" + std::to_string(CommitRows)};
  TBatchCompany company(options);
  AddRows(company);
  company.Exec("CO1",
               "CREATE TRIGGER refuse BEFORE UPDATE OF TS005 ON PALTS BEGIN SELECT RAISE(ROLLBACK, "
               "'no'); END");
  TdmZenk07 job(nullptr);
  job.RunBatch(RunParams(JobParams("W")));
  EXPECT_EQ(Inspect(company).oldRows, Rows);
  EXPECT_EQ(job.CommitCount, 0);
  EXPECT_EQ(job.RollBackCount, Rows);
}

// A row that someone else changed after the job read it is left as they made it: its
// own line says so, and it counts as rolled back.
TEST(Zenk07Faults, RowChangedAfterItWasReadIsLeftAloneAndSaysSo) {
  for (const int batchRows : {1, BatchRows}) {
    TBatchCompanyOptions options;
    options.ExtraAliasLines = {"BATCH ROWS=" + std::to_string(batchRows)};
    TBatchCompany company(options);
    AddRows(company);
    // Updating row 1 changes row 7 behind the job's back.
    company.Exec("CO1",
                 "CREATE TRIGGER meanwhile AFTER UPDATE OF TS005 ON PALTS WHEN NEW.rowid = 1 "
                 "BEGIN UPDATE PALTS SET TS008 = 'changed' WHERE rowid = 7; END");
    TdmZenk07 job(nullptr);
    job.RunBatch(RunParams(JobParams("W")));
    const std::string log = TBatchCompany::ReadFile(company.LogFolder() + "Q7_1.htm");
    EXPECT_EQ(company.Rows("CO1", "SELECT TS005 FROM PALTS WHERE rowid = 7")[0][0], "old7")
        << batchRows;
    EXPECT_EQ(job.CommitCount, Rows - 1) << batchRows;
    EXPECT_EQ(job.RollBackCount, 1) << batchRows;
    EXPECT_EQ(Count(log, "\r\nUpdate PALTS set TS005="), Rows - 1) << log;
    EXPECT_EQ(
        Count(
            log,
            "Not updated: the row was changed by someone else after it was read: Update PALTS set "
            "TS005=\"P000007\""),
        1)
        << log;
  }
}

// SQL Server's form of the guard: a NULL column was read as the empty text, and the row
// is still found and numbered, including a row never numbered before.
TEST(Zenk07Faults, NullColumnsAreNumberedInBothDialects) {
  for (const char* dialect : {"MSSQL", "ORACLE"}) {
    TBatchCompany company(TBatchCompanyOptions::WithDialect(dialect));
    company.AddPalts({"W", "Y", "1", nullptr, "o1", "X", "10", "1", "A", "1", ""});
    company.AddPalts({"W", "Y", "1", "D2", nullptr, "X", "10", "2", "A", "1", ""});
    company.AddPalts({"W", "Y", "1", "D3", "o3", "X", nullptr, "3", "A", "1", ""});
    company.AddPalts({"W", "Y", "1", "D4", "o4", "X", "10", nullptr, "A", "1", ""});
    TdmZenk07 job(nullptr);
    job.RunBatch(RunParams(JobParams("W")));
    const auto rows = company.Rows("CO1", "SELECT TS005 FROM PALTS ORDER BY TS005");
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows) EXPECT_EQ(row[0].substr(0, 4), "P000") << dialect;
    EXPECT_EQ(job.CommitCount, 4) << dialect;
    EXPECT_EQ(job.RollBackCount, 0) << dialect;
  }
}

// Caller values never change what a statement does: a filter value selects rows by
// that value only, and a database name that is no plain name stops the run before any
// statement.
TEST(Zenk07Faults, FilterValuesSelectOnlyTheirOwnRows) {
  const std::string values[] = {
      "O'Neil", "O\"Neil", "x' or '1'='1",        "x\" or \"1\"=\"1", "X$$Y",
      "a--b",   "a/*b",    "a;DELETE FROM PALTS", "line\nbreak",      std::string("nul\0byte", 8),
  };
  for (const char* dialect : {"MSSQL", "ORACLE"}) {
    TBatchCompany company(TBatchCompanyOptions::WithDialect(dialect));
    for (const std::string& value : values)
      company.AddPalts({value.c_str(), "Y", "1", "D1", "old", "X", "10", "1", "A", "1", ""});
    company.AddPalts({"XCO1..Y", "Y", "1", "D1", "old", "X", "10", "1", "A", "1", ""});
    company.AddPalts({"XCO1.Y", "Y", "1", "D1", "old", "X", "10", "1", "A", "1", ""});
    for (const std::string& value : values) {
      // The fixture stores a text up to its NUL; the bound value keeps it, and so
      // matches no row at all.
      const std::string stored = value.substr(0, value.find('\0'));
      const int expected = stored == value ? 1 : 0;
      TdmZenk07 job(nullptr);
      job.RunBatch(RunParams(JobParams(value, "N")));
      int renumbered = 0;
      for (const auto& row : company.Rows("CO1", "SELECT TS001, TS005 FROM PALTS")) {
        if (row[1] == "old") continue;
        ++renumbered;
        EXPECT_EQ(row[0], stored) << dialect;
      }
      EXPECT_EQ(renumbered, expected) << dialect << " " << stored;
      EXPECT_EQ(job.CommitCount, expected) << dialect << " " << stored;
      company.Exec("CO1", "UPDATE PALTS SET TS005 = 'old'");
    }
  }
}

TEST(Zenk07Faults, DatabaseNameThatIsNoPlainNameStopsTheRunBeforeAnyStatement) {
  const std::string names[] = {
      "CO1.ADMMF; UPDATE CO1.PALTS SET TS005='PWNED'; SELECT MF004 FROM CO1",
      "CO1..PALTS P, CO1..ADMMF /*",
      "CO1 --",
      "CO1'",
      "CO1\"",
      "CO1\n",
      std::string("CO1\0X", 5),
      "CO$$1",
      std::string(129, 'C'),
  };
  for (const char* dialect : {"MSSQL", "ORACLE"}) {
    TBatchCompany company(TBatchCompanyOptions::WithDialect(dialect));
    AddRows(company);
    for (const std::string& name : names) {
      TdmZenk07 job(nullptr);
      try {
        job.RunBatch(RunParams(JobParams("W"), name));
        ADD_FAILURE() << "the run went on with " << name;
      } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find(
                      "The database name (element 4 of the parameters) must be a plain name"),
                  std::string::npos)
            << e.Message();
      }
      EXPECT_EQ(Inspect(company).oldRows, Rows) << name;
    }
    // The longest plain name is a name like any other.
    TdmZenk07 job(nullptr);
    EXPECT_ANY_THROW(job.RunBatch(RunParams(JobParams("W"), std::string(128, 'C'))));
    EXPECT_EQ(job.ResultMessage.find("plain name"), std::string::npos) << job.ResultMessage;
  }
}

}  // namespace

namespace {

// batchhost on the company the registry names, with a limit on the size of every file it writes (as
// a full disk would stop it); its output goes to the file. The exit status.
int RunHostWithFileLimit(rlim_t fileBytes, const std::string& output) {
  const pid_t pid = fork();
  if (pid == 0) {
    // Past the limit a write fails with EFBIG instead of killing the process.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{fileBytes, fileBytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    freopen(output.c_str(), "w", stdout);
    dup2(fileno(stdout), fileno(stderr));
    const std::string host = BinDir() + "batchhost";
    execl(host.c_str(), host.c_str(), "--progress", "none", "--queue", "F1", "--company", "C1",
          "--user", "U1", "--database", "CO1", "--job-params", R"(["","W","Y","1","P","Y",""])",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Zenk07Faults, FullDiskEndsTheRunWithCountsThatMatchTheTable) {
  constexpr int rows = 40000;
  TBatchCompanyOptions options;
  options.ExtraAliasLines = {"COMMIT ROWS=500"};
  TBatchCompany company(options);
  // Rows of another selection fill the file's first pages, so that the pages of the
  // rows renumbered lie beyond the limit: the engine can no longer copy its write-ahead
  // log back, and the log grows until a write fails.
  for (const char* ts001 : {"Z", "W"}) {
    company.Exec("CO1",
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < " +
                     std::to_string(rows) +
                     ") INSERT INTO PALTS "
                     "(TS001,TS002,TS003,TS004,TS005,TS006,TS007,TS008,TS009,TS026,TS028,FLAG) "
                     "SELECT '" +
                     ts001 +
                     "','Y','1',printf('D%06d', i),'old'||i,'X','10',printf('%d', i),'A','1'," +
                     (std::string(ts001) == "Z" ? "hex(randomblob(100))" : "''") + ",0 FROM n;");
  }
  company.Exec("CO1", "PRAGMA wal_checkpoint(TRUNCATE)");
  const std::string output = company.Folder() + "full.txt";
  const int status = RunHostWithFileLimit(4 << 20, output);
  const std::string text = TBatchCompany::ReadFile(output);
  EXPECT_EQ(status, 1) << text;
  EXPECT_NE(text.find("batchhost: the job raised: "), std::string::npos) << text;

  const int commits = ReportedCount(text, "Commits");
  const auto changed =
      company.Rows("CO1", "SELECT count(*) FROM PALTS WHERE TS005 LIKE 'P%'")[0][0];
  // The rows of the transaction that could not be kept, and no others.
  EXPECT_GT(ReportedCount(text, "RollBacks"), 0) << text;
  EXPECT_LE(ReportedCount(text, "RollBacks"), 500) << text;
  EXPECT_GT(commits, 0) << text;
  EXPECT_LT(commits, rows) << text;
  EXPECT_EQ(std::to_string(commits), changed) << text;
  // Each row holds its old number or its new one.
  EXPECT_EQ(
      company.Rows("CO1",
                   "SELECT count(*) FROM PALTS WHERE TS001 = 'W' AND TS005 <> 'old'||TS008 AND "
                   "TS005 <> printf('P%06d', TS008)")[0][0],
      "0");

  // With room again, a second run finishes the work.
  const int rerun = RunHostWithFileLimit(RLIM_INFINITY, company.Folder() + "rerun.txt");
  EXPECT_EQ(rerun, 0) << TBatchCompany::ReadFile(company.Folder() + "rerun.txt");
  EXPECT_EQ(
      company.Rows(
          "CO1",
          "SELECT count(*) FROM PALTS WHERE TS001 = 'W' AND TS005 = printf('P%06d', TS008)")[0][0],
      std::to_string(rows));
}

// The rows of the passes are copied (packed) into the connection's scratch file before
// the first update: a disk that fills while they are sorted or copied ends the run
// before any row changes, with the engine's reason, and a rerun with room numbers every
// row.
TEST(Zenk07Faults, FullDiskWhileThePassesAreCopiedEndsTheRunBeforeAnyRowChanges) {
  constexpr int rows = 20000;
  TBatchCompany company;
  // Long sort keys, which the passes read: the copy outgrows the limit long before the
  // table's own pages need writing.
  company.Exec("CO1",
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < " +
                   std::to_string(rows) +
                   ") INSERT INTO PALTS "
                   "(TS001,TS002,TS003,TS004,TS005,TS006,TS007,TS008,TS009,TS026,TS028,FLAG) "
                   "SELECT 'W','Y','1',printf('D%06d', i),'old'||i,'X','10',printf('%d', i),"
                   "hex(randomblob(200)),'1','',0 FROM n;");
  company.Exec("CO1", "PRAGMA wal_checkpoint(TRUNCATE)");
  const std::string output = company.Folder() + "full.txt";
  const int status = RunHostWithFileLimit(2 << 20, output);
  const std::string text = TBatchCompany::ReadFile(output);
  EXPECT_EQ(status, 1) << text;
  // The engine's reason and the select it stopped in.
  EXPECT_NE(text.find("batchhost: the job raised: "), std::string::npos) << text;
  EXPECT_NE(text.find("Statement: SELECT "), std::string::npos) << text;
  EXPECT_EQ(ReportedCount(text, "Commits"), 0) << text;
  EXPECT_EQ(company.Rows(
                "CO1", "SELECT count(*) FROM PALTS WHERE TS005 <> 'old'||TS008 OR FLAG <> 0")[0][0],
            "0");

  const int rerun = RunHostWithFileLimit(RLIM_INFINITY, company.Folder() + "rerun.txt");
  EXPECT_EQ(rerun, 0) << TBatchCompany::ReadFile(company.Folder() + "rerun.txt");
  EXPECT_EQ(
      company.Rows(
          "CO1",
          "SELECT count(*) FROM PALTS WHERE TS005 = printf('P%06d', TS008) AND FLAG = 1")[0][0],
      std::to_string(rows));
}

}  // namespace

namespace {

// A refused row's reason goes to the alert file, and batchhost points there.
TEST(Zenk07Faults, RefusedRowsReasonGoesToTheAlertFileAndBatchhostSaysWhere) {
  TBatchCompany company;
  AddRows(company);
  company.Exec("CO1",
               "CREATE TRIGGER refuse BEFORE UPDATE OF TS005 ON PALTS WHEN NEW.TS005 = 'P000003' "
               "BEGIN SELECT RAISE(ABORT, 'number three is taken'); END");
  const std::string output = company.Folder() + "host.txt";
  EXPECT_EQ(RunHostWithFileLimit(RLIM_INFINITY, output), 0);
  const std::string text = TBatchCompany::ReadFile(output);
  EXPECT_NE(text.find("RollBacks: 1 Records"), std::string::npos) << text;
  const std::string alertFile = AlertFileName();
  EXPECT_NE(text.find("batchhost: 1 row was rolled back and keeps its old value"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(alertFile), std::string::npos) << text;
  const std::string alerts = TBatchCompany::ReadFile(alertFile);
  EXPECT_NE(
      alerts.find(
          "Zenk07 F1: the database refused a row, which keeps its old value: Update PALTS set "
          "TS005=\"P000003\""),
      std::string::npos)
      << alerts;
  EXPECT_NE(alerts.find("number three is taken"), std::string::npos) << alerts;
  // The HTML log keeps its lines: the refused row has none.
  const std::string log = TBatchCompany::ReadFile(company.LogFolder() + "F1.htm");
  EXPECT_EQ(log.find("P000003"), std::string::npos) << log;
  EXPECT_EQ(Count(log, "\r\nUpdate PALTS set TS005="), Rows - 1) << log;
}

}  // namespace

namespace {

// A set-up mistake found before the database is reached is named in the result, not
// hidden behind the alias the run could then not find.
TEST(Zenk07Faults, ServerPathOfTheWrongTypeIsNamedInTheResult) {
  TBatchCompany company;
  std::string registry = TBatchCompany::ReadFile(company.RegistryFile());
  const size_t at = registry.find("\"ServerPath\"=");
  ASSERT_NE(at, std::string::npos) << registry;
  registry.replace(at, registry.find('\n', at) - at, "\"ServerPath\"=dword:00000001\r");
  FILE* file = fopen(company.RegistryFile().c_str(), "wb");
  ASSERT_NE(file, nullptr);
  fwrite(registry.data(), 1, registry.size(), file);
  fclose(file);
  TdmZenk07 job(nullptr);
  EXPECT_ANY_THROW(job.RunBatch(RunParams(JobParams("W"))));
  EXPECT_NE(job.ResultMessage.find("Invalid data type for 'ServerPath'"), std::string::npos)
      << job.ResultMessage;
}

}  // namespace
