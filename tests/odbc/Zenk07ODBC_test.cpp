// The TS005 job through ODBC against PostgreSQL with the ORACLE dialect: what only a
// server shows, and the faults it adds. The scenarios that end alike on every driver
// run on PostgreSQL too, in tests/job (Zenk07Test).
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

#include "PgCompany.h"
#include "job/Zenk07SD.h"
#include "platform/CodePage.h"
#include "platform/DateUtils.h"

namespace {

TVariant JobParams(const char* ts001, const char* ts002, const char* ts003, const char* prefix) {
  return TVariant::ArrayOf({TVariant(""), TVariant(ts001), TVariant(ts002), TVariant(ts003),
                            TVariant(prefix), TVariant("Y"), TVariant("")});
}

TVariant RunParams(const TVariant& jobParams) {
  return TVariant::ArrayOf(
      {TVariant("Q7"), TVariant("C1"), TVariant("U1"), jobParams, TVariant("CO1"), TVariant("_1")});
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class Zenk07PgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = TPgServer::FromEnvironment();
    if (!server)
      GTEST_SKIP()
          << "No PostgreSQL server: run scripts/pgtest.sh, which starts one and sets BALTROVE_PG_*";
    company = std::make_unique<TPgCompany>(*server, options);
    job = std::make_unique<TdmZenk07>(nullptr);
  }
  void TearDown() override { job.reset(); }

  void Run(const TVariant& jobParams) { job->RunBatch(RunParams(jobParams)); }
  std::string Log() const {
    for (const auto& [name, content] : company->Files()) {
      if (name.ends_with("Q7_1.htm")) return content;
    }
    return "";
  }

  // What the run raised, or nothing.
  std::optional<std::string> RunFailure(const TVariant& jobParams) {
    try {
      Run(jobParams);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::nullopt;
  }

  TPgCompanyOptions options;
  std::optional<TPgServer> server;
  std::unique_ptr<TPgCompany> company;
  std::unique_ptr<TdmZenk07> job;
};

// The rows are matched by ctid and by their values, or by their values alone.
class Zenk07PgRowIdTest : public Zenk07PgTest, public ::testing::WithParamInterface<bool> {
 protected:
  Zenk07PgRowIdTest() { options.WithRowId = GetParam(); }
};

// A NULL key column and an empty text both stand as CHR(3) on either side of the
// update's comparison, as on Oracle.
TEST_P(Zenk07PgRowIdTest, NullKeyColumnsAreMatchedThroughNvl) {
  company->AddPalts({"W", "Y", "1", nullptr, "o1", "X", "10", nullptr, "A", "1", ""});
  company->AddPalts({"W", "Y", "1", "", nullptr, "X", "10", "2", "A", "2", ""});
  company->AddPalts({"W", "Y", "1", "D1", "o3", "A", "54", nullptr, "A", "3", nullptr});
  Run(JobParams("W", "Y", "1", "N"));
  const std::map<int, std::string> expected = {{1, "N000002"}, {2, "N000001"}, {3, "N020001"}};
  EXPECT_EQ(company->Numbers(), expected);
  EXPECT_EQ(job->CommitCount, 3);
  EXPECT_EQ(job->RollBackCount, 0);
}

// The change counter goes through MOD; the date is the local clock's, as the server
// has no getdate().
TEST_P(Zenk07PgRowIdTest, UpdateSetsAuditColumnsWithModAndTheLocalClock) {
  company->AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""}, 999);
  company->AddPalts({"W", "Y", "1", "D2", "o2", "X", "10", "2", "A", "1", ""}, 5);
  ASSERT_EQ(company->Admin().Scalar("SELECT count(*) FROM pg_proc WHERE proname = 'getdate'"), "0");
  const std::string before = FormatDateTime("YYYYMMDDHHNNSSZZZ", Now());
  Run(JobParams("W", "Y", "1", "P"));
  const std::string after = FormatDateTime("YYYYMMDDHHNNSSZZZ", Now());
  const auto rows = company->Admin().Rows(
      "SELECT COMPANY, MODIFIER, FLAG, MODI_DATE, CREATOR FROM co1.palts ORDER BY id");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "C1");
  EXPECT_EQ(rows[0][1], "U1");
  EXPECT_EQ(rows[0][2], "0");
  EXPECT_EQ(rows[1][2], "6");
  EXPECT_EQ(rows[0][4], "<NULL>");
  ASSERT_EQ(rows[0][3].size(), 17u) << rows[0][3];
  EXPECT_LE(before, rows[0][3]);
  EXPECT_GE(after, rows[0][3]);
}

