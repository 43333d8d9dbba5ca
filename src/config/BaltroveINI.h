// Readers of the client and server profile files (BaltroveC.ini, BaltroveS.ini).
//
// The registry key HKEY_LOCAL_MACHINE\Software\ZVK\Baltrove names the folders
// (ClientPath, ServerPath) and whether each login has its own profile (ProfileType).
// A reader does all its work in its constructor and then only holds the settings:
//
//   TBaltroveIniS profile;
//   if (profile.ErrorCode.empty() && !VarIsEmpty(profile.DBSettings)) {
//     std::string alias = VarToStr(profile.DBSettings.At({0, 0}));
//     ...
//   }
//
// Problems are reported in ErrorCode ("E;000015": no registry key; "E;000016": the
// client profile lists no server). The only exception that leaves a constructor is the
// registry error for a registry value that is not text (or a registry file that cannot
// be read), since that needs an administrator.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Classes.h"
#include "platform/IniFiles.h"
#include "platform/Paths.h"
#include "platform/Variant.h"

// The kind of database the server profile's MainDBType names. The SQL the system
// writes follows it: SQL Server's quotes and "database..table", or Oracle's quotes,
// "owner.table" and NVL; no SQL is defined for DB2.
enum class TDBKind : uint8_t { SqlServer = 0, Oracle = 1, DB2 = 2 };

// The kind as the number messages show (0, 1 or 2).
inline int DBKindNumber(TDBKind kind) noexcept { return static_cast<int>(kind); }

// A folder from a profile made absolute against `base` (which ends in a delimiter).
// Windows: a drive ("C:...") or share ("\\\\server...") stands as it is, a leading
// backslash is taken from the base folder's top; POSIX: a leading '/' stands as it is.
// Anything else is appended to `base`.
std::string ResolvePath(const std::string& path, const std::string& base,
                        TPathStyle style = NativePathStyle);

// Conversion kinds from the code pages (texts compared exactly).
// FormKind: 2 when the interface is not GB (936); 4 for GB on a BIG5 (950) system; else 0.
uint8_t FormKindOf(const std::string& uiCodePage, const std::string& sysCodePage);
// DataKind: 2 for BIG5 interface over GB data, 1 for GB interface over BIG5 data, else 0.
uint8_t DataKindOf(const std::string& uiCodePage, const std::string& dbCodePage);

// What both profile readers hold, and how they find their file.
class TBaltroveProfile {
 public:
  TBaltroveProfile(const TBaltroveProfile&) = delete;
  TBaltroveProfile& operator=(const TBaltroveProfile&) = delete;

  std::string ProfilePath;  // folder of the profile actually read
  std::string ProfileType;  // "0" or empty: shared profile; else one per login
  std::string UserName;     // "Default", or the login name in per-user mode
  std::string UICodePage;
  std::string DBCodePage;
  std::string SysCodePage;  // the system ANSI code page in decimal
  uint8_t FormKind = 0;
  uint8_t DataKind = 0;
  bool SupportCallBack = false;
  std::string IniFileName;
  std::string ErrorCode;
  TStringList WorkDLLPath;  // absolute folders, each ending in a delimiter
  std::string Version;

 protected:
  TBaltroveProfile() = default;
  ~TBaltroveProfile() = default;

  // Back to the values a reader has before it reads anything.
  void ResetProfileFields();
  // Finds the profile through the registry value `pathValue` (the registered folder,
  // ending in a delimiter, goes to `basePath`). False when there is nothing to read:
  // no registry key (ErrorCode says so) or no folder registered.
  bool LocateProfile(const char* pathValue, const char* fileName, std::string& basePath);
  // Takes an already loaded profile as if it had been found in `folder`.
  void AdoptProfile(const TIniFile& profile, const std::string& folder, std::string& basePath);
};

// The client profile, BaltroveC.ini.
class TBaltroveIniC : public TBaltroveProfile {
 public:
  // Finds the profile through the registry and reads it. Raises ERegistryException
  // when a registry value is of another type than text.
  TBaltroveIniC();
  // Reads an already loaded profile as if it had been found in `clientPath`, without
  // looking at the registry.
  TBaltroveIniC(const TIniFile& profile, const std::string& clientPath);

  std::string ClientPath;  // registered client folder, ending in a delimiter
  // [0..1, 0..n-1]: [0, i] server i's name or address, [1, i] its port. Empty until
  // the profile has been read successfully.
  TVariant Servers;
  std::string LangType;

 private:
  bool ReadProfile();
  bool ReadValues(const TIniFile& profile);
  void ResetFields();
};

// The server profile, BaltroveS.ini.
class TBaltroveIniS : public TBaltroveProfile {
 public:
  // Finds the profile through the registry and reads it, decoding the stored
  // database passwords. Raises ERegistryException when a registry value is of
  // another type than text.
  TBaltroveIniS();
  // Reads an already loaded profile as if it had been found in `serverPath`, without
  // looking at the registry.
  TBaltroveIniS(const TIniFile& profile, const std::string& serverPath);

  // Replaces the contents of `dest` with the work folders.
  void AssignWorkDLLPath(TStringList& dest) const;

  std::string ServerPath;  // registered server folder, ending in a delimiter
  // [0..3, 0..5]. Row 0 the main (company) database: alias, user, password, database
  // type, database name, the alias's SERVER NAME; row 1 the temporary database; row 2
  // the password server's computer, port, client socket port and the code order; row 3
  // the ECT database's alias, user and password. Elements nothing sets stay Empty; the
  // whole is Empty until the profile has been read.
  TVariant DBSettings;
  TDBKind DBKind = TDBKind::SqlServer;

 private:
  bool ReadProfile();
  bool ReadValues(const TIniFile& profile);
  void ResetFields();
};
