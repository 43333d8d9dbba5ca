/*
 * Tests TranslateForSQLite, which rewrites a statement written in the MSSQL or ORACLE dialect so
 * SQLite can run it, turning each table qualifier into a SQLite database name through a
 * TQualifierResolver. The text cases compare the rewritten SQL using a fake resolver that records
 * every qualifier it is asked about. The engine cases run statements on a real company file,
 * through a database opened with each kind of alias. They compare the rows seen or stored, above
 * all where NULLs sort and how an empty text behaves. A last test checks the date-time text
 * format.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "CompanyDatabase.h"
#include "db/DBTables.h"
#include "db/drivers/sqlite/SQLiteDriver.h"
#include "platform/SysUtils.h"

namespace {

// Databases known to the resolver: SYS is the connection's own, CO1 and CO2 exist.
struct TFakeFolder {
  // Every qualifier asked, in order, so a test can show which names were taken for databases.
  std::vector<std::string> Asked;
  // Returns main for SYS, and the qualifier itself for CO1, CO2 and P, in any case. Any other name
  // throws CantConnect when required is true and otherwise gives an empty string.
  std::string operator()(const std::string& qualifier, bool required) {
    Asked.push_back(qualifier);
    if (SameText(qualifier, "SYS")) return "main";
    if (SameText(qualifier, "CO1") || SameText(qualifier, "CO2") || SameText(qualifier, "P"))
      return qualifier;
    if (required) throw EDBEngineError(DBIERR::CantConnect, "no database " + qualifier);
    return "";
  }
};

struct TDialectCase {
  TSqlDialect Dialect;
  const char* Sql;
  const char* Expected;
};

// Lets gtest print a failing case as its SQL.
std::ostream& operator<<(std::ostream& out, const TDialectCase& c) { return out << c.Sql; }

class TranslateCases : public ::testing::TestWithParam<TDialectCase> {};

TEST_P(TranslateCases, RewritesTheDialectForSQLite) {
  TFakeFolder folder;
  // Captures folder by reference, so its Asked list outlives each call.
  TQualifierResolver resolve = [&](const std::string& q, bool r) { return folder(q, r); };
  EXPECT_EQ(TranslateForSQLite(GetParam().Sql, GetParam().Dialect, resolve), GetParam().Expected);
}

constexpr TSqlDialect MS = TSqlDialect::MSSQL;
constexpr TSqlDialect ORA = TSqlDialect::ORACLE;

// In MSSQL, "A""B" becomes 'A"B' and "it's" becomes 'it''s'. CO1..PALTS loses one dot, and SYS..
// becomes main. A two-argument convert becomes CAST, with int as INTEGER and varchar as TEXT,
// while a three-argument one stays. TODAY=getdate() moves behind AS, but an '=' in WHERE or SET
// stays. In ORACLE, an ascending term gains NULLS LAST and a DESC term gains NULLS FIRST,
// including in subqueries and OVER, but never inside literals or comments. An empty literal ''
// becomes NULL except beside || or as X''.
INSTANTIATE_TEST_SUITE_P(
    SQLiteDialect, TranslateCases,
    ::testing::Values(
        // Double-quoted texts are literals on SQL Server.
        TDialectCase{MS, "WHERE TS001=\"A\"\"B\" and TS002=\"it's\"",
                     "WHERE TS001='A\"B' and TS002='it''s'"},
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
        TDialectCase{MS, "SELECT convert(varchar, D, 112) FROM T",
                     "SELECT convert(varchar, D, 112) FROM T"},
        // name=expression select items.
        TDialectCase{MS, "Select TODAY=getdate()", "Select getdate() AS TODAY"},
        TDialectCase{MS, " select SQLVERSION=@@version ",
                     " select ('SQLite ' || sqlite_version()) AS SQLVERSION "},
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
        TDialectCase{ORA, "SELECT X.A FROM T X", "SELECT X.A FROM T X"},
        // Oracle's place of NULLs in each ORDER BY term that does not give one.
        TDialectCase{
            ORA, "SELECT * FROM T order by TS004,TS009 desc,TS026 Asc,TS008",
            "SELECT * FROM T order by TS004 NULLS LAST,TS009 desc NULLS FIRST,TS026 Asc NULLS LAST,"
            "TS008 NULLS LAST"},
        TDialectCase{ORA, "SELECT A FROM T ORDER BY A DESC NULLS LAST, B nulls first",
                     "SELECT A FROM T ORDER BY A DESC NULLS LAST, B nulls first"},
        TDialectCase{ORA,
                     "SELECT A FROM (SELECT A FROM T ORDER BY A DESC) X ORDER BY (SELECT max(B) "
                     "FROM U ORDER BY 1), A",
                     "SELECT A FROM (SELECT A FROM T ORDER BY A DESC NULLS FIRST) X ORDER BY "
                     "(SELECT max(B) FROM U "
                     "ORDER BY 1 NULLS LAST) NULLS LAST, A NULLS LAST"},
        TDialectCase{
            ORA,
            "SELECT rank() OVER (PARTITION BY A ORDER BY B DESC ROWS UNBOUNDED PRECEDING) R FROM T "
            "ORDER BY nvl(A, 'x'), R -- by rank\n",
            "SELECT rank() OVER (PARTITION BY A ORDER BY B DESC NULLS FIRST ROWS UNBOUNDED "
            "PRECEDING) R "
            "FROM T ORDER BY nvl(A, 'x') NULLS LAST, R NULLS LAST -- by rank\n"},
        TDialectCase{
            ORA, "SELECT A FROM T UNION SELECT A FROM U ORDER BY A COLLATE NOCASE LIMIT 5;",
            "SELECT A FROM T UNION SELECT A FROM U ORDER BY A COLLATE NOCASE NULLS LAST LIMIT 5;"},
        TDialectCase{ORA, "SELECT 'ORDER BY A', \"ORDER\" FROM T /* ORDER BY B */",
                     "SELECT 'ORDER BY A', \"ORDER\" FROM T /* ORDER BY B */"},
        TDialectCase{ORA, "SELECT A FROM T ORDER BY", "SELECT A FROM T ORDER BY"},
        // Oracle's '' is NULL, except beside || where both engines skip it.
        TDialectCase{
            ORA, "UPDATE T SET A='', B='it''s', C=' ' WHERE D<>'' OR E IN ('', 'x') OR F=X''",
            "UPDATE T SET A=NULL, B='it''s', C=' ' WHERE D<>NULL OR E IN (NULL, 'x') OR F=X''"},
        TDialectCase{ORA, "SELECT A || '' || B, ''||C FROM T", "SELECT A || '' || B, ''||C FROM T"},
        // SQL Server sorts NULLs first as SQLite does, and keeps empty texts.
        TDialectCase{MS, "SELECT A FROM T WHERE B='' ORDER BY A DESC, C",
                     "SELECT A FROM T WHERE B='' ORDER BY A DESC, C"}));

