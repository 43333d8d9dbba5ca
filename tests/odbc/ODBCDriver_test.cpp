// TDatabase and TQuery over the ODBC driver against the PostgreSQL test server.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "PgCompany.h"
#include "db/DBTables.h"
#include "fixtures/EngineError.h"
#include "platform/CodePage.h"
#include "platform/DateUtils.h"

namespace {

// Both the TDatabase and every TQuery carry this name, which ties each query to that database; the
// tests therefore open the database before they run a query.
constexpr const char* DatabaseName = "dbnPg";

// The query has no owner; the unique_ptr frees it when the caller is done with it.
std::unique_ptr<TQuery> MakeQuery(const std::string& sql) {
  auto query = std::make_unique<TQuery>(nullptr);
  query->DatabaseName = DatabaseName;
  query->SQL.Add(sql);
  return query;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The subclasses set options in their constructors, which run before SetUp, so TPgCompany is built
// with them. SetUp skips the test when no server is configured.
class ODBCDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = TPgServer::FromEnvironment();
    if (!server)
      GTEST_SKIP()
          << "No PostgreSQL server: run scripts/pgtest.sh, which starts one and sets BALTROVE_PG_*";
    company = std::make_unique<TPgCompany>(*server, options);
  }

  // Only builds the database from alias-style params and does not open it, so tests can pass a
  // wrong password or open it themselves to catch the error.
  std::unique_ptr<TDatabase> MakeDatabase(const std::string& password) const {
    auto database = std::make_unique<TDatabase>(nullptr);
    database->DatabaseName = DatabaseName;
    database->AliasName = TPgCompany::AliasName;
    database->Params.Add("USER NAME=" + server->User);
    database->Params.Add("PASSWORD=" + password);
    database->Params.Add("DATABASE NAME=" + server->Database);
    return database;
  }

  // The database is kept in db so it lives as long as the fixture and the queries that name it.
  TDatabase& Open() {
    db = MakeDatabase(server->Password);
    db->Open();
    return *db;
  }

  // Values bind by position, so the first ":K"-style parameter in the text receives values[0].
  void Exec(const std::string& sql, const std::vector<std::string>& values = {}) {
    auto query = MakeQuery(sql);
    for (size_t i = 0; i < values.size(); ++i)
      query->Params(static_cast<int>(i)).SetAsString(values[i]);
    query->ExecSQL();
  }

  // pg_backend_pid identifies the server session. A different value after reopening shows that a
  // new connection was made.
  std::string BackendPid() {
    auto query = MakeQuery("SELECT pg_backend_pid() AS PID");
    query->Open();
    return query->FieldByName("PID").AsString();
  }

  TPgCompanyOptions options;
  std::optional<TPgServer> server;
  std::unique_ptr<TPgCompany> company;
  std::unique_ptr<TDatabase> db;
};

// Two selects of a thousand rows and more stay open while the rows they read are
// updated on the same connection and committed in between, as the job does.
void UpdateWhileTwoSelectsAreOpen(TPgCompany& company, TDatabase& database) {
  // Ids run from 1 to 2500, so each select gets 1250 rows: the even ones ascending and the odd
  // ones descending (2499, 2497 …).
  company.Admin().Exec(
      "INSERT INTO co1.palts (id, TS001, TS005) SELECT g, 'W', 'o' || g FROM generate_series(1, "
      "2500) g");
  database.StartTransaction();
  // ctid is the row's physical address. Each row is updated only once, so the ctid the select read
  // still points at the row when its update runs.
  auto even =
      MakeQuery("SELECT id, ctid AS ZVROWID FROM CO1.PALTS WHERE MOD(id, 2) = 0 ORDER BY id");
  auto odd =
      MakeQuery("SELECT id, ctid AS ZVROWID FROM CO1.PALTS WHERE MOD(id, 2) = 1 ORDER BY id DESC");
  even->Open();
  odd->Open();
  EXPECT_EQ(even->RecordCount(), 1250);
  EXPECT_EQ(odd->RecordCount(), 1250);
  auto update = MakeQuery("UPDATE CO1.PALTS SET TS005=:N WHERE ctid=:R");
  int updates = 0;
  int expectedId = 2;
  // Each step updates the current row of both selects and then moves odd on: 1250 steps × 2 gives
  // the 2500 updates. The Eof guard protects odd if it ended first.
  for (; !even->Eof(); even->Next(), expectedId += 2) {
    ASSERT_EQ(even->FieldByName("ID").AsInteger(), expectedId);
    for (TQuery* query : {even.get(), odd.get()}) {
      if (query->Eof()) continue;
      update->Params(0).SetAsString("n" + query->FieldByName("ID").AsString());
      update->Params(1).SetAsString(query->FieldByName("ZVROWID").AsString());
      update->ExecSQL();
      ASSERT_EQ(update->RowsAffected(), 1) << query->FieldByName("ID").AsString();
      // A commit after the 1000th and the 2000th update happens while both selects are still open,
      // which is the situation under test. The final Commit covers the last 500.
      if (++updates % 1000 == 0) {
        database.Commit();
        database.StartTransaction();
      }
    }
    odd->Next();
  }
  EXPECT_TRUE(odd->Eof());
  database.Commit();
  EXPECT_EQ(updates, 2500);
  // Every row must carry 'n' followed by its own id, so no row was skipped or updated twice.
  EXPECT_EQ(company.Admin().Scalar("SELECT count(*) FROM co1.palts WHERE TS005 = 'n' || id"),
            "2500");
}

