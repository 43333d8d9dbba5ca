/*
 * Checks, in order, that a machine can run the batch job. The steps cover the registry file, the
 * key with ServerPath and ClientPath, the server profile, the stored password, the log folder, the
 * alias file and the alias, the SQLite files, a connection, the tables of CompanyTables, the run
 * user and the back-ends. Each finding reaches the report callback as Ok, Note or Fault, and a
 * Fault carries a fix. Run chains the steps with &&, so the first Fault stops it, and later steps
 * rely on state earlier ones set, such as registryFile_, profile_, aliasName_, dbKind_,
 * aliasParams_, aliasFile_ and database_.
 */
#include "config/SetupCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "config/BaltroveINI.h"
#include "config/BaltroveUtil.h"
#include "config/CompanySchema.h"
#include "db/DBTables.h"
#include "platform/Automation.h"
#include "platform/IniFiles.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"

namespace fs = std::filesystem;

namespace {

// Absolute by the rules of this system: "/srv/..." here, a drive or a UNC path on Windows.
bool IsAbsoluteFolder(const std::string& folder) { return fs::path(folder).is_absolute(); }

#ifdef _WIN32
// Used only inside messages, to show an absolute folder in the platform's form.
constexpr const char* ExampleServerFolder = "C:\\Baltrove\\server\\";
#else
constexpr const char* ExampleServerFolder = "/srv/baltrove/server/";
#endif

constexpr const char* BaltroveKey = "Software\\ZVK\\Baltrove";
constexpr const char* BaltroveKeyName = "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove]";
constexpr const char* DataAccessKey = "Software\\ZVK\\DataAccess";
constexpr const char* DefaultRegistryFile = "/etc/baltrove/registry.reg";
constexpr const char* InitHint = "`batchhost init DIR` makes a complete new company to start from";
// Long listings are cut to this many names plus "...".
constexpr size_t ListedEntries = 12;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Joined(const std::vector<std::string>& items, const char* separator = ", ") {
  std::string text;
  // The separator goes only between items: {"a","b"} gives "a, b", and {} gives "".
  for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
  return text;
}

// What a folder holds, for spotting a misspelt name beside the right one.
std::string FolderListing(const fs::path& folder, const std::string& suffix = "") {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // With a suffix, only names ending in it, in any case, are listed: ".db" keeps SYS.db and
    // co1.DB but not notes.txt.
    if (!suffix.empty() && (name.size() < suffix.size() ||
                            !SameText(name.substr(name.size() - suffix.size()), suffix)))
      continue;
    // Folders end in '/' so they stand apart from files.
    if (it->is_directory(ec)) name += "/";
    names.push_back(name);
  }
  // Sorting before the cut makes the shown names independent of the directory's order.
  std::sort(names.begin(), names.end());
  if (names.empty()) return "nothing";
  // Example: 15 entries give the first 12 after sorting, then "...".
  if (names.size() > ListedEntries) {
    names.resize(ListedEntries);
    names.push_back("...");
  }
  return Joined(names);
}

// The deepest folder of `path` that exists, for a message about a missing one.
fs::path NearestExisting(fs::path path) {
  std::error_code ec;
  // Climbs until a folder exists, stopping at the root or an empty path. Example:
  // "/srv/acme/servr" with only "/srv" existing gives "/srv".
  while (!path.empty() && path != path.root_path() && !fs::is_directory(path, ec))
    path = path.parent_path();
  return path;
}

std::string MissingFolderFinding(const std::string& folder) {
  // The trailing separator is dropped first, since parent_path of "/a/b/" is "/a/b", which would
  // waste one step.
  const fs::path parent = NearestExisting(fs::path(ExcludeTrailingPathDelimiter(folder)));
  // An empty result means no existing parent was found, as for a relative name whose folders do
  // not exist.
  if (parent.empty()) return "the folder " + folder + " does not exist";
  return fmt::format("the folder {} does not exist; {} exists and holds: {}", folder,
                     IncludeTrailingPathDelimiter(parent.string()), FolderListing(parent));
}

