#include "DriverCompany.h"
#include "DriverCompanyMakers.h"
#include "PgCompany.h"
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
    all.resize(11, nullptr);
    company_.AddPalts("CO1", all);
  }
  void AddNumberedRows(int count) override {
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

class TPgDriverCompany : public TDriverCompany {
 public:
  explicit TPgDriverCompany(const TPgServer& server) : server_(server), company_(server) {
    // The checks name CO1's tables as the other engines do.
    company_.Admin().Exec("SET search_path = co1, public");
  }
  std::unique_ptr<TDatabase> MakeDatabase() const override {
    auto db = std::make_unique<TDatabase>(nullptr);
    db->DatabaseName = DatabaseName;
    db->AliasName = TPgCompany::AliasName;
    db->Params.Add("USER NAME=" + server_.User);
    db->Params.Add("PASSWORD=" + server_.Password);
    db->Params.Add("DATABASE NAME=" + server_.Database);
    return db;
  }
  void AddPalts(const std::vector<const char*>& values) override { company_.AddPalts(values); }
  void AddNumberedRows(int count) override {
    company_.Admin().Exec(
        "INSERT INTO co1.palts (id, TS001, TS004, TS005) SELECT g, 'W', lpad(g::text, 5, '0'), "
        "'old' FROM generate_series(1, " +
        std::to_string(count) + ") g");
  }
  std::string Scalar(const std::string& sql) override { return company_.Admin().Scalar(sql); }
  // psqlODBC closes its cursors at a rollback.
  bool SelectsOutliveTransactions() const override { return false; }
  TRowId EngineRowId() const override { return {"ctid", TRowIdForm::TupleId}; }
  std::vector<std::string> MissingTableMarks() const override { return {"[42P01]", "nosuch"}; }

 private:
  TPgServer server_;
  TPgCompany company_;
};

}  // namespace

std::unique_ptr<TDriverCompany> MakeSqliteDriverCompany() {
  return std::make_unique<TSqliteDriverCompany>();
}

std::unique_ptr<TDriverCompany> MakePgDriverCompany(const TPgServer& server,
                                                    std::string& /*skipReason*/) {
  return std::make_unique<TPgDriverCompany>(server);
}
