// The PostgreSQL company of DriverCompany.h, the same on both builds: on Windows its
// alias names the server's Unicode ODBC driver (PgServer.h).
#include "DriverCompany.h"
#include "DriverCompanyMakers.h"
#include "PgCompany.h"

namespace {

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

std::unique_ptr<TDriverCompany> MakePgDriverCompany(const TPgServer& server,
                                                    std::string& /*skipReason*/) {
  return std::make_unique<TPgDriverCompany>(server);
}