// The file `<name>.db` in `folder`, found without regard to case as the SQLite driver
// finds it; empty when there is none.
std::string FindDatabaseFile(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // The whole file name is compared without case, so "SYS" finds sys.db or SYS.DB, whichever the
    // directory yields first.
    if (SameText(it->path().filename().string(), name + ".db")) return it->path().string();
  }
  return {};
}

std::string MessageOf(const std::exception& e) {
  // A blank message is replaced, so a finding never ends in nothing.
  std::string text = Trim(e.what());
  return text.empty() ? std::string("an error without a message") : text;
}

}  // namespace

TSetupCheck::TSetupCheck(TCheckRequest request, TReport report)
    : request_(std::move(request)), report_(std::move(report)) {}

TSetupCheck::~TSetupCheck() = default;

// Each step returns false only after reporting its Fault. The order matters because each step
// reads values set by the steps before it, such as the loaded registry, profile_, aliasName_,
// aliasParams_ and database_.
bool TSetupCheck::Run() noexcept {
  try {
    const bool ready = CheckRegistryFile() && CheckBaltroveKey() && CheckServerProfile() &&
                       CheckStoredPassword() && CheckLogFolder() && CheckAliasFile() &&
                       CheckAlias() && CheckSQLiteFiles() && Connect() && CheckTables();
    if (!ready) return false;
    // CheckUser only reports Ok or Note, so it cannot stop the check; the back-end check gives the
    // final result.
    CheckUser();
    return CheckBackEnds();
  } catch (const std::exception& e) {
    // Expected failures are returned as Faults, so a thrown exception means an unforeseen error,
    // reported as one more Fault.
    return Failed("set-up check", "stopped by an unexpected error: " + MessageOf(e),
                  "report this error; the steps above passed");
  }
}

void TSetupCheck::Ok(std::string subject, std::string finding) {
  report_({TCheckStatus::Ok, std::move(subject), std::move(finding), ""});
}

void TSetupCheck::Note(std::string subject, std::string finding, std::string fix) {
  // notes_ counts the Notes so the caller can tell a clean pass from a pass with remarks.
  ++notes_;
  report_({TCheckStatus::Note, std::move(subject), std::move(finding), std::move(fix)});
}

bool TSetupCheck::Failed(std::string subject, std::string finding, std::string fix) {
  // The last Fault is kept in fault_, and false is returned so a step can end with return
  // Failed(...).
  fault_ = {TCheckStatus::Fault, std::move(subject), std::move(finding), std::move(fix)};
  report_(fault_);
  return false;
}

// ---- registry --------------------------------------------------------------------

bool TSetupCheck::CheckRegistryFile() {
  // With the system registry there is no file to find or load.
  if (SystemRegistry) {
    Ok("registry", "the system's (HKEY_LOCAL_MACHINE as a 32-bit program sees it)");
    return true;
  }
  registryFile_ = RegistryFileName();
  const std::string subject = "registry file";
  // An empty name is taken to mean that neither BALTROVE_REGISTRY nor the default file gives a
  // registry file.
  if (registryFile_.empty()) {
    return Failed(
        subject,
        fmt::format(
            "none: BALTROVE_REGISTRY is not set and {} does not exist, so no registry key can be "
            "opened (the profile readers report E;000015 and a run ends in \"Unknown alias: "
            "Nexlor\")",
            DefaultRegistryFile),
        fmt::format("set BALTROVE_REGISTRY to your registry file, or install it as {}; {}",
                    DefaultRegistryFile, InitHint));
  }
  const std::string source =
      registryFile_ == DefaultRegistryFile ? "the default" : "named by BALTROVE_REGISTRY";
  if (!FileExists(registryFile_)) {
    return Failed(
        subject,
        fmt::format(
            "{} ({}) does not exist, so no registry key can be opened (the profile readers report "
            "E;000015 and a run ends in \"Unknown alias: Nexlor\")",
            registryFile_, source),
        "point BALTROVE_REGISTRY at the registry file (an absolute name); " +
            std::string(InitHint));
  }
  try {
    // Loaded here so that every later registry read in this check sees this file; a parse error
    // becomes a Fault carrying the reader's message.
    LoadRegistry();
  } catch (const std::exception& e) {
    return Failed(subject + " " + registryFile_, "cannot be read: " + MessageOf(e),
                  "correct the file at the place the message names (see docs/CONFIGURATION.md, "
                  "Registry file)");
  }
  Ok(subject, registryFile_ + " (" + source + ")");
  return true;
}

