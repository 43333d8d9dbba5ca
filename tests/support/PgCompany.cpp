/*
 * Sets up one company for a PostgreSQL test. The constructor connects an admin session, takes the
 * shared advisory lock on it, writes the server profile and alias file into a temporary folder,
 * hands them to TCompanyRegistry and then recreates the tables. Members are initialised in
 * declaration order, so admin_ is connected before the body runs and registry_ is built only after
 * the files exist. AddPalts numbers rows itself through lastId_, which Numbers then reports back.
 */
#include "PgCompany.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "config/BaltroveUtil.h"

namespace fs = std::filesystem;

namespace {

// Any number, the same in every test program that uses the server.
constexpr const char* TakeTurnSQL = "SELECT pg_advisory_lock(770008)";

// The stream is checked after writing, so a failed write stops the setup with an exception instead
// of leaving a short file.
void WriteText(const std::string& fileName, const std::string& text) {
  std::ofstream out(fileName, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + fileName);
}

// A file that cannot be opened gives an empty text.
std::string ReadText(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The eleven columns in the order AddPalts takes its values.
const char* const PaltsColumns =
    "TS001,TS002,TS003,TS004,TS005,TS006,TS007,TS008,TS009,TS026,TS028";

}  // namespace

TPgCompany::TPgCompany(const TPgServer& server, TPgCompanyOptions options)
    : server_(server),
      options_(std::move(options)),
      temp_("baltrove-pgcompany"),
      folder_(temp_.File("")),
      admin_(server) {
  // The lock comes first: pg_advisory_lock waits while another session holds the number, so a
  // second test process blocks here before dropping tables the first is using. As a session lock,
  // it is freed when admin_ disconnects.
  admin_.Exec(TakeTurnSQL);
  WriteFiles();
  registry_ = std::make_unique<TCompanyRegistry>(folder_ + "registry.reg", ServerFolder(),
                                                 folder_ + "aliases.ini");
  CreateTables();
}

TPgCompany::~TPgCompany() = default;

void TPgCompany::WriteFiles() {
  fs::create_directories(ServerFolder());

  std::string stored;
  // An empty ProfilePassword stores the server's real password; any other value is stored instead,
  // so a test can make the login fail.
  EncodePassword(options_.ProfilePassword.empty() ? server_.Password : options_.ProfilePassword,
                 stored);
  WriteText(ServerFolder() + "BaltroveS.ini",
            "[DBE Setting]\r\nMainAlias=" + std::string(AliasName) +
                "\r\nMainUserName=" + server_.User + "\r\nXXXXXX=" + stored +
                "\r\nMainDBType=ORACLE\r\nMainDBName=" + server_.Database +
                "\r\n[BATCH Setting]\r\nBATCHPath=" + LogFolder() + "\r\n");

  // Built from a std::string: GCC 12 sees a false overlap in "literal" + temporary.
  std::string alias =
      std::string("[") + AliasName + "]\nDRIVER=ODBC\nDIALECT=" + options_.Dialect +
      "\nCONNECTION STRING=" + server_.AliasConnectionString(options_.Port, options_.Protocol) +
      "\nLOGIN TIMEOUT=" + std::to_string(options_.LoginSeconds) +
      "\nQUERY TIMEOUT=" + std::to_string(options_.QuerySeconds) + "\nSERVER NAME=" + server_.Host +
      "\n";
  if (options_.WithRowId) alias += "ROWID COLUMN=ctid\n";
  for (const std::string& line : options_.ExtraAliasLines) alias += line + "\n";
  WriteText(folder_ + "aliases.ini", alias);
}

void TPgCompany::CreateTables() {
  // The schemas persist and are created only when absent, while the tables are dropped and made
  // again. Every fixture therefore starts with empty PALTS, MSGCHT and ZVKMC, and with ADMMF
  // holding one row that puts U1 in G1.
  for (const char* sql : {
           "CREATE SCHEMA IF NOT EXISTS sys",
           "CREATE SCHEMA IF NOT EXISTS co1",
           "DROP TABLE IF EXISTS co1.palts, co1.admmf, sys.msgcht, sys.zvkmc",
           "CREATE TABLE co1.palts (id serial, TS001 text, TS002 text, TS003 text, TS004 text, "
           "TS005 text,"
           " TS006 text, TS007 text, TS008 text, TS009 text, TS026 text, TS028 text, COMPANY text, "
           "CREATOR text,"
           " MODIFIER text, USR_GROUP text, CREATE_DATE text, MODI_DATE text, FLAG integer)",
           "CREATE TABLE co1.admmf (MF001 text, MF004 text)",
           "INSERT INTO co1.admmf VALUES ('U1', 'G1')",
           "CREATE TABLE sys.msgcht (TYPE text, ID text, MSG text)",
           "CREATE TABLE sys.zvkmc (MC003 text, MC004 text, MC005 text)",
       }) {
    admin_.Exec(sql);
  }
}

std::string TPgCompany::Literal(const char* text) {
  if (text == nullptr) return "NULL";
  std::string literal = "'";
  for (const char* c = text; *c; ++c)
    literal += *c == '\'' ? std::string("''") : std::string(1, *c);
  return literal + "'";
}

int TPgCompany::AddPalts(const std::vector<const char*>& values, int flag) {
  std::string list;
  // Exactly eleven literals are written: missing values become NULL and extra ones are dropped, so
  // {"W", "Y"} gives 'W','Y' and nine NULLs.
  for (size_t i = 0; i < 11; ++i) {
    if (i > 0) list += ",";
    list += Literal(i < values.size() ? values[i] : nullptr);
  }
  // The id comes from ++lastId_, not the serial default, so rows are 1, 2, … and match the keys
  // Numbers returns.
  admin_.Exec("INSERT INTO co1.palts (id," + std::string(PaltsColumns) + ",FLAG) VALUES (" +
              std::to_string(++lastId_) + "," + list + "," + std::to_string(flag) + ")");
  return lastId_;
}

std::map<int, std::string> TPgCompany::Numbers() {
  std::map<int, std::string> numbers;
  for (const auto& row : admin_.Rows("SELECT id, TS005 FROM co1.palts"))
    numbers[std::stoi(row[0])] = row[1];
  return numbers;
}

std::vector<std::pair<std::string, std::string>> TPgCompany::Files() const {
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ec;
  // The error_code overloads make an unreadable folder or entry end or skip the walk without
  // throwing.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_, ec)) {
    if (entry.is_regular_file(ec))
      files.emplace_back(entry.path().string(), ReadText(entry.path().string()));
  }
  return files;
}
