#include "db/drivers/odbc/ODBCDriver.h"

#include <fmt/format.h>
// MinGW's ODBC headers use the Windows base types without including their header.
#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "db/drivers/odbc/ODBCSession.h"
#include "db/drivers/odbc/ODBCText.h"
#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

namespace {

constexpr SQLSMALLINT MaxDiagRecords = 8;
// Longer texts go as long texts: SQL Server refuses a VARCHAR parameter above 8000
// bytes, Oracle above 4000.
constexpr size_t LongTextBytes = 4000;
// Rows per statement: each statement costs a round trip and a run of the executor, and
// a statement naming many rows costs the server a little more per row; about four
// hundred balance the two when a job sends its rows in ranges of sorted row
// identifiers (measured against PostgreSQL).
constexpr int ServerBatchRows = 400;

// ---------------------------------------------------------------------------------
// Handles

struct THandleFreer {
  SQLSMALLINT Type = SQL_HANDLE_STMT;
  void operator()(SQLHANDLE handle) const noexcept { SQLFreeHandle(Type, handle); }
};
using THandle = std::unique_ptr<void, THandleFreer>;

// A connection handle is disconnected before it is freed; an open transaction is rolled
// back first, as a driver refuses to disconnect in the middle of one.
struct TConnectionCloser {
  void operator()(SQLHANDLE dbc) const noexcept {
    if (!SQL_SUCCEEDED(SQLDisconnect(dbc))) {
      SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
      SQLDisconnect(dbc);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  }
};
using TConnectionHandle = std::unique_ptr<void, TConnectionCloser>;

// ---------------------------------------------------------------------------------
// Diagnostics and errors

struct TDiagRecord {
  std::string State;
  SQLINTEGER Native = 0;
  std::string Message;
};

std::string TrimmedMessage(const SQLCHAR* text, SQLSMALLINT length, size_t capacity) {
  std::string message(
      reinterpret_cast<const char*>(text),
      std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)), capacity - 1));
  while (!message.empty() &&
         (static_cast<unsigned char>(message.back()) <= ' ' || message.back() == ';')) {
    message.pop_back();
  }
  return message;
}

std::vector<TDiagRecord> Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::vector<TDiagRecord> records;
  for (SQLSMALLINT i = 1; i <= MaxDiagRecords; ++i) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[2048] = {};
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length);
    if (!SQL_SUCCEEDED(rc)) break;
    records.push_back({reinterpret_cast<const char*>(state), native,
                       TrimmedMessage(message, length, sizeof message)});
  }
  return records;
}

bool MeansConnectionLost(const std::string& state) {
  return state == "08S01" || state == "08003" || state == "08007" || state.starts_with("57P0");
}

// The group a failure of a connected session belongs to (a failed connect is always
// DBIERR::CantConnect).
uint16_t GroupFor(const std::vector<TDiagRecord>& records) {
  for (const TDiagRecord& record : records) {
    if (MeansConnectionLost(record.State)) return DBIERR::ConnectionLost;
  }
  const std::string state = records.empty() ? std::string() : records.front().State;
  if (state.starts_with("40") || state == "55P03") return DBIERR::Locked;
  // Insufficient resources: a full disk, no memory left on the server.
  if (state.starts_with("53")) return DBIERR::OutOfSpace;
  if (state.starts_with("22") || state.starts_with("07") || state == "HY104" || state == "HY105") {
    return DBIERR::InvalidParam;
  }
  if (state.starts_with("08")) return DBIERR::ConnectionLost;
  return DBIERR::SqlError;
}

std::string Summary(uint16_t group, const std::string& aliasName, std::string_view what) {
  if (group == DBIERR::ConnectionLost) {
    return fmt::format("The connection to the server of alias '{}' was lost", aliasName);
  }
  return std::string(what);
}

// What failed, then every diagnostic record with the engine's native code, then the
// statement.
[[noreturn]] void RaiseDiagnostics(const std::vector<TDiagRecord>& records, uint16_t group,
                                   const std::string& summary, std::string_view statement,
                                   std::string_view password = {}) {
  std::vector<TDBError> errors{{group, HidePassword(summary, password)}};
  for (const TDiagRecord& record : records) {
    errors.push_back(
        {static_cast<uint16_t>(record.Native & 0xFFFF),
         HidePassword(fmt::format("[{}] {}", record.State, record.Message), password)});
  }
  if (records.empty()) errors.push_back({group, "The driver gave no diagnostic record"});
  throw EDBEngineError(std::move(errors), Trim(statement));
}

int TimeoutSetting(const TConnectSettings& settings, const char* key, int defaultSeconds) {
  std::string text = Trim(settings.AliasParams.Values(key));
  if (text.empty()) return defaultSeconds;
  int seconds = 0;
  if (!TryStrToInt(text, seconds) || seconds < 0) {
    throw EDBEngineError(
        DBIERR::InvalidParam,
        fmt::format("{} of alias '{}' must be a whole number of seconds (0 or more), not '{}'", key,
                    settings.AliasName, text));
  }
  return seconds;
}

