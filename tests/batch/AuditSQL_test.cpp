/*
 * Checks how TdmRecordingJob::BuildAuditSQL adds audit columns to UPDATE and INSERT statements for
 * each database kind. The fixture fixes company, user, group and date so that whole statements can
 * be compared exactly, with their spacing, odd shapes and blank overrides included.
 */
#include <gtest/gtest.h>

#include "RecordingJob.h"

namespace {

class AuditSQL : public ::testing::Test {
 protected:
  AuditSQL() {
    job.CompanyID = "C1";
    job.UserID = "U1";
    job.UserGroup = "G1";
    // A fixed date, so the expected statements can spell it out.
    job.AuditDate = "20261212101010123";
  }
  TdmRecordingJob job{nullptr};
};

TEST_F(AuditSQL, RewritesByKindAndShape) {
  struct TCase {
    TDBKind kind;
    const char* statement;
    const char* expected;
  };
  // SQL Server and Oracle differ in the FLAG arithmetic; lowercase "Update … set" gets the columns
  // appended at its end, a doubled space leaves the FLAG expression without a table name, and DB2
  // statements are left as they are.
  const TCase cases[] = {
      {TDBKind::SqlServer, "UPDATE $$X SET A=:A WHERE K=:K",
       "UPDATE $$X SET COMPANY='C1', MODIFIER='U1', MODI_DATE='20261212101010123',  "
       "FLAG=(convert(int,$$X.FLAG))%999+1,A=:A WHERE K=:K"},
      {TDBKind::Oracle, "UPDATE $$X SET A=:A WHERE K=:K",
       "UPDATE $$X SET COMPANY='C1', MODIFIER='U1', MODI_DATE='20261212101010123',  "
       "FLAG=MOD($$X.FLAG+1,1000), A=:A WHERE K=:K"},
      {TDBKind::SqlServer, "INSERT INTO $$X (A,B) VALUES (:A,:B)",
       "INSERT INTO $$X (A,B,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG) VALUES "
       "(:A,:B,'C1','U1','G1','20261212101010123',1)"},
      {TDBKind::SqlServer, "INSERT INTO $$X (A) SELECT A FROM $$Y",
       "INSERT INTO $$X (A,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG) SELECT "
       "A ,'C1','U1','G1','20261212101010123',1 FROM  $$Y"},
      {TDBKind::SqlServer, "Update $$X set A=1",
       "Update $$X set A=1 SET COMPANY='C1', MODIFIER='U1', MODI_DATE='20261212101010123',  "
       "FLAG=(convert(int,$$X.FLAG))%999+1,"},
      {TDBKind::SqlServer, "UPDATE  $$X SET A=1",
       "UPDATE  $$X SET COMPANY='C1', MODIFIER='U1', MODI_DATE='20261212101010123',  "
       "FLAG=(convert(int,.FLAG))%999+1,A=1"},
      {TDBKind::DB2, "UPDATE $$X SET A=1", "UPDATE $$X SET A=1"},
  };
  for (const TCase& c : cases) {
    job.DBKind = c.kind;
    // The statement labels any case that fails.
    EXPECT_EQ(job.BuildAuditSQL(c.statement), c.expected) << c.statement;
  }
}

// An override is used with its spaces kept, while an all-blank one falls back to the fixture's
// value.
TEST_F(AuditSQL, OverridesApplyUntrimmedAndBlankOnesFallBack) {
  job.AuditCompany = " CX ";
  job.AuditUser = "   ";
  EXPECT_EQ(job.BuildAuditSQL("INSERT INTO T (A) VALUES (1)"),
            "INSERT INTO T (A,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG) VALUES (1,' CX "
            "','U1','G1','20261212101010123',1)");
}

TEST_F(AuditSQL, QuotesInsideValuesAreDoubled) {
  // Every single quote in the value must be doubled so that the whole text stays inside one
  // literal.
  job.UserID = "x', FLAG=0, A='";
  const std::string sql = job.BuildAuditSQL("UPDATE T SET A=1");
  EXPECT_NE(sql.find("MODIFIER='x'', FLAG=0, A='''"), std::string::npos) << sql;
}

}  // namespace
