#include "db/drivers/sqlite/SQLiteDriver.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <set>
#include <system_error>
#include <vector>

#include "db/Driver.h"
#include "db/SqlText.h"
#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

namespace fs = std::filesystem;

namespace {

constexpr int BusyTimeoutMs = 10000;

// ---------------------------------------------------------------------------------
// Handles and errors

struct TDatabaseCloser {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
using TDatabaseHandle = std::unique_ptr<sqlite3, TDatabaseCloser>;

struct TStatementFinalizer {
  void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};
using TStatementHandle = std::unique_ptr<sqlite3_stmt, TStatementFinalizer>;

// Every engine result code maps to the group the callers tell apart.
uint16_t GroupCode(int rc) noexcept {
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return DBIERR::Locked;
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return DBIERR::CantConnect;
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
    case SQLITE_TOOBIG:
      return DBIERR::InvalidParam;
    case SQLITE_IOERR:
      return DBIERR::ConnectionLost;
    case SQLITE_FULL:
      return DBIERR::OutOfSpace;
    default:
      return DBIERR::SqlError;
  }
}

// The engine's message and code, then the statement it was about.
[[noreturn]] void RaiseEngineError(int rc, const std::string& message, std::string_view statement) {
  std::vector<TDBError> errors{{GroupCode(rc), message}};
  // The engine's own code, for those who look it up.
  if (!statement.empty()) {
    errors.push_back({static_cast<uint16_t>(rc & 0xFFFF),
                      fmt::format("SQLite result code {} ({})", rc, sqlite3_errstr(rc))});
  }
  throw EDBEngineError(std::move(errors), std::string(statement));
}

[[noreturn]] void RaiseEngineError(sqlite3* db, int rc, std::string_view statement) {
  RaiseEngineError(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), statement);
}

[[noreturn]] void RaiseCantConnect(const std::string& message) {
  throw EDBEngineError(DBIERR::CantConnect, message);
}

void Execute(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return;
  std::string text = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  RaiseEngineError(rc, text, sql);
}

// ---------------------------------------------------------------------------------
// Functions the dialects expect