// ---------------------------------------------------------------------------------
// The connection all statements of a TDatabase share. Statements keep it alive, so the
// handles are freed in order whatever the order the owners go in.

class TODBCStatement;

struct TODBCLink {
  THandle Env{nullptr, THandleFreer{SQL_HANDLE_ENV}};
  TConnectionHandle Dbc;
  std::string AliasName;
  TRowId RowId;
  int QuerySeconds = 0;
  bool BufferResults = false;  // the alias's BUFFER RESULTS
  // How values are bound for an engine that wants them otherwise (TODBCSessionSettings).
  bool EmptyTextAsNull = false;
  std::function<std::string(TDateTime)> DateTimeText;
  bool GetDataOnBound = false;  // a bound column can be read again with SQLGetData
  // Once the server has gone, the driver may still answer a commit with success; every
  // later call raises instead.
  bool Lost = false;
  // What the driver does with open result sets at the end of a transaction (SQL_CB_...).
  SQLUSMALLINT CommitBehavior = SQL_CB_PRESERVE;
  SQLUSMALLINT RollbackBehavior = SQL_CB_PRESERVE;
  // Statements whose result set is open, so that those a transaction's end closes can
  // say so instead of ending early.
  std::set<TODBCStatement*> OpenCursors;

  [[noreturn]] void Raise(SQLSMALLINT type, SQLHANDLE handle, std::string_view what,
                          std::string_view statement) {
    std::vector<TDiagRecord> records = Diagnostics(type, handle);
    uint16_t group = GroupFor(records);
    // Some drivers answer a call on a dropped session with a general error.
    if (group == DBIERR::ConnectionLost || IsDead()) {
      group = DBIERR::ConnectionLost;
      Lost = true;
    }
    RaiseDiagnostics(records, group, Summary(group, AliasName, what), statement);
  }

  bool IsDead() const noexcept {
    SQLUINTEGER dead = SQL_CD_FALSE;
    SQLRETURN rc =
        SQLGetConnectAttr(Dbc.get(), SQL_ATTR_CONNECTION_DEAD, &dead, SQL_IS_UINTEGER, nullptr);
    return SQL_SUCCEEDED(rc) && dead == SQL_CD_TRUE;
  }

  void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, std::string_view what,
             std::string_view statement = {}) {
    if (!SQL_SUCCEEDED(rc)) Raise(type, handle, what, statement);
  }

  void RequireAlive(std::string_view statement = {}) const {
    if (!Lost) return;
    RaiseLost(statement);
  }

  [[noreturn]] void RaiseLost(std::string_view statement = {}) const {
    std::vector<TDBError> errors{
        {DBIERR::ConnectionLost,
         fmt::format("The connection to the server of alias '{}' was lost; reconnect to go on",
                     AliasName)}};
    throw EDBEngineError(std::move(errors), Trim(statement));
  }

  THandle NewStatement() {
    RequireAlive();
    SQLHANDLE raw = SQL_NULL_HANDLE;
    Check(SQLAllocHandle(SQL_HANDLE_STMT, Dbc.get(), &raw), SQL_HANDLE_DBC, Dbc.get(),
          "Cannot make a statement");
    THandle stmt(raw, THandleFreer{SQL_HANDLE_STMT});
    if (QuerySeconds > 0) {
      // A driver without query time-outs still runs the statement; nothing to report.
      SQLSetStmtAttr(stmt.get(), SQL_ATTR_QUERY_TIMEOUT,
                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(QuerySeconds)), 0);
    }
    return stmt;
  }

  void SetAutoCommit(bool on) {
    RequireAlive();
    SQLRETURN rc = SQLSetConnectAttr(Dbc.get(), SQL_ATTR_AUTOCOMMIT,
                                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(
                                         on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                                     SQL_IS_UINTEGER);
    Check(rc, SQL_HANDLE_DBC, Dbc.get(),
          on ? "Cannot end the transaction" : "Cannot start a transaction");
  }

  void EndTransaction(SQLSMALLINT completion);
};

// ---------------------------------------------------------------------------------
// Values and columns

struct TBoundValue {
  enum class TKind { Null, Integer, Float, Text, DateTime } Kind = TKind::Null;
  SQLBIGINT Integer = 0;
  double Float = 0;
  std::string Text;
  SQL_TIMESTAMP_STRUCT Stamp{};
  SQLLEN Indicator = SQL_NULL_DATA;
};

SQL_TIMESTAMP_STRUCT StampOf(TDateTime value) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  DecodeDateTime(value, year, month, day, hour, minute, second, millisecond);
  SQL_TIMESTAMP_STRUCT stamp{};
  stamp.year = static_cast<SQLSMALLINT>(year);
  stamp.month = static_cast<SQLUSMALLINT>(month);
  stamp.day = static_cast<SQLUSMALLINT>(day);
  stamp.hour = static_cast<SQLUSMALLINT>(hour);
  stamp.minute = static_cast<SQLUSMALLINT>(minute);
  stamp.second = static_cast<SQLUSMALLINT>(second);
  stamp.fraction = static_cast<SQLUINTEGER>(millisecond) * 1000000u;
  return stamp;
}

