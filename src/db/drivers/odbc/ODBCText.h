// Texts of the ODBC driver that need no server: the connection string an alias and a
// connection make together, hiding a password in messages, and the statement that
// counts the rows of a select.
//
//   ComposeConnectionString("DRIVER={PostgreSQL ANSI};SERVER=db1;UID=old", "batch", "p;w", "SYS")
//     -> "DRIVER={PostgreSQL ANSI};SERVER=db1;UID=batch;PWD={p;w};DATABASE=SYS"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/RowId.h"

struct TODBCAttribute {
  std::string Key;
  std::string Value;     // as written, braces included
  bool HasValue = true;  // false for a piece without '='
};

// The "KEY=value" pieces of a connection string, in order. A value in braces may hold
// ';' and '=', and "}}" inside it stands for '}'. Empty pieces are dropped.
std::vector<TODBCAttribute> SplitConnectionString(std::string_view text);

// The value as a connection string must hold it: in braces (with every '}' doubled)
// when it has ';', '{', '}', '=' or blanks at either end; unchanged otherwise.
std::string QuoteAttributeValue(std::string_view value);

// The alias's connection string with the connection's user (UID), password (PWD) and
// database (DATABASE) added. Each one given replaces what the alias's string says for
// the same keyword (drivers disagree on which of two occurrences wins); an empty one
// leaves the alias's own.
std::string ComposeConnectionString(std::string_view aliasString, const std::string& user,
                                    const std::string& password, const std::string& database);

// The text with the password replaced by "****" where it stands whole: as a word or a
// quoted value of a message (never a piece of a longer word, so a short password does
// not mangle the message), also in the forms a driver may echo it in (braced as a
// connection string holds it, or percent-encoded); and the value of every PWD= or
// PASSWORD= attribute replaced, whatever it holds.
//
//   HidePassword("PWD=a;UID=alice", "a")  -> "PWD=****;UID=alice"
std::string HidePassword(std::string text, std::string_view password);

// The row identifier an alias's ROWID COLUMN names (blanks around it dropped): none
// when empty; the engines' own by their names, which their servers keep for them
// (PostgreSQL's ctid, Oracle's ROWID, in any case); else a column of the company's own.
TRowId ServerRowId(std::string_view column);

// "SELECT COUNT(*) FROM (<select>) ZVCOUNT" for a select: a final ORDER BY is left out
// (SQL Server refuses one in a derived table, and order does not change a count)
// unless OFFSET, FETCH or LIMIT make the order choose the rows. Trailing ';' and
// blanks are dropped.
std::string CountStatement(std::string_view select);