TEST_F(ODBCDriverTest, SelectsStayReadableWhileUpdatesCommitInBetween) {
  UpdateWhileTwoSelectsAreOpen(*company, Open());
}

// The arrangement for drivers with one result set per connection at a time.
class ODBCBufferedResultsTest : public ODBCDriverTest {
 protected:
  // The extra alias line makes the driver read each select whole, leaving the single result set
  // per connection free for the updates.
  ODBCBufferedResultsTest() { options.ExtraAliasLines = {"BUFFER RESULTS=YES"}; }
};

TEST_F(ODBCBufferedResultsTest, SelectsAreReadWholeAndUpdatesRunBetweenTheirRows) {
  UpdateWhileTwoSelectsAreOpen(*company, Open());
}

// The rows are A and B. After reading B, A is changed to C on the same connection. First runs the
// select again, so the rows become B and then C; without re-reading, First would show A.
TEST_F(ODBCBufferedResultsTest, FirstReadsTheSelectAgain) {
  for (const char* key : {"A", "B"}) company->AddPalts({key});
  Open();
  auto query = MakeQuery("SELECT TS001 FROM CO1.PALTS ORDER BY TS001");
  query->Open();
  query->Next();
  EXPECT_EQ(query->FieldByName("TS001").AsString(), "B");
  Exec("UPDATE CO1.PALTS SET TS001='C' WHERE TS001='A'");
  query->First();
  EXPECT_EQ(query->FieldByName("TS001").AsString(), "B");
  query->Next();
  EXPECT_EQ(query->FieldByName("TS001").AsString(), "C");
  query->Next();
  EXPECT_TRUE(query->Eof());
}

// Where psqlODBC leaves a failed transaction to the caller (Protocol=7.4-0), the server
// refuses every command until the rollback, so the select's rows cannot be read first:
// the select says so at its next row instead of ending as if it had no more rows.
class ODBCDriverNoRollbackTest : public ODBCDriverTest {
 protected:
  // Protocol 7.4-0 sets psqlODBC so that a failed transaction is left to the caller.
  ODBCDriverNoRollbackTest() { options.Protocol = "7.4-0"; }
};

TEST_F(ODBCDriverNoRollbackTest, SelectThatCannotBeReadBeforeTheRollbackSaysSo) {
  // lpad makes the keys "00001"…"02500", so the text order matches the number order and the first
  // row after reopening is "00001".
  company->Admin().Exec(
      "INSERT INTO co1.palts (id, TS001) SELECT g, lpad(g::text, 5, '0') "
      "FROM generate_series(1, 2500) g");
  TDatabase& database = Open();
  auto query = MakeQuery("SELECT TS001 FROM CO1.PALTS ORDER BY TS001");
  query->Open();
  database.StartTransaction();
  // 1 / (id - id) divides by zero, so the update fails and the server aborts the transaction. Only
  // the rollback that follows matters.
  EngineErrorOf([&] { Exec("UPDATE CO1.PALTS SET id = 1 / (id - id)"); });
  database.Rollback();
  // Reading on must raise SqlError rather than end quietly at Eof. The query is then inactive, and
  // opening it again works.
  EDBEngineError error = EngineErrorOf([&] {
    while (!query->Eof()) query->Next();
  });
  EXPECT_EQ(error.Errors.front().ErrorCode, DBIERR::SqlError);
  EXPECT_EQ(error.Errors.front().Message,
            "The select's result set was closed by a rollback: the ODBC driver of alias "
            "'PgCompany' closes open "
            "result sets at a rollback; open the select again");
  EXPECT_EQ(error.Statement, "SELECT TS001 FROM CO1.PALTS ORDER BY TS001");
  EXPECT_FALSE(query->Active());
  query->Open();
  EXPECT_EQ(query->FieldByName("TS001").AsString(), "00001");
}

