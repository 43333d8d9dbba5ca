// Connection to the company database and the SQL helpers of TdmBatch.
#include <algorithm>
#include <vector>

#include "batch/BaseBatchSD.h"
#include "batch/TextUtils.h"
#include "config/BaltroveINI.h"
#include "db/SqlText.h"
#include "platform/CodePage.h"
#include "platform/DateUtils.h"
#include "platform/IniFiles.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

void TdmBatch::OpenCompanyDatabase() noexcept {
  try {
    std::string iniFileName;
    {
      TBaltroveIniS reader;
      if (reader.ErrorCode.empty()) {
        if (reader.DBSettings.IsEmpty()) {
          reader.AssignWorkDLLPath(*ModulePaths);
        } else {
          iniFileName = reader.IniFileName;
          ServerPath = reader.ServerPath;
          ModiPath = ServerPath + "s_Modi" + PathDelim;
          PkgPath = ServerPath + "s_pkg" + PathDelim;
          AliasName = reader.DBSettings.At({0, 0}).AsString();
          // Known from the profile whether or not the connection opens: a query that
          // connects later must still name its tables in the server's dialect.
          DBKind = reader.DBKind;
          while (dbBatch->Connected() && dbBatch->DataSetCount() > 0) dbBatch->DataSets(0)->Close();
          dbBatch->Close();
          dbBatch->AliasName = AliasName;
          dbBatch->Params.Clear();
          dbBatch->Params.Add("USER NAME=" + reader.DBSettings.At({0, 1}).AsString());
          dbBatch->Params.Add("PASSWORD=" + reader.DBSettings.At({0, 2}).AsString());
          dbBatch->Params.Add("DATABASE NAME=" + reader.DBSettings.At({0, 4}).AsString());
          dbBatch->Open();

          if (qryMsg->Prepared()) qryMsg->UnPrepare();
          qryMsg->SQL.Clear();
          qryMsg->SQL.Add(" Select TYPE as IDTYPE, ID as IDCODE, MSG as MSG from $$MSG" + Language);
          qryMsg->SQL.Add(" WHERE TYPE=:IDType and ID=:IDCode");
          MsgTablePrefix.clear();
          ReplaceTablePrefix(qryMsg->Name(), MsgTablePrefix);
          if (!qryMsg->Prepared()) qryMsg->Prepare();

          reader.AssignWorkDLLPath(*ModulePaths);
        }
      }
    }
    TIniFile profile(iniFileName);
    LogFolder = Trim(profile.ReadString("BATCH Setting", "BATCHPath", ""));
    if (!LogFolder.empty() && !IsPathDelimiter(LogFolder.back())) LogFolder += PathDelim;
  } catch (const std::exception& e) {
    // The run goes on and fails at the first query that needs the database; the result
    // keeps the real cause (a registry value of the wrong type, a server that is down),
    // which that query could only call an unknown alias.
    AddErrorMessage(e.what());
  } catch (...) {
    AddErrorMessage("The company database could not be opened");
  }
}

std::string TdmBatch::LookupUserGroup() {
  std::string result;
  try {
    SetQuerySQL(*qryMain, " SELECT MF004 FROM $$ADMMF WHERE MF001=:MF001");
    ReplaceTablePrefix("qryMain");
    qryMain->Params(0).SetAsString(UserID);
    qryMain->Open();
    qryMain->First();
    if (!qryMain->Eof()) result = qryMain->FieldByName("MF004").AsString();
  } catch (...) {
    qryMain->Close();
    qryMain->SQL.Clear();
    throw;
  }
  qryMain->Close();
  qryMain->SQL.Clear();
  return result;
}

void TdmBatch::DetectSQLVersion() {
  try {
    qryMain->Close();
    qryMain->SQL.Clear();
    qryMain->SQL.Add(" select SQLVERSION=@@version ");
    qryMain->Open();
    qryMain->First();
    if (!qryMain->Eof()) {
      SQLVersion = qryMain->FieldByName("SQLVERSION").AsString();
      if (SQLVersion.find(" 6.50") != std::string::npos)
        SQLVersion = "6.5";
      else if (SQLVersion.find(" 7.00") != std::string::npos)
        SQLVersion = "7.0";
      else
        SQLVersion = "8.0";
    }
  } catch (...) {
    AddErrorMessage("Can not find @@version !!");
    WriteLog("Can not find @@version  !!");
  }
}

std::string TdmBatch::PrefixFor(const std::string& prefix) const {
  if (Trim(prefix).empty()) return "";
  return prefix + (DBKind == TDBKind::SqlServer ? ".." : ".");
}