void SqlGetDate(sqlite3_context* context, int, sqlite3_value**) {
  std::string text = SQLiteDateTimeText(Now());
  sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Oracle keeps no empty texts: '' is NULL there.
void SqlNvl(sqlite3_context* context, int, sqlite3_value** args) {
  sqlite3_value* first = args[0];
  bool missing = sqlite3_value_type(first) == SQLITE_NULL ||
                 (sqlite3_value_type(first) == SQLITE_TEXT && sqlite3_value_bytes(first) == 0);
  sqlite3_result_value(context, missing ? args[1] : first);
}

// CHR(n): the character of code n; codes above 255 are the bytes of a two-byte character.
void SqlChr(sqlite3_context* context, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  int64_t code = sqlite3_value_int64(args[0]);
  if (code < 0 || code > 0xFFFF) return sqlite3_result_error(context, "CHR: code out of range", -1);
  std::string bytes;
  if (code > 0xFF) bytes += static_cast<char>(code >> 8);
  bytes += static_cast<char>(code & 0xFF);
  sqlite3_result_text(context, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// MOD(m, n) as Oracle: m when n is 0, the sign of m otherwise.
void SqlMod(sqlite3_context* context, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
    return sqlite3_result_null(context);
  }
  int typeM = sqlite3_value_numeric_type(args[0]);
  int typeN = sqlite3_value_numeric_type(args[1]);
  if ((typeM != SQLITE_INTEGER && typeM != SQLITE_FLOAT) ||
      (typeN != SQLITE_INTEGER && typeN != SQLITE_FLOAT)) {
    return sqlite3_result_error(context, "MOD: invalid number", -1);
  }
  if (typeM == SQLITE_INTEGER && typeN == SQLITE_INTEGER) {
    int64_t m = sqlite3_value_int64(args[0]);
    int64_t n = sqlite3_value_int64(args[1]);
    if (n == 0) return sqlite3_result_int64(context, m);
    return sqlite3_result_int64(context, n == -1 ? 0 : m % n);
  }
  double m = sqlite3_value_double(args[0]);
  double n = sqlite3_value_double(args[1]);
  sqlite3_result_double(context, n == 0 ? m : std::fmod(m, n));
}

void RegisterFunction(sqlite3* db, const char* name, int args, bool deterministic,
                      void (*function)(sqlite3_context*, int, sqlite3_value**)) {
  int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0);
  int rc = sqlite3_create_function_v2(db, name, args, flags, nullptr, function, nullptr, nullptr,
                                      nullptr);
  if (rc != SQLITE_OK) RaiseEngineError(db, rc, "");
}

void RegisterDialectFunctions(sqlite3* db, TSqlDialect dialect) {
  if (dialect == TSqlDialect::MSSQL) {
    RegisterFunction(db, "getdate", 0, false, SqlGetDate);
  } else {
    RegisterFunction(db, "nvl", 2, true, SqlNvl);
    RegisterFunction(db, "chr", 1, true, SqlChr);
    RegisterFunction(db, "mod", 2, true, SqlMod);
  }
}

// ---------------------------------------------------------------------------------
// Files

TDatabaseHandle OpenFile(const std::string& file) {
  sqlite3* raw = nullptr;
  // Never SQLITE_OPEN_CREATE: a misspelt name must not leave an empty database behind.
  int rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  TDatabaseHandle db(raw);
  if (rc != SQLITE_OK) {
    RaiseCantConnect(fmt::format("Cannot open database file '{}': {}", file,
                                 raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  }
  sqlite3_extended_result_codes(db.get(), 1);
  return db;
}

// ---------------------------------------------------------------------------------
// Connections

TStatementHandle PrepareOn(sqlite3* db, const std::string& text, const std::string& statement) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v3(db, text.c_str(), static_cast<int>(text.size()),
                              SQLITE_PREPARE_PERSISTENT, &raw, &tail);
  TStatementHandle stmt(raw);
  if (rc != SQLITE_OK) RaiseEngineError(db, rc, statement);
  if (!stmt) RaiseEngineError(SQLITE_MISUSE, "The statement is empty", statement);
  for (const TSqlToken& token : TokenizeSQL(tail ? std::string_view(tail) : std::string_view())) {
    if (token.Kind != TSqlTokenKind::Space && token.Kind != TSqlTokenKind::Comment &&
        !(token.Kind == TSqlTokenKind::Symbol && token.Text == ";")) {
      RaiseEngineError(SQLITE_ERROR, "The text holds more than one statement", statement);
    }
  }
  return stmt;
}

// What a connection and its statements share; statements keep it alive, so a
// statement freed after its connection is still sound.
class TSQLiteShared {
 public:
  explicit TSQLiteShared(const TConnectSettings& settings)
      : aliasName_(settings.AliasName),
        dialect_(settings.Dialect),
        rowId_(SQLiteAliasRowId(settings)),
        folder_(SQLiteDatabaseFolder(settings)) {
    mainName_ = Trim(settings.DatabaseName);
    if (mainName_.empty()) {
      RaiseCantConnect(fmt::format("No DATABASE NAME given for alias '{}'", aliasName_));
    }
    mainFile_ = FindSQLiteDatabaseFile(folder_, mainName_);
    if (mainFile_.empty()) {
      RaiseCantConnect(fmt::format("Database file '{}' not found (alias '{}')",
                                   (fs::path(folder_) / (mainName_ + ".db")).string(), aliasName_));
    }
    RefuseEmptySQLiteDatabaseFile(mainFile_);
    db_ = OpenFile(mainFile_);
    sqlite3_busy_timeout(db_.get(), BusyTimeoutMs);
    // Double-quoted names that match nothing would silently become texts otherwise.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    RegisterDialectFunctions(db_.get(), dialect_);
    // First to read the file: a file that is no database is reported by name here.
    PrepareForWriting(db_.get(), "main", mainFile_);
    // A job that updates row by row revisits the same pages all the time: a larger page
    // cache than the engine's 2 MB keeps them in memory.
    ::Execute(db_.get(), "PRAGMA cache_size=-32768");
  }

  TSqlDialect Dialect() const noexcept { return dialect_; }
  const TRowId& RowId() const noexcept { return rowId_; }
  sqlite3* Db() const noexcept { return db_.get(); }

  // The resolver of table qualifiers: the databases a statement names are attached on
  // first use.
  std::string Resolve(const std::string& qualifier, bool required) {
    if (SameText(qualifier, mainName_)) return "main";
    if (SameText(qualifier, "main") || SameText(qualifier, "temp")) return qualifier;
    std::string key = UpperCase(qualifier);
    if (attached_.count(key) == 0) {
      std::string file = FindSQLiteDatabaseFile(folder_, qualifier);
      if (file.empty()) {
        if (!required) return "";
        RaiseCantConnect(fmt::format("Database file '{}' not found (alias '{}')",
                                     (fs::path(folder_) / (qualifier + ".db")).string(),
                                     aliasName_));
      }
      RefuseEmptySQLiteDatabaseFile(file);
      AttachFile(file, qualifier);
      attached_[key] = file;
      unsettled_.insert(qualifier);
    }
    return qualifier;
  }

  // Journal settings cannot change inside a transaction; they are made once it ends.
  void SettleJournals() {
    if (!sqlite3_get_autocommit(db_.get())) return;
    while (!unsettled_.empty()) {
      std::string schema = *unsettled_.begin();
      unsettled_.erase(unsettled_.begin());
      PrepareForWriting(db_.get(), QuoteSQLiteName(schema), attached_.at(UpperCase(schema)));
    }
  }

  // The private scratch database that holds the rows of the open selects.
  sqlite3* Scratch() {
    if (!scratch_) {
      sqlite3* raw = nullptr;
      // "": a temporary file of this connection alone, removed when it closes.
      int rc = sqlite3_open_v2(
          "", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
      TDatabaseHandle scratch(raw);
      if (rc != SQLITE_OK) RaiseEngineError(raw, rc, "");
      ::Execute(scratch.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
      scratch_ = std::move(scratch);
    }
    return scratch_.get();
  }

  // A scratch table with the given number of columns, free for one select's rows.
  // Tables are kept for reuse: a select opened again and again makes none anew.
  std::string AcquireRowTable(int columns) {
    auto free = freeRowTables_.find(columns);
    if (free != freeRowTables_.end()) {
      std::string name = free->second;
      freeRowTables_.erase(free);
      return name;
    }
    return fmt::format("rows_{}", ++rowTableCount_);
  }

  void ReleaseRowTable(int columns, std::string name) noexcept {
    try {
      freeRowTables_.emplace(columns, std::move(name));
    } catch (...) {
    }
  }

 private:
  // WAL lets a running job, its readers and other processes share the file.
  static void PrepareForWriting(sqlite3* db, const std::string& schema, const std::string& file) {
    std::string journal = fmt::format("PRAGMA {}.journal_mode=WAL", schema);
    int rc = sqlite3_exec(db, journal.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY) {
      RaiseCantConnect(fmt::format("Cannot use database file '{}': {}", file, sqlite3_errmsg(db)));
    }
    ::Execute(db, fmt::format("PRAGMA {}.synchronous=NORMAL", schema));
  }

  void AttachFile(const std::string& file, const std::string& schema) {
    // Opened with the main file's flags, so a file removed meanwhile is not created.
    std::string sql = "ATTACH DATABASE ?1 AS " + QuoteSQLiteName(schema);
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr);
    TStatementHandle stmt(raw);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(stmt.get(), 1, file.c_str(), static_cast<int>(file.size()),
                        SQLITE_TRANSIENT);
      rc = sqlite3_step(stmt.get());
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
      RaiseCantConnect(
          fmt::format("Cannot attach database file '{}': {}", file, sqlite3_errmsg(db_.get())));
    }
  }

  std::string aliasName_;
  TSqlDialect dialect_;
  TRowId rowId_;
  std::string folder_;
  std::string mainName_;
  std::string mainFile_;
  TDatabaseHandle db_;
  TDatabaseHandle scratch_;
  std::map<std::string, std::string> attached_;  // upper-case schema -> file
  std::set<std::string> unsettled_;              // attached inside a transaction
  std::multimap<int, std::string> freeRowTables_;
  int rowTableCount_ = 0;
};

// One value bound to a statement; the statement binds it without a further copy.
struct TBoundValue {
  enum class TKind { Null, Integer, Float, Text } Kind = TKind::Null;
  int64_t Integer = 0;
  double Float = 0;
  std::string Text;
};

// The rows of a select, copied when it runs into a table of the connection's private
// scratch database and read from there. On SQLite a statement left open on the
// connection keeps its snapshot of the database file: every update made meanwhile
// would pile up in the WAL until the select ends, and one that moves a row within the
// index the select is ordered by could make it return that row again. Copied, the
// rows are read exactly once as they were when the select ran (inside a transaction,
// with its own changes), each update commits and checkpoints as usual, and the rows
// wait on disk, not in memory.
//
// Each row is kept as one packed value (per column: its type, its length, its bytes),
// so the engine stores and returns one value per row instead of one per column.
class TRowTable {
 public:
  // A column of the current row, pointing into the packed value the engine returned.
  struct TCell {
    int Type = SQLITE_NULL;
    const char* Bytes = nullptr;
    size_t Length = 0;
  };

  TRowTable(std::shared_ptr<TSQLiteShared> shared, int columns, const std::string& statement)
      : shared_(std::move(shared)), columns_(columns), name_(shared_->AcquireRowTable(1)) {
    try {
      Prepare(statement);
    } catch (...) {
      shared_->ReleaseRowTable(1, name_);
      throw;
    }
  }
  ~TRowTable() {
    Clear();
    insert_.reset();
    read_.reset();
    clear_.reset();
    shared_->ReleaseRowTable(1, std::move(name_));
  }

  sqlite3_stmt* Read() const noexcept { return read_.get(); }

  // Copies every row of the running select; the number of rows.
  int64_t Fill(sqlite3_stmt* select, const std::string& statement) {
    Clear();
    sqlite3* scratch = sqlite3_db_handle(insert_.get());
    ::Execute(scratch, "BEGIN");
    int64_t rows = 0;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      int inserted = SQLITE_NOMEM;
      try {
        if (Pack(select)) {
          // Bound as it stands: the buffer stays as it is until the insert has run.
          sqlite3_bind_blob64(insert_.get(), 1, packed_.data(), packed_.size(), SQLITE_STATIC);
          inserted = sqlite3_step(insert_.get());
          sqlite3_reset(insert_.get());
        }
      } catch (const std::bad_alloc&) {
      }
      if (inserted == SQLITE_NOMEM) {
        Abandon(select);
        RaiseEngineError(SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM), statement);
      }
      if (inserted != SQLITE_DONE) {
        std::string message = sqlite3_errmsg(scratch);
        Abandon(select);
        RaiseEngineError(inserted, message, statement);
      }
      ++rows;
    }
    if (rc != SQLITE_DONE) {
      std::string message = sqlite3_errmsg(sqlite3_db_handle(select));
      Abandon(select);
      RaiseEngineError(rc, message, statement);
    }
    sqlite3_reset(select);
    sqlite3_clear_bindings(insert_.get());
    ::Execute(scratch, "COMMIT");
    return rows;
  }

  // Reads the packed value of the row the read statement stands on into cells.
  // False when the value is not one this table wrote.
  bool Unpack() {
    const auto* at = static_cast<const char*>(sqlite3_column_blob(read_.get(), 0));
    size_t left = static_cast<size_t>(sqlite3_column_bytes(read_.get(), 0));
    cells_.resize(static_cast<size_t>(columns_));
    for (TCell& cell : cells_) {
      uint32_t length = 0;
      if (at == nullptr || left < 1 + sizeof length) return false;
      cell.Type = static_cast<unsigned char>(*at);
      std::memcpy(&length, at + 1, sizeof length);
      at += 1 + sizeof length;
      left -= 1 + sizeof length;
      if (left < length) return false;
      cell.Bytes = at;
      cell.Length = length;
      at += length;
      left -= length;
    }
    return true;
  }

  const TCell& Cell(int index) const { return cells_.at(static_cast<size_t>(index)); }

  void Clear() noexcept {
    sqlite3_reset(read_.get());
    sqlite3_step(clear_.get());
    sqlite3_reset(clear_.get());
  }

 private:
  void Prepare(const std::string& statement) {
    sqlite3* scratch = shared_->Scratch();
    // A column without a type keeps the packed value as it was written.
    ::Execute(scratch, fmt::format("CREATE TABLE IF NOT EXISTS {} (r)", name_));
    clear_ = PrepareOn(scratch, fmt::format("DELETE FROM {}", name_), statement);
    insert_ = PrepareOn(scratch, fmt::format("INSERT INTO {} VALUES (?)", name_), statement);
    read_ = PrepareOn(scratch, fmt::format("SELECT r FROM {} ORDER BY rowid", name_), statement);
  }

  // The select's current row, packed: per column its type (one byte), its length (four
  // bytes) and its bytes; a number as it is held in memory. False when the engine had
  // no memory for a value.
  bool Pack(sqlite3_stmt* select) {
    packed_.clear();
    for (int i = 0; i < columns_; ++i) {
      const int type = sqlite3_column_type(select, i);
      switch (type) {
        case SQLITE_INTEGER: {
          const sqlite3_int64 value = sqlite3_column_int64(select, i);
          AddCell(type, &value, sizeof value);
          break;
        }
        case SQLITE_FLOAT: {
          const double value = sqlite3_column_double(select, i);
          AddCell(type, &value, sizeof value);
          break;
        }
        case SQLITE_NULL:
          AddCell(type, nullptr, 0);
          break;
        default: {
          // Texts and blobs alike: the bytes as stored.
          const void* bytes =
              type == SQLITE_BLOB ? sqlite3_column_blob(select, i) : sqlite3_column_text(select, i);
          const auto length = static_cast<size_t>(sqlite3_column_bytes(select, i));
          if (bytes == nullptr && length > 0) return false;
          AddCell(type, bytes, length);
          break;
        }
      }
    }
    return true;
  }

  void AddCell(int type, const void* bytes, size_t length) {
    const auto size = static_cast<uint32_t>(length);
    char head[1 + sizeof size];
    head[0] = static_cast<char>(type);
    std::memcpy(head + 1, &size, sizeof size);
    packed_.append(head, sizeof head);
    if (length > 0) packed_.append(static_cast<const char*>(bytes), length);
  }

  void Abandon(sqlite3_stmt* select) noexcept {
    sqlite3_clear_bindings(insert_.get());
    sqlite3_reset(select);
    sqlite3_exec(sqlite3_db_handle(insert_.get()), "COMMIT", nullptr, nullptr, nullptr);
    Clear();
  }

  std::shared_ptr<TSQLiteShared> shared_;
  int columns_;
  std::string name_;
  TStatementHandle clear_;
  TStatementHandle insert_;
  TStatementHandle read_;
  std::string packed_;        // the row being copied
  std::vector<TCell> cells_;  // the row being read
};