TEST(SQLiteDialect, OracleTablesAndAliasesAreNotTakenForDatabases) {
  TFakeFolder folder;
  TQualifierResolver resolve = [&](const std::string& q, bool r) { return folder(q, r); };
  // P and PALTS are an alias and a table, even though the resolver would accept P. The statement
  // comes back unchanged, and Asked shows that only CO1 was resolved.
  std::string sql = "SELECT P.TS001, PALTS.TS002 FROM PALTS, CO1.ADMMF P WHERE P.MF001=PALTS.TS001";
  EXPECT_EQ(TranslateForSQLite(sql, ORA, resolve), sql);
  EXPECT_EQ(folder.Asked, std::vector<std::string>{"CO1"});
}

TEST(SQLiteDialect, MssqlQualifierWithoutDatabaseIsAnError) {
  TFakeFolder folder;
  TQualifierResolver resolve = [&](const std::string& q, bool r) { return folder(q, r); };
  // CO9 is unknown to the resolver, so the translation must fail with EDBEngineError.
  EXPECT_THROW(TranslateForSQLite("SELECT * FROM CO9..PALTS", MS, resolve), EDBEngineError);
}

// The same statements on a real company database through each kind of alias: where the
// NULLs sort, and what an empty text compares and stores as. PALTS holds K1 (TS004 '1',
// TS006 ''), K2 (TS004 '2', TS006 'A') and KN (TS004 and TS006 NULL); an empty TS006
// stands for rows written before the alias said ORACLE.
struct TEngineCase {
  // Also becomes the instance's test name, through the lambda at the end of the suite.
  const char* Name;
  // Which kind of alias the database is opened with, and so which dialect's rules apply.
  const char* Alias;
  const char* Sql;                    // run through the layer; a select is opened
  std::vector<std::string> Values;    // bound as texts, by position
  const char* Check;                  // read with sqlite3 afterwards; nullptr: the select's TS005
  std::vector<std::string> Expected;  // NULL reads as <NULL>
};

std::ostream& operator<<(std::ostream& out, const TEngineCase& c) { return out << c.Name; }

