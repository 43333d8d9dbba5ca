/*
 * Exercises the job's database side directly, without RunBatch. In the ConnectedBatch constructor,
 * SetCompanyID connects dbBatch with the registry and server profile that TBatchCompany writes.
 * Tests then fill the job's queries (qryMain, qryOther, qryTemp) with SetQuerySQL or SQL.Add,
 * expand the $$ table prefix with ReplaceTablePrefix, and run them with ExecQuery, OneBatch or
 * AllBatch, reading the results back through company.Rows. With Language set to CHT, qryMsg reads
 * from MSGCHT. AuditColumns and AuditCompany decide whether updates also fill COMPANY, MODIFIER,
 * FLAG and MODI_DATE.
 */
#include <gtest/gtest.h>

#include "BatchTestSupport.h"
#include "RecordingJob.h"
#include "fixtures/BatchCompany.h"

namespace {

class ConnectedBatch : public ::testing::Test {
 protected:
  // The options reach the fixture company, so a subclass such as OracleBatch can change its
  // dialect.
  explicit ConnectedBatch(TBatchCompanyOptions options = {}) : company(options) {
    job.Language = "CHT";
    job.SetCompanyID("C1");
    job.DatabaseName = "CO1";
    job.UserID = "U1";
    job.AuditColumns = true;
  }
  TBatchCompany company;
  TdmRecordingJob job{nullptr};
};

TEST_F(ConnectedBatch, CompanyDatabaseSettingsComeFromTheServerProfile) {
  EXPECT_TRUE(job.dbBatch->Connected());
  EXPECT_EQ(job.AliasName, "Company");
  EXPECT_EQ(job.ServerPath, company.ServerFolder());
  EXPECT_EQ(job.ModiPath, company.ServerFolder() + "s_Modi/");
  EXPECT_EQ(job.LogFolder, company.LogFolder());
  ASSERT_EQ(job.ModulePaths->Count(), 1);
  EXPECT_EQ((*job.ModulePaths)[0], company.ServerFolder() + "S_PKG/");
  EXPECT_EQ(job.qryMsg->SQL.Text(),
            "Select TYPE as IDTYPE, ID as IDCODE, MSG as MSG from MSGCHT\r\n WHERE TYPE=:IDType "
            "and ID=:IDCode\r\n");
}

// With the registry variable pointing at no file, SetCompanyID does not throw and leaves the job
// unconnected with an empty LogFolder. The variable is unset afterwards so later tests find the
// fixture's registry.
TEST(OpenCompanyDatabase, MissingRegistryIsSwallowed) {
  TdmRecordingJob job(nullptr);
  setenv("BALTROVE_REGISTRY", "/nonexistent/registry.reg", 1);
  EXPECT_NO_THROW(job.SetCompanyID("C1"));
  EXPECT_FALSE(job.dbBatch->Connected());
  EXPECT_EQ(job.LogFolder, "");
  unsetenv("BALTROVE_REGISTRY");
}

// SQL Server joins database and table with "..", Oracle with ".". A blank database drops the
// prefix altogether, and the spaces around the statement are trimmed. The query name is matched
// regardless of case.
TEST_F(ConnectedBatch, TablePrefixFollowsDatabaseKind) {
  struct TCase {
    TDBKind kind;
    const char* database;
    const char* expected;
  };
  const TCase cases[] = {{TDBKind::SqlServer, "CO1", "SELECT * FROM CO1..PALTS"},
                         {TDBKind::Oracle, "CO1", "SELECT * FROM CO1.PALTS"},
                         {TDBKind::SqlServer, " ", "SELECT * FROM PALTS"},
                         {TDBKind::Oracle, "", "SELECT * FROM PALTS"},
                         {TDBKind::SqlServer, "A$$", "SELECT * FROM A$$..PALTS"}};
  for (const TCase& c : cases) {
    job.DBKind = c.kind;
    job.DatabaseName = c.database;
    job.qryOther->SQL.Clear();
    job.qryOther->SQL.Add(" SELECT * FROM $$PALTS ");
    job.ReplaceTablePrefix("QRYOTHER");
    EXPECT_EQ(job.qryOther->SQL[0], c.expected)
        << DBKindNumber(c.kind) << " '" << c.database << "'";
  }
}

// Only the named query is expanded until "all" is given.
TEST_F(ConnectedBatch, ReplaceTablePrefixNamesOneQueryOrAll) {
  job.qryOther->SQL.Add("SELECT * FROM $$A");
  job.qryTemp->SQL.Add("SELECT * FROM $$B");
  job.ReplaceTablePrefix("qryOther");
  EXPECT_EQ(job.qryOther->SQL[0], "SELECT * FROM CO1..A");
  EXPECT_EQ(job.qryTemp->SQL[0], "SELECT * FROM $$B");
  job.ReplaceTablePrefix("all");
  EXPECT_EQ(job.qryTemp->SQL[0], "SELECT * FROM CO1..B");
}

// For DB2 the SQL is left as it was and the result message reports the kind.
TEST_F(ConnectedBatch, DatabaseKindTwoIsReportedAndEnds) {
  job.DBKind = TDBKind::DB2;
  job.qryOther->SQL.Add("SELECT * FROM $$A");
  job.ReplaceTablePrefix("All");
  EXPECT_EQ(job.qryOther->SQL[0], "SELECT * FROM $$A");
  EXPECT_NE(job.ResultMessage.find("(DB2) is not supported"), std::string::npos);
}

// The quote in O'Neil is doubled inside the value, so the injected condition matches no user.
// qryMain is left with no SQL after the lookup.
TEST_F(ConnectedBatch, LookupUserGroupKeepsQuotesInsideTheValue) {
  company.Exec("CO1", "INSERT INTO ADMMF VALUES ('O''Neil', 'G2')");
  job.UserID = "O'Neil";
  EXPECT_EQ(job.LookupUserGroup(), "G2");
  job.UserID = "x' OR '1'='1";
  EXPECT_EQ(job.LookupUserGroup(), "");
  EXPECT_EQ(job.qryMain->SQL.Count(), 0);
}

// Three parameters with two values make ExecQuery return false without touching the row. With five
// values the extra two are ignored, and the integer 1 satisfies 1=:C, so the row is deleted.
TEST_F(ConnectedBatch, ExecQueryWithTooFewValuesRunsNothing) {
  job.SetQuerySQL(*job.qryMain, "INSERT INTO CO1..ADMMF (MF001, MF004) VALUES (:A, :B)");
  job.AuditColumns = false;
  job.SetQuerySQL(*job.qryTemp, "DELETE FROM CO1..ADMMF WHERE MF001=:A and MF004=:B and 1=:C");
  EXPECT_FALSE(job.ExecQuery(*job.qryTemp, TVariant::ArrayOf({TVariant("U1"), TVariant("G1")})));
  EXPECT_EQ(company.Rows("CO1", "SELECT COUNT(*) FROM ADMMF")[0][0], "1");
  // Surplus values are ignored; an integer binds as an integer.
  EXPECT_TRUE(
      job.ExecQuery(*job.qryTemp, TVariant::ArrayOf({TVariant("U1"), TVariant("G1"), TVariant(1),
                                                     TVariant("x"), TVariant("y")})));
  EXPECT_EQ(company.Rows("CO1", "SELECT COUNT(*) FROM ADMMF")[0][0], "0");
}

// A select with leading spaces and lowercase keywords is opened as a result set, not executed.
TEST_F(ConnectedBatch, ExecQueryOpensSelectsWrittenInLowerCase) {
  job.SetQuerySQL(*job.qryOther, "   select MF004 from CO1..ADMMF where MF001=:U");
  EXPECT_TRUE(job.ExecQuery(*job.qryOther, TVariant::ArrayOf({TVariant("U1")})));
  ASSERT_TRUE(job.qryOther->Active());
  EXPECT_EQ(job.qryOther->FieldByName("MF004").AsString(), "G1");
}

// The 17-digit stamp is also stored in RunDateText.
TEST_F(ConnectedBatch, ServerTimestampHasSeventeenDigitsAndSetsRunDate) {
  const std::string stamp = job.ServerTimestamp();
  ASSERT_EQ(stamp.size(), 17u);
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(job.RunDateText, stamp);
}

class OracleBatch : public ConnectedBatch {
 protected:
  OracleBatch() : ConnectedBatch(TBatchCompanyOptions::WithDialect("ORACLE")) {}
};

TEST_F(OracleBatch, ServerTimestampFallsBackToLocalTime) {
  EXPECT_EQ(job.DBKind, TDBKind::Oracle);
  const std::string stamp = job.ServerTimestamp();
  EXPECT_EQ(stamp.size(), 17u);
  EXPECT_EQ(stamp, job.RunDateText);
}

// N=3 fails and is rolled back, and N=1 commits. A requested rollback stops the next commit and
// clears the flag. AllBatch then commits, which makes two.
TEST_F(ConnectedBatch, OneBatchCommitsCountsAndRollsBackFailures) {
  job.CountCommit = true;
  job.SetQuerySQL(*job.qryMain, " SELECT 3 AS N");
  job.qryMain->Open();  // DoOneBatch of the recording job fails on N=3
  job.OneBatch();
  EXPECT_EQ(job.RollBackCount, 1);
  EXPECT_EQ(job.CommitCount, 0);
  job.SetQuerySQL(*job.qryMain, " SELECT 1 AS N");
  job.qryMain->Open();
  job.OneBatch();
  EXPECT_EQ(job.CommitCount, 1);
  job.RollBackRequested = true;
  job.OneBatch();
  EXPECT_EQ(job.CommitCount, 1);
  EXPECT_FALSE(job.RollBackRequested);
  EXPECT_TRUE(job.AllBatch());
  EXPECT_EQ(job.CommitCount, 2);
}

// The update also writes the audit columns: COMPANY is AuditCompany exactly, spaces and quote
// included, MODIFIER is the user, FLAG changes from 999 to 1, and MODI_DATE has 17 characters.
TEST_F(ConnectedBatch, UpdateGetsAuditColumnsThatRun) {
  company.AddPalts({"A", "B", "C", "D", "old", "X", "54", "1", "9", "", ""}, 999);
  job.AuditCompany = " C'9 ";
  job.SetQuerySQL(*job.qryTemp, " Update $$PALTS SET TS005=:V Where TS001=:K");
  job.ReplaceTablePrefix("qryTemp");
  job.ExecQuery(*job.qryTemp, TVariant::ArrayOf({TVariant("new"), TVariant("A")}));
  const auto rows =
      company.Rows("CO1", "SELECT TS005, COMPANY, MODIFIER, FLAG, length(MODI_DATE) FROM PALTS");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"new", " C'9 ", "U1", "1", "17"}));
}

// The table text wins. Otherwise the trimmed default is used, and a blank default gives the type
// and code joined by a carriage return.
TEST_F(ConnectedBatch, MessageLookupUsesTableThenDefaultThenTypeAndCode) {
  company.Exec("SYS", "INSERT INTO MSGCHT VALUES ('B','1','from table')");
  EXPECT_EQ(job.GetMessageText("B", "1", "default"), "from table");
  EXPECT_EQ(job.GetMessageText("B", "2", " default "), "default");
  EXPECT_EQ(job.GetMessageText("B", "2", "   "), "MessageType: B\rMessageCode: 2");
}

}  // namespace
