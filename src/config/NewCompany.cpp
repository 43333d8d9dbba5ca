/*
 * Creates a new company in a folder of its own. It first checks the options, makes the folder
 * absolute and refuses one that exists and holds anything. Then it writes the registry file, the
 * client and server profiles and the alias file. After that it either creates the system and
 * company SQLite databases through the driver a run uses, or, when an ODBC connection string is
 * given, writes schema.sql. A TCleanup guard is set up right after the folder exists and undoes
 * everything if a later step raises; only the final Keep() leaves the company in place. Each
 * failure reaches the caller as ENewCompanyError.
 */
#include "config/NewCompany.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "config/BaltroveUtil.h"
#include "config/CompanySchema.h"
#include "db/Driver.h"
#include "db/drivers/sqlite/SQLiteDriver.h"
#include "platform/DynLib.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace fs = std::filesystem;

namespace {

// These names go unquoted into SQL, file names and INI sections, so only 1 to 128 letters, digits
// and '_' pass. Example: "CO1" passes, while "CO 1", "a-b" and "" are refused.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name.size() <= 128 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

void RequirePlainName(const std::string& name, const char* what) {
  if (!IsPlainName(name))
    throw ENewCompanyError(fmt::format(
        "The {} '{}' is not a plain name: use letters, digits and '_' only", what, name));
}

// A text inside the quotes of a registry file.
std::string RegistryText(const std::string& text) {
  // Example: a"b becomes "a\"b", with the surrounding quotes added at the end.
  std::string escaped;
  for (char c : text) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  return "\"" + escaped + "\"";
}

// Removes what it made unless Keep() is called: a failed init leaves nothing behind.
class TCleanup {
 public:
  // folderExisted is true when the folder was already there and empty before the maker ran.
  TCleanup(fs::path folder, bool folderExisted)
      : folder_(std::move(folder)), folderExisted_(folderExisted) {}
  // A folder the maker created is removed with everything in it. A folder that existed is only
  // emptied, so the user's folder stays. Errors are swallowed because a destructor must not throw.
  ~TCleanup() {
    if (kept_) return;
    std::error_code ignored;
    if (!folderExisted_) {
      fs::remove_all(folder_, ignored);
      return;
    }
    // The loop stops at the first error, so emptying is best effort.
    for (fs::directory_iterator it(folder_, ignored), end; !ignored && it != end;
         it.increment(ignored))
      fs::remove_all(it->path(), ignored);
  }
  // Not copyable, so exactly one guard owns the cleanup.
  TCleanup(const TCleanup&) = delete;
  TCleanup& operator=(const TCleanup&) = delete;
  void Keep() { kept_ = true; }

