// What TDatabase and TQuery promise on every driver, run on each (see
// support/DriverCompany.h): SQLite here, PostgreSQL too when scripts/pgtest.sh has
// started a server.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DriverCompany.h"
#include "fixtures/EngineError.h"
#include "platform/SysUtils.h"

namespace {

// True when part occurs anywhere in text. An empty part always matches, because find of an empty
// string returns 0.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Runs every test once for each TDriverKind in AllDrivers. company builds the driver's company
// database and adds its rows, and db holds the database the test opened.
class DriverConformance : public ::testing::TestWithParam<TDriverKind> {
 protected:
  void SetUp() override {
    std::string skipReason;
    company = TDriverCompany::Make(GetParam(), skipReason);
    // Make leaves company empty and fills skipReason when the driver cannot run here, and
    // GTEST_SKIP then ends the test before its body.
    if (!company) GTEST_SKIP() << skipReason;
  }

  // Assigning db destroys any database opened earlier before the new one is opened. Tests add
  // their rows through company before calling this.
  TDatabase& Open() {
    db = company->MakeDatabase();
    db->Open();
    return *db;
  }

  // Binds each value as a string to the parameter at its position, the first value to parameter 0,
  // then runs the statement without a result set.
  void Exec(const std::string& sql, const std::vector<std::string>& values = {}) {
    auto query = DriverQuery(sql);
    for (size_t i = 0; i < values.size(); ++i)
      query->Params(static_cast<int>(i)).SetAsString(values[i]);
    query->ExecSQL();
  }