INSTANTIATE_TEST_SUITE_P(RowId, Zenk07PgRowIdTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& paramInfo) {
                           return paramInfo.param ? "ByCtid" : "ByValues";
                         });

class Zenk07PgWithoutRowIdTest : public Zenk07PgTest {
 protected:
  Zenk07PgWithoutRowIdTest() { options.WithRowId = false; }
};

// Matched by their values alone, twin rows would both change: each one's update is
// rolled back and counted, and the run goes on to the rows after them (the rollback
// leaves psqlODBC's open selects to be read to their end).
TEST_F(Zenk07PgWithoutRowIdTest, TwinRowsAreRolledBackAndTheRunGoesOn) {
  company->AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  company->AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  company->AddPalts({"W", "Y", "1", "D2", "o3", "X", "10", "3", "A", "1", ""});
  Run(JobParams("W", "Y", "1", "P"));
  EXPECT_EQ(company->Numbers(), (std::map<int, std::string>{{1, "o1"}, {2, "o1"}, {3, "P000003"}}));
  EXPECT_EQ(job->CommitCount, 1);
  EXPECT_EQ(job->RollBackCount, 2);
}

// A row the server refuses is one rollback; the rows before and after it in the same
// transaction keep their numbers.
TEST_F(Zenk07PgTest, RefusedRowIsCountedAndTheRestOfItsTransactionIsKept) {
  company->Admin().Exec(
      "ALTER TABLE co1.palts ADD CONSTRAINT refuse_second CHECK (TS005 <> 'P000002')");
  company->AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  company->AddPalts({"W", "Y", "1", "D2", "o2", "X", "10", "2", "A", "1", ""});
  company->AddPalts({"W", "Y", "1", "D3", "o3", "X", "10", "3", "A", "1", ""});
  Run(JobParams("W", "Y", "1", "P"));
  EXPECT_EQ(company->Numbers(),
            (std::map<int, std::string>{{1, "P000001"}, {2, "o2"}, {3, "P000003"}}));
  EXPECT_EQ(job->CommitCount, 2);
  EXPECT_EQ(job->RollBackCount, 1);
  // The three rows went to the server in one statement, which the rule refused whole.
  const std::string log = Log();
  EXPECT_TRUE(Contains(log, "The database refused a batch of 3 rows (")) << log;
  EXPECT_TRUE(Contains(log, "refuse_second")) << log;
}

// Thousands of rows: both selects are read past their first fetch of a thousand rows
// while the updates run on the same connection.
TEST_F(Zenk07PgTest, ThousandsOfRowsAreEachNumberedOnce) {
  company->Admin().Exec(
      "INSERT INTO co1.palts (id, TS001, TS002, TS003, TS004, TS005, TS006, TS007, TS008, FLAG) "
      "SELECT g, 'W', 'Y', '1', lpad(g::text, 6, '0'), 'old', 'X', '10', '1', 0 FROM "
      "generate_series(1, 2500) g");
  company->Admin().Exec(
      "INSERT INTO co1.palts (id, TS001, TS002, TS003, TS004, TS005, TS006, TS007, TS008, FLAG) "
      "SELECT 5000 + g, 'W', 'Y', '1', lpad(g::text, 6, '0'), 'old', 'A', '54', '1', 0 "
      "FROM generate_series(1, 1200) g");
  Run(JobParams("W", "Y", "1", "N"));
  EXPECT_EQ(company->Admin().Scalar(
                "SELECT count(*) FROM co1.palts WHERE TS005 = 'N' || "
                "lpad((CASE WHEN id > 5000 THEN id + 15000 ELSE id END)::text, 6, '0')"),
            "3700");
  EXPECT_EQ(job->CommitCount, 3700);
  EXPECT_EQ(job->RollBackCount, 0);
  EXPECT_FALSE(Contains(Log(), "refused a batch"));
}

