// Every statement the system writes, as it writes it for each database kind, run
// through the layer on real SQLite files: with the table prefix resolved for a
// database name (CO1, attached) and for an empty one (the connection's own SYS).
#include <gtest/gtest.h>

#include <functional>

#include "CompanyDatabase.h"
#include "job/Zenk07SD.h"
#include "platform/CodePage.h"
#include "platform/DateUtils.h"

namespace {

// Open runs the query with Open and keeps its rows for the check, Exec runs it with ExecSQL, and
// Fails expects Open to raise an engine error; for Fails the switch in RunAsWritten does the
// checking.
enum class TRun { Open, Exec, Fails };

// What a case sees: the open (or executed) query and the database its tables are in.
struct TRunResult {
  // Query and Company refer to locals of RunAsWritten, so a TRunResult must not outlive the Check
  // call it is built for.
  TQuery& Query;
  const TSqliteCompany& Company;
  std::string TableDatabase;  // CO1 for the prefix CO1, SYS for the empty prefix
  // Before and After are taken with Now() just before and just after the statement runs, and bound
  // the server clock in ExpectServerClock.
  TDateTime Before;
  TDateTime After;
};

struct TStatementCase {
  const char* Name;
  TDBKind DBKind;                   // SQL Server: the MSSQL alias; Oracle: the ORACLE alias
  // Each line is passed through ResolvePrefix and added to the query's SQL in order.
  std::vector<std::string> Lines;   // as the system writes them, "$$" unresolved
  // Their count must equal the query's ParamCount, which RunAsWritten asserts before binding.
  std::vector<std::string> Values;  // bound by position as texts
  TRun Run;
  std::function<void(const TRunResult&)> Check;
};

// Lets gtest print a case by its Name instead of its bytes.
std::ostream& operator<<(std::ostream& out, const TStatementCase& c) { return out << c.Name; }

// The table prefix as the framework resolves it: P.. for SQL Server, P. for Oracle.
std::string ResolvePrefix(std::string line, TDBKind dbKind, const std::string& prefix) {
  // With the prefix CO1, "$$PALTS" becomes "CO1..PALTS" for SQL Server and "CO1.PALTS" for Oracle;
  // with an empty prefix it becomes "PALTS".
  std::string qualifier =
      prefix.empty() ? "" : prefix + (dbKind == TDBKind::SqlServer ? ".." : ".");
  // The search resumes just past the inserted qualifier, so every "$$" is replaced once, and the
  // two in an INSERT ... SELECT are both resolved.
  for (size_t at = line.find("$$"); at != std::string::npos;
       at = line.find("$$", at + qualifier.size())) {
    line.replace(at, 2, qualifier);
  }
  return line;
}

// Rows of the job's selection: two for the first pass (TS004 1 and 3), one for the
// second (TS004 2), one outside the selection, and one whose TS004 is NULL.
void AddJobRows(const TSqliteCompany& company, const std::string& database) {
  company.AddPalts(database, {"A", "B", "C", "2", "OLD2", "A", "54", "8", "x", "y", "z"}, 5);
  company.AddPalts(database, {"A", "B", "C", "1", "OLD1", "D", "54", "7", "x", "y", "z"}, 999);
  company.AddPalts(database, {"A", "B", "C", "3", "OLD3", "B", "10", "9", "x", "y", "z"}, 0);
  company.AddPalts(database, {"A", "B", "X", "4", "OLD4", "A", "54", "6", "x", "y", "z"}, 0);
  company.AddPalts(database, {"N", "B", "C", nullptr, "OLDN", "D", "10", "5", "x", "y", "z"}, 0);
}

// Reads from the current row to Eof, leaving the query at Eof.
std::vector<std::string> Column(TQuery& query, const std::string& field) {
  std::vector<std::string> values;
  for (; !query.Eof(); query.Next()) values.push_back(query.FieldByName(field).AsString());
  return values;
}

// The job's statements as its builders write them for a database kind, with the audit
// columns of user U1 in company C1 at a fixed time; rows matched by their values (no
// row identifier).
struct TJobStatements {
  // Built from qryMain's SQL.
  std::string FirstPass;
  // Built from qryOther's SQL.
  std::string SecondPass;
  // Built from qryTemp's SQL.
  std::string Update;
};

// Joins the lines with single spaces; an empty list gives the empty text.
std::string OneLine(const TStringList& lines) {
  std::string text;
  for (int i = 0; i < lines.Count(); ++i) text += (i > 0 ? " " : "") + lines[i];
  return text;
}

// The audit fields are set before PrepareBatch so that its builders write the audit columns, and
// the fixed AuditDate lets the checks compare the exact text "20240102030405678".
TJobStatements JobStatements(TDBKind kind) {
  TdmZenk07 job(nullptr);
  job.DBKind = kind;
  job.AuditColumns = true;
  job.AuditCompany = "C1";
  job.AuditUser = "U1";
  job.AuditGroup = "G1";
  job.AuditDate = "20240102030405678";
  job.PrepareBatch();
  return {OneLine(job.qryMain->SQL), OneLine(job.qryOther->SQL), OneLine(job.qryTemp->SQL)};
}

// INSERT ... VALUES and INSERT ... SELECT ... FROM after the audit columns were added.
const char* const InsertValuesMS =
    "INSERT INTO $$PALTS (TS001,TS002,TS003,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG) VALUES "
    "(:TS001,:TS002,\"N3\",'C1','U1','G1','20240102030405678',1)";
// The same statement as for SQL Server, but with 'N3' in single quotes.
const char* const InsertValuesORA =
    "INSERT INTO $$PALTS (TS001,TS002,TS003,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG) VALUES "
    "(:TS001,:TS002,'N3','C1','U1','G1','20240102030405678',1)";
const char* const InsertSelectMS =
    "INSERT INTO $$PALTS (TS001,TS002,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG) SELECT "
    "TS001,\"COPY\" "
    ",'C1','U1','G1','20240102030405678',1 FROM  $$PALTS WHERE TS003=\"C\"";
const char* const InsertSelectORA =
    "INSERT INTO $$PALTS (TS001,TS002,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG) SELECT "
    "TS001,'COPY' "
    ",'C1','U1','G1','20240102030405678',1 FROM  $$PALTS WHERE TS003='C'";

// The new TS005 first, then the values that match the row AddJobRows adds with TS004 "1", bound in
// that order.
const std::vector<std::string> Row1Values = {"NEW1", "A", "B", "C", "1", "OLD1", "54", "7"};

// The prefix decides which database's ADMMF answers: CO1 for CO1, SYS when the table name stays
// unqualified.
void ExpectUserGroup(const TRunResult& r) {
  EXPECT_EQ(r.Query.FieldByName("MF004").AsString(),
            r.TableDatabase == "CO1" ? "CO1GROUP" : "SYSGROUP");
}

void ExpectMessage(const TRunResult& r) {
  ASSERT_FALSE(r.Query.Eof());
  EXPECT_EQ(r.Query.FieldByName("IDTYPE").AsString(), "B");
  EXPECT_EQ(r.Query.FieldByName("IDCODE").AsString(), "100016");
  // The expected text is the UTF-8 literal passed through GB, compared with the field as the query
  // returns it.
  EXPECT_EQ(r.Query.FieldByName("MSG").AsString(), GB(u8"未指定SQL命令"));
}

// ZVKMC carries no "$$", so both prefixes read the same table.
void ExpectCompanyAuditor(const TRunResult& r) {
  ASSERT_FALSE(r.Query.Eof());
  EXPECT_EQ(r.Query.FieldByName("MC003").AsString(), "CompanyAuditor.Class1");
  EXPECT_EQ(r.Query.FieldByName("MC004").AsString(), "KEY2");
}

void ExpectFirstPass(const TRunResult& r) {
  EXPECT_EQ(r.Query.RecordCount(), 2);
  // Column advances the cursor, so this reads the two rows in the order the statement returns
  // them: TS004 1, then 3.
  EXPECT_EQ(Column(r.Query, "TS004"), (std::vector<std::string>{"1", "3"}));
}

void ExpectSecondPass(const TRunResult& r) {
  EXPECT_EQ(r.Query.RecordCount(), 1);
  // Only the row with TS004 2 answers the second pass.
  EXPECT_EQ(Column(r.Query, "TS005"), (std::vector<std::string>{"OLD2"}));
}

// One row changed, its audit columns set, FLAG moved on by the kind's rule.
std::function<void(const TRunResult&)> ExpectRowRenumbered(const char* flag) {
  // The flag differs by kind ("1" for SQL Server, "0" for Oracle); the count after it proves no
  // other row received a MODIFIER.
  return [flag](const TRunResult& r) {
    EXPECT_EQ(r.Query.RowsAffected(), 1);
    auto rows = r.Company.Rows(
        r.TableDatabase,
        "SELECT TS005, COMPANY, MODIFIER, MODI_DATE, FLAG FROM PALTS WHERE TS004='1'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"NEW1", "C1", "U1", "20240102030405678", flag}));
    EXPECT_EQ(
        r.Company.Value(r.TableDatabase, "SELECT count(*) FROM PALTS WHERE MODIFIER IS NOT NULL"),
        "1");
  };
}

// A count of 1 means the NULL key was matched through the empty text, so TS005 must read NEWN; any
// other count expects OLDN untouched.
std::function<void(const TRunResult&)> ExpectNullKeyRowsChanged(int64_t count) {
  return [count](const TRunResult& r) {
    EXPECT_EQ(r.Query.RowsAffected(), count);
    EXPECT_EQ(r.Company.Value(r.TableDatabase, "SELECT TS005 FROM PALTS WHERE TS001='N'"),
              count == 1 ? "NEWN" : "OLDN");
  };
}

// The empty fifth value stands for the NULL TS004 of the row whose TS001 is N.
const std::vector<std::string> NullKeyValues = {"NEWN", "N", "B", "C", "", "OLDN", "10", "5"};

// The row is found by TS003 N3, a literal of the statement; only TS001 and TS002 are bound.
void ExpectInsertedRow(const TRunResult& r) {
  EXPECT_EQ(r.Query.RowsAffected(), 1);
  auto rows =
      r.Company.Rows(r.TableDatabase,
                     "SELECT TS001, TS002, TS003, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, FLAG "
                     "FROM PALTS WHERE TS003='N3'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"I1", "I2", "N3", "C1", "U1", "G1",
                                               "20240102030405678", "1"}));
}

