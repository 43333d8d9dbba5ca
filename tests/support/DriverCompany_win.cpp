// The companies of DriverCompany.h on the Windows build, where every engine is reached
// through ODBC: the SQLite company is a folder of real database files that the layer
// opens through the SQLite ODBC driver, checked through a plain ODBC connection of its
// own (never through the layer under test).
#include <windows.h>

#include <filesystem>
#include <stdexcept>

#include "DriverCompanyMakers.h"
#include "fixtures/TempFolder.h"
#include "platform/Paths.h"

namespace {

// The ODBC driver that reaches SQLite files: $BALTROVE_SQLITE_ODBC_DRIVER, else the
// name the host's driver is registered with under Wine.
std::string SqliteODBCDriver() {
  const char* named = std::getenv("BALTROVE_SQLITE_ODBC_DRIVER");
  return named && *named ? named : "SQLite3";
}

std::string FileConnection(const std::string& file) {
  return "DRIVER={" + SqliteODBCDriver() + "};Database=" + DatabaseDriverPath(file) +
         ";Timeout=10000";
}

// Points the layer at an alias file: HKLM\Software\ZVK\DataAccess, AliasFile.
void RegisterAliasFile(const std::string& file) {
  HKEY key = nullptr;
  if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\ZVK\\DataAccess", 0, nullptr, 0,
                        KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr) != ERROR_SUCCESS)
    throw std::runtime_error("cannot make the DataAccess key");
  const LONG rc =
      ::RegSetValueExA(key, "AliasFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                       static_cast<DWORD>(file.size() + 1));
  ::RegCloseKey(key);
  if (rc != ERROR_SUCCESS) throw std::runtime_error("cannot write AliasFile");
}

class TSqliteODBCCompany : public TDriverCompany {
 public:
  static constexpr const char* Alias = "CompanyORA";

  TSqliteODBCCompany() : folder_("baltrove-sqlite") {
    std::filesystem::create_directories(DataFolder());
    for (const char* name : {"SYS", "CO1"}) {
      // NoCreat=0: the admin connection makes the file.
      TPgAdmin admin(FileConnection(DataFolder() + name + ".db") + ";NoCreat=0");
      admin.Rows("PRAGMA journal_mode=WAL");
      admin.Exec(
          "CREATE TABLE PALTS (TS001 TEXT, TS002 TEXT, TS003 TEXT, TS004 TEXT, TS005 TEXT,"
          " TS006 TEXT, TS007 TEXT, TS008 TEXT, TS009 TEXT, TS026 TEXT, TS028 TEXT,"
          " COMPANY TEXT, CREATOR TEXT, MODIFIER TEXT, USR_GROUP TEXT, CREATE_DATE TEXT,"
          " MODI_DATE TEXT, FLAG INTEGER)");
    }
    folder_.Write("aliases.ini",
                  std::string("[") + Alias + "]\r\nDRIVER=SQLITE\r\nDIALECT=ORACLE\r\nPATH=" +
                      DataFolder() + "\r\nODBC DRIVER=" + SqliteODBCDriver() + "\r\n");
    RegisterAliasFile(folder_.File("aliases.ini"));
    co1_ = std::make_unique<TPgAdmin>(FileConnection(DataFolder() + "CO1.db"));
  }

  std::string DataFolder() const { return folder_.Path() + "data\\"; }

  std::unique_ptr<TDatabase> MakeDatabase() const override {
    auto db = std::make_unique<TDatabase>(nullptr);
    db->DatabaseName = DatabaseName;
    db->AliasName = Alias;
    db->Params.Add("USER NAME=sa");
    db->Params.Add("PASSWORD=Pw-7f3c!q");
    db->Params.Add("DATABASE NAME=SYS");
    return db;
  }
  void AddPalts(const std::vector<const char*>& values) override {
    std::string columns, literals;
    static const char* const names[] = {"TS001", "TS002", "TS003", "TS004", "TS005", "TS006",
                                        "TS007", "TS008", "TS009", "TS026", "TS028"};
    for (size_t i = 0; i < values.size() && i < 11; ++i) {
      columns += std::string(i ? ", " : "") + names[i];
      literals += std::string(i ? ", " : "") + TPgCompanyLiteral(values[i]);
    }
    co1_->Exec("INSERT INTO PALTS (" + columns + ") VALUES (" + literals + ")");
  }
  void AddNumberedRows(int count) override {
    co1_->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(count) +
               ") INSERT INTO PALTS (TS001, TS004, TS005) SELECT 'W', printf('%05d', i), "
               "'old' FROM n");
  }
  std::string Scalar(const std::string& sql) override { return co1_->Scalar(sql); }
  bool SelectsOutliveTransactions() const override { return true; }
  TRowId EngineRowId() const override { return {"rowid", TRowIdForm::WholeNumber}; }
  std::vector<std::string> MissingTableMarks() const override {
    return {"no such table", "NOSUCH"};
  }

 private:
  static std::string TPgCompanyLiteral(const char* text) {
    if (!text) return "NULL";
    std::string literal = "'";
    for (const char* c = text; *c; ++c)
      literal += *c == '\'' ? std::string("''") : std::string(1, *c);
    return literal + "'";
  }

  TTempFolder folder_;
  std::unique_ptr<TPgAdmin> co1_;
};

}  // namespace

std::unique_ptr<TDriverCompany> MakeSqliteDriverCompany() {
  return std::make_unique<TSqliteODBCCompany>();
}
