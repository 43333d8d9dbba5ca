/*
 * Builds the fixed list of tables and columns that the set-up check and the company maker share,
 * and turns one of its tables into a CREATE TABLE statement. CompanyTables builds the list once,
 * in a function-local static, so every caller reads the same vector. Key makes a required text
 * column of KeyWidth characters. ColumnType maps a column to INTEGER or VARCHAR(width), and
 * CreateTableStatement joins the columns with ", " after the qualifier and the table name.
 */
#include "config/CompanySchema.h"

namespace {

// Texts are generous: the reader compares and copies them, it never needs a width.
constexpr int KeyWidth = 40;
// Width for the free texts MSG, MC003 and MC004.
constexpr int TextWidth = 255;
// The audit time stamp YYYYMMDDHHNNSSZZZ.
constexpr int StampWidth = 17;

// Every key is required text of KeyWidth characters, so the set-up check fails without it and DDL
// writes it as VARCHAR(40).
TSchemaColumn Key(const char* name, const char* use) {
  return {name, TColumnKind::Text, KeyWidth, true, use};
}

// The shared filter and order texts let several PALTS columns carry one explanation. CREATOR,
// USR_GROUP and CREATE_DATE are the only columns with Required false, so their absence is only
// noted.
std::vector<TSchemaTable> MakeTables() {
  const char* filter = "selects the rows to renumber";
  const char* order = "orders the rows of a pass";
  return {
      {"MSGCHT",
       TTableHome::System,
       "the framework's message texts (looked up by type and number)",
       {Key("TYPE", "message type"),
        Key("ID", "message number"),
        {"MSG", TColumnKind::Text, TextWidth, true, "the text"}}},
      {"ZVKMC",
       TTableHome::System,
       "the framework, when a job names a company auditor",
       {{"MC003", TColumnKind::Text, TextWidth, true, "program identifier of the auditor back-end"},
        {"MC004", TColumnKind::Text, TextWidth, true, "the auditor's key"},
        Key("MC005", "looked up by the job's auditor key")}},
      {"ADMMF",
       TTableHome::Company,
       "the framework: the run's user (MF001) gives the audit group (MF004)",
       {Key("MF001", "user identifier (element 2 of the parameters)"),
        Key("MF004", "the user's group")}},
      {"PALTS",
       TTableHome::Company,
       "the TS005 job: selects, orders and renumbers rows; every update writes the audit columns",
       {Key("TS001", filter),
        Key("TS002", filter),
        Key("TS003", filter),
        Key("TS004", order),
        {"TS005", TColumnKind::Text, KeyWidth, true, "the number the job writes"},
        Key("TS006", "decides the pass (A, B, C, E)"),
        Key("TS007", "decides the pass (54)"),
        Key("TS008", order),
        Key("TS009", order),
        Key("TS026", "orders the first pass"),
        Key("TS028", "orders the second pass"),
        {"COMPANY", TColumnKind::Text, KeyWidth, true, "audit: the run's company"},
        {"CREATOR", TColumnKind::Text, KeyWidth, false, "audit: the user who inserted the row"},
        {"MODIFIER", TColumnKind::Text, KeyWidth, true, "audit: the run's user"},
        {"USR_GROUP", TColumnKind::Text, KeyWidth, false, "audit: the inserting user's group"},
        {"CREATE_DATE", TColumnKind::Text, StampWidth, false, "audit: when the row was inserted"},
        {"MODI_DATE", TColumnKind::Text, StampWidth, true, "audit: when the run changed the row"},
        {"FLAG", TColumnKind::Integer, 0, true, "audit: change counter, 1 to 999 and round"}}},
  };
}

}  // namespace

const std::vector<TSchemaTable>& CompanyTables() {
  // Built on the first call and kept for the program's lifetime, so the returned reference stays
  // valid.
  static const std::vector<TSchemaTable> tables = MakeTables();
  return tables;
}

std::string ColumnType(const TSchemaColumn& column) {
  if (column.Kind == TColumnKind::Integer) return "INTEGER";
  // Example: a key column gives VARCHAR(40), MODI_DATE gives VARCHAR(17), and FLAG gives INTEGER
  // whatever its width.
  return "VARCHAR(" + std::to_string(column.Width) + ")";
}

std::string CreateTableStatement(const TSchemaTable& table, const std::string& qualifier) {
  // The qualifier is pasted in unchanged: "CO1.." and PALTS give "CREATE TABLE CO1..PALTS (", and
  // "" leaves the bare name.
  std::string sql = "CREATE TABLE " + qualifier + table.Name + " (";
  for (size_t i = 0; i < table.Columns.size(); ++i) {
    // The separator goes only between columns, so the list never starts or ends with a comma.
    if (i > 0) sql += ", ";
    sql += std::string(table.Columns[i].Name) + " " + ColumnType(table.Columns[i]);
  }
  return sql + ")";
}