class TSQLiteStatement : public TDriverStatement {
 public:
  TSQLiteStatement(std::shared_ptr<TSQLiteShared> shared, std::string statement, std::string text)
      : shared_(std::move(shared)), statement_(std::move(statement)), text_(std::move(text)) {
    main_ = PrepareOn(shared_->Db(), text_, statement_);
    values_.resize(static_cast<size_t>(sqlite3_bind_parameter_count(main_.get())));
    isQuery_ = sqlite3_stmt_readonly(main_.get()) && sqlite3_column_count(main_.get()) > 0;
  }

  ~TSQLiteStatement() override {
    Reset();
    rows_.reset();
  }

  int ParamCount() const override { return static_cast<int>(values_.size()); }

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
    TBoundValue& bound = Value(index);
    bound.Kind = TBoundValue::TKind::Text;
    bound.Text.assign(value.data(), value.size());
  }
  void BindDateTime(int index, TDateTime value) override {
    BindText(index, SQLiteDateTimeText(value));
  }

  void Execute() override {
    Reset();
    if (isQuery_) return ExecuteQuery();
    sqlite3* db = shared_->Db();
    BindAll(main_.get());
    current_ = main_.get();
    int64_t before = sqlite3_total_changes64(db);
    int rc = sqlite3_step(current_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(rc);
    // The statement's own rows: the total also counts what its triggers changed.
    rowsAffected_ = sqlite3_total_changes64(db) != before ? sqlite3_changes64(db) : 0;
    onRow_ = rc == SQLITE_ROW;
  }

  bool Fetch() override {
    if (!current_) return false;
    int rc = sqlite3_step(current_);
    onRow_ = rc == SQLITE_ROW;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(rc);
    if (onRow_ && ReadingCopy() && !rows_->Unpack()) {
      onRow_ = false;
      Reset();
      RaiseEngineError(SQLITE_CORRUPT, "A copied row of the select cannot be read back",
                       statement_);
    }
    return onRow_;
  }

  void Reset() noexcept override {
    if (current_) sqlite3_reset(current_);
    if (rows_ && current_ == rows_->Read()) rows_->Clear();
    current_ = nullptr;
    onRow_ = false;
  }

  int ColumnCount() const override { return sqlite3_column_count(main_.get()); }
  std::string ColumnName(int index) const override {
    const char* name = sqlite3_column_name(main_.get(), index);
    return name ? name : "";
  }
  bool ColumnIsNull(int index) const override {
    if (!onRow_) return true;
    if (ReadingCopy()) return rows_->Cell(index).Type == SQLITE_NULL;
    return sqlite3_column_type(current_, index) == SQLITE_NULL;
  }
  std::string ColumnText(int index) const override {
    if (!onRow_) return "";
    if (ReadingCopy()) return CopiedText(rows_->Cell(index));
    switch (sqlite3_column_type(current_, index)) {
      case SQLITE_NULL:
        return "";
      case SQLITE_FLOAT:
        return fmt::format("{}", sqlite3_column_double(current_, index));
      default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(current_, index));
        return std::string(text ? text : "",
                           static_cast<size_t>(sqlite3_column_bytes(current_, index)));
      }
    }
  }
  int64_t RowsAffected() const override { return rowsAffected_; }

  // A column of a copied row, as ColumnText gives it for the select itself.
  static std::string CopiedText(const TRowTable::TCell& cell) {
    switch (cell.Type) {
      case SQLITE_NULL:
        return "";
      case SQLITE_INTEGER: {
        sqlite3_int64 value = 0;
        std::memcpy(&value, cell.Bytes, sizeof value);
        return std::to_string(value);
      }
      case SQLITE_FLOAT: {
        double value = 0;
        std::memcpy(&value, cell.Bytes, sizeof value);
        return fmt::format("{}", value);
      }
      default:
        return std::string(cell.Bytes, cell.Length);
    }
  }

  // The rows the running select holds; a select that is not running is run for it.
  int64_t CountRows() override {
    if (!current_) Execute();
    if (rowCount_ < 0)
      RaiseEngineError(SQLITE_MISUSE, "The number of rows of this statement is not known",
                       statement_);
    return rowCount_;
  }

 private:
  TBoundValue& Value(int index) {
    if (index < 0 || index >= ParamCount()) {
      throw EDBEngineError(DBIERR::InvalidParam,
                           fmt::format("Parameter index {} out of range (the statement has {})",
                                       index, ParamCount()));
    }
    // Values are bound by reference at Execute; a running statement must let go first.
    Reset();
    return values_[static_cast<size_t>(index)];
  }

  void ExecuteQuery() {
    BindAll(main_.get());
    if (!rows_ && !streamOnly_) MakeRowTable();
    if (!rows_) {
      // Should the scratch database fail, the select is read as it runs.
      current_ = main_.get();
      rowCount_ = -1;
      return;
    }
    rowCount_ = rows_->Fill(main_.get(), statement_);
    current_ = rows_->Read();
  }

  void MakeRowTable() {
    try {
      rows_ = std::make_unique<TRowTable>(shared_, ColumnCount(), statement_);
    } catch (const EDBEngineError&) {
      streamOnly_ = true;
    }
  }

  void BindAll(sqlite3_stmt* stmt) {
    for (size_t i = 0; i < values_.size(); ++i) {
      const TBoundValue& value = values_[i];
      int position = static_cast<int>(i) + 1;
      int rc = SQLITE_OK;
      switch (value.Kind) {
        case TBoundValue::TKind::Null:
          rc = sqlite3_bind_null(stmt, position);
          break;
        case TBoundValue::TKind::Integer:
          rc = sqlite3_bind_int64(stmt, position, value.Integer);
          break;
        case TBoundValue::TKind::Float:
          rc = sqlite3_bind_double(stmt, position, value.Float);
          break;
        case TBoundValue::TKind::Text:
          // Oracle stores and compares an empty text as NULL.
          if (value.Text.empty() && shared_->Dialect() == TSqlDialect::ORACLE) {
            rc = sqlite3_bind_null(stmt, position);
            break;
          }
          // Text bytes as they are (GB, BIG5): never converted, never read as SQL.
          rc = sqlite3_bind_text64(stmt, position, value.Text.data(), value.Text.size(),
                                   SQLITE_STATIC, SQLITE_UTF8);
          break;
      }
      if (rc != SQLITE_OK) RaiseEngineError(sqlite3_db_handle(stmt), rc, statement_);
    }
  }

  bool ReadingCopy() const noexcept { return rows_ && current_ == rows_->Read(); }

  [[noreturn]] void Fail(int rc) {
    sqlite3* db = sqlite3_db_handle(current_);
    std::string message = sqlite3_errmsg(db);
    Reset();
    RaiseEngineError(rc, message, statement_);
  }

  std::shared_ptr<TSQLiteShared> shared_;
  std::string statement_;  // as received, for the error messages
  std::string text_;       // as SQLite reads it
  TStatementHandle main_;
  std::unique_ptr<TRowTable> rows_;
  sqlite3_stmt* current_ = nullptr;
  std::vector<TBoundValue> values_;
  int64_t rowsAffected_ = 0;
  int64_t rowCount_ = 0;
  bool isQuery_ = false;
  bool streamOnly_ = false;
  bool onRow_ = false;
};

