// The Windows tests' company: what `batchhost init` makes in a temporary folder, put in
// place as an administrator would (the system's `reg import` of its registry file and
// `regsvr32` of the sample back-ends), with the databases reached through the SQLite
// ODBC driver. The checks read the files through a plain ODBC connection of their own,
// never through the layer under test.
//
// The registry is the prefix's own: one company at a time, and the keys go with it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PgServer.h"
#include "fixtures/TempFolder.h"
#include "platform/Paths.h"

// A program's exit status, standard output (text mode) and standard error.
struct TProgramRun {
  int Status = -1;
  std::string Output;
  std::string Errors;
};

// Runs a command line through the command interpreter.
inline TProgramRun RunProgram(const std::string& commandLine) {
  TProgramRun run;
  const std::string errors =
      (std::filesystem::temp_directory_path() / ("baltrove-err-" + std::to_string(std::rand())))
          .string();
  FILE* pipe = ::_popen((commandLine + " 2>" + errors).c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.Output.append(buffer, n);
  run.Status = ::_pclose(pipe);
  run.Errors = TTempFolder::Read(errors);
  std::remove(errors.c_str());
  return run;
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The ODBC driver that reaches SQLite files: $BALTROVE_SQLITE_ODBC_DRIVER, else the name
// the host's driver is registered with under Wine.
inline std::string SqliteOdbcDriverName() {
  const char* named = std::getenv("BALTROVE_SQLITE_ODBC_DRIVER");
  return named && *named ? named : "SQLite3";
}

// The keys a company puts into the system's registry.
inline void DeleteCompanyKeys() {
  for (const char* key : {"Software\\ZVK\\Baltrove", "Software\\ZVK\\DataAccess"})
    std::system(("reg delete \"HKLM\\" + std::string(key) + "\" /f >NUL 2>&1").c_str());
}

class TInitCompany {
 public:
  explicit TInitCompany(const std::string& dialect = "MSSQL") : folder_("baltrove-init") {
    DeleteCompanyKeys();
    company_ = folder_.File("acme");
    Init = Host("init " + company_ + " --dialect " + dialect + " --sqlite-odbc-driver " +
                SqliteOdbcDriverName());
    if (Init.Status != 0) return;
    Imported = std::system(("reg import " + Folder() + "registry.reg >NUL 2>&1").c_str()) == 0;
    Registered = RegisterBackEnds(true);
  }
  ~TInitCompany() {
    if (Registered) RegisterBackEnds(false);
    DeleteCompanyKeys();
  }
  TInitCompany(const TInitCompany&) = delete;
  TInitCompany& operator=(const TInitCompany&) = delete;

  // Whether every step of the set-up went through; else what went wrong.
  bool Ready() const { return Init.Status == 0 && Imported && Registered; }
  std::string Failure() const {
    return "init exit " + std::to_string(Init.Status) + (Imported ? "" : ", reg import failed") +
           (Registered ? "" : ", regsvr32 failed") + "\n" + Init.Output + Init.Errors;
  }

  // The company's folder, with the trailing delimiter init gives it.
  std::string Folder() const { return company_ + "\\"; }
  std::string DataFile(const std::string& database) const {
    return Folder() + "data\\" + database + ".db";
  }

  // A plain ODBC connection to one of the company's databases.
  std::unique_ptr<TPgAdmin> Connect(const std::string& database) const {
    return std::make_unique<TPgAdmin>("DRIVER={" + SqliteOdbcDriverName() + "};Database=" +
                                      DatabaseDriverPath(DataFile(database)) + ";Timeout=10000");
  }

  // batchhost of the build with the job's module.
  static TProgramRun Host(const std::string& arguments) {
    return RunProgram(ExecutableFolder() + "batchhost.exe --module " + ExecutableFolder() +
                      "ZENK07S.dll " + arguments);
  }

  // A file of the company's folder (e.g. a parameter array for --job-params @FILE).
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Folder() + name, std::ios::binary | std::ios::trunc) << text;
    return Folder() + name;
  }

  static bool RegisterBackEnds(bool on) {
    const std::string dll = ExecutableFolder() + "SampleBackends.dll";
    return std::system(("regsvr32 /s " + std::string(on ? "" : "/u ") + dll).c_str()) == 0;
  }

  TProgramRun Init;
  bool Imported = false;
  bool Registered = false;

 private:
  TTempFolder folder_;
  std::string company_;
};
