// The SQLite connector of the Windows build, on real database files through the SQLite
// ODBC driver of the host (Wine's odbc32 forwards to it).
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "DriverCompany.h"
#include "db/drivers/sqlite/SQLiteDriver.h"
#include "fixtures/TempFolder.h"
#include "platform/Paths.h"

namespace {

// Under Wine the driver is a program of the host: it must get the host's path.
TEST(DatabaseDriverPathUnderWine, NamesTheFileAsTheHostDoes) {
  TTempFolder folder("driverpath");
  const std::string file = folder.Write("CO1.db", "x");
  const std::string host = DatabaseDriverPath(file);
  ASSERT_FALSE(host.empty());
  EXPECT_EQ(host.front(), '/') << host;
  EXPECT_EQ(host.find('\\'), std::string::npos) << host;
  EXPECT_TRUE(host.ends_with("/CO1.db")) << host;
  EXPECT_NE(host, file);
}

}  // namespace

namespace {

std::string StrToHex(const std::string& bytes) {
  std::string hex;
  for (unsigned char c : bytes) hex += fmt::format("{:02X}", c);
  return hex;
}

std::unique_ptr<TDriverCompany> SqliteCompany() {
  std::string reason;
  auto company = TDriverCompany::Make(TDriverKind::SQLite, reason);
  if (!company) throw std::runtime_error(reason);
  return company;
}

// A job reads a pass and updates its rows on the same connection; each update here moves
// its row to the end of the select's order. The rows come once each, as they were.
TEST(SQLiteThroughODBC, SelectReadsItsRowsOnceWhileTheyAreUpdated) {
  auto company = SqliteCompany();
  company->AddNumberedRows(600);
  auto db = company->MakeDatabase();
  db->Open();
  auto select = DriverQuery("SELECT TS004, rowid AS R FROM CO1.PALTS ORDER BY TS004");
  auto update = DriverQuery("UPDATE CO1.PALTS SET TS004='9' || TS004 WHERE rowid=:R");
  db->StartTransaction();
  int rows = 0;
  for (select->Open(); !select->Eof(); select->Next()) {
    ++rows;
    ASSERT_EQ(select->FieldByName("TS004").AsString(), fmt::format("{:05d}", rows));
    update->Params(0).SetAsString(select->FieldByName("R").AsString());
    update->ExecSQL();
    ASSERT_EQ(update->RowsAffected(), 1);
    if (rows % 200 == 0) {
      db->Commit();
      db->StartTransaction();
    }
  }
  db->Commit();
  EXPECT_EQ(rows, 600);
  EXPECT_EQ(company->Scalar("SELECT count(*) FROM PALTS WHERE TS004 LIKE '9%'"), "600");
}

// Texts are bytes of the company's code page: bound and read through odbc32 and the
// driver without any conversion, a trail byte that is '\' included.
TEST(SQLiteThroughODBC, CodePageBytesPassUnchanged) {
  auto company = SqliteCompany();
  company->AddPalts({"K"});
  auto db = company->MakeDatabase();
  db->Open();
  const std::vector<std::string> texts = {
      "\xD6\xD0\xCE\xC4",           // GB: zhong wen
      "\xA5\x5C\xA5\x69",           // BIG5, second byte of the first character is '\'
      "\xB0\xA1'\x81\x40\xFE\xFE",  // quote, lowest and highest double bytes
  };
  for (const std::string& text : texts) {
    auto update = DriverQuery("UPDATE CO1.PALTS SET TS005=:T WHERE TS001='K'");
    update->Params(0).SetAsString(text);
    update->ExecSQL();
    EXPECT_EQ(company->Scalar("SELECT hex(TS005) FROM PALTS"), StrToHex(text));
    auto select = DriverQuery("SELECT TS005 FROM CO1.PALTS WHERE TS005=:T");
    select->Params(0).SetAsString(text);
    select->Open();
    ASSERT_FALSE(select->Eof());
    EXPECT_EQ(select->FieldByName("TS005").AsString(), text);
  }
}

// The dialect's functions, rewritten for the connection, run on the driver's engine.
TEST(SQLiteThroughODBC, OracleFunctionsRunWithoutRegisteredFunctions) {
  auto company = SqliteCompany();
  company->AddPalts({"K", nullptr, nullptr, "", "7"});
  auto db = company->MakeDatabase();
  db->Open();
  auto select = DriverQuery(
      "SELECT NVL(TS004, 'none') AS N, MOD(TS005, -3) AS M, MOD(TS005, 0) AS Z, "
      "CHR(54992) || CHR(65) AS C FROM CO1.PALTS");
  select->Open();
  ASSERT_FALSE(select->Eof());
  EXPECT_EQ(select->FieldByName("N").AsString(), "none");
  EXPECT_EQ(select->FieldByName("M").AsString(), "1");
  EXPECT_EQ(select->FieldByName("Z").AsString(), "7");
  EXPECT_EQ(select->FieldByName("C").AsString(),
            "\xD6\xD0"
            "A");
}

// A missing driver says which driver and which setting names it.
TEST(SQLiteThroughODBC, UnknownODBCDriverIsNamed) {
  try {
    CreateSQLiteDatabase(TTempFolder("nodriver").File("X.db"), "No Such SQLite Driver");
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("No Such SQLite Driver"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("ODBC DRIVER"), std::string::npos) << e.Message();
  }
}

}  // namespace
