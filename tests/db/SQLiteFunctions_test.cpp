// The dialects' functions where the engine cannot have them registered (SQLite through
// ODBC): the rewritten statements, and what they give on a real engine compared with
// what the embedded driver's registered functions give for the same values.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CompanyDatabase.h"
#include "db/drivers/sqlite/SQLiteDialect.h"
#include "platform/CodePage.h"
#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

namespace {

// Translates with every qualifier resolved to an empty string and with
// TSQLiteFunctions::Rewritten, so dialect functions come out as plain SQLite expressions. Without
// that last argument they stay as written, as RegisteredFunctionsAreLeftAlone shows.
std::string Rewritten(const std::string& sql, TSqlDialect dialect) {
  TQualifierResolver none = [](const std::string&, bool) { return std::string(); };
  return TranslateForSQLite(sql, dialect, none, TSQLiteFunctions::Rewritten);
}

struct TRewriteCase {
  TSqlDialect Dialect;
  const char* Sql;
  const char* Expected;
};

std::ostream& operator<<(std::ostream& out, const TRewriteCase& c) { return out << c.Sql; }

class FunctionRewrites : public ::testing::TestWithParam<TRewriteCase> {};

TEST_P(FunctionRewrites, GiveSQLiteExpressions) {
  EXPECT_EQ(Rewritten(GetParam().Sql, GetParam().Dialect), GetParam().Expected);
}

// Each operand is forced to a number with +0. NULL gives NULL, a zero divisor gives the dividend,
// and two integers use %, with a divisor of -1 giving 0. Anything else subtracts the truncated
// quotient: 7.5 and 2 give 7.5 - 2*3 = 1.5, and -7.5 and 2 give -7.5 - 2*(-3) = -1.5.
const char* const ModAB =
    "(CASE WHEN ((A)+0) IS NULL OR ((B)+0) IS NULL THEN NULL WHEN ((B)+0) = 0 THEN ((A)+0) "
    "WHEN typeof(((A)+0)) = 'integer' AND typeof(((B)+0)) = 'integer' THEN (CASE WHEN ((B)+0) "
    "= -1 THEN 0 ELSE ((A)+0) % ((B)+0) END) ELSE ((A)+0) - ((B)+0) * CAST(((A)+0) / ((B)+0) "
    "AS INTEGER) END)";

// NVL becomes COALESCE over NULLIF(a,'') so an empty text counts as NULL, and nested calls are
// rewritten inside out. CHR of a written code becomes its bytes as a blob cast to text, high byte
// first: 65 is 0x41 and 45217 is 0xB0A1.
INSTANTIATE_TEST_SUITE_P(
    Dialects, FunctionRewrites,
    ::testing::Values(
        TRewriteCase{TSqlDialect::ORACLE, "SELECT NVL(TS004, 'x') FROM T",
                     "SELECT COALESCE(NULLIF(TS004,''),'x') FROM T"},
        TRewriteCase{TSqlDialect::ORACLE, "SELECT nvl(nvl(A, B), 'z') FROM T",
                     "SELECT COALESCE(NULLIF(COALESCE(NULLIF(A,''),B),''),'z') FROM T"},
        TRewriteCase{TSqlDialect::ORACLE, "SELECT NVL(f(A, B), ?) FROM T",
                     "SELECT COALESCE(NULLIF(f(A, B),''),?) FROM T"},
        TRewriteCase{TSqlDialect::ORACLE, "SELECT CHR(65) || CHR(45217) FROM T",
                     "SELECT CAST(X'41' AS TEXT) || CAST(X'B0A1' AS TEXT) FROM T"},
        TRewriteCase{TSqlDialect::ORACLE, "SELECT CHR(NULL) FROM T", "SELECT NULL FROM T"},
        TRewriteCase{TSqlDialect::ORACLE, "SELECT MOD(A, B) FROM T",
                     "SELECT (CASE WHEN ((A)+0) IS NULL OR ((B)+0) IS NULL THEN NULL WHEN "
                     "((B)+0) = 0 THEN ((A)+0) WHEN typeof(((A)+0)) = 'integer' AND "
                     "typeof(((B)+0)) = 'integer' THEN (CASE WHEN ((B)+0) = -1 THEN 0 ELSE "
                     "((A)+0) % ((B)+0) END) ELSE ((A)+0) - ((B)+0) * CAST(((A)+0) / ((B)+0) "
                     "AS INTEGER) END) FROM T"},
        // Not the dialect's, qualified, inside a literal, or with other arguments: as
        // written.
        TRewriteCase{TSqlDialect::MSSQL, "SELECT NVL(A, B) FROM T", "SELECT NVL(A, B) FROM T"},
        TRewriteCase{TSqlDialect::ORACLE, "SELECT GETDATE() FROM T", "SELECT GETDATE() FROM T"},
        TRewriteCase{TSqlDialect::ORACLE, "SELECT X.NVL(A, B), 'NVL(A, B)' FROM T",
                     "SELECT X.NVL(A, B), 'NVL(A, B)' FROM T"},
        TRewriteCase{TSqlDialect::ORACLE, "SELECT NVL(A) FROM T", "SELECT NVL(A) FROM T"},
        TRewriteCase{TSqlDialect::MSSQL, "UPDATE T SET D=getdate() WHERE K=?",
                     "UPDATE T SET D=strftime('%Y-%m-%d %H:%M:%f','now','localtime') WHERE K=?"}),
    [](const auto& paramInfo) { return std::to_string(paramInfo.index); });

TEST(FunctionRewrites, ModOfAnyOperandsIsOneExpression) {
  EXPECT_EQ(Rewritten("SELECT MOD(A, B) FROM T", TSqlDialect::ORACLE),
            std::string("SELECT ") + ModAB + " FROM T");
}

TEST(FunctionRewrites, RegisteredFunctionsAreLeftAlone) {
  TQualifierResolver none = [](const std::string&, bool) { return std::string(); };
  EXPECT_EQ(TranslateForSQLite("SELECT NVL(A, B), MOD(A, B) FROM T", TSqlDialect::ORACLE, none),
            "SELECT NVL(A, B), MOD(A, B) FROM T");
}

// CHR of anything but a written code cannot be turned into bytes without the function.
TEST(FunctionRewrites, ChrOfNoWrittenCodeIsAnErrorNamingChr) {
  // A column, a parameter, a code past either end of 0 to 65535, and a fraction are all refused at
  // translation time.
  for (const char* sql :
       {"SELECT CHR(TS004) FROM T", "SELECT CHR(?) FROM T", "SELECT CHR(65536) FROM T",
        "SELECT CHR(-1) FROM T", "SELECT CHR(6.5) FROM T"}) {
    try {
      Rewritten(sql, TSqlDialect::ORACLE);
      ADD_FAILURE() << "no error for " << sql;
    } catch (const EDBEngineError& e) {
      EXPECT_NE(e.Message().find("CHR("), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find("0 to 65535"), std::string::npos) << e.Message();
    }
  }
}

// ---------------------------------------------------------------------------------
// On a real engine

// A plain connection to the file, without the driver's functions.
class TPlainEngine {
 public:
  // Opens read-write without the create flag, so a file that does not exist fails instead of being
  // made empty.
  explicit TPlainEngine(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + file);
  }
  ~TPlainEngine() { sqlite3_close_v2(db_); }
  // Copying is deleted because the destructor closes the one handle.
  TPlainEngine(const TPlainEngine&) = delete;
  TPlainEngine& operator=(const TPlainEngine&) = delete;

