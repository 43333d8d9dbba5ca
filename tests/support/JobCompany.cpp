/*
 * Lists the job's setups, names their test instances and builds a company for each. SQLite setups
 * come from the build's MakeSqliteJobCompany. PostgreSQL setups get TPgJobCompany, a thin adapter
 * over TPgCompany whose only option taken from the setup is WithRowId. When the environment names
 * no server, Make returns null with a skip reason.
 */
#include "JobCompany.h"

#include <optional>

#include "JobCompanyMakers.h"
#include "PgCompany.h"
#include "fixtures/TempFolder.h"

namespace {

class TPgJobCompany : public TJobCompany {
 public:
  TPgJobCompany(const TPgServer& server, const TJobSetup& setup)
      : withRowId_(setup.WithRowId), company_(server, Options(setup)) {}
  void AddPalts(const std::vector<const char*>& values, int flag) override {
    company_.AddPalts(values, flag);
  }
  std::map<int, std::string> Numbers() override { return company_.Numbers(); }
  std::string Log() override { return TTempFolder::Read(company_.LogFolder() + "Q7_1.htm"); }
  // Only with the ctid row identifier can rows that are equal in every compared column be told
  // apart. The by-values setup cannot tell them apart.
  bool TwinsHaveOwnIds() const override { return withRowId_; }

 private:
  static TPgCompanyOptions Options(const TJobSetup& setup) {
    TPgCompanyOptions options;
    options.WithRowId = setup.WithRowId;
    return options;
  }
  const bool withRowId_;
  TPgCompany company_;
};

}  // namespace

std::vector<TJobSetup> SqliteJobSetups() {
  std::vector<TJobSetup> setups;
  // Three batch sizes times two dialects gives the six SQLite setups, ordered by batch size first:
  // 1/MSSQL, 1/ORACLE, 3/MSSQL, and so on.
  for (int batchRows : {1, 3, 64}) {
    for (const char* dialect : {"MSSQL", "ORACLE"})
      setups.push_back({TJobSetup::SQLite, dialect, batchRows, true});
  }
  return setups;
}

std::vector<TJobSetup> AllJobSetups() {
  std::vector<TJobSetup> setups = SqliteJobSetups();
  // Adds two PostgreSQL setups, ctid first and then by values, both in the ORACLE dialect and row
  // by row.
  for (bool withRowId : {true, false})
    setups.push_back({TJobSetup::PostgreSQL, "ORACLE", 1, withRowId});
  return setups;
}

std::string JobSetupName(const ::testing::TestParamInfo<TJobSetup>& info) {
  const TJobSetup& setup = info.param;
  if (setup.Driver == TJobSetup::PostgreSQL)
    return setup.WithRowId ? "PostgreSQL_ByCtid" : "PostgreSQL_ByValues";
  const int rows = setup.BatchRows;
  // The batch size picks the suffix: 64 or more gives _RangedBatches, 2 to 63 gives _Batches, and
  // 1 or less gives _RowByRow. For example, 3 rows in ORACLE gives SQLite_ORACLE_Batches.
  return std::string("SQLite_") + setup.Dialect +
         (rows >= 64 ? "_RangedBatches"
          : rows > 1 ? "_Batches"
                     : "_RowByRow");
}

std::unique_ptr<TJobCompany> TJobCompany::Make(const TJobSetup& setup, std::string& skipReason) {
  if (setup.Driver == TJobSetup::SQLite) return MakeSqliteJobCompany(setup);
  const std::optional<TPgServer> server = TPgServer::FromEnvironment();
  if (!server) {
    skipReason =
        "No PostgreSQL server: run scripts/pgtest.sh, which starts one and sets BALTROVE_PG_*";
    return nullptr;
  }
  return std::make_unique<TPgJobCompany>(*server, setup);
}

std::string JobAliasBatchRows(const TJobSetup& setup) {
  // Only sizes above 1 add a line, such as "BATCH ROWS=64". A size of 1 yields an empty string,
  // which callers skip so the alias stays row by row.
  return setup.BatchRows > 1 ? "BATCH ROWS=" + std::to_string(setup.BatchRows) : "";
}
