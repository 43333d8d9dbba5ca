// The server driver over unixODBC (ConnectODBC in db/Driver.h). An alias with
// DRIVER=ODBC names its server with these keys:
//
//   CONNECTION STRING  DSN-less ODBC connection string ("DRIVER={...};SERVER=...;...");
//                      the connection's USER NAME, PASSWORD and DATABASE NAME are added
//                      as UID, PWD and DATABASE (and replace the string's own).
//   DIALECT            MSSQL: quoted identifiers are switched off at connect, so that
//                      "..." stays a text; ORACLE: statements go as written.
//   ROWID COLUMN       what identifies a row (ROWID on Oracle, ctid on PostgreSQL).
//   LOGIN TIMEOUT      seconds to wait for the server at connect (default 15).
//   QUERY TIMEOUT      seconds a statement may run or wait for locks (default 600;
//                      0 waits for ever).
//
// Selects keep their result sets open while other statements of the same connection
// run (the connection string must allow it: MARS_Connection=yes on SQL Server,
// UseDeclareFetch=1 on PostgreSQL). Errors arrive as EDBEngineError: the first entry
// says what failed with a DBIERR group code, then one entry per diagnostic record
// with the engine's native code (16 bits) and "[SQLSTATE] message", then the
// statement. The password never appears in any of them.
#pragma once

#include "db/Driver.h"

struct TODBCTimeouts {
  int LoginSeconds = 15;
  int QuerySeconds = 600;
};

// The alias's LOGIN TIMEOUT and QUERY TIMEOUT, defaults for absent keys.
// EDBEngineError (DBIERR::InvalidParam) for a value that is not a whole number of
// seconds from 0 up.
TODBCTimeouts ODBCTimeouts(const TConnectSettings& settings);
