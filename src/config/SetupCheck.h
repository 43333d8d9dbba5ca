// The set-up check behind `batchhost check`: walks what a run reads at its start, in
// the order it reads it, and reports for each link the file or key it looked at and
// what it found there: the registry file, the Baltrove key, the server profile, the
// log folder, the alias file and the alias, the connection, the tables and columns of
// CompanyTables(), the run's user and the back-ends the job starts.
//
// It reads through the readers a run uses (TRegistry, TBaltroveIniS, the session's
// alias lookup, TDatabase), so it checks what a run would actually see. It stops at
// the first fault, since every later link depends on the ones before it.
//
//   TSetupCheck check({"CO1", "ADMIN", {"CounterS.Class1"}},
//                     [](const TCheckStep& step) { Print(step); });
//   const bool ready = check.Run();
//
// Like a run, a stored password that does not decode leaves its report in the alert
// file; the check names that file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/BaltroveINI.h"
#include "platform/Classes.h"

class TBaltroveIniS;
class TDatabase;

enum class TCheckStatus {
  Ok,
  Note,   // works, but probably not as meant; does not stop the check
  Fault,  // a run would fail or do nothing here; the check stops
};

struct TCheckStep {
  TCheckStatus Status = TCheckStatus::Ok;
  std::string Subject;  // what was looked at: a file, a key, an alias, a table
  std::string Finding;  // what was found there (never a password)
  std::string Fix;      // for a note or a fault: what to do about it
};

struct TCheckRequest {
  std::string DatabaseName;           // the company database of the run (element 4)
  std::string UserID;                 // the run's user (element 2)
  std::vector<std::string> BackEnds;  // program identifiers the job creates
};

class TSetupCheck {
 public:
  using TReport = std::function<void(const TCheckStep&)>;
  TSetupCheck(TCheckRequest request, TReport report);
  ~TSetupCheck();
  TSetupCheck(const TSetupCheck&) = delete;
  TSetupCheck& operator=(const TSetupCheck&) = delete;

  // Reports each step; true when no step found a fault. Never raises: whatever a
  // reader raises becomes the fault of its step.
  bool Run() noexcept;
  // The fault that stopped the check; empty Subject when there was none.
  const TCheckStep& Fault() const noexcept { return fault_; }
  int NoteCount() const noexcept { return notes_; }

 private:
  bool CheckRegistryFile();
  bool CheckBaltroveKey();
  bool CheckServerFolder(const std::string& serverPath);
  bool CheckServerProfile();
  bool CheckStoredPassword();
  bool CheckLogFolder();
  bool CheckAliasFile();
  bool CheckAlias();
  bool CheckSQLiteFiles();
  bool Connect();
  bool CheckTables();
  void CheckUser();
  bool CheckBackEnds();
  bool CheckComBackEnds();
  void Ok(std::string subject, std::string finding);
  void Note(std::string subject, std::string finding, std::string fix);
  bool Failed(std::string subject, std::string finding, std::string fix);
  std::string Qualifier(bool companyTable) const;

  TCheckRequest request_;
  TReport report_;
  TCheckStep fault_;
  int notes_ = 0;

  std::string registryFile_;
  std::unique_ptr<TBaltroveIniS> profile_;
  std::string aliasName_;
  std::string aliasFile_;
  TStringList aliasParams_;
  std::string dialect_;
  TDBKind dbKind_ = TDBKind::SqlServer;
  std::unique_ptr<TDatabase> database_;
};