bool TSetupCheck::CheckBaltroveKey() {
  TRegistry registry;
  registry.RootKey = TRootKey::HKEY_LOCAL_MACHINE;
  const std::string subject = std::string("key ") + BaltroveKeyName;
  // Without the key nothing else can be read, so this is a Fault, and the fix shows the lines to
  // add.
  if (!registry.OpenKeyReadOnly(BaltroveKey)) {
    return Failed(
        subject,
        fmt::format(
            "not in {}: the profile readers report E;000015 (no registry key), nothing is read, "
            "and a run ends in \"Unknown alias: Nexlor\"",
            registryFile_),
        fmt::format(
            "add the key to {}:\n{}\n\"ServerPath\"=\"/absolute/folder/of/BaltroveS.ini/\"\n"
            "\"ProfileType\"=\"0\"",
            registryFile_, BaltroveKeyName));
  }
  std::string serverPath, clientPath, profileType;
  try {
    serverPath = registry.ReadString("ServerPath");
    clientPath = registry.ReadString("ClientPath");
    profileType = registry.ReadString("ProfileType");
  } catch (const std::exception& e) {
    return Failed(subject, MessageOf(e), "write the value as text: \"Name\"=\"...\"");
  }
  // An empty ProfileType counts as "0", one shared profile.
  const bool shared = profileType.empty() || profileType == "0";
  Ok(subject, fmt::format("ServerPath={} ClientPath={} ProfileType={} ({})", Quoted(serverPath),
                          Quoted(clientPath), Quoted(profileType),
                          shared ? "one shared profile" : "a profile per login"));
  // A bad ServerPath stops the check, while a bad ClientPath below is only a Note.
  if (!CheckServerFolder(serverPath)) return false;
  if (!clientPath.empty() && (!IsAbsoluteFolder(clientPath) || !DirectoryExists(clientPath))) {
    Note("ClientPath " + Quoted(clientPath),
         !IsAbsoluteFolder(clientPath)
             ? "is relative: it would be read from each run's current folder"
             : MissingFolderFinding(clientPath),
         "batch runs do not read the client profile, but the alert file goes under ClientPath/Log: "
         "write the "
         "absolute folder, or leave ClientPath out");
  }
  return true;
}

bool TSetupCheck::CheckServerFolder(const std::string& serverPath) {
  const std::string subject = "ServerPath " + Quoted(serverPath);
  // The three cases are tested in order, blank, relative and missing, so each Fault names the
  // first problem only.
  if (Trim(serverPath).empty()) {
    return Failed(
        subject,
        std::string(
            "is missing or empty: the server profile is not read, and a run ends in \"Unknown "
            "alias: Nexlor\""),
        fmt::format("set \"ServerPath\" in {} of {} to the folder of BaltroveS.ini",
                    BaltroveKeyName, registryFile_));
  }
  if (!IsAbsoluteFolder(serverPath)) {
    return Failed(
        subject,
        "is a relative folder: each run would look for BaltroveS.ini below its own current folder, "
        "so "
        "the profile is found or not depending on where the run starts",
        std::string("write the absolute folder (for example \"") + ExampleServerFolder + "\")");
  }
  if (!DirectoryExists(serverPath)) {
    return Failed(subject,
                  MissingFolderFinding(serverPath) +
                      "; a run finds no profile and ends in \"Unknown alias: Nexlor\"",
                  "correct the spelling of ServerPath in " + registryFile_ +
                      ", or create the folder with BaltroveS.ini");
  }
  return true;
}

