/*
 * Drives one batch run of TdmBatch. The constructor creates the connection component and five
 * queries that are bound to it by name. RunBatch resets the per-run fields and takes parameter
 * elements 0 to 5 apart. StartBatch then calls the start-up hooks, followed by either the record
 * loop over qryMain or the single body, with CloseRun once that ends or fails. Errors gather in
 * ResultCode and ResultMessage through AddErrorMessage, and CheckBatch reads that message, so an
 * error recorded earlier also stops the start-up.
 */
#include "batch/BaseBatchSD.h"

#include <algorithm>

#include "batch/TextUtils.h"
#include "platform/CodePage.h"
#include "platform/DateUtils.h"

const char* const LogRule = "=====================================================================";

namespace {

template <class T>
T* MakeComponent(TComponent* owner, const char* name) {
  auto* component = new T(owner);
  component->SetName(name);
  return component;
}

// Queries name their database "dbnBatch", the DatabaseName the constructor gives dbBatch.
TQuery* MakeQuery(TComponent* owner, const char* name) {
  auto* query = MakeComponent<TQuery>(owner, name);
  query->DatabaseName = "dbnBatch";
  return query;
}

}  // namespace

TdmBatch::TdmBatch(TComponent* owner) : TComponent(owner) {
  SetName("dmBatch");
  dbBatch = MakeComponent<TDatabase>(this, "dbBatch");
  dbBatch->AliasName = "Nexlor";
  dbBatch->DatabaseName = "dbnBatch";
  dbBatch->HandleShared = true;
  dbBatch->LoginPrompt = false;
  dbBatch->SessionName = "Default";
  qryMain = MakeQuery(this, "qryMain");
  qryOther = MakeQuery(this, "qryOther");
  qryTemp = MakeQuery(this, "qryTemp");
  qryMsg = MakeQuery(this, "qryMsg");
  qryGetDay = MakeQuery(this, "qryGetDay");
  qryGetDay->SQL.Add("Select TODAY=getdate()");
}

TdmBatch::~TdmBatch() {
  IncludeState(csDestroying);
  dmBatchDestroy();
  // Queries close before their database goes; the owned components go with us.
  DestroyComponents();
}

void TdmBatch::dmBatchDestroy() noexcept {
  SysInfo.reset();
  ModulePaths.reset();
  CounterService.Clear();
  ValidatorService.Clear();
  TransService.Clear();
}

void TdmBatch::SetQueueID(const std::string& text) { QueueID = Trim(text); }
void TdmBatch::SetBatchID(const std::string& text) { BatchID = Trim(text); }

// The list must exist before OpenCompanyDatabase runs, because it fills the list through
// AssignWorkDLLPath.
void TdmBatch::SetCompanyID(const std::string& text) {
  CompanyID = text;
  ModulePaths = std::make_unique<TStringList>();
  OpenCompanyDatabase();
}

// Every non-empty call appends "E;-1; " to the code, but a message already contained is not added
// again. Two calls with "No UserID !! " give the code "E;-1; E;-1; " and the message "No UserID
// !!; ".
void TdmBatch::AddErrorMessage(const std::string& text) {
  const std::string message = Trim(text);
  if (message.empty()) {
    ResultCode.clear();
    ResultMessage.clear();
    return;
  }
  ResultCode += "E;-1; ";
  if (ResultMessage.find(message) == std::string::npos) ResultMessage += message + "; ";
}