// The text the layer reads date-times from: "YYYY-MM-DD HH:MM:SS.ZZZ".
std::string TextOf(const SQL_TIMESTAMP_STRUCT& stamp, bool dateOnly) {
  if (dateOnly) return fmt::format("{:04d}-{:02d}-{:02d}", stamp.year, stamp.month, stamp.day);
  return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}.{:03d}", stamp.year, stamp.month,
                     stamp.day, stamp.hour, stamp.minute, stamp.second, stamp.fraction / 1000000u);
}

enum class TColumnKind { Text, Float, DateTime, Date };

struct TColumn {
  std::string Name;
  TColumnKind Kind = TColumnKind::Text;
  SQLULEN Size = 0;  // as the driver declares it
};

// Room a bound text column gets; longer values are read again whole with SQLGetData.
size_t TextBufferBytes(SQLULEN declaredSize) {
  constexpr size_t least = 64, most = 8192;
  size_t bytes = declaredSize > most ? most : static_cast<size_t>(declaredSize) * 4;
  return std::clamp(bytes, least, most) + 1;
}

// Where SQLFetch puts a bound column's value.
struct TColumnBuffer {
  std::vector<char> Text;
  double Float = 0;
  SQL_TIMESTAMP_STRUCT Stamp{};
  SQLLEN Indicator = 0;
};

TColumnKind KindOf(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_REAL:
      return TColumnKind::Float;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return TColumnKind::DateTime;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return TColumnKind::Date;
    default:
      return TColumnKind::Text;
  }
}

// Closes a statement's result set when the scope ends, after any error was read.
struct TCursorCloser {
  SQLHANDLE Stmt;
  ~TCursorCloser() { SQLFreeStmt(Stmt, SQL_CLOSE); }
};

struct TCell {
  bool Null = true;
  std::string Text;
};

// ---------------------------------------------------------------------------------
// Statements

class TODBCStatement : public TDriverStatement {
 public:
  // The server sees the statement at its first use, not here: the framework prepares
  // statements before it resolves their "$$" table prefixes, which a server would
  // reject as they stand.
  TODBCStatement(std::shared_ptr<TODBCLink> link, std::string statement, std::string text)
      : link_(std::move(link)), statement_(std::move(statement)), text_(std::move(text)) {}

  ~TODBCStatement() override { Reset(); }
  TODBCStatement(const TODBCStatement&) = delete;
  TODBCStatement& operator=(const TODBCStatement&) = delete;

  int ParamCount() const override {
    EnsurePrepared();
    return static_cast<int>(values_.size());
  }

  void BindNull(int index) override { Value(index).Kind = TBoundValue::TKind::Null; }
  void BindInteger(int index, int64_t value) override {
    TBoundValue& bound = Value(index);
    bound.Kind = TBoundValue::TKind::Integer;
    bound.Integer = value;
  }
  void BindFloat(int index, double value) override {
    TBoundValue& bound = Value(index);
    bound.Kind = TBoundValue::TKind::Float;
    bound.Float = value;
  }
  void BindText(int index, std::string_view value) override {
    if (value.empty() && link_->EmptyTextAsNull) return BindNull(index);
    TBoundValue& bound = Value(index);
    bound.Kind = TBoundValue::TKind::Text;
    bound.Text.assign(value.data(), value.size());
  }
  void BindDateTime(int index, TDateTime value) override {
    if (link_->DateTimeText) return BindText(index, link_->DateTimeText(value));
    TBoundValue& bound = Value(index);
    bound.Kind = TBoundValue::TKind::DateTime;
    bound.Stamp = StampOf(value);
  }

  void Execute() override {
    Reset();
    link_->RequireAlive(statement_);
    EnsurePrepared();
    BindAll(stmt_.get());
    SQLRETURN rc = SQLExecute(stmt_.get());
    rowsAffected_ = 0;
    // An UPDATE or DELETE that matched no row: success with no rows.
    if (rc == SQL_NO_DATA) return;
    Check(rc, "The server rejected the statement");
    if (!columns_.empty()) {
      BindColumns();
      cursorOpen_ = true;
      link_->OpenCursors.insert(this);
      if (link_->BufferResults) ReadWholeResult();
      return;
    }
    SQLLEN rows = 0;
    if (SQL_SUCCEEDED(SQLRowCount(stmt_.get(), &rows)) && rows > 0) rowsAffected_ = rows;
  }

