#include "job/Zenk07SD.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "batch/TextUtils.h"
#include "db/RowId.h"
#include "ui/StatusForm.h"

namespace {

// Slots of rowValues, in the order of the update's parameters.
constexpr int NewTS005 = 0;
constexpr int RowIdSlot = 8;
constexpr const char* CopiedColumns[] = {"TS001", "TS002", "TS003", "TS004", "TS005", "TS007", "TS008"};
constexpr const char* RowIdAlias = "ZVROWID";
// Rows of one batch statement: SQL Server takes at most 2100 parameters in one
// statement, and MSSQL's statement has seventeen per row; ORACLE's five.
constexpr int MaxRowsPerStatement[] = {120, 1000};
// Rows per range of a ranged batch statement (see BatchUpdateStatement).
constexpr int RowsPerRange = 32;
// Joins a row's seven values into the key its ORACLE batch statement compares.
constexpr char KeySeparator = '\1';

// What the engine said, without the statement it quotes: a batch statement is long.
std::string Reason(const EDBEngineError& error) {
  std::string reason;
  for (const TDBError& record : error.Errors) {
    if (record.Message.rfind("Statement: ", 0) == 0) continue;
    reason += (reason.empty() ? "" : "; ") + record.Message;
  }
  return reason;
}

}  // namespace

