/*
 * Chooses the company for each driver kind and names its test instances. SQLite is always built,
 * by whichever maker this build links. PostgreSQL is built only when TPgServer::FromEnvironment
 * finds a server; otherwise Make returns null and fills skipReason so the test can skip.
 */
#include "DriverCompany.h"

#include "DriverCompanyMakers.h"
#include "PgServer.h"

std::vector<TDriverKind> AllDrivers() { return {TDriverKind::SQLite, TDriverKind::PostgreSQL}; }

std::string DriverTestName(const ::testing::TestParamInfo<TDriverKind>& info) {
  return info.param == TDriverKind::SQLite ? "SQLite" : "PostgreSQL";
}

std::unique_ptr<TDriverCompany> TDriverCompany::Make(TDriverKind kind, std::string& skipReason) {
  if (kind == TDriverKind::SQLite) return MakeSqliteDriverCompany();
  const std::optional<TPgServer> server = TPgServer::FromEnvironment();
  if (!server) {
    skipReason =
        "No PostgreSQL server: run scripts/pgtest.sh, which starts one and sets BALTROVE_PG_*";
    return nullptr;
  }
  return MakePgDriverCompany(*server, skipReason);
}

// The query has no owner, so the returned pointer owns it. It is tied to the company only through
// DatabaseName, the same name MakeDatabase gives its components.
std::unique_ptr<TQuery> DriverQuery(const std::string& sql) {
  auto query = std::make_unique<TQuery>(nullptr);
  query->DatabaseName = TDriverCompany::DatabaseName;
  query->SQL.Add(sql);
  return query;
}
