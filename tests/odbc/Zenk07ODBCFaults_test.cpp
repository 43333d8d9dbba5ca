// The TS005 job through ODBC against PostgreSQL under faults: what the result and the
// log claim is what the table holds, whatever the server or the driver undoes.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "PgCompany.h"
#include "job/Zenk07SD.h"
#include "support/JobRuns.h"

namespace {

using namespace job_test;

// Rows 1 to `rows`, numbered in the order of their id; TS008 holds the id.
void AddRows(TPgCompany& company, int rows) {
  company.Admin().Exec(
      "INSERT INTO co1.palts (id, TS001, TS002, TS003, TS004, TS005, TS006, TS007, TS008, TS009, "
      "TS026, FLAG) "
      "SELECT g, 'W', 'Y', '1', lpad(g::text, 6, '0'), 'old' || g, 'X', '10', g::text, 'A', '1', 5 "
      "FROM generate_series(1, " +
      std::to_string(rows) + ") g");
}

// Rows holding their new number; every row must hold its old or its new one, and a
// new one only once (its change counter moved by one).
int ChangedRows(TPgCompany& company) {
  EXPECT_EQ(company.Admin().Scalar("SELECT count(*) FROM co1.palts WHERE TS005 <> 'old' || id AND "
                                   "TS005 <> 'P' || lpad(id::text, 6, '0')"),
            "0");
  EXPECT_EQ(company.Admin().Scalar(
                "SELECT count(*) FROM co1.palts WHERE FLAG <> CASE WHEN TS005 LIKE 'P%' "
                "THEN 6 ELSE 5 END"),
            "0");
  return std::stoi(company.Admin().Scalar("SELECT count(*) FROM co1.palts WHERE TS005 LIKE 'P%'"));
}

struct TPgFaultCase {
  int BatchRows;
  const char* Protocol;  // 7.4-2: the statement alone is undone; 7.4-1: the transaction
  int RefusedRow;
};

class Zenk07PgFaultTest : public ::testing::TestWithParam<TPgFaultCase> {
 protected:
  void SetUp() override {
    server = TPgServer::FromEnvironment();
    if (!server)
      GTEST_SKIP()
          << "No PostgreSQL server: run scripts/pgtest.sh, which starts one and sets BALTROVE_PG_*";
    TPgCompanyOptions options;
    options.Protocol = GetParam().Protocol;
    options.ExtraAliasLines = {"BATCH ROWS=" + std::to_string(GetParam().BatchRows),
                               "COMMIT ROWS=" + std::to_string(CommitRows)};
    company = std::make_unique<TPgCompany>(*server, options);
  }
  std::string Log() const {
    for (const auto& [name, content] : company->Files()) {
      if (name.ends_with("Q7_1.htm")) return content;
    }
    return "";
  }
  std::optional<TPgServer> server;
  std::unique_ptr<TPgCompany> company;
};

TEST_P(Zenk07PgFaultTest, RefusedRowIsTheOnlyOneOldAndCountsAndLogAgreeWithTheTable) {
  const TPgFaultCase c = GetParam();
  AddRows(*company, Rows);
  company->Admin().Exec("ALTER TABLE co1.palts ADD CONSTRAINT refused CHECK (TS005 <> '" +
                        NumberOf(c.RefusedRow) + "')");
  {
    TdmZenk07 job(nullptr);
    job.RunBatch(RunParams());
    const int changed = ChangedRows(*company);
    const std::string log = Log();
    EXPECT_EQ(changed, Rows - 1);
    EXPECT_EQ(job.CommitCount, changed);
    EXPECT_EQ(job.RollBackCount, 1);
    EXPECT_EQ(Count(log, "\r\nUpdate PALTS set TS005="), changed) << log;
    EXPECT_EQ(company->Admin().Scalar("SELECT TS005 FROM co1.palts WHERE id = " +
                                      std::to_string(c.RefusedRow)),
              "old" + std::to_string(c.RefusedRow));
  }
  company->Admin().Exec("ALTER TABLE co1.palts DROP CONSTRAINT refused");
  TdmZenk07 rerun(nullptr);
  rerun.RunBatch(RunParams());
  EXPECT_EQ(company->Admin().Scalar(
                "SELECT count(*) FROM co1.palts WHERE TS005 = 'P' || lpad(id::text, 6, '0')"),
            std::to_string(Rows));
  EXPECT_EQ(rerun.RollBackCount, 0);
}

std::vector<TPgFaultCase> PgFaultCases() {
  std::vector<TPgFaultCase> cases;
  for (int batchRows : {1, BatchRows})
    for (const char* protocol : {"7.4-2", "7.4-1"})
      for (int row : {1, 2, 4, 5, 6, 8, 9, 10, 12}) cases.push_back({batchRows, protocol, row});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Places, Zenk07PgFaultTest, ::testing::ValuesIn(PgFaultCases()),
                         [](const ::testing::TestParamInfo<TPgFaultCase>& paramInfo) {
                           const TPgFaultCase& c = paramInfo.param;
                           return fmt::format(
                               "{}_{}_Row{}", c.BatchRows > 1 ? "Batches" : "RowByRow",
                               std::string(c.Protocol) == "7.4-2" ? "StatementRollback"
                                                                  : "TransactionRollback",
                               c.RefusedRow);
                         });

// ---------------------------------------------------------------------------------
// The server drops the job's session at a moment of its run, in a real batchhost
// process: the process ends with a clear error (never a crash), its counts match the
// table, and a rerun finishes the work.

pid_t StartHost(const std::string& output) {
  const pid_t pid = fork();
  if (pid == 0) {
    freopen(output.c_str(), "w", stdout);
    dup2(fileno(stdout), fileno(stderr));
    const std::string host = BinDir() + "batchhost";
    execl(host.c_str(), host.c_str(), "--progress", "none", "--queue", "S1", "--company", "C1",
          "--user", "U1", "--database", "CO1", "--job-params", R"(["","W","Y","1","P","Y",""])",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

TEST(Zenk07PgFaults, SessionDroppedAtAnyMomentEndsTheRunCleanlyAndARerunFinishesIt) {
  SKIP_WITHOUT_PG_SERVER(server);
  constexpr int rows = 20000;
  constexpr int trials = 20;
  for (int trial = 0; trial < trials; ++trial) {
    TPgCompany company(*server);
    AddRows(company, rows);
    TPgAdmin killer(*server);
    const std::string spared = company.Admin().Scalar("SELECT pg_backend_pid()");
    const std::string output = company.Folder() + "run.txt";
    const pid_t pid = StartHost(output);
    // From the start of the run to well past its usual end, spread over the trials.
    std::this_thread::sleep_for(std::chrono::milliseconds(10 + trial * 25));
    killer.Exec(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
        "AND "
        "pid <> pg_backend_pid() AND pid <> " +
        spared);
    const int status = WaitFor(pid);
    const std::string text = ReadFile(output);
    ASSERT_TRUE(status == 0 || status == 1) << "trial " << trial << " status " << status << "\n"
                                            << text;
    const int changed = ChangedRows(company);
    // A run stopped before its first row reports no counts at all.
    const int reported = ReportedCount(text, "Commits");
    EXPECT_EQ(reported < 0 ? 0 : reported, changed) << "trial " << trial << "\n" << text;
    if (status == 1) {
      EXPECT_NE(text.find("was lost"), std::string::npos) << "trial " << trial << "\n" << text;
    }

    const int rerun = WaitFor(StartHost(company.Folder() + "rerun.txt"));
    EXPECT_EQ(rerun, 0) << ReadFile(company.Folder() + "rerun.txt");
    EXPECT_EQ(company.Admin().Scalar(
                  "SELECT count(*) FROM co1.palts WHERE TS005 = 'P' || lpad(id::text, 6, '0')"),
              std::to_string(rows))
        << "trial " << trial;
  }
}

}  // namespace

namespace {

// Caller values never change what a statement does on the server either: a filter value
// selects rows by that value only, and a database name that is no plain name stops the
// run before any statement.
TEST(Zenk07PgFaults, CallerValuesSelectOnlyTheirOwnRowsOrStopTheRun) {
  SKIP_WITHOUT_PG_SERVER(server);
  TPgCompany company(*server);
  const std::string values[] = {
      "O'Neil", "x' or '1'='1", "X$$Y", "a--b", "a/*b", "a;DELETE FROM co1.palts", "line\nbreak"};
  int id = 0;
  for (const std::string& value : values) {
    company.Admin().Exec(
        "INSERT INTO co1.palts (id, TS001, TS002, TS003, TS004, TS005, TS006, TS007, TS008, FLAG) "
        "VALUES (" +
        std::to_string(++id) + ", " + TPgCompany::Literal(value.c_str()) +
        ", 'Y', '1', 'D1', 'old', 'X', '10', '1', 0)");
  }
  company.Admin().Exec(
      "INSERT INTO co1.palts (id, TS001, TS002, TS003, TS004, TS005, TS006, TS007, TS008, FLAG) "
      "VALUES (100, 'XCO1.Y', 'Y', '1', 'D1', 'old', 'X', '10', '1', 0)");
  for (const std::string& value : values) {
    const TVariant jobParams =
        TVariant::ArrayOf({TVariant(""), TVariant(value), TVariant("Y"), TVariant("1"),
                           TVariant("N"), TVariant("Y"), TVariant("")});
    TdmZenk07 job(nullptr);
    job.RunBatch(TVariant::ArrayOf({TVariant("Q7"), TVariant("C1"), TVariant("U1"), jobParams,
                                    TVariant("CO1"), TVariant("_1")}));
    EXPECT_EQ(job.CommitCount, 1) << value;
    EXPECT_EQ(company.Admin().Scalar("SELECT count(*) FROM co1.palts WHERE TS005 <> 'old'"), "1")
        << value;
    EXPECT_EQ(
        company.Admin().Scalar("SELECT count(*) FROM co1.palts WHERE TS005 <> 'old' AND TS001 = " +
                               TPgCompany::Literal(value.c_str())),
        "1")
        << value;
    company.Admin().Exec("UPDATE co1.palts SET TS005 = 'old'");
  }
  for (const char* name : {"CO1.ADMMF; UPDATE CO1.PALTS SET TS005='PWNED'; SELECT MF004 FROM CO1",
                           "CO1 --", "co1.palts P, CO1.ADMMF /*"}) {
    const TVariant jobParams =
        TVariant::ArrayOf({TVariant(""), TVariant("O'Neil"), TVariant("Y"), TVariant("1"),
                           TVariant("N"), TVariant("Y"), TVariant("")});
    TdmZenk07 job(nullptr);
    EXPECT_THROW(job.RunBatch(TVariant::ArrayOf({TVariant("Q7"), TVariant("C1"), TVariant("U1"),
                                                 jobParams, TVariant(name), TVariant("_1")})),
                 EDatabaseError)
        << name;
    EXPECT_EQ(company.Admin().Scalar("SELECT count(*) FROM co1.palts WHERE TS005 <> 'old'"), "0")
        << name;
  }
}

}  // namespace
