/*
 * Finds a profile file through the registry key, or takes an already loaded one, and reads its
 * settings into the public fields. From those settings it derives the code page kinds, the server
 * list or database table, and absolute work folders. Each reader calls ResetFields, then
 * LocateProfile or AdoptProfile, then ReadValues, which resolves the work folders against the base
 * folder the earlier step set. Problems are left in ErrorCode; the constructors ignore the boolean
 * results.
 */
#include "config/BaltroveINI.h"

#include <string_view>
#include <vector>

#include "config/BaltroveUtil.h"
#include "db/DBTables.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"

namespace {

constexpr const char* BaltroveKey = "Software\\ZVK\\Baltrove";
constexpr const char* NoRegistryKey = "E;000015";
constexpr const char* NoServer = "E;000016";

bool IsSharedProfile(const std::string& profileType) {
  // An absent ProfileType value reads as empty, so it also means the shared profile.
  return profileType.empty() || profileType == "0";
}

// The login name; one that would lead out of the Profile folder counts as unreadable.
std::string LoginName() {
  std::string name = GetUserName();
  // With an empty name the per-user path ends in a doubled delimiter, and LocateProfile falls back
  // to the shared file when none is found there.
  return NameLeavesFolder(name) ? std::string() : name;
}

bool IsYes(const std::string& value) {
  const std::string upper = UpperCase(value);
  // Case-insensitive: "yes" and "True" count; any other text, "2" included, does not.
  return upper == "1" || upper == "Y" || upper == "YES" || upper == "TRUE";
}

// Turns the raw key=value lines of section "WorkDLLPath" into absolute folders.
void ResolveWorkFolders(TStringList& lines, const std::string& base,
                        const std::string& defaultSubfolder) {
  // An empty section yields one default folder: the base + the given subfolder, for example
  // ClientPath + "C_PKG" + delimiter.
  if (lines.Count() == 0) {
    lines.Add(base + defaultSubfolder);
    return;
  }
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string value = lines.ValueFromIndex(i);
    // An empty value names the base folder itself, never the file system's root.
    const std::string folder = value.empty() ? value : IncludeTrailingPathDelimiter(value);
    // Each key=value line is replaced by the resolved folder alone, so the keys are lost.
    lines.Put(i, ResolvePath(folder, base));
  }
}

// Server names from the "ComputerName" list: parts separated by ';', not trimmed one by
// one. Empty when the list (less one trailing ';') is empty.
std::vector<std::string> SplitServerList(std::string list) {
  std::vector<std::string> names;
  // Example: "A;;B;" gives "A", "" and "B"; ";" alone gives no name, while ";;" gives one empty
  // name.
  if (!list.empty() && list.back() == ';') list.pop_back();
  size_t start = 0;
  while (start < list.size()) {
    const size_t semicolon = list.find(';', start);
    if (semicolon == std::string::npos) {
      names.push_back(list.substr(start));
      break;
    }
    names.push_back(list.substr(start, semicolon - start));
    start = semicolon + 1;
  }
  return names;
}

TVariant ServerArray(const std::vector<std::string>& names, int port) {
  TVariant servers = TVariant::Array({{0, 1}, {0, 0}});
  // Redim resizes the last dimension to n columns; the caller passes at least one name. Example: A
  // and B with port 211 give [0,0]=A, [1,0]=211, [0,1]=B, [1,1]=211.
  servers.Redim(static_cast<int>(names.size()) - 1);
  for (size_t i = 0; i < names.size(); ++i) {
    const int column = static_cast<int>(i);
    servers.At({0, column}) = TVariant(names[i]);
    servers.At({1, column}) = TVariant(port);
  }
  return servers;
}

std::string Decoded(const std::string& stored) {
  std::string plain;
  DecodePassword(stored, plain);
  return plain;
}

// The "SERVER NAME" parameter of an alias; Empty when the alias cannot be read.
TVariant AliasServerName(const std::string& alias) {
  try {
    TStringList params;
    Session().GetAliasParams(alias, params);
    // An alias whose parameter list comes back empty gives Empty too.
    if (params.Count() > 0) return TVariant(params.Values("SERVER NAME"));
  } catch (const std::exception&) {
    // An alias the engine does not know leaves the server name unset.
  }
  return TVariant();
}

TDBKind DBKindOf(const std::string& dbType) {
  if (SameText(dbType, "ORACLE")) return TDBKind::Oracle;
  if (SameText(dbType, "DB2")) return TDBKind::DB2;
  // Anything that is not ORACLE or DB2, including the default MSSQL, empty text or a misspelling,
  // counts as SQL Server.
  return TDBKind::SqlServer;
}

}  // namespace