  bool Fetch() override {
    onRow_ = false;
    if (closedBy_) RaiseClosedBy();
    if (bufferedOpen_) return NextBufferedRow();
    if (!cursorOpen_) return false;
    // A driver may crash reading from a session that has gone.
    link_->RequireAlive(statement_);
    SQLRETURN rc = SQLFetch(stmt_.get());
    if (rc == SQL_NO_DATA) {
      Reset();
      return false;
    }
    Check(rc, "Cannot read the next row");
    ReadRow();
    onRow_ = true;
    return true;
  }

  void Reset() noexcept override {
    if (cursorOpen_ || closedBy_) {
      // Closed by the driver manager at a transaction's end, the driver may still hold it.
      SQLFreeStmt(stmt_.get(), SQL_CLOSE);
      link_->OpenCursors.erase(this);
    }
    cursorOpen_ = false;
    closedBy_ = nullptr;
    onRow_ = false;
    bufferedOpen_ = false;
    buffered_.clear();
  }

  int ColumnCount() const override {
    EnsurePrepared();
    return static_cast<int>(columns_.size());
  }
  std::string ColumnName(int index) const override {
    EnsurePrepared();
    return columns_.at(static_cast<size_t>(index)).Name;
  }
  bool ColumnIsNull(int index) const override { return !onRow_ || Cell(index).Null; }
  std::string ColumnText(int index) const override {
    return onRow_ ? Cell(index).Text : std::string();
  }
  int64_t RowsAffected() const override { return rowsAffected_; }

  // Reads the rows still to come into memory, so that the end of a transaction that
  // closes the server's result set leaves them to be read; the current row stays as it
  // is. False when they could not be read (the result set is then closed).
  bool HoldRest() noexcept {
    if (!cursorOpen_) return true;
    try {
      std::vector<TCell> current = row_;
      const bool onRow = onRow_;
      ReadWholeResult();
      row_ = std::move(current);
      onRow_ = onRow;
      return true;
    } catch (...) {
      return false;
    }
  }

  // The driver closed the result set at the end of a transaction.
  void CursorClosedBy(const char* completion) noexcept {
    cursorOpen_ = false;
    onRow_ = false;
    closedBy_ = completion;
  }

  int64_t CountRows() override {
    if (bufferedOpen_) return static_cast<int64_t>(buffered_.size());
    link_->RequireAlive(statement_);
    EnsurePrepared();
    if (!count_) {
      countText_ = CountStatement(text_);
      THandle count = link_->NewStatement();
      link_->Check(
          SQLPrepare(count.get(), Chars(countText_), static_cast<SQLINTEGER>(countText_.size())),
          SQL_HANDLE_STMT, count.get(), "The server rejected the statement that counts the rows",
          countText_);
      count_ = std::move(count);
    }
    SQLHANDLE count = count_.get();
    BindAll(count);
    link_->Check(SQLExecute(count), SQL_HANDLE_STMT, count, "Cannot count the rows", countText_);
    TCursorCloser closer{count};
    SQLBIGINT rows = 0;
    SQLLEN indicator = 0;
    link_->Check(SQLFetch(count), SQL_HANDLE_STMT, count, "Cannot count the rows", countText_);
    link_->Check(SQLGetData(count, 1, SQL_C_SBIGINT, &rows, 0, &indicator), SQL_HANDLE_STMT, count,
                 "Cannot count the rows", countText_);
    return indicator == SQL_NULL_DATA ? 0 : rows;
  }

