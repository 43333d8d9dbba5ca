// TdmBatch: the base of every batch job. It takes the host's parameter array apart,
// connects to the company database named by the server profile, runs a fixed sequence
// of overridable hooks, counts commits and rollbacks, collects a result code and
// message for the host and writes an HTML log.
//
// A job derives from TdmBatch, overrides hooks (calling the inherited one first) and
// is registered as the module's job class (see entry/DLLBTSvrCtrller.h):
//
//   class TdmMyJob : public TdmBatch {
//    public:
//     using TdmBatch::TdmBatch;
//     void InitBatch() override { TdmBatch::InitBatch(); SetBatchID("MyJob"); }
//     void PrepareBatch() override {
//       TdmBatch::PrepareBatch();
//       SetQuerySQL(*qryMain, " SELECT * FROM $$ORDERS WHERE STATE='N'");
//     }
//     void DoOneBatch() override { ... one record of qryMain, in its own transaction ... }
//   };
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "batch/BatchProgress.h"
#include "batch/LogLines.h"
#include "batch/SvrClient.h"
#include "config/BaltroveINI.h"
#include "db/DBTables.h"
#include "platform/Classes.h"
#include "platform/DynLib.h"
#include "platform/Variant.h"

// Handle of a sibling batch module loaded by LoadBatchServer. Owns the module's
// controller and the library; the controller (whose code lives in the library) goes
// first.
class TBTSvr {
 public:
  TBTSvr(TLibrary module, TSvrControllerClient controller) noexcept;
  ~TBTSvr();
  TBTSvr(const TBTSvr&) = delete;
  TBTSvr& operator=(const TBTSvr&) = delete;

  TLibrary Module;
  TSvrControllerClient Controller;
};

// Back-ends that StartServices starts (bit values of ServiceFlags).
enum TServiceFlag : uint8_t {
  sfCounter = 1,
  sfCounter2 = 2,
  sfValidator = 4,
  sfTransManager = 8,
};

class TdmBatch : public TComponent {
 public:
  explicit TdmBatch(TComponent* owner);
  ~TdmBatch() override;
  const char* ClassName() const noexcept override { return "TdmBatch"; }

  // Design-time components, owned by the module.
  TDatabase* dbBatch;
  TQuery* qryMain;
  TQuery* qryOther;
  TQuery* qryTemp;
  TQuery* qryMsg;
  TQuery* qryGetDay;

  // Fields, in the framework's order.
  TDBKind DBKind = TDBKind::SqlServer;
  bool AuditColumns = false;
  bool CountCommit = false;
  std::unique_ptr<TStringList> SysInfo;
  std::string ResultCode;
  std::string ResultMessage;
  std::string AliasName;
  std::string QueueID;
  std::string UserID;
  std::string UserGroup;
  std::string CompanyID;
  std::string DatabaseName;
  std::string LogNameSuffix;
  std::string BatchID;
  std::string Language;
  TVariant JobParams;
  std::string LastJobParam;
  std::string RunDateText;
  int JobParamsHigh = 0;
  int CommitCount = 0;
  int RollBackCount = 0;
  bool RecordLoopMode = true;
  std::string ModiPath;
  std::string PkgPath;
  TVariant CounterService;
  TVariant ValidatorService;
  TVariant TransService;
  bool LogEnabled = false;
  std::unique_ptr<TLogLines> LogLines;
  std::string LogFolder;
  std::string AuditCompany, AuditUser, AuditGroup;
  std::string MsgTablePrefix;
  std::unique_ptr<TStringList> ModulePaths;
  std::string ServerPath;
  bool RollBackRequested = false;
  bool AdvanceRecord = true;
  std::string ValidatorKey;
  std::string ValidatorProgID;
  std::string SQLVersion;
  std::string AuditDate;
  std::string KeyFields;
  // The run's progress display, from the first record on; null outside a run.
  std::unique_ptr<TBatchProgress> StatusForm;
  // Makes the progress display: the module's progress window, set by the controller
  // that made the job; a job made without one shows no progress.
  TBatchProgressClass ProgressClass = nullptr;
  uint8_t ServiceFlags = 0;

  // The run. Exceptions of the start-up leave it without the closing step.
  void RunBatch(const TVariant& params);
  void SetQueueID(const std::string& text);
  void SetBatchID(const std::string& text);
  void SetCompanyID(const std::string& text);
  // Records an error for the host; the empty text clears code and message.
  void AddErrorMessage(const std::string& text);
  bool HasEmptyKey(TQuery& query, const std::string& keyFields);

  // Database helpers.
  void OpenCompanyDatabase() noexcept;
  std::string LookupUserGroup();
  void ReplaceTablePrefix(const std::string& queryName);
  void ReplaceTablePrefix(const std::string& queryName, const std::string& prefix);
  std::string ServerTimestamp();
  std::string BuildAuditSQL(const std::string& statement);

  // Messages and log.
  void StartLog();
  void WriteLog(const std::string& text);
  bool SaveLog();
  std::string LookupMessage(const std::string& type, const std::string& code);
  std::string GetMessageText(const std::string& type, const std::string& code,
                             const std::string& defaultText);
  // The log file the run writes (LogFolder + QueueID + LogNameSuffix + ".htm").
  std::string LogFileName() const;

  // Hooks, in slot order.
  virtual void BeforeBatch();
  virtual void AfterBatch();
  virtual void PrepareBatch();
  virtual bool BeforeOneBatch();
  virtual void OneBatch();
  virtual void AfterOneBatch();
  virtual void DoOneBatch();
  virtual void DoAllBatch();
  virtual bool AllBatch();
  virtual void ProcessBatch();
  virtual bool GetJobParams();
  virtual bool SetQuerySQL(TQuery& query, const std::string& statement);
  virtual bool ExecQuery(TQuery& query, const TVariant& values);
  virtual bool LoadBatchServer(const std::string& moduleName, std::unique_ptr<TBTSvr>& server);
  virtual void InitBatch();
  virtual void StartServices();
  virtual void StartCompanyValidator();
  virtual bool CheckBatch();

 protected:
  // Releases the module's lists and back-end objects; never raises.
  void dmBatchDestroy() noexcept;

 private:
  enum class TTransactionOutcome { Committed, RolledBackOnRequest, Failed };
  // Runs the hook in a transaction of dbBatch: commits (counted and logged when asked),
  // rolls back on request, or rolls back, counts and logs a failure, which goes no
  // further.
  TTransactionOutcome RunInTransaction(void (TdmBatch::*body)(), bool countCommit);
  void StartBatch();
  void RunRecordLoop(const std::string& keyFields, TBatchProgress& statusForm);
  void RunSingleBody();
  void CloseRun() noexcept(false);
  void RequirePlainDatabaseName();
  void DetectSQLVersion();
  void ResolvePrefixInQuery(TQuery& query, const std::string& prefix);
  void AddLogHeader();
  void StartService(TVariant& field, const char* progId, const std::string& failure);
  void FillSysInfo();
  std::string PrefixFor(const std::string& prefix) const;

  bool reportedUnsupportedKind_ = false;
};

// Rule of 69 "=" characters that frames the log's header and closing lines.
extern const char* const LogRule;