  // The first column of every row, as the embedded driver's ColumnText reads it.
  std::vector<std::string> Column(const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql);
    // Finalizes the statement on every way out of the function, including the throw below.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    std::vector<std::string> values;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      switch (sqlite3_column_type(raw, 0)) {
        case SQLITE_NULL:
          values.push_back("<NULL>");
          break;
        // Floats are formatted with fmt's shortest form, while integers fall to the default case
        // and read as text.
        case SQLITE_FLOAT:
          values.push_back(fmt::format("{}", sqlite3_column_double(raw, 0)));
          break;
        // The value is taken with its byte count, so an embedded zero byte stays in it.
        default:
          values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)),
                              static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
      }
    }
    // A step that ends in anything but SQLITE_DONE is an error, not the end of the rows.
    if (rc != SQLITE_DONE)
      throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql);
    return values;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Runs sql through a database opened with alias on CO1, whose registered functions handle the
// dialect. It reads the first column of each row, writing NULL as <NULL> to match Column, and db
// stays alive until the loop ends.
std::vector<std::string> ThroughTheDriver(const char* alias, const std::string& sql) {
  auto db = MakeDatabase(alias, "CO1");
  auto query = MakeQuery(sql);
  std::vector<std::string> values;
  for (query->Open(); !query->Eof(); query->Next()) {
    const TField& field = query->Fields(0);
    values.push_back(field.IsNull() ? "<NULL>" : field.AsString());
  }
  return values;
}