// "中文批次" is 8 GB bytes but 4 characters. A length of 4 shows that the server stored characters,
// and the LIKE literal shows that GB text inside the SQL matches as well.
TEST_F(ODBCDriverTest, GBTextsRoundTripAndAreStoredAsCharacters) {
  const std::string text = GB(u8"中文批次");
  Open();
  Exec("INSERT INTO CO1.PALTS (id, TS001) VALUES (1, :T)", {text});
  auto query =
      MakeQuery("SELECT TS001 FROM CO1.PALTS WHERE TS001=:T AND TS001 LIKE '" + GB(u8"中") + "%'");
  query->Params(0).SetAsString(text);
  query->Open();
  ASSERT_FALSE(query->Eof());
  EXPECT_EQ(query->FieldByName("TS001").AsString(), text);
  EXPECT_EQ(company->Admin().Scalar("SELECT length(TS001) FROM co1.palts"), "4");
}

// The parameters are :D, :N and :X in that order. Clear makes :X null, so X and E both read as
// NULL; 41 + 1 gives 42; the text form of D keeps the 250 ms.
TEST_F(ODBCDriverTest, DateTimesNumbersAndNullsReadBack) {
  Open();
  const TDateTime stamp = EncodeDateTime(2024, 2, 29, 13, 45, 30, 250);
  auto query = MakeQuery(
      "SELECT CAST(:D AS timestamp) AS D, CAST(0.1 AS float8) AS F, CAST(:N AS integer) + 1 AS N, "
      "CAST(NULL AS text) AS E, CAST(:X AS text) AS X");
  query->Params(0).SetAsDateTime(stamp);
  query->Params(1).SetAsInteger(41);
  query->Params(2).Clear();
  query->Open();
  EXPECT_NEAR(query->FieldByName("D").AsDateTime(), stamp, 1e-8);
  EXPECT_EQ(query->FieldByName("D").AsString(), "2024-02-29 13:45:30.250");
  EXPECT_EQ(query->FieldByName("F").AsString(), "0.1");
  EXPECT_EQ(query->FieldByName("N").AsInteger(), 42);
  EXPECT_TRUE(query->FieldByName("E").IsNull());
  EXPECT_TRUE(query->FieldByName("X").IsNull());
}

// Values longer than the room a column was given are read whole, row after row.
TEST_F(ODBCDriverTest, LongAndShortTextsAreReadWhole) {
  // Rows 1 to 3 give L of 9000, 18000 and 27000 characters. "中文" fits varchar(2) as 2 characters
  // but is 4 GB bytes, so V is longer in bytes than its declared room.
  Open();
  const std::string gb = GB(u8"中文");
  auto query = MakeQuery(
      "SELECT repeat(:X, g) AS L, CAST(:G AS varchar(2)) AS V, g AS N FROM generate_series(1, 3) g "
      "ORDER BY g");
  query->Params(0).SetAsString(std::string(9000, 'x'));
  query->Params(1).SetAsString(gb);
  query->Open();
  for (int rowNumber = 1; rowNumber <= 3; ++rowNumber, query->Next()) {
    ASSERT_FALSE(query->Eof());
    EXPECT_EQ(query->FieldByName("L").AsString(), std::string(9000 * rowNumber, 'x'));
    EXPECT_EQ(query->FieldByName("V").AsString(), gb);
    EXPECT_EQ(query->FieldByName("N").AsInteger(), rowNumber);
  }
  EXPECT_TRUE(query->Eof());
}