TdmZenk07::TdmZenk07(TComponent* owner) : TdmBatch(owner) {
  SetName("dmZenk07");
  dbBatch->DatabaseName = "dbnZenk07";
  qryBatch_ = new TQuery(this);
  qryBatch_->SetName("qryBatch");
  qryRangedBatch_ = new TQuery(this);
  qryRangedBatch_->SetName("qryRangedBatch");
  for (TQuery* query : {qryMain, qryOther, qryTemp, qryMsg, qryBatch_, qryRangedBatch_}) {
    query->DatabaseName = "dbnZenk07";
  }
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

// One statement for many rows, each named by its row identifier and guarded by its
// values as the one-row update is:
//   Update $$PALTS SET TS005=CASE WHEN rid=:R1 THEN :N1 ... END
//   Where rid IN (:R1, ...) and <guard>
// A server runs it in one round trip instead of one per row. The guard compares the
// seven columns with the values the row was read with, a CASE picking the row's own.
// The server goes through every CASE for each row, so on ORACLE the seven columns are
// joined into one key and compared with one CASE instead of seven (rows whose values
// hold the separator are updated alone). With ranges, the rows come sorted by their
// row identifiers and each CASE first compares the identifier with the first row of
// each range: the server then looks through one range instead of the whole batch.
//   CASE WHEN rid<:P1 THEN CASE <rows of range 1> END WHEN rid<:P2 THEN ... ELSE ... END
std::string TdmZenk07::BatchUpdateStatement(int rows, int ranges) const {
  const std::string& rid = rowIdColumn_;
  // A searched CASE: Oracle compares a ROWID with a text in a condition, not in a
  // simple CASE.
  auto byRow = [&](const std::string& tag) {
    auto arms = [&](int first, int last) {
      std::string text = "CASE";
      for (int r = first; r <= last; ++r) {
        text += " WHEN " + rid + "=:R" + std::to_string(r) + " THEN :" + tag + std::to_string(r);
      }
      return text + " END";
    };
    if (ranges <= 1) return arms(1, rows);
    std::string text = "CASE";
    for (int range = 0; range < ranges; ++range) {
      const bool last = range + 1 == ranges;
      text += last ? " ELSE " : " WHEN " + rid + "<:P" + std::to_string(range + 1) + " THEN ";
      text += arms(RangeStart(range, rows, ranges) + 1, RangeStart(range + 1, rows, ranges));
    }
    return text + " END";
  };
  std::string ids;
  for (int r = 1; r <= rows; ++r) ids += (r > 1 ? ",:R" : ":R") + std::to_string(r);
  std::string sql = " Update $$PALTS SET TS005=" + byRow("N") + " Where " + rid + " IN (" + ids + ")";
  if (DBKind == 0) {
    for (const char* column : CopiedColumns) sql += " and " + std::string(column) + "=" + byRow(std::string(column) + "_");
  } else {
    std::string key;
    for (const char* column : CopiedColumns) {
      key += (key.empty() ? "NVL(" : "||CHR(1)||NVL(") + std::string(column) + ",CHR(3))";
    }
    sql += " and " + key + "=" + byRow("K");
  }
  return sql + " ";
}

// Index of the first row of a range (of `ranges` about equal ones) in a batch.
int TdmZenk07::RangeStart(int range, int rows, int ranges) { return range * rows / ranges; }

// True when the row can go into a batch: its values hold no key separator.
bool TdmZenk07::Batchable(const std::vector<TVariant>& row) const {
  if (DBKind == 0) return true;
  for (int c = 1; c <= 7; ++c) {
    if (row[static_cast<size_t>(c)].AsString().find(KeySeparator) != std::string::npos) return false;
  }
  return true;
}

// The queued rows in the order a batch statement names them, a short batch filled up
// with its last row (the statement names it twice and changes it once): as queued, or
// sorted by row identifier for the ranged statement. Empty when the order of some row
// identifier is unknown.
std::vector<size_t> TdmZenk07::BatchOrder(bool byRowId) const {
  std::vector<size_t> order(queuedRows_.size());
  for (size_t r = 0; r < order.size(); ++r) order[r] = r;
  if (byRowId) {
    std::vector<std::string> keys;
    keys.reserve(queuedRows_.size());
    for (const std::vector<TVariant>& row : queuedRows_) {
      keys.push_back(RowIdOrderKey(row[RowIdSlot].AsString()));
      if (keys.back().empty()) return {};
    }
    std::sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
  }
  order.resize(static_cast<size_t>(batchStatementRows_), order.back());
  return order;
}

// The values of a batch in the order of its statement's parameters.
TVariant TdmZenk07::BatchValues(const std::vector<size_t>& order, int ranges) const {
  const int rows = static_cast<int>(order.size());
  std::vector<TVariant> values;
  values.reserve(order.size() * 17 + 16 * static_cast<size_t>(ranges));
  auto row = [&](int r) -> const std::vector<TVariant>& { return queuedRows_[order[static_cast<size_t>(r)]]; };
  auto byRow = [&](auto valueOf) {
    for (int range = 0; range < ranges; ++range) {
      const int next = RangeStart(range + 1, rows, ranges);
      if (range + 1 < ranges) values.push_back(row(next)[RowIdSlot]);
      for (int r = RangeStart(range, rows, ranges); r < next; ++r) {
        values.push_back(row(r)[RowIdSlot]);
        values.push_back(valueOf(row(r)));
      }
    }
  };
  byRow([](const std::vector<TVariant>& v) { return v[NewTS005]; });
  for (int r = 0; r < rows; ++r) values.push_back(row(r)[RowIdSlot]);
  if (DBKind == 0) {
    for (size_t c = 1; c <= 7; ++c) byRow([c](const std::vector<TVariant>& v) { return v[c]; });
  } else {
    byRow([](const std::vector<TVariant>& v) {
      // NVL(value, CHR(3)) of each column: rows read NULL as the empty text, which
      // Oracle holds as NULL.
      std::string key;
      for (size_t c = 1; c <= 7; ++c) {
        const std::string text = v[c].AsString();
        if (c > 1) key += KeySeparator;
        key += text.empty() ? std::string(1, '\3') : text;
      }
      return TVariant(key);
    });
  }
  return TVariant::ArrayOf(std::move(values));
}

// Sends the queued rows: in the ranged statement when the order of every row
// identifier is known, else in the plain one. False when values were missing.
bool TdmZenk07::SendBatch() {
  const std::vector<size_t> sorted = batchRanges_ > 1 ? BatchOrder(true) : std::vector<size_t>();
  if (!sorted.empty()) return ExecQuery(*qryRangedBatch_, BatchValues(sorted, batchRanges_));
  return ExecQuery(*qryBatch_, BatchValues(BatchOrder(false), 1));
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
  // Rows named by their row identifier go to a server in batches; an engine in the
  // process (and rows matched by their values alone) one by one.
  batchStatementRows_ = 1;
  if (!rowIdColumn_.empty()) {
    batchStatementRows_ = std::clamp(std::min(dbBatch->PreferredBatchRows(), dbBatch->PreferredCommitRows()), 1,
                                     MaxRowsPerStatement[DBKind]);
  }
  if (batchStatementRows_ > 1) SetQuerySQL(*qryBatch_, BatchUpdateStatement(batchStatementRows_, 1));
  // Ranges need the server's order of row identifiers: known for the engine's own.
  batchRanges_ = IsEngineRowId(rowIdColumn_) ? batchStatementRows_ / RowsPerRange : 1;
  if (batchRanges_ > 1) SetQuerySQL(*qryRangedBatch_, BatchUpdateStatement(batchStatementRows_, batchRanges_));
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
  queuedRows_.clear();
  queuedLines_.clear();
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
    // Rows numbered so far keep their numbers; rows still waiting in a batch were
    // never sent.
    queuedRows_.clear();
    queuedLines_.clear();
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
    DoOneBatch();
    if (chunked_ && rowsInChunk_ >= rowsPerCommit_) {
      CommitChunk();
      dbBatch->StartTransaction();
    }
    query.Next();
  }
  FlushRows();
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

void TdmZenk07::QueueRow() {
  if (!Batchable(rowValues)) {
    // Alone, after the rows before it, so the log keeps the rows' order.
    std::vector<TVariant> row = rowValues;
    FlushRows();
    rowValues = std::move(row);
    UpdateOneRow();
    return;
  }
  queuedLines_.push_back(LogLine());
  // Moved, not copied: the next row fills every slot again.
  queuedRows_.emplace_back(std::make_move_iterator(rowValues.begin()), std::make_move_iterator(rowValues.end()));
  if (static_cast<int>(queuedRows_.size()) >= batchStatementRows_) FlushRows();
}

// Sends the waiting rows in one statement. When the server refuses it (one row breaks
// a rule), nothing of it was kept, and each row runs alone, so that only that row
// fails; the log says so. A lost connection raises: the run ends there.
void TdmZenk07::FlushRows() {
  if (queuedRows_.empty()) return;
  std::string refusal;
  try {
    if (!SendBatch()) refusal = "its values were not all given";
  } catch (const EDBEngineError& error) {
    if (error.ConnectionLost()) throw;
    refusal = Reason(error);
  } catch (const EDatabaseError& error) {
    refusal = error.Message();
  }
  std::vector<std::vector<TVariant>> rows = std::move(queuedRows_);
  std::vector<std::string> lines = std::move(queuedLines_);
  queuedRows_.clear();
  queuedLines_.clear();
  if (refusal.empty()) {
    for (const std::string& line : lines) WriteLog(line);
    CommitCount += static_cast<int>(lines.size());
    rowsInChunk_ += static_cast<int>(lines.size());
    return;
  }
  WriteLog(fmt::format("The database refused a batch of {} rows ({}); they are updated one by one", rows.size(),
                       refusal));
  for (std::vector<TVariant>& row : rows) {
    rowValues = std::move(row);
    UpdateOneRow();
  }
}

void TdmZenk07::DoOneBatch() {
  TdmBatch::DoOneBatch();
  if (chunked_ && batchStatementRows_ > 1) {
    QueueRow();
  } else {
    UpdateOneRow();
  }
}

void TdmZenk07::UpdateOneRow() {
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
      ++rowsInChunk_;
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