constexpr const char* MSA = TSqliteCompany::MssqlAlias;
constexpr const char* ORAA = TSqliteCompany::OracleAlias;
// Expected TS005 orders of the three rows. K1 has TS004 '1', K2 has '2' and KN has NULL, so
// NullsLast is ascending with KN at the end, and the other three follow the same way.
const std::vector<std::string> NullsLast = {"K1", "K2", "KN"};
const std::vector<std::string> NullsFirst = {"KN", "K1", "K2"};
const std::vector<std::string> DescNullsFirst = {"KN", "K2", "K1"};
const std::vector<std::string> DescNullsLast = {"K2", "K1", "KN"};
const char* const InsertedTS005 = "SELECT TS005 FROM PALTS WHERE TS001='I'";
const char* const K2TS006 = "SELECT TS006 FROM PALTS WHERE TS005='K2'";

class OracleSemantics : public ::testing::TestWithParam<TEngineCase> {};

TEST_P(OracleSemantics, OnTheEmbeddedEngine) {
  const TEngineCase& c = GetParam();
  TSqliteCompany company;
  // Rows go in as K2, KN, K1, so none of the expected orders can come from insertion order alone.
  company.AddPalts("SYS", {"A", "B", "C", "2", "K2", "A", "54", "8", "x", "y", "z"});
  company.AddPalts("SYS", {"A", "B", "C", nullptr, "KN", nullptr, "54", "8", "x", "y", "z"});
  company.AddPalts("SYS", {"A", "B", "C", "1", "K1", "", "54", "8", "x", "y", "z"});
  // Opened on SYS with the case's alias, and kept alive for the whole case.
  auto db = MakeDatabase(c.Alias, "SYS");
  auto query = MakeQuery(c.Sql);
  // The prepared statement must have exactly as many parameters as the case binds.
  ASSERT_EQ(query->ParamCount(), static_cast<int>(c.Values.size()));
  for (size_t i = 0; i < c.Values.size(); ++i)
    query->Params(static_cast<int>(i)).SetAsString(c.Values[i]);
  std::vector<std::string> seen;
  // With a Check, the statement changes data and the result is read back through sqlite3, apart
  // from the layer, taking only the first column of each row. Without one, the select's TS005
  // values are collected, with NULL as <NULL>.
  if (c.Check) {
    query->ExecSQL();
    for (const auto& row : company.Rows("SYS", c.Check)) seen.push_back(row.at(0));
  } else {
    for (query->Open(); !query->Eof(); query->Next()) {
      const TField& field = query->FieldByName("TS005");
      seen.push_back(field.IsNull() ? "<NULL>" : field.AsString());
    }
  }
  EXPECT_EQ(seen, c.Expected);
}