// ---- server profile --------------------------------------------------------------

bool TSetupCheck::CheckServerProfile() {
  try {
    // Any exception from building the profile reader is a Fault that points back to the registry
    // values.
    profile_ = std::make_unique<TBaltroveIniS>();
  } catch (const std::exception& e) {
    return Failed("server profile", MessageOf(e), "correct the registry value the message names");
  }
  const TBaltroveIniS& profile = *profile_;
  // A reader error code or an empty DBSettings means nothing usable was read.
  if (!profile.ErrorCode.empty() || profile.DBSettings.IsEmpty()) {
    return Failed("server profile",
                  "the reader reports " + Quoted(profile.ErrorCode) + " and reads nothing",
                  "see the registry steps above");
  }
  // Row 0 of DBSettings holds [DBE Setting] by index: 0 MainAlias, 1 MainUserName, 2 the password,
  // 3 MainDBType, 4 MainDBName, as the values text below and Connect use them.
  aliasName_ = profile.DBSettings.At({0, 0}).AsString();
  dbKind_ = profile.DBKind;
  const std::string dbType = profile.DBSettings.At({0, 3}).AsString();
  const std::string subject = "server profile " + profile.IniFileName;
  const std::string values = fmt::format(
      "[DBE Setting] MainAlias={} MainUserName={} MainDBType={} MainDBName={}", aliasName_,
      profile.DBSettings.At({0, 1}).AsString(), dbType, profile.DBSettings.At({0, 4}).AsString());
  // A missing file still yields values, all defaults, so the Fault shows them to explain why the
  // alias is unknown.
  if (!FileExists(profile.IniFileName)) {
    return Failed(subject,
                  "does not exist: every key takes its default (" + values +
                      ", no BATCHPath), which no company uses; a run ends in \"Unknown alias: " +
                      aliasName_ + "\"",
                  "write BaltroveS.ini in the ServerPath folder (see docs/CONFIGURATION.md, Server "
                  "profile); " +
                      std::string(InitHint));
  }
  Ok(subject, values);
  // DB2 is refused outright; any other unknown type is only a Note, since it counts as MSSQL.
  if (dbKind_ == TDBKind::DB2) {
    return Failed(subject,
                  "MainDBType=" + dbType + ": the batch jobs write SQL Server and Oracle SQL only",
                  "set MainDBType to MSSQL or ORACLE, the dialect of the alias's database");
  }
  if (!SameText(dbType, "MSSQL") && !SameText(dbType, "ORACLE")) {
    Note("MainDBType=" + Quoted(dbType), "is neither MSSQL nor ORACLE and counts as MSSQL",
         "write MSSQL or ORACLE");
  }
  return true;
}

bool TSetupCheck::CheckStoredPassword() {
  const TIniFile ini(profile_->IniFileName);
  // The raw stored text is only decoded by TryDecodePassword, so nothing is written to the alert
  // file and the password is never shown.
  const std::string stored = ini.ReadString("DBE Setting", "XXXXXX", "");
  std::string plain;
  const std::string subject = "stored password (XXXXXX)";
  if (!TryDecodePassword(stored, plain)) {
    return Failed(subject,
                  "is not a valid stored form (a pair of it is not two hexadecimal digits): a run "
                  "connects with the "
                  "password \"" +
                      std::string(PasswordErrorText) +
                      "\", the server refuses it, and the report is in "
                      "the alert file " +
                      AlertFileName(),
                  "write the stored form again: printf '%s\\n' \"$PASSWORD\" | baltrove-password, "
                  "and put its "
                  "output after XXXXXX= in " +
                      profile_->IniFileName);
  }
  // An empty stored form decodes without error and is reported as the empty password.
  Ok(subject, stored.empty() ? "empty: the empty password" : "a valid stored form (not shown)");
  return true;
}