 private:
  static SQLCHAR* Chars(std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); }

  [[noreturn]] void RaiseClosedBy() const {
    throw EDBEngineError(
        std::vector<TDBError>{
            {DBIERR::SqlError, fmt::format("The select's result set was closed by a {0}: the ODBC "
                                           "driver of alias '{1}' closes open "
                                           "result sets at a {0}; open the select again",
                                           closedBy_, link_->AliasName)}},
        Trim(statement_));
  }

  void Check(SQLRETURN rc, std::string_view what) {
    if (SQL_SUCCEEDED(rc)) return;
    // A result set left open is closed by the next Reset.
    onRow_ = false;
    link_->Raise(SQL_HANDLE_STMT, stmt_.get(), what, statement_);
  }

  TBoundValue& Value(int index) {
    if (index < 0 || index >= ParamCount()) {
      throw EDBEngineError(DBIERR::InvalidParam,
                           fmt::format("Parameter index {} out of range (the statement has {})",
                                       index, ParamCount()));
    }
    return values_[static_cast<size_t>(index)];
  }

  const TCell& Cell(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= row_.size()) {
      throw EDBEngineError(
          DBIERR::InvalidParam,
          fmt::format("Column index {} out of range (the statement has {})", index, row_.size()));
    }
    return row_[static_cast<size_t>(index)];
  }

  void EnsurePrepared() const {
    if (stmt_) return;
    THandle stmt = link_->NewStatement();
    link_->Check(SQLPrepare(stmt.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(text_.data())),
                            static_cast<SQLINTEGER>(text_.size())),
                 SQL_HANDLE_STMT, stmt.get(), "The server rejected the statement", statement_);
    SQLSMALLINT params = 0;
    link_->Check(SQLNumParams(stmt.get(), &params), SQL_HANDLE_STMT, stmt.get(),
                 "Cannot count the statement's parameters", statement_);
    values_.resize(static_cast<size_t>(std::max<SQLSMALLINT>(params, 0)));
    stmt_ = std::move(stmt);
    DescribeColumns();
  }

  void DescribeColumns() const {
    SQLHANDLE stmt = stmt_.get();
    SQLSMALLINT count = 0;
    link_->Check(SQLNumResultCols(stmt, &count), SQL_HANDLE_STMT, stmt,
                 "Cannot read the statement's columns", statement_);
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(std::max<SQLSMALLINT>(count, 0)); ++i) {
      SQLCHAR name[512] = {};
      SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      link_->Check(SQLDescribeCol(stmt, i, name, sizeof name, &nameLength, &sqlType, &size, &digits,
                                  &nullable),
                   SQL_HANDLE_STMT, stmt, "Cannot read the statement's columns", statement_);
      columns_.push_back({reinterpret_cast<const char*>(name), KindOf(sqlType), size});
    }
    row_.resize(columns_.size());
  }

  void BindAll(SQLHANDLE stmt) {
    for (size_t i = 0; i < values_.size(); ++i) {
      TBoundValue& value = values_[i];
      auto position = static_cast<SQLUSMALLINT>(i + 1);
      SQLRETURN rc = SQL_SUCCESS;
      switch (value.Kind) {
        case TBoundValue::TKind::Null:
          value.Indicator = SQL_NULL_DATA;
          rc = SQLBindParameter(stmt, position, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0,
                                nullptr, 0, &value.Indicator);
          break;
        case TBoundValue::TKind::Integer:
          value.Indicator = 0;
          rc = SQLBindParameter(stmt, position, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                &value.Integer, 0, &value.Indicator);
          break;
        case TBoundValue::TKind::Float:
          value.Indicator = 0;
          rc = SQLBindParameter(stmt, position, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0,
                                &value.Float, 0, &value.Indicator);
          break;
        case TBoundValue::TKind::Text: {
          // Text bytes as they are (GB, BIG5): the driver passes them on, never as SQL.
          value.Indicator = static_cast<SQLLEN>(value.Text.size());
          SQLSMALLINT sqlType = value.Text.size() > LongTextBytes ? SQL_LONGVARCHAR : SQL_VARCHAR;
          rc = SQLBindParameter(stmt, position, SQL_PARAM_INPUT, SQL_C_CHAR, sqlType,
                                std::max<SQLULEN>(value.Text.size(), 1), 0, value.Text.data(),
                                value.Indicator, &value.Indicator);
          break;
        }
        case TBoundValue::TKind::DateTime:
          value.Indicator = 0;
          rc = SQLBindParameter(stmt, position, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP,
                                SQL_TYPE_TIMESTAMP, 23, 3, &value.Stamp, 0, &value.Indicator);
          break;
      }
      link_->Check(rc, SQL_HANDLE_STMT, stmt, "Cannot bind a parameter", statement_);
    }
  }

  // Columns are bound once, so a fetch fills them all in one call; only a value longer
  // than its buffer is read again. Drivers that cannot read a bound column again are
  // read column by column.
  void BindColumns() {
    if (!buffers_.empty() || !link_->GetDataOnBound) return;
    buffers_.resize(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) {
      TColumnBuffer& buffer = buffers_[i];
      auto column = static_cast<SQLUSMALLINT>(i + 1);
      SQLRETURN rc = SQL_SUCCESS;
      switch (columns_[i].Kind) {
        case TColumnKind::Float:
          rc = SQLBindCol(stmt_.get(), column, SQL_C_DOUBLE, &buffer.Float, 0, &buffer.Indicator);
          break;
        case TColumnKind::DateTime:
        case TColumnKind::Date:
          rc = SQLBindCol(stmt_.get(), column, SQL_C_TYPE_TIMESTAMP, &buffer.Stamp,
                          sizeof buffer.Stamp, &buffer.Indicator);
          break;
        case TColumnKind::Text:
          buffer.Text.resize(TextBufferBytes(columns_[i].Size));
          rc = SQLBindCol(stmt_.get(), column, SQL_C_CHAR, buffer.Text.data(),
                          static_cast<SQLLEN>(buffer.Text.size()), &buffer.Indicator);
          break;
      }
      if (!SQL_SUCCEEDED(rc)) {
        SQLFreeStmt(stmt_.get(), SQL_UNBIND);
        buffers_.clear();
        return;
      }
    }
  }

  void ReadRow() {
    if (!buffers_.empty()) return ReadBoundRow();
    for (size_t i = 0; i < columns_.size(); ++i) {
      auto column = static_cast<SQLUSMALLINT>(i + 1);
      switch (columns_[i].Kind) {
        case TColumnKind::Float:
          ReadFloat(column, row_[i]);
          break;
        case TColumnKind::DateTime:
        case TColumnKind::Date:
          ReadDateTime(column, row_[i], columns_[i].Kind == TColumnKind::Date);
          break;
        case TColumnKind::Text:
          ReadText(column, row_[i]);
          break;
      }
    }
  }

  void ReadBoundRow() {
    for (size_t i = 0; i < columns_.size(); ++i) {
      const TColumnBuffer& buffer = buffers_[i];
      TCell& cell = row_[i];
      cell.Null = buffer.Indicator == SQL_NULL_DATA;
      if (cell.Null) {
        cell.Text.clear();
        continue;
      }
      switch (columns_[i].Kind) {
        case TColumnKind::Float:
          cell.Text = fmt::format("{}", buffer.Float);
          break;
        case TColumnKind::DateTime:
        case TColumnKind::Date:
          cell.Text = TextOf(buffer.Stamp, columns_[i].Kind == TColumnKind::Date);
          break;
        case TColumnKind::Text: {
          bool whole = buffer.Indicator != SQL_NO_TOTAL &&
                       buffer.Indicator < static_cast<SQLLEN>(buffer.Text.size());
          if (whole) {
            cell.Text.assign(buffer.Text.data(), static_cast<size_t>(buffer.Indicator));
          } else {
            ReadText(static_cast<SQLUSMALLINT>(i + 1), cell);
          }
          break;
        }
      }
    }
  }

  // The whole result read at once and the server's result set closed, for drivers that
  // run one result set per connection at a time (FreeTDS): the connection is free for
  // the next statement.
  void ReadWholeResult() {
    buffered_.clear();
    for (;;) {
      SQLRETURN rc = SQLFetch(stmt_.get());
      if (rc == SQL_NO_DATA) break;
      Check(rc, "Cannot read the next row");
      ReadRow();
      buffered_.push_back(row_);
    }
    SQLFreeStmt(stmt_.get(), SQL_CLOSE);
    link_->OpenCursors.erase(this);
    cursorOpen_ = false;
    bufferedOpen_ = true;
    nextBuffered_ = 0;
  }

  bool NextBufferedRow() {
    if (nextBuffered_ >= buffered_.size()) {
      bufferedOpen_ = false;
      buffered_.clear();
      return false;
    }
    row_ = std::move(buffered_[nextBuffered_++]);
    onRow_ = true;
    return true;
  }

  void ReadText(SQLUSMALLINT column, TCell& cell) {
    cell.Text.clear();
    cell.Null = false;
    char buffer[1024];
    for (;;) {
      SQLLEN indicator = 0;
      SQLRETURN rc = SQLGetData(stmt_.get(), column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
      if (rc == SQL_NO_DATA) return;
      Check(rc, "Cannot read a column");
      if (indicator == SQL_NULL_DATA) {
        cell.Null = true;
        return;
      }
      bool whole = indicator != SQL_NO_TOTAL && indicator < static_cast<SQLLEN>(sizeof buffer);
      cell.Text.append(buffer, whole ? static_cast<size_t>(indicator) : sizeof buffer - 1);
      if (whole) return;
    }
  }

  void ReadFloat(SQLUSMALLINT column, TCell& cell) {
    double value = 0;
    SQLLEN indicator = 0;
    Check(SQLGetData(stmt_.get(), column, SQL_C_DOUBLE, &value, 0, &indicator),
          "Cannot read a column");
    cell.Null = indicator == SQL_NULL_DATA;
    cell.Text = cell.Null ? std::string() : fmt::format("{}", value);
  }

  void ReadDateTime(SQLUSMALLINT column, TCell& cell, bool dateOnly) {
    SQL_TIMESTAMP_STRUCT stamp{};
    SQLLEN indicator = 0;
    Check(SQLGetData(stmt_.get(), column, SQL_C_TYPE_TIMESTAMP, &stamp, sizeof stamp, &indicator),
          "Cannot read a column");
    cell.Null = indicator == SQL_NULL_DATA;
    cell.Text = cell.Null ? std::string() : TextOf(stamp, dateOnly);
  }

  std::shared_ptr<TODBCLink> link_;
  std::string statement_;  // as received, for the error messages
  std::string text_;       // as the driver gets it
  // Filled at the first use (EnsurePrepared).
  mutable THandle stmt_{nullptr, THandleFreer{SQL_HANDLE_STMT}};
  mutable std::vector<TBoundValue> values_;
  mutable std::vector<TColumn> columns_;
  mutable std::vector<TCell> row_;
  std::vector<TColumnBuffer> buffers_;  // bound columns, when the driver allows
  THandle count_{nullptr, THandleFreer{SQL_HANDLE_STMT}};
  std::string countText_;
  bool cursorOpen_ = false;
  bool onRow_ = false;
  const char* closedBy_ = nullptr;  // "commit" or "rollback" that closed the result set
  // BUFFER RESULTS: the rows of the last select, served from memory.
  std::vector<std::vector<TCell>> buffered_;
  size_t nextBuffered_ = 0;
  bool bufferedOpen_ = false;
  int64_t rowsAffected_ = 0;
};

