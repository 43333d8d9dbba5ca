/*
 * Picks the driver and the SQL dialect from an alias's section. DRIVER and DIALECT are trimmed and
 * compared without regard to case, and any value not known raises EDBEngineError naming the alias.
 */
#include "db/Driver.h"

#include <fmt/format.h>

#include "platform/SysUtils.h"

std::unique_ptr<TDriverConnection> ConnectDriver(const TConnectSettings& settings) {
  std::string driver = UpperCase(Trim(settings.AliasParams.Values("DRIVER")));
  // An alias with no DRIVER, or an empty one, connects through SQLite.
  if (driver.empty() || driver == "SQLITE") return ConnectSQLite(settings);
  if (driver == "ODBC") return ConnectODBC(settings);
  throw EDBEngineError(
      DBIERR::UnknownDriver,
      fmt::format("Unknown driver '{}' for alias '{}'", Trim(settings.AliasParams.Values("DRIVER")),
                  settings.AliasName));
}

TSqlDialect AliasDialect(const TStringList& aliasParams, const std::string& alias) {
  const std::string written = Trim(aliasParams.Values("DIALECT"));
  const std::string dialect = UpperCase(written);
  if (dialect.empty() || dialect == "MSSQL") return TSqlDialect::MSSQL;
  if (dialect == "ORACLE") return TSqlDialect::ORACLE;
  // The message quotes the value as written, before upper-casing, so the alias file's own spelling
  // shows.
  throw EDBEngineError(
      DBIERR::InvalidParam,
      fmt::format("Unknown dialect '{}' for alias '{}' (MSSQL or ORACLE)", written, alias));
}