bool TSetupCheck::CheckLogFolder() {
  const std::string folder =
      Trim(TIniFile(profile_->IniFileName).ReadString("BATCH Setting", "BATCHPath", ""));
  const std::string subject = "log folder ([BATCH Setting] BATCHPath)";
  if (folder.empty()) {
    return Failed(
        subject,
        "is empty: every run with its log switched on reports \"Write To LogFile Error!!\"",
        "add to " + profile_->IniFileName +
            ":\n[BATCH Setting]\nBATCHPath=/absolute/folder/for/logs/");
  }
  std::error_code ec;
  // A path that exists as a file fails. A missing absolute folder passes, with a remark in the Ok
  // line.
  if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
    return Failed(subject, folder + " is a file, not a folder: runs cannot write their logs",
                  "name a folder in BATCHPath");
  }
  // A relative folder is only a Note: runs still write logs, but where depends on each run's
  // current folder.
  if (!IsAbsoluteFolder(folder)) {
    Note(subject,
         Quoted(folder) + " is relative: each run writes its log below its own current folder",
         "write the absolute folder");
  } else {
    Ok(subject,
       folder + (DirectoryExists(folder) ? "" : " (made with its parents at the first run)"));
  }
  return true;
}

// ---- alias -----------------------------------------------------------------------

bool TSetupCheck::CheckAliasFile() {
  // This default text is replaced when the registry names an AliasFile.
  std::string source =
      "beside the registry file, as [HKEY_LOCAL_MACHINE\\Software\\ZVK\\DataAccess] has no "
      "AliasFile";
  try {
    // AliasFileName decides the file; the key is opened again only to tell the user where the name
    // came from.
    aliasFile_ = AliasFileName();
    TRegistry registry;
    registry.RootKey = TRootKey::HKEY_LOCAL_MACHINE;
    if (registry.OpenKeyReadOnly(DataAccessKey) && !Trim(registry.ReadString("AliasFile")).empty())
      source = "named by AliasFile of [HKEY_LOCAL_MACHINE\\Software\\ZVK\\DataAccess]";
  } catch (const std::exception& e) {
    return Failed("alias file", MessageOf(e),
                  "write AliasFile as text: \"AliasFile\"=\"/folder/aliases.ini\"");
  }
  const std::string subject = "alias file " + aliasFile_;
  if (!FileExists(aliasFile_)) {
    return Failed(
        subject,
        "does not exist (" + source + "): a run ends in \"Unknown alias: " + aliasName_ + "\"",
        "write the alias file there, or name yours in \"AliasFile\" of "
        "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\DataAccess] (see docs/CONFIGURATION.md, Alias file)");
  }
  const TIniFile aliases(aliasFile_);
  // The section list is shown so a misspelt MainAlias can be spotted beside the right one.
  if (!aliases.SectionExists(aliasName_)) {
    TStringList sections;
    aliases.ReadSections(sections);
    return Failed(
        subject,
        fmt::format("has no section [{}], the MainAlias of the server profile; it has: {}",
                    aliasName_, sections.Count() == 0 ? "no sections" : Joined(sections.Lines())),
        "name one of its aliases in MainAlias of " + profile_->IniFileName +
            ", or add the section [" + aliasName_ + "] to the alias file");
  }
  Ok(subject, "(" + source + ") has the alias [" + aliasName_ + "]");
  return true;
}

