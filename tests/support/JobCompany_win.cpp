// The job's SQLite company on the Windows build: the company TBatchCompany makes on
// Linux, with its databases made, filled and read through the SQLite ODBC driver (a plain
// connection of its own, never the layer under test) and its settings in the system's
// registry (CompanyRegistry.h).
#include <filesystem>
#include <memory>

#include "CompanyRegistry.h"
#include "InitCompany_win.h"
#include "JobCompanyMakers.h"
#include "PgCompany.h"
#include "config/BaltroveUtil.h"

namespace {

// Builds the whole company in its constructor: INI files, database files, tables and then the
// registry. registry_ is made last, so the keys are written only after the files they name exist.
// Being declared last, it is also destroyed first, so its destructor removes the keys before the
// other members go.
class TSqliteODBCJobCompany : public TJobCompany {
 public:
  explicit TSqliteODBCJobCompany(const TJobSetup& setup)
      : folder_("baltrove-jobcompany"), home_(folder_.File("")) {
    // Both folders must exist before BaltroveS.ini is written and before the ODBC driver creates
    // the .db files in data.
    std::filesystem::create_directories(ServerFolder());
    std::filesystem::create_directories(DataFolder());
    std::string stored;
    // Only the encoded form of the password goes into the server INI, next to the user name.
    EncodePassword("secret", stored);
    // The INI names the alias [Company] with SYS as main database and sends batch output to
    // LogFolder(), where Log looks for Q7_1.htm.
    folder_.Write("server\\BaltroveS.ini",
                  "[DBE Setting]\r\nMainAlias=Company\r\nMainUserName=batch\r\nXXXXXX=" + stored +
                      "\r\nMainDBType=" + setup.Dialect +
                      "\r\nMainDBName=SYS\r\n[BATCH Setting]\r\nBATCHPath=" + LogFolder() + "\r\n");
    std::string alias = "[Company]\r\nDRIVER=SQLITE\r\nDIALECT=" + std::string(setup.Dialect) +
                        "\r\nPATH=" + DataFolder() +
                        "\r\nSERVER NAME=localhost\r\nODBC DRIVER=" + SqliteOdbcDriverName() +
                        "\r\n";
    // Appends the batch line only when BatchRows is above 1.
    if (const std::string line = JobAliasBatchRows(setup); !line.empty()) alias += line + "\r\n";
    folder_.Write("aliases.ini", alias);

    // Only the first connection to each file passes create, so NoCreat=0 makes SYS.db. The second
    // SYS connection then opens the existing file. Each temporary connection closes at the end of
    // its statement.
    Connect("SYS", true)->Exec("CREATE TABLE MSGCHT (TYPE TEXT, ID TEXT, MSG TEXT)");
    Connect("SYS")->Exec("CREATE TABLE ZVKMC (MC003 TEXT, MC004 TEXT, MC005 TEXT)");
    auto co1 = Connect("CO1", true);
    co1->Exec(
        "CREATE TABLE PALTS (TS001 TEXT, TS002 TEXT, TS003 TEXT, TS004 TEXT, TS005 TEXT,"
        " TS006 TEXT, TS007 TEXT, TS008 TEXT, TS009 TEXT, TS026 TEXT, TS028 TEXT, COMPANY TEXT,"
        " CREATOR TEXT, MODIFIER TEXT, USR_GROUP TEXT, CREATE_DATE TEXT, MODI_DATE TEXT,"
        " FLAG INTEGER)");
    co1->Exec("CREATE TABLE ADMMF (MF001 TEXT, MF004 TEXT)");
    // The single ADMMF row pairs U1 with G1. U1 is the user id that RunParams passes.
    co1->Exec("INSERT INTO ADMMF VALUES ('U1', 'G1')");

    // Imports the registry file that points the layer at the server folder and the alias file. Its
    // constructor throws if writing or importing fails, which aborts this constructor.
    registry_ = std::make_unique<TCompanyRegistry>(home_ + "registry.reg", ServerFolder(),
                                                   home_ + "aliases.ini");
  }

  void AddPalts(const std::vector<const char*>& values, int flag) override {
    std::string list;
    // Always lists 11 values. Values missing from the vector are passed as nullptr, which the
    // header defines as NULL. The trailing comma leaves room for flag: {"W"} gives 'W', ten NULL
    // literals and then the flag.
    for (size_t i = 0; i < 11; ++i)
      list += TPgCompany::Literal(i < values.size() ? values[i] : nullptr) + ",";
    Connect("CO1")->Exec(
        "INSERT INTO PALTS (TS001,TS002,TS003,TS004,TS005,TS006,TS007,TS008,TS009,TS026,TS028,"
        "FLAG) VALUES (" +
        list + std::to_string(flag) + ")");
  }
  std::map<int, std::string> Numbers() override {
    std::map<int, std::string> numbers;
    // rowid stands for the row number, just as on Linux. Each call opens a fresh connection, so it
    // sees rows committed by the job's process.
    for (const auto& row : Connect("CO1")->Rows("SELECT rowid, TS005 FROM PALTS"))
      numbers[std::stoi(row[0])] = row[1];
    return numbers;
  }
  std::string Log() override { return TTempFolder::Read(LogFolder() + "Q7_1.htm"); }
  bool TwinsHaveOwnIds() const override { return true; }

 private:
  std::string ServerFolder() const { return home_ + "server\\"; }
  std::string DataFolder() const { return home_ + "data\\"; }
  std::string LogFolder() const { return home_ + "logs\\"; }

  // A connection of the fixture's own; `create` makes the file.
  std::unique_ptr<TPgAdmin> Connect(const std::string& database, bool create = false) const {
    return std::make_unique<TPgAdmin>("DRIVER={" + SqliteOdbcDriverName() + "};Database=" +
                                      DatabaseDriverPath(DataFolder() + database + ".db") +
                                      ";Timeout=10000;NoCreat=" + (create ? "0" : "1"));
  }

  TTempFolder folder_;
  std::string home_;  // the folder, ending with '\'
  std::unique_ptr<TCompanyRegistry> registry_;
};

}  // namespace

std::unique_ptr<TJobCompany> MakeSqliteJobCompany(const TJobSetup& setup) {
  return std::make_unique<TSqliteODBCJobCompany>(setup);
}
