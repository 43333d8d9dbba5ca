// A company on the PostgreSQL test server, as a run finds it: in a temporary folder the
// registry settings (CompanyRegistry.h: the registry file on Linux, the system's
// registry on Windows, while the fixture lives), the server
// profile with the stored password, and the alias file with the ODBC alias
// "PgCompany" (DIALECT=ORACLE, ROWID COLUMN=ctid); on the server the tables of the
// system database (schema sys: MSGCHT, ZVKMC) and of the company database CO1 (schema
// co1: PALTS, ADMMF), made afresh.
//
// Fixtures of the whole test program take turns on the one server: each holds an
// advisory lock for its lifetime, so test processes run in parallel wait instead of
// sharing tables.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CompanyRegistry.h"
#include "PgServer.h"
#include "fixtures/TempFolder.h"
#include "platform/Paths.h"

struct TPgCompanyOptions {
  bool WithRowId = true;        // ROWID COLUMN=ctid in the alias
  std::string ProfilePassword;  // the profile's password when not empty (a wrong one)
  std::string Port;             // the alias's port when not empty (a server that is down)
  int LoginSeconds = 10;
  int QuerySeconds = 60;
  std::string Dialect = "ORACLE";
  std::string Protocol =
      "7.4-2";  // psqlODBC's rollback on errors: 7.4-2 statement, 7.4-1 transaction
  std::vector<std::string> ExtraAliasLines;
};

class TPgCompany {
 public:
  static constexpr const char* AliasName = "PgCompany";

  TPgCompany(const TPgServer& server, TPgCompanyOptions options = {});
  ~TPgCompany();
  TPgCompany(const TPgCompany&) = delete;
  TPgCompany& operator=(const TPgCompany&) = delete;

  const TPgServer& Server() const { return server_; }
  const std::string& Folder() const { return folder_; }  // ends with the path delimiter
  std::string ServerFolder() const { return folder_ + "server" + PathDelim; }
  std::string LogFolder() const { return folder_ + "logs" + PathDelim; }
  TPgAdmin& Admin() { return admin_; }

  // Adds a PALTS row: values of TS001..TS009, TS026, TS028 in this order (nullptr:
  // NULL). Returns the row's number (column ID), which keeps a row apart from its
  // twins when ctid changes with each update.
  int AddPalts(const std::vector<const char*>& values, int flag = 0);
  // TS005 of every row, by ID.
  std::map<int, std::string> Numbers();
  // Every file below the folder, with its content, for tests that look for a text.
  std::vector<std::pair<std::string, std::string>> Files() const;

  // Text as a literal of the server: 'it''s'; nullptr gives NULL.
  static std::string Literal(const char* text);

 private:
  void WriteFiles();
  void CreateTables();

  TPgServer server_;
  TPgCompanyOptions options_;
  TTempFolder temp_;
  std::string folder_;
  TPgAdmin admin_;
  std::unique_ptr<TCompanyRegistry> registry_;
  int lastId_ = 0;
};
