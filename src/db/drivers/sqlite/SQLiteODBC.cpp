// SQLite companies on Windows. The engine is not linked into the Windows build; until the
// connection through the SQLite ODBC driver is in place, a SQLite alias says so plainly.
#include <fmt/format.h>

#include "db/Driver.h"
#include "db/drivers/sqlite/SQLiteDriver.h"

std::unique_ptr<TDriverConnection> ConnectSQLite(const TConnectSettings& settings) {
  throw EDBEngineError(
      DBIERR::UnknownDriver,
      fmt::format("Alias '{}' names the SQLite driver, which this Windows build does not have "
                  "yet; use DRIVER=ODBC with a CONNECTION STRING",
                  settings.AliasName));
}

void CreateSQLiteDatabase(const std::string& file) {
  throw EDatabaseError(fmt::format(
      "Cannot make the SQLite database '{}': this Windows build has no SQLite driver yet", file));
}
