#include "job/Zenk07SD.h"

#include <fmt/format.h>

#include "batch/TextUtils.h"
#include "ui/StatusForm.h"

namespace {

// Slots of rowValues, in the order of the update's parameters.
constexpr int NewTS005 = 0;
constexpr int RowIdSlot = 8;
constexpr const char* CopiedColumns[] = {"TS001", "TS002", "TS003", "TS004", "TS005", "TS007", "TS008"};
constexpr const char* RowIdAlias = "ZVROWID";

}  // namespace

TdmZenk07::TdmZenk07(TComponent* owner) : TdmBatch(owner) {
  SetName("dmZenk07");
  dbBatch->DatabaseName = "dbnZenk07";
  for (TQuery* query : {qryMain, qryOther, qryTemp, qryMsg}) query->DatabaseName = "dbnZenk07";
}

void TdmZenk07::InitBatch() {
  TdmBatch::InitBatch();
  SetBatchID("Zenk07");
  ServiceFlags = sfCounter;
}

bool TdmZenk07::GetJobParams() {
  if (!TdmBatch::GetJobParams()) return false;
  try {
    filterTS001 = GetParamValue(JobParams, 1).AsString();
    filterTS002 = GetParamValue(JobParams, 2).AsString();
    filterTS003 = GetParamValue(JobParams, 3).AsString();
    newTS005Prefix = GetParamValue(JobParams, 4).AsString();
  } catch (...) {
    return false;
  }
  return true;
}

std::string TdmZenk07::SelectStatement(bool secondPass) const {
  const char q = DBKind == 0 ? '"' : '\'';
  const std::string quote(1, q);
  // With a row identifier, the select also returns it, so each update can name its
  // row exactly; the columns are those of "SELECT *" all the same.
  std::string sql = rowIdColumn_.empty()
                        ? " SELECT * FROM $$PALTS "
                        : " SELECT P.*, P." + rowIdColumn_ + " AS " + RowIdAlias + " FROM $$PALTS P ";
  sql += " Where TS001=" + quote + QuoteValue(filterTS001, q) + quote;
  sql += " and TS002=" + quote + QuoteValue(filterTS002, q) + quote;
  sql += " and TS003=" + quote + QuoteValue(filterTS003, q) + quote;
  if (DBKind == 0)
    sql += secondPass ? R"( and (TS007="54" AND TS006 IN("A","B","C","E")) )"
                      : R"( and not(TS007="54" AND TS006 IN("A","B","C","E")) )";
  else
    sql += secondPass ? " and (TS007='54' AND TS006 IN('A','B','C','E')) "
                      : " and not(TS007='54' AND TS006 IN('A','B','C','E')) ";
  sql += secondPass ? " order by TS004,TS009,TS006,TS028,TS008" : " order by TS004,TS009,TS026,TS008";
  return sql;
}

std::string TdmZenk07::UpdateStatement() const {
  std::string sql =
      DBKind == 0
          ? " Update $$PALTS SET TS005=:TS005A Where TS001=:TS001 and TS002=:TS002 and "
            "TS003=:TS003  and TS004=:TS004 and TS005=:TS005B and TS007=:TS007 and TS008=:TS008 "
          : " Update $$PALTS SET TS005=:TS005A Where NVL(TS001,CHR(3))=NVL(:TS001,CHR(3)) and "
            "NVL(TS002,CHR(3))=NVL(:TS002,CHR(3))    and NVL(TS003,CHR(3))=NVL(:TS003,CHR(3)) and "
            "NVL(TS004,CHR(3))=NVL(:TS004,CHR(3))   and NVL(TS005,CHR(3))=NVL(:TS005B,CHR(3)) and "
            "NVL(TS007,CHR(3))=NVL(:TS007,CHR(3))    and NVL(TS008,CHR(3))=NVL(:TS008,CHR(3)) ";
  if (!rowIdColumn_.empty()) sql += "and " + rowIdColumn_ + "=:" + RowIdAlias + " ";
  return sql;
}

void TdmZenk07::PrepareBatch() {
  TdmBatch::PrepareBatch();
  RecordLoopMode = false;
  statementsBuilt_ = false;
  if (DBKind > 1) {
    AddErrorMessage("Zenk07 supports SQL Server and Oracle databases only; no row was changed");
    return;
  }
  rowIdColumn_ = dbBatch->Connected() ? dbBatch->RowIdColumn() : std::string();
  SetQuerySQL(*qryMain, SelectStatement(false));
  SetQuerySQL(*qryOther, SelectStatement(true));
  SetQuerySQL(*qryTemp, UpdateStatement());
  rowValues.assign(rowIdColumn_.empty() ? 8 : 9, TVariant());
  statementsBuilt_ = true;
}