std::string ResolvePath(const std::string& path, const std::string& base, TPathStyle style) {
  if (HasDrive(path, style)) return path;
  // The leading backslash is dropped and the rest appended to base: "\Work\" against "C:\B\" gives
  // "C:\B\Work\".
  if (style == TPathStyle::Windows && !path.empty() && path.front() == '\\')
    return base + path.substr(1);
  return base + path;
}

uint8_t FormKindOf(const std::string& uiCodePage, const std::string& sysCodePage) {
  // Examples: UI "950" gives 2 whatever the system; UI "936" on system "950" gives 4; "936" on
  // "936" gives 0.
  if (uiCodePage != "936") return 2;
  if (sysCodePage == "950") return 4;
  return 0;
}

uint8_t DataKindOf(const std::string& uiCodePage, const std::string& dbCodePage) {
  // Example: UI "936" over data "936", or any pair not named here, gives 0.
  if (uiCodePage == "950" && dbCodePage == "936") return 2;
  if (uiCodePage == "936" && dbCodePage == "950") return 1;
  return 0;
}

// ---- both profiles ---------------------------------------------------------------

void TBaltroveProfile::ResetProfileFields() {
  ErrorCode.clear();
  ProfilePath.clear();
  ProfileType = "0";
  UserName = "Default";
  UICodePage = "936";
  DBCodePage = "936";
  SysCodePage = IntToStr(GetACP());
  SupportCallBack = false;
  // Computed from the defaults, so a reader that stops before ReadValues still holds matching
  // kinds; ReadValues recomputes them.
  FormKind = FormKindOf(UICodePage, SysCodePage);
  DataKind = DataKindOf(UICodePage, DBCodePage);
  IniFileName.clear();
}

bool TBaltroveProfile::LocateProfile(const char* pathValue, const char* fileName,
                                     std::string& basePath) {
  TRegistry registry;
  registry.RootKey = TRootKey::HKEY_LOCAL_MACHINE;
  // No key: ErrorCode is set, and every other field keeps its reset value.
  if (!registry.OpenKeyReadOnly(BaltroveKey)) {
    ErrorCode = NoRegistryKey;
    return false;
  }
  basePath = registry.ReadString(pathValue);
  ProfileType = registry.ReadString("ProfileType");
  registry.CloseKey();
  if (basePath.empty()) return false;

  basePath = IncludeTrailingPathDelimiter(basePath);
  ProfilePath = basePath;
  if (!IsSharedProfile(ProfileType)) {
    // UserName keeps the login name even when the shared profile is used below.
    UserName = LoginName();
    ProfilePath = basePath + "Profile" + PathDelim + UserName + PathDelim;
  }
  IniFileName = ProfilePath + fileName;
  if (!FileExists(IniFileName)) {
    // No profile of the login's own: the shared one (which may be missing as well).
    ProfilePath = basePath;
    IniFileName = basePath + fileName;
  }
  return true;
}

void TBaltroveProfile::AdoptProfile(const TIniFile& profile, const std::string& folder,
                                    std::string& basePath) {
  // An empty folder stays empty, so the work folders, default included, stay relative.
  basePath = folder.empty() ? folder : IncludeTrailingPathDelimiter(folder);
  ProfilePath = basePath;
  IniFileName = profile.FileName();
}

// ---- client profile --------------------------------------------------------------

TBaltroveIniC::TBaltroveIniC() { ReadProfile(); }

TBaltroveIniC::TBaltroveIniC(const TIniFile& profile, const std::string& clientPath) {
  ResetFields();
  // ResetFields first, so the path without the registry starts from the same defaults as
  // ReadProfile.
  AdoptProfile(profile, clientPath, ClientPath);
  ReadValues(profile);
}

void TBaltroveIniC::ResetFields() {
  ResetProfileFields();
  ClientPath.clear();
}

bool TBaltroveIniC::ReadProfile() {
  ResetFields();
  if (!LocateProfile("ClientPath", "BaltroveC.ini", ClientPath)) return false;
  return ReadValues(TIniFile(IniFileName));
}

bool TBaltroveIniC::ReadValues(const TIniFile& profile) {
  LangType = profile.ReadString("Client Components", "LangType", "ENG");
  Version = profile.ReadString("ProductVersion", "Version", "");
  UICodePage = profile.ReadString("CodePage", "UICodePage", "936");
  DBCodePage = profile.ReadString("CodePage", "DBCodePage", "936");
  SupportCallBack = IsYes(profile.ReadString("Server Information", "SupportCallBack", "0"));
  const std::string serverList =
      Trim(profile.ReadString("Server Information", "ComputerName", "127.0.0.1"));
  const int port = profile.ReadInteger("Server Information", "ServerPort", 211);
  profile.ReadSectionValues("WorkDLLPath", WorkDLLPath);

  // Recomputed from the code pages just read; SysCodePage stays as ResetProfileFields set it.
  FormKind = FormKindOf(UICodePage, SysCodePage);
  DataKind = DataKindOf(UICodePage, DBCodePage);

  const std::vector<std::string> names = SplitServerList(serverList);
  // Reached only for a blank ComputerName, since an absent one defaults to 127.0.0.1. It returns
  // before Servers is set and before the work folders are resolved.
  if (names.empty()) {
    ErrorCode = NoServer;
    return false;
  }
  Servers = ServerArray(names, port);
  ResolveWorkFolders(WorkDLLPath, ClientPath, std::string("C_PKG") + PathDelim);
  return true;
}