void ExpectCopiedRows(const TRunResult& r) {
  // Three rows of A, B, C and the NULL-key row all have TS003 C; the row with TS003 X is left out.
  EXPECT_EQ(r.Query.RowsAffected(), 4);  // the rows whose TS003 is C
  EXPECT_EQ(r.Company.Value(r.TableDatabase,
                            "SELECT count(*) FROM PALTS WHERE TS002='COPY' AND CREATOR='U1'"
                            " AND FLAG=1"),
            "4");
}

void ExpectVersionText(const TRunResult& r) {
  ASSERT_FALSE(r.Query.Eof());
  std::string version = r.Query.FieldByName("SQLVERSION").AsString();
  // rfind from position 0 returns 0 only when the text starts with "SQLite 3.".
  EXPECT_EQ(version.rfind("SQLite 3.", 0), 0u) << version;
  EXPECT_EQ(version.find(" 6.50"), std::string::npos);
  EXPECT_EQ(version.find(" 7.00"), std::string::npos);
}

void ExpectServerClock(const TRunResult& r) {
  ASSERT_FALSE(r.Query.Eof());
  TDateTime today = r.Query.FieldByName("TODAY").AsDateTime();
  // TDateTime counts days, so 1.0 / 86400000 is one millisecond of slack on each side.
  EXPECT_GE(today, r.Before - 1.0 / 86400000);
  EXPECT_LE(today, r.After + 1.0 / 86400000);
}

