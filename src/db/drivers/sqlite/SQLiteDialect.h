// What SQLite companies need whatever reaches the engine: the embedded driver on Linux
// and the SQLite ODBC driver on Windows. The dialects' statements rewritten for SQLite,
// the date-time text the engine stores, and the rules for the database files of an
// alias (each database a file <name>.db in the alias's PATH). Nothing here calls the
// engine.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "db/Driver.h"

// The schema a table qualifier stands for on SQLite: "main" for the connection's own
// database, the qualifier itself for an attached one, or the empty text to leave the
// qualifier as written (not a database). `required` is set for the MSSQL "X..T" form,
// where the qualifier can only be a database; the resolver raises EDBEngineError when
// there is no such database.
using TQualifierResolver = std::function<std::string(const std::string& qualifier, bool required)>;

// Where the dialects' own functions come from. Registered: the connection has them as
// functions of the engine (the embedded driver). Rewritten: the statement gets SQLite
// expressions in their place, for an engine reached through ODBC, where no function can
// be registered:
//   ORACLE NVL(a, b)  -> COALESCE(NULLIF(a, ''), b)   ('' counts as NULL)
//          CHR(n)     -> the text of n's bytes; n must be a whole number written in the
//                        statement (EDBEngineError naming CHR otherwise)
//          MOD(m, n)  -> m when n is 0, the remainder with the sign of m otherwise
//   MSSQL  GETDATE()  -> the local time as SQLiteDateTimeText writes it
enum class TSQLiteFunctions { Registered, Rewritten };

// Rewrites one statement of the dialect for SQLite. Text inside literals is never
// touched.
//   MSSQL:  "abc" -> 'abc';  X..T -> X.T;  name=expression select items -> expression
//           AS name;  @@version -> the engine's version text;  convert(int, e) ->
//           CAST(e AS INTEGER) (and the other plain types).
//   ORACLE: X.T where X is a database -> attached (or "main") X.T;  '' -> NULL (not
//           beside ||);  each ORDER BY term without NULLS FIRST/LAST gets Oracle's
//           place of NULLs (NULLS LAST ascending, NULLS FIRST with DESC). MSSQL forms
//           are left to fail as they fail on Oracle.
// An ORACLE connection also binds an empty text parameter as NULL.
std::string TranslateForSQLite(std::string_view sql, TSqlDialect dialect,
                               const TQualifierResolver& resolve,
                               TSQLiteFunctions functions = TSQLiteFunctions::Registered);

// The date-time text the driver stores and getdate() answers: "YYYY-MM-DD HH:MM:SS.ZZZ".
std::string SQLiteDateTimeText(double dateTime);

// The alias's PATH as a folder (relative to the alias file's folder when relative).
// EDBEngineError (DBIERR::CantConnect) naming the alias when it is missing or no folder.
std::string SQLiteDatabaseFolder(const TConnectSettings& settings);
// <name>.db in the folder; names match without regard to case, as database names do on
// the servers. Empty when there is none, or when the name is no plain file name.
std::string FindSQLiteDatabaseFile(const std::string& folder, const std::string& name);
// The engine takes a 0-byte file for a new, empty database: the run would fail only at
// its first table, and a write-ahead log left beside the file would be deleted. So a
// 0-byte file is refused with EDBEngineError (DBIERR::CantConnect) naming it.
void RefuseEmptySQLiteDatabaseFile(const std::string& file);
// Every table has the engine's rowid, a whole number; an alias may name a column of its
// own instead (ROWID COLUMN).
TRowId SQLiteAliasRowId(const TConnectSettings& settings);
// A name in double quotes, as a statement may hold any name.
std::string QuoteSQLiteName(std::string_view name);