// Under ORACLE, EmptyParameter and EmptyLiteral match no row because '' acts as NULL, while MSSQL
// matches K1's stored ''. The NVL case maps K1's '', KN's NULL and the bound '' all to CHR(3), so
// K1 and KN match. SubSelect differs by alias because the inner ORDER BY also puts the NULL row
// last under ORACLE, giving K1 instead of KN. Inserting or updating '' stores NULL under ORACLE
// and '' under MSSQL. TS006 || '' keeps A, and a single space stays a space.
INSTANTIATE_TEST_SUITE_P(
    BothKinds, OracleSemantics,
    ::testing::Values(
        TEngineCase{
            "AscOracle", ORAA, "SELECT TS005 FROM PALTS ORDER BY TS004", {}, nullptr, NullsLast},
        TEngineCase{
            "AscMssql", MSA, "SELECT TS005 FROM PALTS ORDER BY TS004", {}, nullptr, NullsFirst},
        TEngineCase{"DescOracle",
                    ORAA,
                    "SELECT TS005 FROM PALTS ORDER BY TS004 DESC",
                    {},
                    nullptr,
                    DescNullsFirst},
        TEngineCase{"DescMssql",
                    MSA,
                    "SELECT TS005 FROM PALTS ORDER BY TS004 DESC",
                    {},
                    nullptr,
                    DescNullsLast},
        TEngineCase{"ExplicitFirstOracle",
                    ORAA,
                    "SELECT TS005 FROM PALTS ORDER BY TS004 NULLS FIRST",
                    {},
                    nullptr,
                    NullsFirst},
        TEngineCase{"ExplicitLastOracle",
                    ORAA,
                    "SELECT TS005 FROM PALTS ORDER BY TS004 DESC NULLS LAST",
                    {},
                    nullptr,
                    DescNullsLast},
        TEngineCase{
            "SubSelectOracle",
            ORAA,
            "SELECT TS005 FROM PALTS WHERE TS005=(SELECT TS005 FROM PALTS ORDER BY TS004 LIMIT 1)",
            {},
            nullptr,
            {"K1"}},
        TEngineCase{
            "SubSelectMssql",
            MSA,
            "SELECT TS005 FROM PALTS WHERE TS005=(SELECT TS005 FROM PALTS ORDER BY TS004 LIMIT 1)",
            {},
            nullptr,
            {"KN"}},
        TEngineCase{"WindowOracle",
                    ORAA,
                    "SELECT TS005 FROM PALTS ORDER BY row_number() OVER (ORDER BY TS004)",
                    {},
                    nullptr,
                    NullsLast},
        TEngineCase{"EmptyParameterOracle",
                    ORAA,
                    "SELECT TS005 FROM PALTS WHERE TS006=:x ORDER BY TS005",
                    {""},
                    nullptr,
                    {}},
        TEngineCase{"EmptyParameterMssql",
                    MSA,
                    "SELECT TS005 FROM PALTS WHERE TS006=:x ORDER BY TS005",
                    {""},
                    nullptr,
                    {"K1"}},
        TEngineCase{"EmptyLiteralOracle",
                    ORAA,
                    "SELECT TS005 FROM PALTS WHERE TS006='' OR TS006<>''",
                    {},
                    nullptr,
                    {}},
        TEngineCase{"EmptyLiteralMssql",
                    MSA,
                    "SELECT TS005 FROM PALTS WHERE TS006='' ORDER BY TS005",
                    {},
                    nullptr,
                    {"K1"}},
        TEngineCase{"EmptyParameterMatchesNullKeyOracle",
                    ORAA,
                    "SELECT TS005 FROM PALTS WHERE NVL(TS006,CHR(3))=NVL(:x,CHR(3)) ORDER BY TS005",
                    {""},
                    nullptr,
                    {"K1", "KN"}},
        TEngineCase{"EmptyParameterIsNullOracle",
                    ORAA,
                    "SELECT TS005 FROM PALTS WHERE :x IS NULL ORDER BY TS005",
                    {""},
                    nullptr,
                    {"K1", "K2", "KN"}},
        TEngineCase{"InsertEmptyParameterOracle",
                    ORAA,
                    "INSERT INTO PALTS (TS001, TS005) VALUES ('I', :x)",
                    {""},
                    InsertedTS005,
                    {"<NULL>"}},
        TEngineCase{"InsertEmptyParameterMssql",
                    MSA,
                    "INSERT INTO PALTS (TS001, TS005) VALUES ('I', :x)",
                    {""},
                    InsertedTS005,
                    {""}},
        TEngineCase{"InsertEmptyLiteralOracle",
                    ORAA,
                    "INSERT INTO PALTS (TS001, TS005) VALUES ('I', '')",
                    {},
                    InsertedTS005,
                    {"<NULL>"}},
        TEngineCase{"InsertEmptyLiteralMssql",
                    MSA,
                    "INSERT INTO PALTS (TS001, TS005) VALUES ('I', '')",
                    {},
                    InsertedTS005,
                    {""}},
        TEngineCase{"UpdateEmptyParameterOracle",
                    ORAA,
                    "UPDATE PALTS SET TS006=:x WHERE TS005='K2'",
                    {""},
                    K2TS006,
                    {"<NULL>"}},
        TEngineCase{"UpdateEmptyParameterMssql",
                    MSA,
                    "UPDATE PALTS SET TS006=:x WHERE TS005='K2'",
                    {""},
                    K2TS006,
                    {""}},
        TEngineCase{"UpdateConcatenatedEmptyOracle",
                    ORAA,
                    "UPDATE PALTS SET TS006=TS006 || '' WHERE TS005='K2'",
                    {},
                    K2TS006,
                    {"A"}},
        TEngineCase{"UpdateTextParameterOracle",
                    ORAA,
                    "UPDATE PALTS SET TS006=:x WHERE TS005='K2'",
                    {" "},
                    K2TS006,
                    {" "}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

// The value is 45293 whole days plus (3*3600 + 4*60 + 5.678)/86400, about 0.12784 of a day, and
// the text must keep the .678 as milliseconds.
TEST(SQLiteDialect, DateTimeTextHasMilliseconds) {
  // 2 January 2024 03:04:05.678 on the platform's scale.
  double value = 45293.0 + (3 * 3600 + 4 * 60 + 5.678) / 86400.0;
  EXPECT_EQ(SQLiteDateTimeText(value), "2024-01-02 03:04:05.678");
}

}  // namespace