  std::unique_ptr<TDriverCompany> company;
  std::unique_ptr<TDatabase> db;
};

//                TS001 TS002 TS003 TS004 TS005
TEST_P(DriverConformance, SelectBindsByPositionAndFindsColumnsInAnyCase) {
  // Values go to the columns in the order listed above the test, and nullptr stores NULL. Only the
  // two W/Y rows match the select, and ORDER BY TS003 brings o1 before o2.
  company->AddPalts({"W", "Y", "1", nullptr, "o1", "A", "54"});
  company->AddPalts({"W", "Y", "2", "D", "o2", "A", "54"});
  company->AddPalts({"V", "Y", "1", "D", "o3", "A", "54"});
  Open();
  auto query = DriverQuery(
      "SELECT TS003, TS004, TS005 FROM CO1.PALTS WHERE TS001=:A AND TS002=:B ORDER BY TS003");
  query->Params(0).SetAsString("W");
  query->Params(1).SetAsString("Y");
  query->Open();
  ASSERT_FALSE(query->Eof());
  EXPECT_EQ(query->FieldCount(), 3);
  EXPECT_EQ(query->FieldByName("TS005").AsString(), "o1");
  EXPECT_EQ(query->FieldByName("ts005").AsString(), "o1");
  // Getting the same field object shows that the case-insensitive lookup lands on the second
  // selected column.
  EXPECT_EQ(&query->FieldByName("Ts004"), &query->Fields(1));
  EXPECT_TRUE(query->FieldByName("TS004").IsNull());
  // A NULL field reads as an empty string, so the IsNull check above is what tells it apart from a
  // stored empty text.
  EXPECT_EQ(query->FieldByName("TS004").AsString(), "");
  query->Next();
  EXPECT_EQ(query->FieldByName("Ts005").AsString(), "o2");
  EXPECT_FALSE(query->FieldByName("TS004").IsNull());
  query->Next();
  EXPECT_TRUE(query->Eof());
  // FindField reports a missing column with nullptr, while FieldByName throws EDatabaseError with
  // the message checked below.
  EXPECT_EQ(query->FindField("TS099"), nullptr);
  try {
    query->FieldByName("TS099");
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'TS099' not found");
  }
}

TEST_P(DriverConformance, UpdateCountsRowsAndMatchingNoneIsSuccess) {
  company->AddPalts({"W", "Y", "1"});
  company->AddPalts({"W", "Y", "2"});
  Open();
  auto update = DriverQuery("UPDATE CO1.PALTS SET TS005=:N WHERE TS001=:A");
  update->Params(0).SetAsString("n");
  // No row has TS001 'none', and matching zero rows is success, not an error. Rebinding only
  // parameter 1 below keeps 'n' in parameter 0 for the second run, which then matches both W rows.
  update->Params(1).SetAsString("none");
  update->ExecSQL();
  EXPECT_EQ(update->RowsAffected(), 0);
  update->Params(1).SetAsString("W");
  update->ExecSQL();
  EXPECT_EQ(update->RowsAffected(), 2);
}

TEST_P(DriverConformance, RollbackUndoesAndCommitKeeps) {
  company->AddPalts({"A", nullptr, nullptr, nullptr, "old"});
  TDatabase& database = Open();
  database.Rollback();  // harmless outside a transaction
  EXPECT_FALSE(database.InTransaction());
  // Commit with no transaction open throws, unlike the Rollback above.
  EXPECT_THROW(database.Commit(), EDBEngineError);

  database.StartTransaction();
  EXPECT_TRUE(database.InTransaction());
  Exec("UPDATE CO1.PALTS SET TS005='gone'");
  auto inside = DriverQuery("SELECT TS005 FROM CO1.PALTS");
  inside->Open();
  EXPECT_EQ(inside->FieldByName("TS005").AsString(), "gone")
      << "the transaction sees its own change";
  inside->Close();
  database.Rollback();
  EXPECT_FALSE(database.InTransaction());
  // Reads through company, not through db, so it sees what the engine kept after the rollback.
  EXPECT_EQ(company->Scalar("SELECT TS005 FROM PALTS"), "old");

  database.StartTransaction();
  Exec("UPDATE CO1.PALTS SET TS005='kept'");
  database.Commit();
  EXPECT_FALSE(database.InTransaction());
  EXPECT_EQ(company->Scalar("SELECT TS005 FROM PALTS"), "kept");
  // Autocommit again after the transaction.
  Exec("UPDATE CO1.PALTS SET TS005='auto'");
  EXPECT_EQ(company->Scalar("SELECT TS005 FROM PALTS"), "auto");

  // Closing the database rolls an open transaction back and drops its statements.
  database.StartTransaction();
  auto pending = DriverQuery("UPDATE CO1.PALTS SET TS005='open'");
  pending->ExecSQL();
  // Destroys the database while a transaction is open and pending still exists. The statement must
  // come back unprepared, and its 'open' update must be gone.
  db.reset();
  EXPECT_FALSE(pending->Prepared());
  EXPECT_EQ(company->Scalar("SELECT TS005 FROM PALTS"), "auto");
}

// The group code first, then the engine's own entries, then the statement.
TEST_P(DriverConformance, RejectedStatementCarriesEngineEntryAndStatement) {
  TDatabase& database = Open();
  auto query = DriverQuery("SELECT * FROM CO1.NOSUCH");
  // Opening a missing table must throw EDBEngineError, and the error must list at least the group
  // entry and one entry from the engine.
  EDBEngineError error = EngineErrorOf([&] { query->Open(); });
  ASSERT_GE(error.ErrorCount(), 2);
  EXPECT_EQ(error.Errors.front().ErrorCode, DBIERR::SqlError);
  // Each driver gives its own marks for a missing table, and every one of them must appear in the
  // message.
  for (const std::string& mark : company->MissingTableMarks()) {
    EXPECT_TRUE(Contains(error.Message(), mark)) << mark << " in " << error.Message();
  }
  EXPECT_EQ(Trim(error.Statement), "SELECT * FROM CO1.NOSUCH");
  EXPECT_TRUE(Contains(error.Message(), "\nStatement: SELECT * FROM CO1.NOSUCH"))
      << error.Message();
  EXPECT_FALSE(query->Active());
  // The connection goes on.
  EXPECT_TRUE(database.Connected());
  company->AddPalts({"A"});
  auto next = DriverQuery("SELECT TS001 FROM CO1.PALTS");
  next->Open();
  EXPECT_EQ(next->FieldByName("TS001").AsString(), "A");
}

// Where an engine closes its cursors at a rollback, the driver reads the rows the
// select has still to deliver first, so the select goes on to its end and the row it
// stands on stays as it was.
TEST_P(DriverConformance, SelectOpenedBeforeATransactionOutlivesItsRollback) {
  // The loop below expects TS004 to read 00001 to 02500 in order. After Open and one Next, the
  // select stands on the second row, leaving 2498 rows to deliver after the rollback.
  company->AddNumberedRows(2500);
  TDatabase& database = Open();
  // The database's own answer must match what company says of this engine.
  EXPECT_EQ(database.SelectsOutliveTransactions(), company->SelectsOutliveTransactions());
  auto query = DriverQuery("SELECT TS004 FROM CO1.PALTS ORDER BY TS004");
  query->Open();
  query->Next();
  database.StartTransaction();
  Exec("UPDATE CO1.PALTS SET TS005='x'");
  database.Rollback();
  EXPECT_EQ(query->FieldByName("TS004").AsString(), "00002");
  int rows = 2;
  // rows starts at 2 for the rows already read. Each Next that lands on a row counts it and checks
  // its number, ending at 2500.
  for (query->Next(); !query->Eof(); query->Next()) {
    ++rows;
    ASSERT_EQ(query->FieldByName("TS004").AsString(), fmt::format("{:05d}", rows));
  }
  EXPECT_EQ(rows, 2500);
  // The rollback undid the update on every row, even though the select stayed usable across it.
  EXPECT_EQ(company->Scalar("SELECT count(*) FROM PALTS WHERE TS005 = 'x'"), "0");
}

// The driver knows its engine's row identifier: a select reads it, an update finds the
// row by it, and the keys of its values sort as the engine sorts the rows by it.
TEST_P(DriverConformance, EngineRowIdNamesRowsAndOrdersAsTheEngineDoes) {
  company->AddNumberedRows(300);
  TDatabase& database = Open();
  // The database's row identifier, both its column and its form, must equal what company expects
  // of the engine.
  const TRowId rowId = database.RowId();
  const TRowId expected = company->EngineRowId();
  EXPECT_EQ(rowId.Column, expected.Column);
  EXPECT_EQ(rowId.Form, expected.Form);
  ASSERT_TRUE(rowId.IsEngineRowId());

  // Aliasing the identifier as ZVROWID lets FieldByName find it whatever the engine calls that
  // column.
  auto select = DriverQuery("SELECT TS004, " + rowId.Column +
                            " AS ZVROWID FROM CO1.PALTS ORDER BY " + rowId.Column);
  auto update = DriverQuery("UPDATE CO1.PALTS SET TS005=:N WHERE " + rowId.Column + "=:R");
  std::string previous;
  int rows = 0;
  for (select->Open(); !select->Eof(); select->Next(), ++rows) {
    const std::string value = select->FieldByName("ZVROWID").AsString();
    const std::string key = rowId.OrderKey(value);
    ASSERT_FALSE(key.empty()) << value;
    // previous starts empty and no key is empty, so the first check passes. Each later key must be
    // strictly greater than the one before, matching the ORDER BY on the identifier.
    EXPECT_LT(previous, key) << value;
    previous = key;
    // Rows 0, 50, 100, 150, 200 and 250 are updated while the select is still open, each found by
    // its identifier alone. That makes six rows, which the count below checks.
    if (rows % 50 == 0) {
      update->Params(0).SetAsString("n" + select->FieldByName("TS004").AsString());
      update->Params(1).SetAsString(value);
      update->ExecSQL();
      EXPECT_EQ(update->RowsAffected(), 1) << value;
    }
  }
  EXPECT_EQ(rows, 300);
  EXPECT_EQ(company->Scalar("SELECT count(*) FROM PALTS WHERE TS005 = 'n' || TS004"), "6");
}

// AllDrivers lists the driver kinds, and DriverTestName names each instance after its driver.
INSTANTIATE_TEST_SUITE_P(Drivers, DriverConformance, ::testing::ValuesIn(AllDrivers()),
                         DriverTestName);

}  // namespace
