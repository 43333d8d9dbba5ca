// The embedded driver: each database of an alias is a file <name>.db in the alias's
// PATH; the connection's DATABASE NAME is the main database and other databases named
// by qualified tables are attached on first use. The statements of both dialects are
// rewritten into SQLite's own before they are prepared.
#pragma once

#include <string>
#include <string_view>

#include "db/Driver.h"
#include "db/drivers/sqlite/SQLiteDialect.h"

// Makes a new, empty database file (WAL journal) for a company being set up. Connecting
// never creates one, so that a misspelt name is an error rather than an empty database;
// this is the one way to make it. EDatabaseError naming the file when it cannot be made.
// Where the engine is reached through ODBC (Windows), `odbcDriver` names the SQLite ODBC
// driver that makes it (empty: "SQLite3 ODBC Driver"); the embedded engine needs none.
void CreateSQLiteDatabase(const std::string& file, std::string_view odbcDriver = {});