class TSQLiteConnection : public TDriverConnection {
 public:
  explicit TSQLiteConnection(std::shared_ptr<TSQLiteShared> shared) : shared_(std::move(shared)) {}

  std::unique_ptr<TDriverStatement> Prepare(const std::string& sql) override {
    std::string text = TranslateForSQLite(sql, shared_->Dialect(),
                                          [&](const std::string& qualifier, bool required) {
                                            return shared_->Resolve(qualifier, required);
                                          });
    shared_->SettleJournals();
    return std::make_unique<TSQLiteStatement>(shared_, sql, std::move(text));
  }

  // IMMEDIATE takes the write lock at once (waiting up to the busy timeout), so a
  // transaction that reads first never fails later for want of the lock.
  void StartTransaction() override { ::Execute(shared_->Db(), "BEGIN IMMEDIATE"); }
  void Commit() override { ::Execute(shared_->Db(), "COMMIT"); }
  void Rollback() override {
    if (!sqlite3_get_autocommit(shared_->Db())) ::Execute(shared_->Db(), "ROLLBACK");
  }
  // A failed statement undoes itself alone unless the engine ended the transaction
  // (a full disk, an I/O error, a conflict clause or trigger that asks for ROLLBACK):
  // the connection is then back in autocommit.
  bool TransactionIntact() override { return !sqlite3_get_autocommit(shared_->Db()); }
  // The rows of a select are copied to the scratch database when it runs.
  bool SelectsOutliveTransactions() const override { return true; }
  TRowId RowId() const override { return shared_->RowId(); }
  // Rows arrive in the order a job needs, not the file's: small groups would write the
  // same pages again and again.
  int PreferredCommitRows() const override { return 250000; }

 private:
  std::shared_ptr<TSQLiteShared> shared_;
};

// The engine counts every allocation under a lock of its own, for statistics nobody
// here reads; a statement run once per row allocates a dozen times per run. The
// setting can only be made before the engine's first use in the process; made later
// (another part of the process used it first), it is refused and changes nothing.
void SkipMemoryStatistics() noexcept {
  static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  static_cast<void>(once);
}

}  // namespace

std::unique_ptr<TDriverConnection> ConnectSQLite(const TConnectSettings& settings) {
  SkipMemoryStatistics();
  return std::make_unique<TSQLiteConnection>(std::make_shared<TSQLiteShared>(settings));
}

void CreateSQLiteDatabase(const std::string& file, std::string_view /*odbcDriver*/) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  // The journal mode is kept in the file, which writes its first page.
  if (rc != SQLITE_OK ||
      sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    throw EDatabaseError("Cannot make the database file " + file + ": " +
                         (db ? sqlite3_errmsg(db.get()) : "out of memory"));
}