// Rows whose values hold the character that joins a row's values into the key of a
// batch statement are updated alone, in their place among the others.
TEST_F(Zenk07PgTest, ValuesHoldingTheKeySeparatorAreUpdatedAlone) {
  company->AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  company->AddPalts({"W", "Y", "1", "D2",
                     "o\x01"
                     "2",
                     "X", "10", "1", "A", "1", ""});
  company->AddPalts({"W", "Y", "1", "D3", "o3", "X", "10", "1", "A", "1", ""});
  Run(JobParams("W", "Y", "1", "P"));
  EXPECT_EQ(company->Numbers(),
            (std::map<int, std::string>{{1, "P000001"}, {2, "P000002"}, {3, "P000003"}}));
  EXPECT_EQ(job->CommitCount, 3);
  const std::string log = Log();
  EXPECT_LT(log.find("P000001"), log.find("P000002"));
  EXPECT_LT(log.find("P000002"), log.find("P000003"));
}

// Without its job parameters the run goes to the framework's record loop, which finds
// no statement and reports it with the text of the system database's message table.
TEST_F(Zenk07PgTest, MessagesComeFromTheSystemDatabase) {
  const std::string text = GB(u8"未指定批次命令");
  company->Admin().Exec("INSERT INTO sys.msgcht VALUES ('B', '100016', " +
                        TPgCompany::Literal(text.c_str()) + ")");
  company->AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  Run(TVariant::ArrayOf({TVariant(""), TVariant("W"), TVariant("Y"), TVariant("1")}));
  EXPECT_EQ(job->ResultMessage.rfind(text + "; ", 0), 0u) << job->ResultMessage;
  EXPECT_EQ(company->Numbers().at(1), "o1");

  job->Language = "CHT";
  job->SetCompanyID("C1");
  EXPECT_EQ(job->GetMessageText("B", "100016", "dflt"), text);
  EXPECT_EQ(job->GetMessageText("B", "999999", " dflt "), "dflt");
  EXPECT_EQ(job->GetMessageText("B", "999999", "  "), "MessageType: B\rMessageCode: 999999");
}

class Zenk07PgWrongPasswordTest : public Zenk07PgTest {
 protected:
  Zenk07PgWrongPasswordTest() { options.ProfilePassword = "Wr0ng;pw}x"; }
};

TEST_F(Zenk07PgWrongPasswordTest, RunEndsWithAClearErrorAndNoTraceOfAnyPassword) {
  company->AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  std::optional<std::string> failure = RunFailure(JobParams("W", "Y", "1", "P"));
  ASSERT_TRUE(failure.has_value());
  EXPECT_TRUE(Contains(*failure, "password authentication failed")) << *failure;
  for (const std::string& secret : {std::string("Wr0ng"), server->Password}) {
    EXPECT_FALSE(Contains(*failure, secret)) << *failure;
    EXPECT_FALSE(Contains(job->ResultMessage, secret)) << job->ResultMessage;
    for (const auto& [name, content] : company->Files())
      EXPECT_FALSE(Contains(content, secret)) << name;
  }
  EXPECT_EQ(company->Numbers().at(1), "o1");
}

class Zenk07PgServerDownTest : public Zenk07PgTest {
 protected:
  Zenk07PgServerDownTest() { options.Port = ClosedPort(); }
};