// A driver may answer a commit on a dropped session with success although the server
// has thrown the transaction away; the session is looked at before and after.
void TODBCLink::EndTransaction(SQLSMALLINT completion) {
  RequireAlive();
  if (IsDead()) Lost = true;
  RequireAlive();
  const bool commit = completion == SQL_COMMIT;
  const bool closesCursors = (commit ? CommitBehavior : RollbackBehavior) != SQL_CB_PRESERVE;
  if (closesCursors) {
    // A rollback must not end a reader's select early: its rows are read first. One
    // that cannot be read (a server that refuses every command of a failed
    // transaction) is closed and says so at its next fetch.
    const std::vector<TODBCStatement*> open(OpenCursors.begin(), OpenCursors.end());
    for (TODBCStatement* statement : open) statement->HoldRest();
  }
  Check(SQLEndTran(SQL_HANDLE_DBC, Dbc.get(), completion), SQL_HANDLE_DBC, Dbc.get(),
        commit ? "The server refused to commit" : "The server refused to roll back");
  if (closesCursors) {
    for (TODBCStatement* statement : OpenCursors)
      statement->CursorClosedBy(commit ? "commit" : "rollback");
    OpenCursors.clear();
  }
  if (IsDead()) Lost = true;
  RequireAlive();
  SetAutoCommit(true);
}