void TdmBatch::RunBatch(const TVariant& params) {
  Language = "CHT";
  AuditColumns = true;
  CountCommit = false;
  CommitCount = 0;
  RollBackCount = 0;
  AddErrorMessage("");
  RecordLoopMode = true;
  KeyFields.clear();
  RunDateText = FormatDateTime("YYYYMMDD", Now());
  LogFolder.clear();
  LogLines.reset();
  // Lets the DB2 notice from ResolvePrefixInQuery appear once per run.
  reportedUnsupportedKind_ = false;

  SetQueueID(GetParamValue(params, 0).AsString());
  SetCompanyID(GetParamValue(params, 1).AsString());
  UserID = GetParamValue(params, 2).AsString();
  JobParams = GetParamValue(params, 3);
  DatabaseName = GetParamValue(params, 4).AsString();
  LogNameSuffix = GetParamValue(params, 5).AsString();
  // LookupUserGroup below qualifies its table with DatabaseName, so the name is checked first.
  RequirePlainDatabaseName();

  AuditCompany.clear();
  AuditUser.clear();
  AuditGroup.clear();
  MsgTablePrefix.clear();
  UserGroup = LookupUserGroup();
  RollBackRequested = false;
  AdvanceRecord = true;
  ValidatorKey.clear();
  ValidatorProgID.clear();
  SQLVersion.clear();

  // Runs after the resets above, so a job's InitBatch or PrepareBatch may change RecordLoopMode or
  // KeyFields for this run.
  StartBatch();

  try {
    StatusForm = ProgressClass ? ProgressClass(this) : NoProgress();
    if (RecordLoopMode)
      RunRecordLoop(KeyFields, *StatusForm);
    else
      RunSingleBody();
  } catch (...) {
    CloseRun();
    throw;
  }
  CloseRun();
}

// The database name qualifies every table name of the run's statements: it must be a
// name, never a piece of SQL. Checked before any statement runs.
void TdmBatch::RequirePlainDatabaseName() {
  constexpr size_t longestName = 128;  // SQL Server's and Oracle's longest identifier
  // An empty name passes here; CheckBatch then reports it as missing.
  const bool plain = DatabaseName.size() <= longestName &&
                     std::all_of(DatabaseName.begin(), DatabaseName.end(), [](char c) {
                       return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '_';
                     });
  if (plain) return;
  const std::string message =
      "The database name (element 4 of the parameters) must be a plain name of letters, digits and "
      "underscores, "
      "at most " +
      std::to_string(longestName) + " characters; the run stops before any statement";
  AddErrorMessage(message);
  WriteLog(message);
  throw EDatabaseError(message);
}

// With 3 commits and 1 rollback, the message gains "Commits: 3 Records, RollBacks: 1 Records; ".
void TdmBatch::CloseRun() {
  StatusForm.reset();
  AddErrorMessage("Commits: " + IntToStr(CommitCount) +
                  " Records, RollBacks: " + IntToStr(RollBackCount) + " Records");
  WriteLog(LogRule);
  WriteLog(ResultMessage);
  // This message is added after the log is written, so only the host sees it.
  if (!SaveLog()) AddErrorMessage("Write To LogFile Error!! ");
}

void TdmBatch::StartBatch() {
  InitBatch();
  StartServices();
  // GetJobParams runs only when the checks pass. When either fails, PrepareBatch is skipped, so
  // unless another hook set qryMain's statement, the record loop stops with message 100016.
  if (CheckBatch() && GetJobParams()) {
    StartCompanyValidator();
    StartLog();
    PrepareBatch();
    ReplaceTablePrefix("All");
  }
}