void TdmBatch::ResolvePrefixInQuery(TQuery& query, const std::string& prefix) {
  if (DBKind == TDBKind::DB2) {
    // No table qualifier is defined for this database kind; the statements keep "$$"
    // and fail when run, and the run says why once.
    if (!reportedUnsupportedKind_) {
      AddErrorMessage("Database kind " + IntToStr(DBKindNumber(DBKind)) +
                      " (DB2) is not supported: table names cannot be resolved");
      reportedUnsupportedKind_ = true;
    }
    return;
  }
  const std::string qualifier = PrefixFor(prefix);
  for (int i = 0; i < query.SQL.Count(); ++i) {
    const std::string& line = query.SQL[i];
    if (line.find("$$") == std::string::npos) continue;
    // Only table names are resolved: a "$$" inside a text or a comment is data. Each
    // "$$" once, left to right: a prefix that itself holds "$$" cannot loop.
    std::vector<bool> isData(line.size(), false);
    size_t at = 0;
    for (const TSqlToken& token : TokenizeSQL(line)) {
      const bool data = token.Kind == TSqlTokenKind::String ||
                        token.Kind == TSqlTokenKind::QuotedText ||
                        token.Kind == TSqlTokenKind::Comment;
      if (data)
        std::fill_n(isData.begin() + static_cast<std::ptrdiff_t>(at), token.Text.size(), true);
      at += token.Text.size();
    }
    std::string resolved;
    size_t start = 0;
    for (size_t p = line.find("$$"); p != std::string::npos; p = line.find("$$", p)) {
      if (isData[p]) {
        ++p;
        continue;
      }
      resolved.append(line, start, p - start);
      resolved += qualifier;
      start = p += 2;
    }
    resolved.append(line, start, std::string::npos);
    query.SQL.Put(i, Trim(resolved));
  }
}

void TdmBatch::ReplaceTablePrefix(const std::string& queryName) {
  ReplaceTablePrefix(queryName, DatabaseName);
}

void TdmBatch::ReplaceTablePrefix(const std::string& queryName, const std::string& prefix) {
  const bool all = SameText(queryName, "All");
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* query = dynamic_cast<TQuery*>(Components(i));
    if (query == nullptr) continue;
    if (all) {
      ResolvePrefixInQuery(*query, prefix);
    } else if (SameText(query->Name(), queryName)) {
      ResolvePrefixInQuery(*query, prefix);
      return;
    }
  }
}

bool TdmBatch::SetQuerySQL(TQuery& query, const std::string& statement) {
  std::string text = statement;
  const std::string word = FirstWord(statement);
  if (word.find("INSERT") != std::string::npos || word.find("UPDATE") != std::string::npos) {
    const std::string rewritten = BuildAuditSQL(statement);
    if (AuditColumns) {
      // A row must not change without its audit trail.
      if (DBKind == TDBKind::DB2 && word.find("UPDATE") != std::string::npos)
        throw EDatabaseError("Audit columns cannot be written for database kind " +
                             IntToStr(DBKindNumber(DBKind)) + " (DB2 is not supported)");
      text = rewritten;
    }
  }
  query.Close();
  query.SQL.Clear();
  query.SQL.Add(text);
  query.Prepare();
  return true;
}

bool TdmBatch::ExecQuery(TQuery& query, const TVariant& values) {
  const int n = query.ParamCount();
  if (values.HighBound(1) + 1 < n) {
    ShowMessageBox(GB(u8"注意 !! Sql 参数值传不够 ....."), "");
    return false;
  }
  // The statement stays prepared: re-preparing it for every row would double the cost
  // of a job that updates row by row, and new values need no new plan.
  query.Close();
  for (int i = 0; i < n; ++i) {
    const TVariant& value = values.At({i});
    TParam& param = query.Params(i);
    switch (value.VarType()) {
      case TVarType::Smallint:
      case TVarType::Integer:
      case TVarType::Byte:
        param.SetAsInteger(value.AsInteger());
        break;
      case TVarType::Single:
      case TVarType::Double:
      case TVarType::Currency:
        param.SetAsFloat(value.AsDouble());
        break;
      case TVarType::Date:
        param.SetAsDateTime(value.AsDateTime());
        break;
      default:
        param.SetAsString(value.AsString());
    }
  }
  if (FirstWord(query.SQL.Text()).find("SELECT") != std::string::npos) {
    query.Open();
    query.First();
  } else {
    query.ExecSQL();
  }
  return true;
}

namespace {

void RollbackQuietly(TDatabase& db) noexcept {
  try {
    db.Rollback();
  } catch (...) {
    // A failing rollback changes nothing more about the outcome.
  }
}

}  // namespace

TdmBatch::TTransactionOutcome TdmBatch::RunInTransaction(void (TdmBatch::*body)(),
                                                         bool countCommit) {
  dbBatch->StartTransaction();
  try {
    (this->*body)();
    if (RollBackRequested) {
      RollbackQuietly(*dbBatch);
      RollBackRequested = false;
      return TTransactionOutcome::RolledBackOnRequest;
    }
    dbBatch->Commit();
    if (countCommit) {
      ++CommitCount;
      WriteLog("Commit !!");
    }
    return TTransactionOutcome::Committed;
  } catch (...) {
    RollbackQuietly(*dbBatch);
    ++RollBackCount;
    WriteLog("RollBack !!");
    return TTransactionOutcome::Failed;
  }
}

void TdmBatch::OneBatch() { RunInTransaction(&TdmBatch::DoOneBatch, CountCommit); }

bool TdmBatch::AllBatch() {
  return RunInTransaction(&TdmBatch::DoAllBatch, true) != TTransactionOutcome::Failed;
}

std::string TdmBatch::ServerTimestamp() {
  std::string result = FormatDateTime("YYYYMMDDHHNNSSZZZ", Now());
  qryGetDay->DatabaseName = dbBatch->DatabaseName;
  qryGetDay->Close();
  try {
    qryGetDay->Open();
    result = FormatDateTime("YYYYMMDDHHNNSSZZZ", qryGetDay->FieldByName("TODAY").AsDateTime());
  } catch (...) {
    // Servers without getdate() (Oracle) give the local clock.
  }
  RunDateText = result;
  return result;
}