bool TSetupCheck::CheckAlias() {
  // aliasParams_ is kept for CheckSQLiteFiles.
  Session().GetAliasParams(aliasName_, aliasParams_);
  const std::string driver = UpperCase(Trim(aliasParams_.Values("DRIVER")));
  dialect_ = UpperCase(Trim(aliasParams_.Values("DIALECT")));
  // A missing DIALECT counts as MSSQL.
  if (dialect_.empty()) dialect_ = "MSSQL";
  const std::string subject = "alias [" + aliasName_ + "]";
  // An empty DRIVER is accepted and treated as SQLITE, as the Ok line and CheckSQLiteFiles show.
  if (!driver.empty() && driver != "SQLITE" && driver != "ODBC") {
    return Failed(subject, "DRIVER=" + driver + " is no driver of this system",
                  "write DRIVER=SQLITE or DRIVER=ODBC");
  }
  if (dialect_ != "MSSQL" && dialect_ != "ORACLE") {
    return Failed(subject, "DIALECT=" + dialect_ + " is not known",
                  "write DIALECT=MSSQL or DIALECT=ORACLE");
  }
  // Only an Oracle MainDBType gives ORACLE. Example: MainDBType=MSSQL with DIALECT=ORACLE fails
  // here.
  const std::string profileDialect = dbKind_ == TDBKind::Oracle ? "ORACLE" : "MSSQL";
  if (dialect_ != profileDialect) {
    return Failed(
        subject,
        fmt::format(
            "DIALECT={} contradicts MainDBType={} of the server profile: the job writes {} SQL "
            "({}) and the driver runs it as {} SQL, so a run fails with \"no such table\" or a "
            "syntax error",
            dialect_, profile_->DBSettings.At({0, 3}).AsString(), profileDialect,
            dbKind_ == TDBKind::Oracle ? "CO1.PALTS, NVL" : "CO1..PALTS, double-quoted texts",
            dialect_),
        "make them the same: the dialect your database server speaks (MSSQL for SQL Server, ORACLE "
        "for "
        "Oracle and PostgreSQL)");
  }
  if (driver == "ODBC" && Trim(aliasParams_.Values("CONNECTION STRING")).empty()) {
    return Failed(subject, "DRIVER=ODBC without a CONNECTION STRING",
                  "add CONNECTION STRING=DRIVER={...};SERVER=... (see docs/CONFIGURATION.md, "
                  "Server databases "
                  "through ODBC)");
  }
  Ok(subject, fmt::format("DRIVER={} DIALECT={} (matches MainDBType)",
                          driver.empty() ? "SQLITE" : driver, dialect_));
  return true;
}

bool TSetupCheck::CheckSQLiteFiles() {
  const std::string driver = UpperCase(Trim(aliasParams_.Values("DRIVER")));
  // ODBC aliases have no files to check.
  if (!driver.empty() && driver != "SQLITE") return true;
  const std::string subject = "alias [" + aliasName_ + "] PATH";
  const std::string path = Trim(aliasParams_.Values("PATH"));
  if (path.empty()) {
    return Failed(subject, "is empty: the SQLite driver has no folder of database files",
                  "add PATH=/folder/of/the/database/files to the alias");
  }
  fs::path folder(path);
  // A relative PATH is taken from the alias file's folder: aliases.ini in "/srv/acme" with
  // PATH=data/ gives "/srv/acme/data/".
  if (folder.is_relative()) folder = fs::path(aliasFile_).parent_path() / folder;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    return Failed(subject, MissingFolderFinding(folder.string()),
                  "correct PATH, or create the folder");
  }
  Ok(subject, folder.string() + " holds: " + FolderListing(folder, ".db"));
  const std::string systemName = profile_->DBSettings.At({0, 4}).AsString();
  if (Trim(systemName).empty()) {
    return Failed(
        "MainDBName", "is empty: the SQLite driver opens <MainDBName>.db as the system database",
        "set MainDBName in " + profile_->IniFileName + " (for example MainDBName=SYS for SYS.db)");
  }
  struct TNeeded {
    std::string Name;
    std::string Role;
    std::string Fix;
  };
  std::vector<TNeeded> needed = {{systemName, "system database (MainDBName)",
                                  "correct MainDBName in " + profile_->IniFileName}};
  // The company database file is looked for only when --database names it.
  if (!request_.DatabaseName.empty())
    needed.push_back(
        {request_.DatabaseName, "company database (--database)", "correct --database"});
  for (const TNeeded& database : needed) {
    const std::string file = FindDatabaseFile(folder, database.Name);
    // The first missing file stops the check, because a run cannot open it.
    if (file.empty()) {
      return Failed(
          "database file " + database.Name + ".db",
          fmt::format("is not in {} ({}); the SQLite driver never makes a new one", folder.string(),
                      database.Role),
          database.Fix +
              ", or make the file with its tables (docs/CONFIGURATION.md, Tables of a company); " +
              InitHint);
    }
    Ok(database.Role, file);
  }
  return true;
}

