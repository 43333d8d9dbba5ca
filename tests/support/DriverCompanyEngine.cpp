/*
 * SQLite company for the driver tests, built on the engine's own library. A TSqliteCompany member
 * holds the files, and every write and read goes to CO1 through it. MakeDatabase points the layer
 * at that fixture's ORACLE alias with SYS as database name.
 */
#include "DriverCompany.h"
#include "DriverCompanyMakers.h"
#include "fixtures/SqliteCompany.h"

namespace {

class TSqliteDriverCompany : public TDriverCompany {
 public:
  std::unique_ptr<TDatabase> MakeDatabase() const override {
    auto db = std::make_unique<TDatabase>(nullptr);
    db->DatabaseName = DatabaseName;
    db->AliasName = TSqliteCompany::OracleAlias;
    db->Params.Add("USER NAME=sa");
    db->Params.Add("PASSWORD=Pw-7f3c!q");
    db->Params.Add("DATABASE NAME=SYS");
    return db;
  }
  void AddPalts(const std::vector<const char*>& values) override {
    std::vector<const char*> all(values);
    // Pads the row to the 11 columns TS001..TS028 with nullptr, so missing values become NULL:
    // {"W", "Y", "1"} gains eight nulls. resize also cuts anything past 11.
    all.resize(11, nullptr);
    company_.AddPalts("CO1", all);
  }
  void AddNumberedRows(int count) override {
    // The recursive CTE counts 1..count, and printf('%05d') pads TS004. For example, count 3
    // inserts 00001, 00002 and 00003, all in selection W with TS005 'old'.
    company_.Exec("CO1",
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                      std::to_string(count) +
                      ") INSERT INTO PALTS (TS001, TS004, TS005) SELECT 'W', printf('%05d', i), "
                      "'old' FROM n");
  }
  std::string Scalar(const std::string& sql) override { return company_.Value("CO1", sql); }
  bool SelectsOutliveTransactions() const override { return true; }
  TRowId EngineRowId() const override { return {"rowid", TRowIdForm::WholeNumber}; }
  std::vector<std::string> MissingTableMarks() const override {
    return {"no such table", "NOSUCH"};
  }

 private:
  TSqliteCompany company_;
};

}  // namespace

std::unique_ptr<TDriverCompany> MakeSqliteDriverCompany() {
  return std::make_unique<TSqliteDriverCompany>();
}