void TdmBatch::RunRecordLoop(const std::string& keyFields, TBatchProgress& statusForm) {
  if (qryMain->SQL.Count() == 0) {
    AddErrorMessage(GetMessageText("B", "100016", GB(u8"未指定SQL命令")));
    WriteLog(GetMessageText("B", "100016", GB(u8"未指定SQL命令")));
    return;
  }
  try {
    qryMain->Open();
    qryMain->FetchAll();
    qryMain->First();
    BeforeBatch();
    if (qryMain->Eof()) {
      AddErrorMessage(GetMessageText("B", "100017", GB(u8"无符合的信息!!")));
      WriteLog(GetMessageText("B", "100017", GB(u8"无符合的信息!!")));
    } else {
      statusForm.ShowProgress("B", QueueID, qryMain->RecordCount(), 0);
      while (!qryMain->Eof()) {
        statusForm.StepProgress();
        // A row whose key field is null or only blanks gets no hooks, but it still counts as a
        // progress step.
        if (HasEmptyKey(*qryMain, keyFields)) {
          qryMain->Next();
          continue;
        }
        try {
          // OneBatch rolls back and counts its own failures; an exception from BeforeOneBatch or
          // AfterOneBatch is only logged, and the loop goes on.
          if (BeforeOneBatch()) {
            OneBatch();
            AfterOneBatch();
          }
        } catch (...) {
          WriteLog("BeforeOneBatch or AfterOneBatch Error!!");
        }
        // The default BeforeOneBatch sets AdvanceRecord for each row; a hook that clears it
        // afterwards makes the loop handle the same row again.
        if (AdvanceRecord) qryMain->Next();
      }
      AfterBatch();
    }
  } catch (...) {
    qryMain->Close();
    dbBatch->Close();
    throw;
  }
  qryMain->Close();
  dbBatch->Close();
}

void TdmBatch::RunSingleBody() {
  try {
    BeforeBatch();
    ProcessBatch();
    AfterBatch();
  } catch (...) {
    dbBatch->Close();
    throw;
  }
  dbBatch->Close();
}

// Key names are taken exactly as they stand between commas; for "CODE,NO" the result is true when
// either field is null or only blanks.
bool TdmBatch::HasEmptyKey(TQuery& query, const std::string& keyFields) {
  if (keyFields.empty()) return false;
  std::string rest = keyFields;
  while (true) {
    std::string name;
    const bool last = rest.find(',') == std::string::npos;
    CutToken(rest, ",", name);
    TField& field = query.FieldByName(name);
    if (field.IsNull() || Trim(field.AsString()).empty()) return true;
    if (last) return false;
  }
}

// ---- default hooks

void TdmBatch::BeforeBatch() {}
void TdmBatch::AfterBatch() {}
void TdmBatch::PrepareBatch() {}

// The default sets CountCommit to true here, so OneBatch counts and logs the commits of the record
// loop.
bool TdmBatch::BeforeOneBatch() {
  CountCommit = true;
  AdvanceRecord = true;
  return true;
}

void TdmBatch::AfterOneBatch() {}
void TdmBatch::DoOneBatch() {}
void TdmBatch::DoAllBatch() {}
void TdmBatch::ProcessBatch() {}
bool TdmBatch::GetJobParams() { return true; }

// With JobParams bounds 0 to 3, element 3 becomes LastJobParam, and an element 2 equal to "N"
// turns the log off. Any exception while reading them clears LastJobParam and turns the log off.
void TdmBatch::InitBatch() {
  try {
    JobParamsHigh = JobParams.HighBound(1);
    LastJobParam = Trim(JobParams.At({JobParamsHigh}).AsString());
    LogEnabled = Trim(JobParams.At({JobParamsHigh - 1}).AsString()) != "N";
  } catch (...) {
    LastJobParam.clear();
    LogEnabled = false;
  }
  ServiceFlags = 0;
}

bool TdmBatch::CheckBatch() {
  struct TCheck {
    const std::string& value;
    const char* result;
    const char* log;
  };
  const TCheck checks[] = {
      {UserID, "No UserID !! ", "No UserID !!"},
      {DatabaseName, "No DataBaseName !!", "No DataBaseName !!"},
      {CompanyID, "No CompanyID !!", "No CompanyID !!"},
      {BatchID, "No BatchID !!", "No BatchID !!"},
      {QueueID, "No QueueID !!", "No QueueID !!"},
  };
  for (const TCheck& check : checks) {
    if (!check.value.empty()) continue;
    AddErrorMessage(check.result);
    WriteLog(check.log);
  }
  if (DBKind == TDBKind::SqlServer) DetectSQLVersion();
  // Also false when an earlier step, such as opening the database or DetectSQLVersion, recorded an
  // error.
  return ResultMessage.empty();
}
