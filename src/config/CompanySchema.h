// The tables a company's databases must hold for the batch framework and the TS005
// job, with the columns each reader uses. One list serves the set-up check (which
// compares a database with it) and the new-company maker (which creates from it).
//
//   for (const TSchemaTable& table : CompanyTables())
//     db.Exec(CreateTableStatement(table, ""));
#pragma once

#include <string>
#include <vector>

// Where a table lives: the system database (the profile's MainDBName, the connection's
// own) or the company database that a run names (element 4 of its parameters).
enum class TTableHome { System, Company };

enum class TColumnKind { Text, Integer };

struct TSchemaColumn {
  const char* Name;
  TColumnKind Kind;
  int Width;        // characters of a text column in the server DDL; 0 for numbers
  bool Required;    // false: written only by inserts, which this job does not make
  const char* Use;  // who reads or writes it, for people
};

struct TSchemaTable {
  const char* Name;
  TTableHome Home;
  const char* ReadBy;  // for people: which part reads it and why
  std::vector<TSchemaColumn> Columns;
};

// MSGCHT and ZVKMC (system database), ADMMF and PALTS (company database).
const std::vector<TSchemaTable>& CompanyTables();

// "CREATE TABLE <qualifier><name> (...)" in types every supported engine takes
// (VARCHAR(n) and INTEGER). `qualifier` is put before the name as given ("", "CO1..",
// "CO1.").
std::string CreateTableStatement(const TSchemaTable& table, const std::string& qualifier);

// The column's type as CreateTableStatement writes it.
std::string ColumnType(const TSchemaColumn& column);