// ---------------------------------------------------------------------------------
// Connections

class TODBCConnection : public TDriverConnection {
 public:
  explicit TODBCConnection(std::shared_ptr<TODBCLink> link) : link_(std::move(link)) {}

  std::unique_ptr<TDriverStatement> Prepare(const std::string& sql) override {
    return std::make_unique<TODBCStatement>(link_, sql, sql);
  }
  void StartTransaction() override { link_->SetAutoCommit(false); }
  void Commit() override { link_->EndTransaction(SQL_COMMIT); }
  void Rollback() override { link_->EndTransaction(SQL_ROLLBACK); }
  TRowId RowId() const override { return link_->RowId; }
  int PreferredBatchRows() const override { return ServerBatchRows; }

 private:
  std::shared_ptr<TODBCLink> link_;
};

// Overwrites a text that held the password before its memory is given back.
struct TWipedText {
  std::string Text;
  ~TWipedText() { std::fill(Text.begin(), Text.end(), '\0'); }
};

SQLUSMALLINT CursorBehavior(SQLHANDLE dbc, SQLUSMALLINT infoType) {
  SQLUSMALLINT behavior = SQL_CB_PRESERVE;
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc, infoType, &behavior, sizeof behavior, nullptr)))
    return SQL_CB_PRESERVE;
  return behavior;
}

THandle NewEnvironment() {
  SQLHANDLE raw = SQL_NULL_HANDLE;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &raw))) {
    throw EDBEngineError(DBIERR::CantConnect, "Cannot start the ODBC driver manager");
  }
  THandle env(raw, THandleFreer{SQL_HANDLE_ENV});
  SQLSetEnvAttr(env.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  return env;
}

// Opens the connection with a complete connection string; `failure` is the first entry
// of the error when the driver refuses.
void Connect(TODBCLink& link, std::string& connectionString, int loginSeconds,
             const std::string& failure, const std::string& password) {
  SQLHANDLE raw = SQL_NULL_HANDLE;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, link.Env.get(), &raw))) {
    throw EDBEngineError(DBIERR::CantConnect, "Cannot make an ODBC connection handle");
  }
  SQLSetConnectAttr(raw, SQL_ATTR_LOGIN_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginSeconds)), 0);
  SQLRETURN rc =
      SQLDriverConnect(raw, nullptr, reinterpret_cast<SQLCHAR*>(connectionString.data()),
                       static_cast<SQLSMALLINT>(std::min<size_t>(connectionString.size(), 32767)),
                       nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    std::vector<TDiagRecord> records = Diagnostics(SQL_HANDLE_DBC, raw);
    SQLFreeHandle(SQL_HANDLE_DBC, raw);
    RaiseDiagnostics(records, DBIERR::CantConnect, failure, {}, password);
  }
  link.Dbc.reset(raw);
  link.CommitBehavior = CursorBehavior(raw, SQL_CURSOR_COMMIT_BEHAVIOR);
  link.RollbackBehavior = CursorBehavior(raw, SQL_CURSOR_ROLLBACK_BEHAVIOR);
  SQLUINTEGER getData = 0;
  if (SQL_SUCCEEDED(SQLGetInfo(raw, SQL_GETDATA_EXTENSIONS, &getData, sizeof getData, nullptr))) {
    link.GetDataOnBound = (getData & SQL_GD_BOUND) != 0 && (getData & SQL_GD_ANY_ORDER) != 0;
  }
}

