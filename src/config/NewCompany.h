// Makes a new company in a folder of its own, behind `batchhost init DIR`: a registry
// file, the client and server profiles, an alias file and, for the embedded engine,
// the system and company databases with every table of CompanyTables(). Nothing
// outside the folder is touched; an existing company is never overwritten.
//
//   TNewCompanyOptions options;
//   options.Folder = "/srv/acme";
//   options.Dialect = "ORACLE";
//   const TNewCompany made = MakeNewCompany(options);   // ENewCompanyError on failure
//   // export BALTROVE_REGISTRY=made.RegistryFile
//
// With an ODBC connection string the alias names the server instead, and the tables
// go into a script (schema.sql) for the server's administrator: the maker cannot
// know the server's schemas and rights.
#pragma once

#include <string>
#include <vector>

#include "platform/SysUtils.h"

BALTROVE_EXCEPTION(ENewCompanyError, Exception);

struct TNewCompanyOptions {
  std::string Folder;             // made absolute; must not exist or be empty
  std::string Dialect = "MSSQL";  // MSSQL or ORACLE: MainDBType and DIALECT
  std::string OdbcConnection;     // empty: SQLite files in <Folder>/data/
  std::string AliasName = "Company";
  std::string SystemDatabase = "SYS";
  std::string CompanyDatabase = "CO1";
  std::string DatabaseUser = "batch";
  std::string RunUser = "ADMIN";  // put into ADMMF with the group below
  std::string RunUserGroup = "ADMINS";
  // Where the sample back-end plugin is looked for; registered for the back-ends
  // the job starts when SampleBackends.so is there. (On Windows the back-ends are COM
  // servers that register themselves: regsvr32 SampleBackends.dll.)
  std::string PluginFolder;
  // Windows: the name the SQLite ODBC driver is installed under (ODBC DRIVER of the
  // alias); empty for the driver's own default.
  std::string SqliteOdbcDriver;
};

struct TNewCompany {
  std::string Folder;  // absolute, ending in '/'
  std::string RegistryFile;
  std::string ClientProfile;
  std::string ServerProfile;
  std::string AliasFile;
  std::string LogFolder;
  std::vector<std::string> DatabaseFiles;  // SQLite only
  std::string SchemaScript;                // ODBC only
  bool BackEndsRegistered = false;
};

// Raises ENewCompanyError naming the cause and the fix: a folder that exists and is
// not empty, a name that is not plain, a dialect that is not known, a file that cannot
// be written. On failure whatever it made is removed again.
TNewCompany MakeNewCompany(const TNewCompanyOptions& options);

// The back-ends the TS005 job starts, and the other samples a company may use.
const std::vector<std::string>& SampleBackEnds();