// ---- server profile --------------------------------------------------------------

TBaltroveIniS::TBaltroveIniS() { ReadProfile(); }

TBaltroveIniS::TBaltroveIniS(const TIniFile& profile, const std::string& serverPath) {
  ResetFields();
  AdoptProfile(profile, serverPath, ServerPath);
  ReadValues(profile);
}

void TBaltroveIniS::AssignWorkDLLPath(TStringList& dest) const { dest.Assign(WorkDLLPath); }

void TBaltroveIniS::ResetFields() {
  ResetProfileFields();
  ServerPath.clear();
}

bool TBaltroveIniS::ReadProfile() {
  ResetFields();
  if (!LocateProfile("ServerPath", "BaltroveS.ini", ServerPath)) return false;
  return ReadValues(TIniFile(IniFileName));
}

bool TBaltroveIniS::ReadValues(const TIniFile& profile) {
  // A fresh 4 x 6 array on each call, so the elements nothing below sets stay Empty: row 1 column
  // 5, row 2 columns 4 and 5, and row 3 columns 3 to 5.
  DBSettings = TVariant::Array({{0, 3}, {0, 5}});
  auto set = [this](int row, int column, TVariant value) {
    DBSettings.At({row, column}) = std::move(value);
  };
  const char* dbe = "DBE Setting";
  const char* passwordServer = "DBPasswordCtrl";

  // The main alias at [0,0] must be set before [0,5], which looks up that alias's server name, and
  // [0,3] before DBKind is derived from it.
  Version = profile.ReadString("ProductVersion", "Version", "");
  UICodePage = profile.ReadString("CodePage", "UICodePage", "936");
  DBCodePage = profile.ReadString("CodePage", "DBCodePage", "936");
  set(0, 1, profile.ReadString(dbe, "MainUserName", "sa"));
  set(0, 2, Decoded(profile.ReadString(dbe, "XXXXXX", "")));
  set(0, 0, profile.ReadString(dbe, "MainAlias", "Nexlor"));
  set(0, 3, profile.ReadString(dbe, "MainDBType", "MSSQL"));
  set(0, 4, profile.ReadString(dbe, "MainDBName", ""));
  set(0, 5, AliasServerName(DBSettings.At({0, 0}).AsString()));
  set(1, 0, profile.ReadString(dbe, "TempAlias", "NexlorTemp"));
  set(1, 1, profile.ReadString(dbe, "TempUserName", "sa"));
  set(1, 2, Decoded(profile.ReadString(dbe, "TempPassword", "")));
  set(1, 3, profile.ReadString(dbe, "TempDBType", "PARADOX"));
  set(1, 4, profile.ReadString(dbe, "TempDBName", ""));
  set(2, 0, Trim(profile.ReadString(passwordServer, "ComputerName", "")));
  set(2, 1, profile.ReadInteger(passwordServer, "ServerPort", 211));
  set(2, 2, profile.ReadInteger(passwordServer, "ClientSocketPort", 1024));
  // Read from the password server's section, while the client profile reads it from "Server
  // Information".
  SupportCallBack = IsYes(profile.ReadString(passwordServer, "SupportCallBack", "0"));
  set(2, 3, profile.ReadString(dbe, "DataBaseCodeOrder", "Chinese_Taiwan_Stroke_BIN"));
  set(3, 0, profile.ReadString(dbe, "EctAlias", "EDIDATA"));
  set(3, 1, profile.ReadString(dbe, "EctUserName", "sa"));
  set(3, 2, profile.ReadString(dbe, "EctPassword", ""));  // kept as stored

  profile.ReadSectionValues("WorkDLLPath", WorkDLLPath);
  // Derived from the main database type alone; the temporary database's type plays no part.
  DBKind = DBKindOf(DBSettings.At({0, 3}).AsString());
  FormKind = FormKindOf(UICodePage, SysCodePage);
  DataKind = DataKindOf(UICodePage, DBCodePage);
  ResolveWorkFolders(WorkDLLPath, ServerPath, std::string("S_PKG") + PathDelim);
  // Always true: nothing in the server profile is required.
  return true;
}