// Fails cases are checked inside RunAsWritten's switch, so nothing is left to check here.
void ExpectNothing(const TRunResult&) {}

std::vector<TStatementCase> AllStatements() {
  // The message table is always read without a prefix: "$$MSG" + "CHT" resolved with
  // an empty one.
  const std::string msgLine2 = " WHERE TYPE=:IDType and ID=:IDCode";
  std::vector<TStatementCase> cases;
  // Each kind gets nine cases, built from the job statements of that kind.
  for (TDBKind kind : {TDBKind::SqlServer, TDBKind::Oracle}) {
    bool ms = kind == TDBKind::SqlServer;
    const TJobStatements job = JobStatements(kind);
    cases.push_back({ms ? "MSSQL_UserGroup" : "ORACLE_UserGroup",
                     kind,
                     {" SELECT MF004 FROM $$ADMMF WHERE MF001='U1'"},
                     {},
                     TRun::Open,
                     ExpectUserGroup});
    cases.push_back({ms ? "MSSQL_Message" : "ORACLE_Message",
                     kind,
                     {" Select TYPE as IDTYPE, ID as IDCODE, MSG as MSG from MSGCHT", msgLine2},
                     {"B", "100016"},
                     TRun::Open,
                     ExpectMessage});
    cases.push_back({ms ? "MSSQL_CompanyAuditor" : "ORACLE_CompanyAuditor",
                     kind,
                     {" SELECT * FROM ZVKMC WHERE MC005='K'"},
                     {},
                     TRun::Open,
                     ExpectCompanyAuditor});
    cases.push_back({ms ? "MSSQL_FirstPass" : "ORACLE_FirstPass",
                     kind,
                     {job.FirstPass},
                     {"A", "B", "C"},
                     TRun::Open,
                     ExpectFirstPass});
    cases.push_back({ms ? "MSSQL_SecondPass" : "ORACLE_SecondPass",
                     kind,
                     {job.SecondPass},
                     {"A", "B", "C"},
                     TRun::Open,
                     ExpectSecondPass});
    cases.push_back({ms ? "MSSQL_JobUpdate" : "ORACLE_JobUpdate",
                     kind,
                     {job.Update},
                     Row1Values,
                     TRun::Exec,
                     ExpectRowRenumbered(ms ? "1" : "0")});
    // A NULL key column, read as the empty text, is matched by both forms: through
    // NVL on Oracle, through COALESCE on SQL Server.
    cases.push_back({ms ? "MSSQL_JobUpdateNullKey" : "ORACLE_JobUpdateNullKey",
                     kind,
                     {job.Update},
                     NullKeyValues,
                     TRun::Exec,
                     ExpectNullKeyRowsChanged(1)});
    cases.push_back({ms ? "MSSQL_InsertValues" : "ORACLE_InsertValues",
                     kind,
                     {ms ? InsertValuesMS : InsertValuesORA},
                     {"I1", "I2"},
                     TRun::Exec,
                     ExpectInsertedRow});
    cases.push_back({ms ? "MSSQL_InsertSelect" : "ORACLE_InsertSelect",
                     kind,
                     {ms ? InsertSelectMS : InsertSelectORA},
                     {},
                     TRun::Exec,
                     ExpectCopiedRows});
  }
  // The version and clock statements are SQL Server forms; run through the Oracle alias, the same
  // text must fail.
  cases.push_back({"MSSQL_Version",
                   TDBKind::SqlServer,
                   {" select SQLVERSION=@@version "},
                   {},
                   TRun::Open,
                   ExpectVersionText});
  cases.push_back({"ORACLE_Version",
                   TDBKind::Oracle,
                   {" select SQLVERSION=@@version "},
                   {},
                   TRun::Fails,
                   ExpectNothing});
  cases.push_back({"MSSQL_ServerClock",
                   TDBKind::SqlServer,
                   {"Select TODAY=getdate()"},
                   {},
                   TRun::Open,
                   ExpectServerClock});
  cases.push_back({"ORACLE_ServerClock",
                   TDBKind::Oracle,
                   {"Select TODAY=getdate()"},
                   {},
                   TRun::Fails,
                   ExpectNothing});
  return cases;
}