int TdmZenk07::SecondPassStart(int firstPassCount) {
  constexpr int usualStart = 20001;
  if (firstPassCount < usualStart) return usualStart;
  // Next round ten thousand above the first pass, so both passes stay apart.
  return (firstPassCount / 10000 + 1) * 10000 + 1;
}

void TdmZenk07::ProcessBatch() {
  TdmBatch::ProcessBatch();
  if (!statementsBuilt_) return;
  // With row identifiers the updates are grouped into large transactions: each row
  // still ends with its old or its new number, the database writes each page far less
  // often, and a second run on the same database waits for this one instead of
  // reading rows that are being renumbered.
  chunked_ = !rowIdColumn_.empty();
  rowsInChunk_ = 0;
  if (chunked_) {
    rowsPerCommit_ = dbBatch->PreferredCommitRows();
    dbBatch->StartTransaction();
  }
  try {
    ExecQuery(*qryMain, TVariant::ArrayOf(rowValues));
    ExecQuery(*qryOther, TVariant::ArrayOf(rowValues));
    const int firstCount = qryMain->RecordCount();
    const int total = firstCount + qryOther->RecordCount();
    StatusForm->ShowProgress("B", QueueID, total, 0);

    RunPass(*qryMain, 1);
    const int secondStart = SecondPassStart(firstCount);
    if (secondStart != 20001)
      WriteLog(fmt::format("The first pass numbered {} rows: the second pass starts at {}",
                           firstCount, secondStart));
    RunPass(*qryOther, secondStart);
  } catch (...) {
    // Rows numbered so far keep their numbers.
    if (chunked_ && dbBatch->InTransaction()) {
      try {
        CommitChunk();
      } catch (...) {
      }
    }
    throw;
  }
  if (chunked_) CommitChunk();
}

void TdmZenk07::CommitChunk() {
  const int pending = rowsInChunk_;
  rowsInChunk_ = 0;
  try {
    dbBatch->Commit();
  } catch (...) {
    CommitCount -= pending;
    RollBackCount += pending;
    throw;
  }
}

int TdmZenk07::RunPass(TQuery& query, int firstNumber) {
  int number = firstNumber - 1;
  // The fields stay the same while the select is open: look them up once per pass.
  if (!query.Eof()) {
    for (int i = 0; i < 7; ++i) rowFields_[i] = &query.FieldByName(CopiedColumns[i]);
    rowIdField_ = rowIdColumn_.empty() ? nullptr : &query.FieldByName(RowIdAlias);
  }
  while (!query.Eof()) {
    StatusForm->StepProgress();
    ++number;
    TakeRow(number);
    const int committedBefore = CommitCount;
    DoOneBatch();
    if (chunked_ && CommitCount != committedBefore) ++rowsInChunk_;
    if (chunked_ && rowsInChunk_ >= rowsPerCommit_) {
      CommitChunk();
      dbBatch->StartTransaction();
    }
    query.Next();
  }
  return number;
}

void TdmZenk07::TakeRow(int number) {
  rowValues[NewTS005] = TVariant(newTS005Prefix + fmt::format("{:06d}", number));
  for (int i = 0; i < 7; ++i) rowValues[i + 1] = TVariant(rowFields_[i]->AsString());
  if (rowIdField_ != nullptr) rowValues[RowIdSlot] = TVariant(rowIdField_->AsString());
}

std::string TdmZenk07::LogLine() const {
  return "Update PALTS set TS005=\"" + rowValues[NewTS005].AsString() + "\" Where TS001=\"" +
         rowValues[1].AsString() + "\" and TS002=\"" + rowValues[2].AsString() + "\" " +
         " and TS003=\"" + rowValues[3].AsString() + "\"";
}

void TdmZenk07::DoOneBatch() {
  TdmBatch::DoOneBatch();
  bool ownTransaction = false;
  try {
    if (!statementsBuilt_) throw EDatabaseError("The update statement was not prepared");
    if (rowIdColumn_.empty()) {
      // Matched by its seven values only, an update could reach other rows that hold
      // the same values: it counts only when it changed at most the one row.
      dbBatch->StartTransaction();
      ownTransaction = true;
      ExecQuery(*qryTemp, TVariant::ArrayOf(rowValues));
      if (qryTemp->RowsAffected() > 1) throw EDatabaseError("The row's values match several rows");
      dbBatch->Commit();
      ownTransaction = false;
    } else {
      ExecQuery(*qryTemp, TVariant::ArrayOf(rowValues));
    }
    WriteLog(LogLine());
    ++CommitCount;
  } catch (...) {
    if (ownTransaction) {
      try {
        dbBatch->Rollback();
      } catch (...) {
      }
    }
    ++RollBackCount;
  }
}