// On PostgreSQL a failed statement would abort the whole transaction; the alias's
// statement-level rollback keeps the statements before and after it.
TEST_F(ODBCDriverTest, FailedStatementLeavesTheTransactionUsable) {
  // Numbers lists TS005 by id, as the expectations show. Rows A and B are ids 1 and 2.
  company->AddPalts({"A"});
  company->AddPalts({"B"});
  TDatabase& database = Open();
  database.StartTransaction();
  Exec("UPDATE CO1.PALTS SET TS005='a' WHERE TS001=:K", {"A"});
  EDBEngineError error =
      EngineErrorOf([&] { Exec("UPDATE CO1.PALTS SET FLAG=:F WHERE TS001='A'", {"x"}); });
  EXPECT_EQ(error.Errors.front().ErrorCode, DBIERR::InvalidParam) << error.Message();
  Exec("UPDATE CO1.PALTS SET TS005='b' WHERE TS001=:K", {"B"});
  database.Commit();
  EXPECT_EQ(company->Numbers(), (std::map<int, std::string>{{1, "a"}, {2, "b"}}));
}

class ODBCQueryTimeoutTest : public ODBCDriverTest {
 protected:
  // One second is enough for the update waiting on the lock to give up quickly.
  ODBCQueryTimeoutTest() { options.QuerySeconds = 1; }
};

TEST_F(ODBCQueryTimeoutTest, UpdateWaitingOnALockedRowGivesUpAndTheTransactionGoesOn) {
  // holder locks row B with FOR UPDATE in a transaction on its own connection. The update of B
  // waits until the statement timeout, SQLSTATE 57014, ends it. A and C are kept, and B stays
  // NULL.
  for (const char* key : {"A", "B", "C"}) company->AddPalts({key});
  TPgAdmin holder(*server);
  holder.BeginTransaction();
  holder.Exec("SELECT id FROM co1.palts WHERE TS001 = 'B' FOR UPDATE");
  TDatabase& database = Open();
  database.StartTransaction();
  Exec("UPDATE CO1.PALTS SET TS005='a' WHERE TS001=:K", {"A"});
  EDBEngineError error =
      EngineErrorOf([&] { Exec("UPDATE CO1.PALTS SET TS005='b' WHERE TS001=:K", {"B"}); });
  EXPECT_TRUE(Contains(error.Message(), "[57014]")) << error.Message();
  EXPECT_TRUE(Contains(error.Message(), "statement timeout")) << error.Message();
  Exec("UPDATE CO1.PALTS SET TS005='c' WHERE TS001=:K", {"C"});
  database.Commit();
  // holder's lock is released only after this connection has committed, so B stays locked
  // throughout the wait.
  holder.RollbackTransaction();
  EXPECT_EQ(company->Numbers(), (std::map<int, std::string>{{1, "a"}, {2, "<NULL>"}, {3, "c"}}));
}

TEST_F(ODBCDriverTest, WrongPasswordIsAClearErrorWithoutThePassword) {
  // The ';' and '}' in the password need escaping in a connection string. The message must not
  // contain even its first part.
  const std::string wrong = "Wr0ng;pw}x";
  db = MakeDatabase(wrong);
  EDBEngineError error = EngineErrorOf([&] { db->Open(); });
  EXPECT_EQ(error.Errors.front().ErrorCode, DBIERR::CantConnect);
  EXPECT_TRUE(Contains(error.Message(), "Cannot connect to the server of alias 'PgCompany'"))
      << error.Message();
  EXPECT_TRUE(Contains(error.Message(), "password authentication failed")) << error.Message();
  EXPECT_FALSE(Contains(error.Message(), "Wr0ng")) << error.Message();
  EXPECT_FALSE(db->Connected());
}

class ODBCServerDownTest : public ODBCDriverTest {
 protected:
  // The alias points at the port ClosedPort() gives; [08001] is the standard SQLSTATE for a
  // connection that could not be established.
  ODBCServerDownTest() { options.Port = ClosedPort(); }
};

