#include "job/Zenk07SD.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <span>
#include <string_view>

#include "batch/TextUtils.h"

namespace {

// Values of a row (TUpdateRow), in the order of the update's parameters.
constexpr size_t NewTS005 = 0;
constexpr size_t RowIdSlot = 8;
constexpr size_t RowValueSlots = 8;  // rowValues: the new TS005 and the seven values read
constexpr const char* CopiedColumns[] = {"TS001", "TS002", "TS003", "TS004",
                                         "TS005", "TS007", "TS008"};
constexpr const char* RowIdAlias = "ZVROWID";
// The order of each pass.
constexpr const char* FirstPassOrder[] = {"TS004", "TS009", "TS026", "TS008"};
constexpr const char* SecondPassOrder[] = {"TS004", "TS009", "TS006", "TS028", "TS008"};
// Rows of one batch statement: SQL Server takes at most 2100 parameters in one
// statement, and MSSQL's statement has seventeen per row; ORACLE's five.
constexpr int MaxRowsPerStatement[] = {120, 1000};
// Rows per range of a ranged batch statement (see BatchUpdateStatement).
constexpr int RowsPerRange = 32;
// Joins a row's seven values into the key its ORACLE batch statement compares.
constexpr char KeySeparator = '\1';

}  // namespace

// The job's statements, as the updater runs them.
class TdmZenk07::TWriter : public TRowWriter {
 public:
  explicit TWriter(TdmZenk07& job) : job_(job) {}
  int64_t UpdateRow(const TUpdateRow& row) override { return job_.UpdateOneRow(row); }
  int64_t UpdateRows(const std::vector<const TUpdateRow*>& rows) override {
    return job_.UpdateRows(rows);
  }
  bool Batchable(const TUpdateRow& row) const override { return job_.Batchable(row); }
  std::string UpdateLine(const TUpdateRow& row) const override { return job_.LogLine(row); }

 private:
  TdmZenk07& job_;
};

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

// The filter values are parameters: whatever they hold, they select rows by value
// and never become part of the statement. A pass reads only what the job uses: the
// seven values its update is guarded by, the pass's sort keys and the row identifier.
// A server then sends and a driver unpacks a few short texts per row instead of the
// whole row.
std::string TdmZenk07::SelectStatement(bool secondPass) const {
  const std::span<const char* const> sortKeys = secondPass
                                                    ? std::span<const char* const>(SecondPassOrder)
                                                    : std::span<const char* const>(FirstPassOrder);
  std::vector<const char*> columns(std::begin(CopiedColumns), std::end(CopiedColumns));
  for (const char* key : sortKeys) {
    if (std::find_if(columns.begin(), columns.end(),
                     [key](const char* c) { return std::string_view(c) == key; }) == columns.end())
      columns.push_back(key);
  }
  std::string list;
  for (const char* column : columns) list += (list.empty() ? "" : ",") + std::string(column);
  // With a row identifier, the select also returns it, so each update can name its
  // row exactly.
  std::string sql = rowIdColumn_.empty() ? " SELECT " + list + " FROM $$PALTS "
                                         : " SELECT " + list + ",P." + rowIdColumn_ + " AS " +
                                               RowIdAlias + " FROM $$PALTS P ";
  sql += " Where TS001=:TS001 and TS002=:TS002 and TS003=:TS003";
  if (DBKind == TDBKind::SqlServer)
    sql += secondPass ? R"( and (TS007="54" AND TS006 IN("A","B","C","E")) )"
                      : R"( and not(TS007="54" AND TS006 IN("A","B","C","E")) )";
  else
    sql += secondPass ? " and (TS007='54' AND TS006 IN('A','B','C','E')) "
                      : " and not(TS007='54' AND TS006 IN('A','B','C','E')) ";
  std::string order;
  for (const char* key : sortKeys) order += (order.empty() ? " order by " : ",") + std::string(key);
  return sql + order;
}

