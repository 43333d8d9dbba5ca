// The order in which a server sorts its row identifiers, known from their text.
#pragma once

#include <string>
#include <string_view>

// A key whose byte order is the server's order of row identifiers of the same form, for
// the forms a job may meet: a whole number (SQLite's rowid), PostgreSQL's
// "(block,offset)" and Oracle's 18-character extended ROWID (object, file, block and
// row, each a base-64 number). Empty for any other form: the order is then unknown.
std::string RowIdOrderKey(std::string_view rowId);

// True for a column that is the engine's own row identifier (SQLite's rowid,
// PostgreSQL's ctid, Oracle's ROWID), whose values RowIdOrderKey orders as the engine
// does. A column of a company's own may hold anything, in any order.
bool IsEngineRowId(std::string_view column);