TEST_F(ODBCServerDownTest, ConnectingIsAClearError) {
  db = MakeDatabase(server->Password);
  EDBEngineError error = EngineErrorOf([&] { db->Open(); });
  EXPECT_EQ(error.Errors.front().ErrorCode, DBIERR::CantConnect);
  EXPECT_TRUE(Contains(error.Message(), "alias 'PgCompany'")) << error.Message();
  EXPECT_TRUE(Contains(error.Message(), "[08001]")) << error.Message();
  EXPECT_FALSE(Contains(error.Message(), server->Password)) << error.Message();
}

class ODBCSilentServerTest : public ODBCDriverTest {
 protected:
  // silent is a member and is built before this body runs, so its Port() is ready. LoginSeconds =
  // 2 bounds the wait for its answer.
  ODBCSilentServerTest() {
    options.Port = silent.Port();
    options.LoginSeconds = 2;
  }
  TSilentServer silent;
};

TEST_F(ODBCSilentServerTest, LoginTimeoutEndsTheWait) {
  db = MakeDatabase(server->Password);
  EDBEngineError error = EngineErrorOf([&] { db->Open(); });
  EXPECT_EQ(error.Errors.front().ErrorCode, DBIERR::CantConnect);
  EXPECT_TRUE(Contains(error.Message(), "timeout")) << error.Message();
}

// The server ends the session in the middle of a transaction: every later call says
// so, and the commit does not pretend the lost updates were kept.
TEST_F(ODBCDriverTest, DroppedConnectionIsAClearErrorAndCommitDoesNotPretend) {
  // Both rows start with TS005 "old".
  company->AddPalts({"A", nullptr, nullptr, nullptr, "old"});
  company->AddPalts({"B", nullptr, nullptr, nullptr, "old"});
  TDatabase& database = Open();
  const std::string pid = BackendPid();
  database.StartTransaction();
  Exec("UPDATE CO1.PALTS SET TS005='new' WHERE TS001=:K", {"A"});
  TPgAdmin other(*server);
  // pg_terminate_backend ends this test's session by its pid while the update of A is still
  // uncommitted.
  EXPECT_EQ(other.Scalar("SELECT pg_terminate_backend(" + pid + ")"), "1");
  EDBEngineError lost =
      EngineErrorOf([&] { Exec("UPDATE CO1.PALTS SET TS005='new' WHERE TS001=:K", {"B"}); });
  EXPECT_EQ(lost.Errors.front().ErrorCode, DBIERR::ConnectionLost) << lost.Message();
  EXPECT_TRUE(
      Contains(lost.Message(), "The connection to the server of alias 'PgCompany' was lost"))
      << lost.Message();
  // The commit, like the update before it and a query after it, reports ConnectionLost instead of
  // succeeding. Both rows remain "old" because A's change was never committed.
  EDBEngineError commit = EngineErrorOf([&] { database.Commit(); });
  EXPECT_EQ(commit.Errors.front().ErrorCode, DBIERR::ConnectionLost) << commit.Message();
  EDBEngineError later = EngineErrorOf([&] { BackendPid(); });
  EXPECT_EQ(later.Errors.front().ErrorCode, DBIERR::ConnectionLost) << later.Message();
  EXPECT_EQ(company->Numbers(), (std::map<int, std::string>{{1, "old"}, {2, "old"}}));
  // A new connection works again.
  database.Close();
  // Close followed by Open makes a new session, so the pid differs from the one that was ended.
  database.Open();
  EXPECT_NE(BackendPid(), pid);
}

class ODBCMssqlDialectTest : public ODBCDriverTest {
 protected:
  // The MSSQL dialect against a PostgreSQL server.
  ODBCMssqlDialectTest() { options.Dialect = "MSSQL"; }
};

TEST_F(ODBCMssqlDialectTest, ServerThatKeepsQuotedIdentifiersIsRefusedAtConnect) {
  db = MakeDatabase(server->Password);
  // Opening fails at the statement SET QUOTED_IDENTIFIER OFF, which the message names together
  // with the dialect, and the database is left unconnected.
  EDBEngineError error = EngineErrorOf([&] { db->Open(); });
  EXPECT_EQ(error.Errors.front().ErrorCode, DBIERR::CantConnect);
  EXPECT_TRUE(Contains(error.Message(), "DIALECT=MSSQL")) << error.Message();
  EXPECT_TRUE(Contains(error.Message(), "Statement: SET QUOTED_IDENTIFIER OFF")) << error.Message();
  EXPECT_FALSE(db->Connected());
}

}  // namespace