// A row is matched by the values it was read with, so that a row someone else changed
// meanwhile is left alone. A NULL column was read as the empty text and must match it:
// Oracle holds the empty text as NULL anyway, and the SQL Server form says so. TS001
// to TS003 equal the filter values, which a NULL column never does.
std::string TdmZenk07::UpdateStatement() const {
  std::string sql =
      DBKind == TDBKind::SqlServer
          ? " Update $$PALTS SET TS005=:TS005A Where TS001=:TS001 and TS002=:TS002 and "
            "TS003=:TS003  and COALESCE(TS004,'')=:TS004 and COALESCE(TS005,'')=:TS005B and "
            "COALESCE(TS007,'')=:TS007 and COALESCE(TS008,'')=:TS008 "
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
  std::string sql =
      " Update $$PALTS SET TS005=" + byRow("N") + " Where " + rid + " IN (" + ids + ")";
  if (DBKind == TDBKind::SqlServer) {
    for (const char* column : CopiedColumns)
      sql += " and " + std::string(column) + "=" + byRow(std::string(column) + "_");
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
bool TdmZenk07::Batchable(const TUpdateRow& row) const {
  if (DBKind == TDBKind::SqlServer) return true;
  for (size_t c = 1; c <= 7; ++c) {
    if (row.View(c).find(KeySeparator) != std::string_view::npos) return false;
  }
  return true;
}

// The rows in the order a batch statement names them, a short batch filled up with its
// last row (the statement names it twice and changes it once): as given, or sorted by
// row identifier for the ranged statement. Empty when the order of some row identifier
// is unknown.
std::vector<size_t> TdmZenk07::BatchOrder(const std::vector<const TUpdateRow*>& rows,
                                          bool byRowId) const {
  std::vector<size_t> order(rows.size());
  for (size_t r = 0; r < order.size(); ++r) order[r] = r;
  if (byRowId) {
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const TUpdateRow* row : rows) {
      keys.push_back(rowId_.OrderKey(row->Value(RowIdSlot)));
      if (keys.back().empty()) return {};
    }
    std::sort(order.begin(), order.end(),
              [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
  }
  order.resize(static_cast<size_t>(batchStatementRows_), order.back());
  return order;
}

// The values of a batch in the order of its statement's parameters. Each row is
// unpacked once.
std::vector<std::string> TdmZenk07::BatchValues(const std::vector<const TUpdateRow*>& rows,
                                                const std::vector<size_t>& order,
                                                int ranges) const {
  const int count = static_cast<int>(order.size());
  std::vector<std::vector<std::string_view>> unpacked(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) rows[r]->Unpack(unpacked[r]);
  std::vector<std::string> values;
  values.reserve(order.size() * 17 + 16 * static_cast<size_t>(ranges));
  auto row = [&](int r) -> const std::vector<std::string_view>& {
    return unpacked[order[static_cast<size_t>(r)]];
  };
  auto byRow = [&](auto valueOf) {
    for (int range = 0; range < ranges; ++range) {
      const int next = RangeStart(range + 1, count, ranges);
      if (range + 1 < ranges) values.emplace_back(row(next)[RowIdSlot]);
      for (int r = RangeStart(range, count, ranges); r < next; ++r) {
        values.emplace_back(row(r)[RowIdSlot]);
        values.push_back(valueOf(row(r)));
      }
    }
  };
  byRow([](const std::vector<std::string_view>& v) { return std::string(v[NewTS005]); });
  for (int r = 0; r < count; ++r) values.emplace_back(row(r)[RowIdSlot]);
  if (DBKind == TDBKind::SqlServer) {
    for (size_t c = 1; c <= 7; ++c)
      byRow([c](const std::vector<std::string_view>& v) { return std::string(v[c]); });
  } else {
    byRow([](const std::vector<std::string_view>& v) {
      // NVL(value, CHR(3)) of each column: rows read NULL as the empty text, which
      // Oracle holds as NULL.
      std::string key;
      for (size_t c = 1; c <= 7; ++c) {
        if (c > 1) key += KeySeparator;
        if (v[c].empty()) {
          key += '\3';
        } else {
          key += v[c];
        }
      }
      return key;
    });
  }
  return values;
}

// Runs an update with its parameters bound by position, all texts, as ExecQuery binds
// a row's values; the number of rows it changed.
template <typename TTexts>
int64_t TdmZenk07::RunUpdate(TQuery& query, const TTexts& values, const char* what) {
  const int count = query.ParamCount();
  if (values.size() < static_cast<size_t>(count)) throw EDatabaseError(what);
  query.Close();
  for (int i = 0; i < count; ++i)
    query.Params(i).SetAsString(std::string(values[static_cast<size_t>(i)]));
  query.ExecSQL();
  return query.RowsAffected();
}

// Sends the rows in one statement: the ranged one when the order of every row
// identifier is known, else the plain one. The number of rows it changed.
int64_t TdmZenk07::UpdateRows(const std::vector<const TUpdateRow*>& rows) {
  const std::vector<size_t> sorted =
      batchRanges_ > 1 ? BatchOrder(rows, true) : std::vector<size_t>();
  TQuery& query = sorted.empty() ? *qryBatch_ : *qryRangedBatch_;
  const std::vector<std::string> values = sorted.empty()
                                              ? BatchValues(rows, BatchOrder(rows, false), 1)
                                              : BatchValues(rows, sorted, batchRanges_);
  return RunUpdate(query, values, "The batch's values were not all given");
}

int64_t TdmZenk07::UpdateOneRow(const TUpdateRow& row) {
  if (!statementsBuilt_) throw EDatabaseError("The update statement was not prepared");
  row.Unpack(unpacked_);
  for (size_t slot = 0; slot < rowValues.size() && slot < unpacked_.size(); ++slot)
    rowValues[slot] = TVariant(std::string(unpacked_[slot]));
  rowTexts_.clear();
  for (const TVariant& value : rowValues) rowTexts_.push_back(value.AsString());
  // The row identifier, where the update names one, comes after the eight slots.
  for (size_t slot = rowValues.size(); slot < unpacked_.size(); ++slot)
    rowTexts_.emplace_back(unpacked_[slot]);
  return RunUpdate(*qryTemp, rowTexts_, "The row's values were not all given");
}

void TdmZenk07::PrepareBatch() {
  TdmBatch::PrepareBatch();
  RecordLoopMode = false;
  statementsBuilt_ = false;
  if (DBKind == TDBKind::DB2) {
    AddErrorMessage("Zenk07 supports SQL Server and Oracle databases only; no row was changed");
    return;
  }
  rowId_ = dbBatch->Connected() ? dbBatch->RowId() : TRowId();
  rowIdColumn_ = rowId_.Column;
  SetQuerySQL(*qryMain, SelectStatement(false));
  SetQuerySQL(*qryOther, SelectStatement(true));
  SetQuerySQL(*qryTemp, UpdateStatement());
  rowValues.assign(RowValueSlots, TVariant());
  // Rows named by their row identifier go to a server in batches; an engine in the
  // process (and rows matched by their values alone) one by one.
  batchStatementRows_ = 1;
  if (!rowIdColumn_.empty()) {
    batchStatementRows_ =
        std::clamp(std::min(dbBatch->PreferredBatchRows(), dbBatch->PreferredCommitRows()), 1,
                   MaxRowsPerStatement[static_cast<size_t>(DBKind)]);
  }
  if (batchStatementRows_ > 1)
    SetQuerySQL(*qryBatch_, BatchUpdateStatement(batchStatementRows_, 1));
  // Ranges need the server's order of row identifiers: known for the engine's own.
  batchRanges_ = rowId_.IsEngineRowId() ? batchStatementRows_ / RowsPerRange : 1;
  if (batchRanges_ > 1)
    SetQuerySQL(*qryRangedBatch_, BatchUpdateStatement(batchStatementRows_, batchRanges_));
  statementsBuilt_ = true;
}

int TdmZenk07::SecondPassStart(int firstPassCount) {
  constexpr int usualStart = 20001;
  if (firstPassCount < usualStart) return usualStart;
  // Next round ten thousand above the first pass, so both passes stay apart.
  return (firstPassCount / 10000 + 1) * 10000 + 1;
}

// Opens both selects so that no end of a transaction can cut them short. Where the
// engine keeps a select's rows whatever becomes of its transaction, they are read in
// the first transaction, which holds the write lock from the start: a second run on
// the same rows waits for this one instead of reading rows being renumbered. Elsewhere
// they are opened before any transaction.
void TdmZenk07::OpenPasses() {
  const TVariant filters =
      TVariant::ArrayOf({TVariant(filterTS001), TVariant(filterTS002), TVariant(filterTS003)});
  if (dbBatch->SelectsOutliveTransactions()) dbBatch->StartTransaction();
  ExecQuery(*qryMain, filters);
  ExecQuery(*qryOther, filters);
}

void TdmZenk07::ProcessBatch() {
  TdmBatch::ProcessBatch();
  if (!statementsBuilt_) return;
  // With row identifiers the updates are grouped into large transactions: the
  // database writes each page far less often. Matched by their values alone, each row
  // commits alone, so that a row whose values match several rows is undone alone.
  const int rowsPerCommit = rowIdColumn_.empty() ? 1 : dbBatch->PreferredCommitRows();
  TWriter writer(*this);
  TBatchUpdater updater(*this, writer, rowsPerCommit, batchStatementRows_);
  updater_ = &updater;
  try {
    OpenPasses();
    const int firstCount = qryMain->RecordCount();
    const int total = firstCount + qryOther->RecordCount();
    StatusForm->ShowProgress("B", QueueID, total, 0);

    RunPass(*qryMain, 1);
    const int secondStart = SecondPassStart(firstCount);
    if (secondStart != 20001)
      WriteLog(fmt::format("The first pass numbered {} rows: the second pass starts at {}",
                           firstCount, secondStart));
    RunPass(*qryOther, secondStart);
    updater.Finish();
  } catch (...) {
    updater_ = nullptr;
    updater.Abandon();
    throw;
  }
  updater_ = nullptr;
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
    currentRow_.Clear();
    currentRow_.Add(NewNumber(number));
    for (TField* field : rowFields_) currentRow_.Add(field->AsString());
    if (rowIdField_ != nullptr) currentRow_.Add(rowIdField_->AsString());
    DoOneBatch();
    query.Next();
  }
  return number;
}

// The prefix and the running number, zero-padded to six digits at least.
std::string TdmZenk07::NewNumber(int number) const {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
  const auto length = static_cast<size_t>(end - digits);
  std::string text = newTS005Prefix;
  if (length < 6) text.append(6 - length, '0');
  return text.append(digits, length);
}

std::string TdmZenk07::LogLine(const TUpdateRow& row) const {
  std::string line;
  line.reserve(96);
  line.append("Update PALTS set TS005=\"").append(row.View(NewTS005)).append("\" Where TS001=\"");
  line.append(row.View(1)).append("\" and TS002=\"").append(row.View(2)).append("\"  and TS003=\"");
  return line.append(row.View(3)).append("\"");
}

// The current row goes to the updater, which changes it (alone or in a batch) and
// counts and logs it once its transaction has committed. Without prepared statements
// (a run whose start-up failed) the row counts as rolled back.
void TdmZenk07::DoOneBatch() {
  TdmBatch::DoOneBatch();
  if (updater_ == nullptr || !statementsBuilt_) {
    ++RollBackCount;
    return;
  }
  // A copy of the row's exact size: the updater keeps it until its transaction commits.
  updater_->Add(TUpdateRow(currentRow_));
}