// SQL Server reads "..." as a name while quoted identifiers are on; the MSSQL dialect
// writes texts that way.
void SwitchQuotedIdentifiersOff(TODBCLink& link) {
  THandle stmt = link.NewStatement();
  std::string sql = "SET QUOTED_IDENTIFIER OFF";
  SQLRETURN rc = SQLExecDirect(stmt.get(), reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
  if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return;
  std::vector<TDiagRecord> records = Diagnostics(SQL_HANDLE_STMT, stmt.get());
  RaiseDiagnostics(
      records, DBIERR::CantConnect,
      fmt::format(
          "Alias '{}' has DIALECT=MSSQL, but its server cannot switch quoted identifiers off "
          "(MSSQL needs SQL Server; other servers take DIALECT=ORACLE)",
          link.AliasName),
      sql);
}

bool BufferResults(const TConnectSettings& settings) {
  std::string value = UpperCase(Trim(settings.AliasParams.Values("BUFFER RESULTS")));
  if (value.empty() || value == "NO" || value == "N" || value == "0" || value == "FALSE")
    return false;
  if (value == "YES" || value == "Y" || value == "1" || value == "TRUE") return true;
  throw EDBEngineError(
      DBIERR::InvalidParam,
      fmt::format("BUFFER RESULTS of alias '{}' must be YES or NO, not '{}'", settings.AliasName,
                  Trim(settings.AliasParams.Values("BUFFER RESULTS"))));
}

}  // namespace

TODBCTimeouts ODBCTimeouts(const TConnectSettings& settings) {
  TODBCTimeouts timeouts;
  timeouts.LoginSeconds = TimeoutSetting(settings, "LOGIN TIMEOUT", timeouts.LoginSeconds);
  timeouts.QuerySeconds = TimeoutSetting(settings, "QUERY TIMEOUT", timeouts.QuerySeconds);
  return timeouts;
}

std::unique_ptr<TDriverConnection> ConnectODBC(const TConnectSettings& settings) {
  TODBCTimeouts timeouts = ODBCTimeouts(settings);
  auto link = std::make_shared<TODBCLink>();
  link->AliasName = settings.AliasName;
  link->RowId = ServerRowId(settings.AliasParams.Values("ROWID COLUMN"));
  link->QuerySeconds = timeouts.QuerySeconds;
  link->BufferResults = BufferResults(settings);
  link->Env = NewEnvironment();
  std::string aliasString = Trim(settings.AliasParams.Values("CONNECTION STRING"));
  if (aliasString.empty()) {
    throw EDBEngineError(
        DBIERR::CantConnect,
        fmt::format("Alias '{}' has no CONNECTION STRING for its ODBC driver", settings.AliasName));
  }
  TWipedText connection{ComposeConnectionString(aliasString, settings.UserName, settings.Password,
                                                settings.DatabaseName)};
  Connect(*link, connection.Text, timeouts.LoginSeconds,
          fmt::format("Cannot connect to the server of alias '{}' (user '{}', database '{}')",
                      settings.AliasName, settings.UserName, settings.DatabaseName),
          settings.Password);
  if (settings.Dialect == TSqlDialect::MSSQL) SwitchQuotedIdentifiersOff(*link);
  return std::make_unique<TODBCConnection>(std::move(link));
}

// ---------------------------------------------------------------------------------
// Sessions for other connectors

struct TODBCSession::TState {
  std::shared_ptr<TODBCLink> Link;
};

TODBCSession::TODBCSession(const TODBCSessionSettings& settings)
    : state_(std::make_unique<TState>()) {
  auto link = std::make_shared<TODBCLink>();
  link->AliasName = settings.AliasName;
  link->RowId = settings.RowId;
  link->QuerySeconds = settings.Timeouts.QuerySeconds;
  link->EmptyTextAsNull = settings.EmptyTextAsNull;
  link->DateTimeText = settings.DateTimeText;
  link->Env = NewEnvironment();
  TWipedText connection{settings.ConnectionString};
  Connect(*link, connection.Text, settings.Timeouts.LoginSeconds, settings.ConnectFailure,
          settings.Password);
  state_->Link = std::move(link);
}

TODBCSession::~TODBCSession() = default;

std::unique_ptr<TDriverStatement> TODBCSession::Prepare(std::string statement, std::string text) {
  return std::make_unique<TODBCStatement>(state_->Link, std::move(statement), std::move(text));
}

void TODBCSession::Execute(const std::string& sql) {
  TODBCLink& link = *state_->Link;
  THandle stmt = link.NewStatement();
  std::string text = sql;
  SQLRETURN rc = SQLExecDirect(stmt.get(), reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
  if (rc == SQL_NO_DATA) return;
  link.Check(rc, SQL_HANDLE_STMT, stmt.get(), "The statement was rejected", sql);
  SQLFreeStmt(stmt.get(), SQL_CLOSE);
}

const TRowId& TODBCSession::RowId() const noexcept { return state_->Link->RowId; }