TEST_F(Zenk07PgServerDownTest, RunEndsWithAClearError) {
  company->AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  std::optional<std::string> failure = RunFailure(JobParams("W", "Y", "1", "P"));
  ASSERT_TRUE(failure.has_value());
  EXPECT_TRUE(Contains(*failure, "Cannot connect to the server of alias 'PgCompany'")) << *failure;
  EXPECT_TRUE(Contains(*failure, "Connection refused")) << *failure;
  EXPECT_EQ(company->Numbers().at(1), "o1");
}

// The job's session waits on a row that another session holds; the administrator ends
// the job's session from a third one. The run stops with a clear error instead of
// waiting or going on; the rows of the job's committed transactions keep their new
// numbers and every other row its old one (the server drops the unfinished
// transaction), so no row is half done and a second run finishes the work.
TEST_F(Zenk07PgTest, DroppedConnectionStopsTheRunAndKeepsTheCommittedRows) {
  constexpr int rows = 3000;
  constexpr int lockedRow = 1500;
  company->Admin().Exec(
      "INSERT INTO co1.palts (id, TS001, TS002, TS003, TS004, TS005, TS006, TS007, TS008, FLAG) "
      "SELECT g, 'W', 'Y', '1', lpad(g::text, 6, '0'), 'old', 'X', '10', '1', 0 FROM "
      "generate_series(1, " +
      std::to_string(rows) + ") g");
  TPgAdmin holder(*server);
  holder.BeginTransaction();
  holder.Exec("SELECT id FROM co1.palts WHERE id = " + std::to_string(lockedRow) + " FOR UPDATE");
  const std::string holderPid = holder.Scalar("SELECT pg_backend_pid()");

  std::exception_ptr failure;
  std::thread run([&] {
    try {
      Run(JobParams("W", "Y", "1", "N"));
    } catch (...) {
      failure = std::current_exception();
    }
  });
  TPgAdmin watcher(*server);
  std::string waiting;
  for (int attempt = 0; attempt < 600 && waiting.empty(); ++attempt) {
    auto found =
        watcher.Rows("SELECT pid FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND pid <> " +
                     holderPid + " AND datname = current_database()");
    if (!found.empty()) waiting = found[0][0];
    if (waiting.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!waiting.empty()) watcher.Exec("SELECT pg_terminate_backend(" + waiting + ")");
  run.join();
  holder.RollbackTransaction();
  ASSERT_FALSE(waiting.empty()) << "the job never waited on the locked row";

  ASSERT_TRUE(failure);
  try {
    std::rethrow_exception(failure);
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Errors.front().ErrorCode, DBIERR::ConnectionLost) << e.Message();
    EXPECT_TRUE(Contains(e.Message(), "was lost")) << e.Message();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "raised another kind: " << e.what();
  }
  // Numbered rows, if any transaction was committed, are the first ones in the pass's
  // order, each with its own number; the rest kept their old one.
  std::map<int, std::string> numbers = company->Numbers();
  int numbered = 0;
  while (numbered < rows && numbers.at(numbered + 1) != "old") {
    EXPECT_EQ(numbers.at(numbered + 1),
              "N" + std::string(6 - std::to_string(numbered + 1).size(), '0') +
                  std::to_string(numbered + 1));
    ++numbered;
  }
  EXPECT_LT(numbered, lockedRow);
  for (int id = numbered + 1; id <= rows; ++id) ASSERT_EQ(numbers.at(id), "old") << id;
  // The same rows can be numbered again.
  job = std::make_unique<TdmZenk07>(nullptr);
  Run(JobParams("W", "Y", "1", "N"));
  EXPECT_EQ(company->Admin().Scalar(
                "SELECT count(*) FROM co1.palts WHERE TS005 = 'N' || lpad(id::text, 6, '0')"),
            std::to_string(rows));
}

}  // namespace