// Each parameter pairs a case with a table prefix, CO1 or empty.
class SystemStatements : public ::testing::TestWithParam<std::tuple<TStatementCase, std::string>> {
};

TEST_P(SystemStatements, RunAsWritten) {
  const auto& [c, prefix] = GetParam();
  TSqliteCompany company;
  // The same rows go into SYS and CO1, so each case finds its data whichever database the prefix
  // resolves to.
  AddJobRows(company, "SYS");
  AddJobRows(company, "CO1");
  auto db = MakeDatabase(
      c.DBKind == TDBKind::SqlServer ? TSqliteCompany::MssqlAlias : TSqliteCompany::OracleAlias,
      "SYS");
  TQuery query(nullptr);
  query.DatabaseName = "dbnTest";
  for (const std::string& line : c.Lines) query.SQL.Add(ResolvePrefix(line, c.DBKind, prefix));
  // A statement whose parameters changed in number fails here, before any value is bound by
  // position.
  ASSERT_EQ(query.ParamCount(), static_cast<int>(c.Values.size()));
  for (size_t i = 0; i < c.Values.size(); ++i)
    query.Params(static_cast<int>(i)).SetAsString(c.Values[i]);

  TDateTime before = Now();
  switch (c.Run) {
    case TRun::Open:
      query.Open();
      break;
    case TRun::Exec:
      query.ExecSQL();
      break;
    case TRun::Fails: {
      // EngineErrorOf runs the lambda and returns the engine error it raised; the message must
      // quote the statement's first line.
      EDBEngineError e = EngineErrorOf([&] { query.Open(); });
      EXPECT_EQ(e.Errors.at(0).ErrorCode, DBIERR::SqlError);
      EXPECT_NE(e.Message().find(c.Lines[0]), std::string::npos) << e.Message();
      break;
    }
  }
  TDateTime after = Now();
  // An empty prefix leaves the tables unqualified, so they are read from SYS, the connection's own
  // database.
  c.Check({query, company, prefix.empty() ? "SYS" : prefix, before, after});
}

// 22 cases (nine per kind plus four) times two prefixes give 44 tests, named for example
// "MSSQL_JobUpdate_CO1" or "ORACLE_Version_NoPrefix".
INSTANTIATE_TEST_SUITE_P(BothKinds, SystemStatements,
                         ::testing::Combine(::testing::ValuesIn(AllStatements()),
                                            ::testing::Values("CO1", "")),
                         [](const auto& paramInfo) {
                           return std::string(std::get<0>(paramInfo.param).Name) +
                                  (std::get<1>(paramInfo.param).empty() ? "_NoPrefix" : "_CO1");
                         });

}  // namespace