 private:
  fs::path folder_;
  bool folderExisted_;
  bool kept_ = false;
};

void WriteNewFile(const std::string& fileName, const std::string& text) {
  // Binary mode writes the CR LF line ends of the registry and profile texts exactly as given.
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  // The stream is checked after close, so a failed final flush also raises.
  if (!out)
    throw ENewCompanyError("Cannot write " + fileName +
                           ": check the folder's permissions and free space");
}

void MakeFolder(const std::string& folder) {
  std::error_code ec;
  // create_directories makes missing parents too and reports no error for a folder that already
  // exists.
  fs::create_directories(folder, ec);
  if (ec) throw ENewCompanyError("Cannot make the folder " + folder + ": " + ec.message());
}

fs::path AbsoluteFolder(const std::string& folder) {
  if (Trim(folder).empty())
    throw ENewCompanyError("No folder given: name the folder of the new company");
  std::error_code ec;
  // lexically_normal drops "." and ".." parts. A trailing separator leaves no file name:
  // "/srv/acme/" gives parent_path "/srv/acme", so the folder is kept without a trailing '/'.
  fs::path path = fs::absolute(fs::path(folder), ec).lexically_normal();
  if (ec) throw ENewCompanyError("Cannot make " + folder + " absolute: " + ec.message());
  if (!path.has_filename()) path = path.parent_path();
  return path;
}

// True when the folder exists (and is empty); raises when it holds anything.
bool RequireNoCompany(const fs::path& folder) {
  std::error_code ec;
  // Missing folder: false, so the guard later removes the whole folder the maker creates.
  if (!fs::exists(folder, ec)) return false;
  if (!fs::is_directory(folder, ec))
    throw ENewCompanyError(folder.string() +
                           " exists and is not a folder: name a new folder for the company");
  if (!fs::is_empty(folder, ec))
    throw ENewCompanyError(
        folder.string() +
        " exists and is not empty: init never overwrites a company or anything else; name a new "
        "folder, or remove this one first");
  // Existing and empty: true, so the guard only empties it on failure.
  return true;
}

// ClientPath and ServerPath point at the client/ and server/ subfolders made by MakeNewCompany,
// and AliasFile names the alias file written beside them.
std::string RegistryFileText(const TNewCompany& made, const std::string& plugin) {
  std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "; Where the profiles are: BaltroveC.ini in ClientPath, BaltroveS.ini in ServerPath.\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove]\r\n"
      "\"ClientPath\"=" +
      RegistryText(made.Folder + "client/") + "\r\n" +
      "\"ServerPath\"=" + RegistryText(made.Folder + "server/") + "\r\n" +
      "\"ProfileType\"=\"0\"\r\n\r\n"
      "; The alias file: one section per alias, named by MainAlias of the server profile.\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\DataAccess]\r\n"
      "\"AliasFile\"=" +
      RegistryText(made.AliasFile) + "\r\n";
  // The system's own code page is the system's business: imported into a real
  // registry, this key would change it for every program.
  if (!SystemRegistry) {
    text +=
        "\r\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Nls\\CodePage]\r\n"
        "\"ACP\"=\"936\"\r\n";
  }
  // With the system registry, the back-ends register themselves, so the file only carries a hint.
  if (SystemRegistry) {
    text +=
        "\r\n; The back-ends the job starts are COM servers that register themselves:\r\n"
        ";   regsvr32 SampleBackends.dll\r\n";
    return text;
  }
  // No plugin was found: a commented example shows how to register one by hand.
  if (plugin.empty()) {
    text +=
        "\r\n; The back-ends the job starts: register the plugin that serves each, for example\r\n"
        "; [HKEY_CLASSES_ROOT\\CounterS.Class1\\InprocServer32]\r\n; "
        "@=\"/folder/of/plugin.so\"\r\n";
    return text;
  }
  // One InprocServer32 default value per sample back-end, all naming the same plugin file.
  for (const std::string& progId : SampleBackEnds())
    text += "\r\n[HKEY_CLASSES_ROOT\\" + progId + "\\InprocServer32]\r\n@=" + RegistryText(plugin) +
            "\r\n";
  return text;
}

std::string ClientProfileText() {
  return "[Client Components]\r\nLangType=ENG\r\n\r\n"
         "[CodePage]\r\nUICodePage=936\r\nDBCodePage=936\r\n\r\n"
         "[Server Information]\r\nComputerName=127.0.0.1\r\nServerPort=211\r\n";
}

std::string ServerProfileText(const TNewCompanyOptions& options, const TNewCompany& made) {
  std::string stored;
  // Only the stored form of the empty password is written, so the profile never holds a real
  // password until the user replaces it.
  EncodePassword("", stored);
  // BATCHPath is the logs folder made by MakeNewCompany, so the set-up check's log-folder step
  // finds a folder there.
  return fmt::format(
      "[CodePage]\r\nUICodePage=936\r\nDBCodePage=936\r\n\r\n"
      "[DBE Setting]\r\nMainAlias={}\r\nMainUserName={}\r\n"
      "; The database password in its stored form: printf '%s\\n' \"$PASSWORD\" | "
      "baltrove-password\r\n"
      "XXXXXX={}\r\nMainDBType={}\r\nMainDBName={}\r\n\r\n"
      "[BATCH Setting]\r\nBATCHPath={}\r\n",
      options.AliasName, options.DatabaseUser, stored, options.Dialect, options.SystemDatabase,
      made.LogFolder);
}

// The section name is the alias that MainAlias of the server profile names; these lines end in LF
// only.
std::string AliasFileText(const TNewCompanyOptions& options, const TNewCompany& made) {
  std::string text = "[" + options.AliasName + "]\n";
  // PATH is the data folder that MakeNewCompany fills with <name>.db files.
  if (options.OdbcConnection.empty()) {
    text += "DRIVER=SQLITE\nDIALECT=" + options.Dialect + "\nPATH=" + made.Folder +
            "data/\nSERVER NAME=localhost\n";
    if (!options.SqliteOdbcDriver.empty()) text += "ODBC DRIVER=" + options.SqliteOdbcDriver + "\n";
    return text;
  }
  // The ODBC alias carries the connection string as given; CheckOptions has made sure it is one
  // line.
  return text + "DRIVER=ODBC\nDIALECT=" + options.Dialect +
         "\nCONNECTION STRING=" + options.OdbcConnection +
         "\n; The column that names a row: ROWID on Oracle, ctid on PostgreSQL, none on SQL "
         "Server.\n"
         "; ROWID COLUMN=ROWID\nLOGIN TIMEOUT=15\nQUERY TIMEOUT=600\n";
}

std::string CompanyQualifier(const TNewCompanyOptions& options) {
  // Example: CO1 gives "CO1." for ORACLE (a schema) and "CO1.." otherwise (a database).
  return options.CompanyDatabase + (options.Dialect == "ORACLE" ? "." : "..");
}

std::string SchemaScriptText(const TNewCompanyOptions& options) {
  // System tables go unqualified into the connection's own database, while company tables carry
  // the qualifier.
  std::string text = fmt::format(
      "-- The tables of the company's databases, for the server's administrator.\n"
      "-- System database {} (the connection's own database, or the login's schema):\n",
      options.SystemDatabase);
  std::string company =
      fmt::format("-- Company database {} (a database on SQL Server, a schema on Oracle):\n",
                  options.CompanyDatabase);
  // Two texts are built at once so the script lists every system table first, then the company
  // tables, then the run user's ADMMF row.
  for (const TSchemaTable& table : CompanyTables()) {
    if (table.Home == TTableHome::System)
      text += CreateTableStatement(table, "") + ";\n";
    else
      company += CreateTableStatement(table, CompanyQualifier(options)) + ";\n";
  }
  return text + company +
         fmt::format("INSERT INTO {}ADMMF (MF001, MF004) VALUES ('{}', '{}');\n",
                     CompanyQualifier(options), options.RunUser, options.RunUserGroup);
}

// A new, empty SQLite database file, made by the driver that will open it.
void CreateDatabaseFile(const std::string& file, const std::string& odbcDriver) {
  try {
    CreateSQLiteDatabase(file, odbcDriver);
  } catch (const EDatabaseError& e) {
    // The driver's error becomes ENewCompanyError with the same message, so callers catch a single
    // type.
    throw ENewCompanyError(e.what());
  }
}

// Creates <name>.db in `dataFolder` with the tables of `home`, through the driver that
// runs will use.
std::string MakeDatabase(const std::string& dataFolder, const std::string& name, TTableHome home,
                         const TNewCompanyOptions& options) {
  // Example: data folder "/srv/acme/data/" and name "SYS" give "/srv/acme/data/SYS.db".
  const std::string file = dataFolder + name + ".db";
  CreateDatabaseFile(file, options.SqliteOdbcDriver);
  // The settings mirror an SQLite alias, with PATH the data folder and DatabaseName the bare name,
  // so the connection opens the file just made.
  TConnectSettings settings;
  settings.AliasName = options.AliasName;
  settings.AliasParams.Add("DRIVER=SQLITE");
  settings.AliasParams.Add("PATH=" + dataFolder);
  if (!options.SqliteOdbcDriver.empty())
    settings.AliasParams.Add("ODBC DRIVER=" + options.SqliteOdbcDriver);
  settings.DatabaseName = name;
  // Any dialect but ORACLE maps to MSSQL; CheckOptions has allowed only these two.
  settings.Dialect = options.Dialect == "ORACLE" ? TSqlDialect::ORACLE : TSqlDialect::MSSQL;
  std::unique_ptr<TDriverConnection> connection = ConnectDriver(settings);
  for (const TSchemaTable& table : CompanyTables()) {
    // Each home has its own file, so its tables are created without a qualifier.
    if (table.Home == home) connection->Prepare(CreateTableStatement(table, ""))->Execute();
  }
  if (home == TTableHome::Company) {
    // The company database gets the run user's row through bound parameters, so the group text
    // needs no quoting.
    auto insert = connection->Prepare("INSERT INTO ADMMF (MF001, MF004) VALUES (?, ?)");
    insert->BindText(0, options.RunUser);
    insert->BindText(1, options.RunUserGroup);
    insert->Execute();
  }
  return file;
}

// Runs before anything is made, so a bad option leaves no trace on disk.
void CheckOptions(const TNewCompanyOptions& options) {
  if (options.Dialect != "MSSQL" && options.Dialect != "ORACLE")
    throw ENewCompanyError("The dialect '" + options.Dialect +
                           "' is not known: use MSSQL or ORACLE");
  RequirePlainName(options.AliasName, "alias");
  RequirePlainName(options.SystemDatabase, "system database");
  RequirePlainName(options.CompanyDatabase, "company database");
  RequirePlainName(options.DatabaseUser, "database user");
  RequirePlainName(options.RunUser, "user");
  // The connection string becomes one line of the alias file, and a line break would start another
  // key there.
  if (options.OdbcConnection.find_first_of("\r\n") != std::string::npos)
    throw ENewCompanyError("The ODBC connection string must be one line");
}

}  // namespace