// Untyped columns keep each value as written: NULL, '', a text, GB bytes, whole and
// fractional numbers of both signs, a zero divisor, -1, numbers written as texts.
class RewrittenFunctionsOnTheEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    company.Exec("CO1", "CREATE TABLE V (K INTEGER, A, B)");
    // Row i gets K = i: K0 is NULL,2; K1 is '',2; K2 is 'abc','x'; K3 is the GB text,''. K4 to K16
    // hold the numeric pairs in the order listed, so K7 divides by 0, K11 divides by -1 and K13
    // holds the texts '12' and '5'.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"NULL", "2"},   {"''", "2"},     {"'abc'", "'x'"},     {"'" + GB(u8"中文") + "'", "''"},
        {"7", "3"},      {"-7", "3"},     {"7", "-3"},          {"7", "0"},
        {"7.5", "2"},    {"-7.5", "2"},   {"7.5", "0"},         {"7", "-1"},
        {"0", "5"},      {"'12'", "'5'"}, {"1000000007", "97"}, {"2", "NULL"},
        {"5.25", "-1.5"}};
    for (size_t i = 0; i < rows.size(); ++i) {
      company.Exec("CO1", fmt::format("INSERT INTO V VALUES ({}, {}, {})", i, rows[i].first,
                                      rows[i].second));
    }
  }

  // Runs the statement through the driver's registered functions, then its rewritten form on a
  // plain connection to the same file, and the two lists must match. The non-empty check stops two
  // empty results from passing.
  void ExpectSame(const char* alias, TSqlDialect dialect, const std::string& sql) {
    const std::vector<std::string> registered = ThroughTheDriver(alias, sql);
    TPlainEngine engine(company.DatabaseFile("CO1"));
    const std::string rewritten = Rewritten(sql, dialect);
    EXPECT_EQ(engine.Column(rewritten), registered) << sql << "\nas " << rewritten;
    EXPECT_FALSE(registered.empty());
  }

  TSqliteCompany company;
};

// K1's A and K3's B are '', so NVL falls through to its second argument there just as it does for
// NULL.
TEST_F(RewrittenFunctionsOnTheEngine, NvlCountsTheEmptyTextAsNull) {
  ExpectSame(TSqliteCompany::OracleAlias, TSqlDialect::ORACLE,
             "SELECT NVL(A, B) FROM V ORDER BY K");
  ExpectSame(TSqliteCompany::OracleAlias, TSqlDialect::ORACLE,
             "SELECT NVL(NVL(B, A), 'none') FROM V ORDER BY K");
}

TEST_F(RewrittenFunctionsOnTheEngine, ModFollowsOracle) {
  // Texts that are no numbers are refused by the registered MOD; they stay out.
  ExpectSame(TSqliteCompany::OracleAlias, TSqlDialect::ORACLE,
             "SELECT MOD(A, B) FROM V WHERE K NOT IN (1, 2, 3) ORDER BY K");
  // K8 gives 22.5 - 4*5 = 2.5, and K4 gives 21 - 4*5 = 1.
  ExpectSame(TSqliteCompany::OracleAlias, TSqlDialect::ORACLE,
             "SELECT MOD(A * 3, 4) FROM V WHERE K IN (4, 5, 6, 8, 9, 12) ORDER BY K");
}

TEST_F(RewrittenFunctionsOnTheEngine, ChrGivesTheSameBytes) {
  ExpectSame(TSqliteCompany::OracleAlias, TSqlDialect::ORACLE,
             "SELECT CHR(65) || CHR(0) || CHR(255) || CHR(54992) || CHR(NULL) FROM V WHERE K = 4");
  // OR K = 4 keeps at least one row, whatever the comparison with A matches.
  ExpectSame(TSqliteCompany::OracleAlias, TSqlDialect::ORACLE,
             "SELECT CHR(54992) FROM V WHERE A = " + std::string("CHR(54992) || CHR(52980)") +
                 " OR K = 4");
}

// Now, in the driver's text: both read the same clock, so they differ by the time
// between the two reads.
TEST_F(RewrittenFunctionsOnTheEngine, GetdateWritesTheDriversText) {
  // K = 0 selects exactly one row.
  const std::string sql = "SELECT getdate() FROM V WHERE K = 0";
  const std::string registered = ThroughTheDriver(TSqliteCompany::MssqlAlias, sql).at(0);
  TPlainEngine engine(company.DatabaseFile("CO1"));
  const std::string rewritten = engine.Column(Rewritten(sql, TSqlDialect::MSSQL)).at(0);
  // A length of 23 confirms the millisecond format before the text is parsed.
  ASSERT_EQ(rewritten.size(), std::string("2024-01-02 03:04:05.678").size()) << rewritten;
  const TDateTime a = ParseIsoDateTime(registered);
  const TDateTime b = ParseIsoDateTime(rewritten);
  // The difference in days times 86400 gives seconds, and the two clock reads must fall within 5
  // seconds of each other.
  EXPECT_LT(std::abs(a - b) * 86400.0, 5.0) << registered << " / " << rewritten;
  // Formatting the parsed value again must give back the same text.
  EXPECT_EQ(SQLiteDateTimeText(b), rewritten);
}

}  // namespace
