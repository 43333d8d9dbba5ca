// The embedded driver: each database of an alias is a file <name>.db in the alias's
// PATH; the connection's DATABASE NAME is the main database and other databases named
// by qualified tables are attached on first use. The statements of both dialects are
// rewritten into SQLite's own before they are prepared.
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
                               const TQualifierResolver& resolve);

// The date-time text the driver stores and getdate() answers: "YYYY-MM-DD HH:MM:SS.ZZZ".
std::string SQLiteDateTimeText(double dateTime);

// Makes a new, empty database file (WAL journal) for a company being set up. Connecting
// never creates one, so that a misspelt name is an error rather than an empty database;
// this is the one way to make it. EDatabaseError naming the file when it cannot be made.
void CreateSQLiteDatabase(const std::string& file);