const std::vector<std::string>& SampleBackEnds() {
  // The same three ProgIDs are registered by the registry file when the plugin is found.
  static const std::vector<std::string> progIds = {"CounterS.Class1", "TransManager.TxnManager",
                                                   "ValidatorS.Class1"};
  return progIds;
}

TNewCompany MakeNewCompany(const TNewCompanyOptions& options) {
  CheckOptions(options);
  // A blank or unresolvable folder raises here, before anything is made.
  const fs::path folder = AbsoluteFolder(options.Folder);
  const bool existed = RequireNoCompany(folder);
  // The folder is made before the guard exists, and the guard follows at once, so each later throw
  // removes or empties it.
  MakeFolder(folder.string());
  TCleanup cleanup(folder, existed);

  TNewCompany made;
  // Folder ends with a separator, so the other paths are plain joins: "/srv/acme/" +
  // "client/BaltroveC.ini".
  made.Folder = IncludeTrailingPathDelimiter(folder.string());
  made.RegistryFile = made.Folder + "registry.reg";
  made.ClientProfile = made.Folder + "client/BaltroveC.ini";
  made.ServerProfile = made.Folder + "server/BaltroveS.ini";
  made.AliasFile = made.Folder + "aliases.ini";
  made.LogFolder = made.Folder + "logs/";
  // The subfolders come first because WriteNewFile creates no folders.
  for (const char* sub : {"client", "server", "logs"}) MakeFolder(made.Folder + sub);

  std::string plugin;
  if (!options.PluginFolder.empty()) {
    // The plugin is named in the platform's library form inside PluginFolder and is used only when
    // that file exists; otherwise the registry file gets the commented example.
    plugin =
        IncludeTrailingPathDelimiter(options.PluginFolder) + MapLibraryName("SampleBackends.dll");
    if (!FileExists(plugin)) plugin.clear();
  }
  // True only when the plugin was found and the file registry is in use, which matches when
  // RegistryFileText writes the InprocServer32 keys.
  made.BackEndsRegistered = !plugin.empty() && !SystemRegistry;
  WriteNewFile(made.RegistryFile, RegistryFileText(made, plugin));
  WriteNewFile(made.ClientProfile, ClientProfileText());
  WriteNewFile(made.ServerProfile, ServerProfileText(options, made));
  // The profile holds the database password: its owner only.
  std::error_code ec;
  // A permission error is ignored: the profile stays written, with the permissions it already had.
  fs::permissions(made.ServerProfile, fs::perms::owner_read | fs::perms::owner_write, ec);
  WriteNewFile(made.AliasFile, AliasFileText(options, made));

  if (options.OdbcConnection.empty()) {
    const std::string data = made.Folder + "data/";
    MakeFolder(data);
    // An ENewCompanyError passes through unchanged; any other exception from the driver is wrapped
    // with a prefix naming the step.
    try {
      made.DatabaseFiles.push_back(
          MakeDatabase(data, options.SystemDatabase, TTableHome::System, options));
      made.DatabaseFiles.push_back(
          MakeDatabase(data, options.CompanyDatabase, TTableHome::Company, options));
    } catch (const ENewCompanyError&) {
      throw;
    } catch (const std::exception& e) {
      throw ENewCompanyError(std::string("Cannot make the databases: ") + e.what());
    }
  } else {
    made.SchemaScript = made.Folder + "schema.sql";
    WriteNewFile(made.SchemaScript, SchemaScriptText(options));
  }
  // Reached only when every step succeeded; from here the guard leaves the folder as made.
  cleanup.Keep();
  return made;
}