// ---- database --------------------------------------------------------------------

bool TSetupCheck::Connect() {
  const TVariant& settings = profile_->DBSettings;
  // database_ is kept so the table and user queries reach this connection through its
  // DatabaseName.
  database_ = std::make_unique<TDatabase>(nullptr);
  database_->DatabaseName = "dbnSetupCheck";
  database_->AliasName = aliasName_;
  // User, password and database come from DBSettings columns 1, 2 and 4 of the server profile.
  database_->Params.Add("USER NAME=" + settings.At({0, 1}).AsString());
  database_->Params.Add("PASSWORD=" + settings.At({0, 2}).AsString());
  database_->Params.Add("DATABASE NAME=" + settings.At({0, 4}).AsString());
  const std::string subject = "connect to alias [" + aliasName_ + "]";
  try {
    database_->Open();
  } catch (const std::exception& e) {
    return Failed(
        subject, "fails: " + MessageOf(e),
        "the message is the database's: check the server, MainUserName, the password (XXXXXX) and "
        "MainDBName in " +
            profile_->IniFileName + ", and the alias's settings in " + aliasFile_);
  }
  Ok(subject, fmt::format("connected as {} to {}", settings.At({0, 1}).AsString(),
                          settings.At({0, 4}).AsString()));
  return true;
}

std::string TSetupCheck::Qualifier(bool companyTable) const {
  // Example: --database CO1 gives "CO1.." with SQL Server and "CO1." otherwise; system tables, and
  // a blank --database, get no qualifier.
  if (!companyTable || Trim(request_.DatabaseName).empty()) return "";
  return request_.DatabaseName + (dbKind_ == TDBKind::SqlServer ? ".." : ".");
}

bool TSetupCheck::CheckTables() {
  // Only a Note: without --database, the company tables are looked for unqualified in the
  // connection's database.
  if (Trim(request_.DatabaseName).empty())
    Note("company database",
         "no --database given: the company tables are looked for without a qualifier",
         "give --database as the run does");
  for (const TSchemaTable& table : CompanyTables()) {
    const bool company = table.Home == TTableHome::Company;
    const std::string name = Qualifier(company) + table.Name;
    const std::string where = company
                                  ? "company database " + request_.DatabaseName
                                  : "system database " + profile_->DBSettings.At({0, 4}).AsString();
    const std::string subject = "table " + name + " (" + where + ")";
    std::set<std::string> found;
    try {
      TQuery query(nullptr);
      query.DatabaseName = database_->DatabaseName;
      // WHERE 1=0 returns no rows but still gives the column names, so the table's shape is read
      // without its data.
      query.SQL.Add("SELECT * FROM " + name + " WHERE 1=0");
      query.Open();
      for (int i = 0; i < query.FieldCount(); ++i)
        found.insert(UpperCase(query.Fields(i).FieldName));
      query.Close();
    } catch (const std::exception& e) {
      return Failed(
          subject, "cannot be read: " + MessageOf(e) + "; " + table.ReadBy + " needs it",
          "create it in the " + where + ":\n" + CreateTableStatement(table, Qualifier(company)));
    }
    std::vector<std::string> missing, missingOptional, alter;
    for (const TSchemaColumn& column : table.Columns) {
      if (found.count(column.Name) != 0) continue;
      (column.Required ? missing : missingOptional).push_back(column.Name);
      alter.push_back("ALTER TABLE " + name + " ADD " + column.Name + " " + ColumnType(column));
    }
    if (!missing.empty()) {
      return Failed(subject,
                    "lacks the columns " + Joined(missing) + "; " + table.ReadBy + " needs them",
                    "add them:\n" + Joined(alter, "\n"));
    }
    if (!missingOptional.empty()) {
      Note(subject, "lacks the insert audit columns " + Joined(missingOptional),
           "this job only updates rows; a job that inserts rows needs them:\n" +
               Joined(alter, "\n"));
    } else {
      Ok(subject, "has the columns the run reads");
    }
  }
  return true;
}

