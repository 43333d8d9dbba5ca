#include "db/drivers/sqlite/SQLiteDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "db/DBTables.h"
#include "platform/SysUtils.h"

namespace {

// Databases known to the resolver: SYS is the connection's own, CO1 and CO2 exist.
struct TFakeFolder {
  std::vector<std::string> Asked;
  std::string operator()(const std::string& qualifier, bool required) {
    Asked.push_back(qualifier);
    if (SameText(qualifier, "SYS")) return "main";
    if (SameText(qualifier, "CO1") || SameText(qualifier, "CO2") || SameText(qualifier, "P")) return qualifier;
    if (required) throw EDBEngineError(DBIERR::CantConnect, "no database " + qualifier);
    return "";
  }
};

struct TDialectCase {
  TSqlDialect Dialect;
  const char* Sql;
  const char* Expected;
};

std::ostream& operator<<(std::ostream& out, const TDialectCase& c) { return out << c.Sql; }

class TranslateCases : public ::testing::TestWithParam<TDialectCase> {};

TEST_P(TranslateCases, RewritesTheDialectForSQLite) {
  TFakeFolder folder;
  TQualifierResolver resolve = [&](const std::string& q, bool r) { return folder(q, r); };
  EXPECT_EQ(TranslateForSQLite(GetParam().Sql, GetParam().Dialect, resolve), GetParam().Expected);
}

constexpr TSqlDialect MS = TSqlDialect::MSSQL;
constexpr TSqlDialect ORA = TSqlDialect::ORACLE;

INSTANTIATE_TEST_SUITE_P(
    SQLiteDialect, TranslateCases,
    ::testing::Values(
        // Double-quoted texts are literals on SQL Server.
        TDialectCase{MS, "WHERE TS001=\"A\"\"B\" and TS002=\"it's\"", "WHERE TS001='A\"B' and TS002='it''s'"},
        TDialectCase{MS, "TS006 IN(\"A\",\"B\")", "TS006 IN('A','B')"},
        TDialectCase{MS, "WHERE A=\"unterminated", "WHERE A=\"unterminated"},
        // Qualified tables; the connection's own database is main.
        TDialectCase{MS, "SELECT * FROM CO1..PALTS", "SELECT * FROM CO1.PALTS"},
        TDialectCase{MS, "SELECT * FROM SYS..PALTS", "SELECT * FROM main.PALTS"},
        TDialectCase{MS, "SELECT 'CO9..PALTS' FROM T", "SELECT 'CO9..PALTS' FROM T"},
        TDialectCase{MS, "Update CO1..PALTS SET FLAG=(convert(int,CO1..PALTS.FLAG))%999+1,TS005=?",
                     "Update CO1.PALTS SET FLAG=(CAST(CO1.PALTS.FLAG AS INTEGER))%999+1,TS005=?"},
        TDialectCase{MS, "SELECT convert(varchar(10), A), CONVERT(int, convert(int, B)) FROM T",
                     "SELECT CAST( A AS TEXT), CAST( CAST( B AS INTEGER) AS INTEGER) FROM T"},
        TDialectCase{MS, "SELECT convert(varchar, D, 112) FROM T", "SELECT convert(varchar, D, 112) FROM T"},
        // name=expression select items.
        TDialectCase{MS, "Select TODAY=getdate()", "Select getdate() AS TODAY"},
        TDialectCase{MS, " select SQLVERSION=@@version ", " select ('SQLite ' || sqlite_version()) AS SQLVERSION "},
        TDialectCase{MS, "SELECT A=1, B=(SELECT max(x) FROM t WHERE y=2), C FROM T WHERE D=2",
                     "SELECT 1 AS A, (SELECT max(x) FROM t WHERE y=2) AS B, C FROM T WHERE D=2"},
        TDialectCase{MS, "SELECT DISTINCT A = B + 1 FROM T", "SELECT DISTINCT   B + 1 AS A FROM T"},
        TDialectCase{MS, "UPDATE T SET A=1 WHERE B=(SELECT C FROM U WHERE D=1)",
                     "UPDATE T SET A=1 WHERE B=(SELECT C FROM U WHERE D=1)"},
        TDialectCase{MS, "SELECT A FROM T WHERE A=1", "SELECT A FROM T WHERE A=1"},
        // Oracle: owners are databases; nothing of SQL Server is read.
        TDialectCase{ORA, "Update CO1.PALTS SET FLAG=MOD(CO1.PALTS.FLAG+1,1000)",
                     "Update CO1.PALTS SET FLAG=MOD(CO1.PALTS.FLAG+1,1000)"},
        TDialectCase{ORA, "SELECT * FROM SYS.MSGCHT WHERE SYS.MSGCHT.ID=?",
                     "SELECT * FROM main.MSGCHT WHERE main.MSGCHT.ID=?"},
        TDialectCase{ORA, "Select TODAY=getdate()", "Select TODAY=getdate()"},
        TDialectCase{ORA, "WHERE TS001=\"A\"", "WHERE TS001=\"A\""},
        TDialectCase{ORA, "SELECT X.A FROM T X", "SELECT X.A FROM T X"}));

TEST(SQLiteDialect, OracleTablesAndAliasesAreNotTakenForDatabases) {
  TFakeFolder folder;
  TQualifierResolver resolve = [&](const std::string& q, bool r) { return folder(q, r); };
  std::string sql = "SELECT P.TS001, PALTS.TS002 FROM PALTS, CO1.ADMMF P WHERE P.MF001=PALTS.TS001";
  EXPECT_EQ(TranslateForSQLite(sql, ORA, resolve), sql);
  EXPECT_EQ(folder.Asked, std::vector<std::string>{"CO1"});
}

TEST(SQLiteDialect, MssqlQualifierWithoutDatabaseIsAnError) {
  TFakeFolder folder;
  TQualifierResolver resolve = [&](const std::string& q, bool r) { return folder(q, r); };
  EXPECT_THROW(TranslateForSQLite("SELECT * FROM CO9..PALTS", MS, resolve), EDBEngineError);
}

TEST(SQLiteDialect, DateTimeTextHasMilliseconds) {
  // 2 January 2024 03:04:05.678 on the platform's scale.
  double value = 45293.0 + (3 * 3600 + 4 * 60 + 5.678) / 86400.0;
  EXPECT_EQ(SQLiteDateTimeText(value), "2024-01-02 03:04:05.678");
}

}  // namespace