void TSetupCheck::CheckUser() {
  // Runs only with a user id, and every outcome is Ok or Note, so a missing user or table never
  // stops the check.
  if (Trim(request_.UserID).empty()) return;
  const std::string subject =
      "user " + Quoted(request_.UserID) + " in " + Qualifier(true) + "ADMMF";
  try {
    TQuery query(nullptr);
    query.DatabaseName = database_->DatabaseName;
    // The user id is bound as a parameter, not pasted into the SQL.
    query.SQL.Add("SELECT MF004 FROM " + Qualifier(true) + "ADMMF WHERE MF001=:MF001");
    query.Params(0).SetAsString(request_.UserID);
    query.Open();
    // No row means the run's audit group would be empty.
    if (query.Eof()) {
      Note(subject, "not found: the run's audit group is empty",
           "add the user: INSERT INTO " + Qualifier(true) + "ADMMF (MF001, MF004) VALUES ('" +
               request_.UserID + "', 'group')");
    } else {
      Ok(subject, "group " + Quoted(query.FieldByName("MF004").AsString()));
    }
    query.Close();
  } catch (const std::exception& e) {
    Note(subject, "cannot be looked up: " + MessageOf(e), "see the table steps above");
  }
}

// Windows: each back-end is a COM server that registered itself (regsvr32); creating it
// is the test.
bool TSetupCheck::CheckComBackEnds() {
  for (const std::string& progId : request_.BackEnds) {
    const std::string subject = "back-end " + progId;
    try {
      // Creating the object and clearing it again is the whole test; the first failure stops the
      // check.
      TVariant object = CreateOleObject(progId);
      object.Clear();
    } catch (const std::exception& e) {
      return Failed(
          subject,
          "cannot be created: " + MessageOf(e) + "; a run cannot start it and changes no row",
          "register the COM server that serves it, as an administrator: regsvr32 "
          "<folder>\\SampleBackends.dll (or your own server)");
    }
    Ok(subject, "a registered COM server (created)");
  }
  return true;
}

bool TSetupCheck::CheckBackEnds() {
  // With the system registry, back-ends are COM servers, so creation alone decides.
  if (SystemRegistry) return CheckComBackEnds();
  for (const std::string& progId : request_.BackEnds) {
    const std::string key = "[HKEY_CLASSES_ROOT\\" + progId + "\\InprocServer32]";
    const std::string subject = "back-end " + progId;
    TRegistry registry;
    registry.RootKey = TRootKey::HKEY_CLASSES_ROOT;
    std::string plugin;
    try {
      // The default value of InprocServer32 names the plugin file; a missing key leaves plugin
      // empty.
      if (registry.OpenKeyReadOnly(progId + "\\InprocServer32")) plugin = registry.ReadString("");
    } catch (const std::exception& e) {
      return Failed(subject, MessageOf(e),
                    "write the default value of " + key + " as text: @=\"plugin.so\"");
    }
    if (Trim(plugin).empty()) {
      return Failed(
          subject,
          "is not registered: " + registryFile_ + " has no " + key +
              " with a plugin; a run cannot start it and changes no row",
          "register the plugin that serves it:\n" + key + "\n@=\"/folder/of/the/plugin.so\"");
    }
    try {
      // Registration alone is not proof: creating the object shows that the named plugin loads.
      TVariant object = CreateOleObject(progId);
      object.Clear();
    } catch (const std::exception& e) {
      return Failed(subject,
                    "registered as " + Quoted(plugin) + " but cannot be created: " + MessageOf(e),
                    "correct the plugin's file name in " + key +
                        " (a bare name is looked for beside batchhost)");
    }
    Ok(subject, Quoted(plugin) + " (created)");
  }
  return true;
}
