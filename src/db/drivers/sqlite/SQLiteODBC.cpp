// SQLite companies where the engine is not linked in (the Windows build): the same alias
// and the same company folder, reached through the SQLite ODBC driver. The statements
// are rewritten as for the embedded driver, the dialects' functions included (nothing
// can be registered through ODBC), and the connection keeps the embedded driver's
// habits: other databases of the alias attached for qualified tables, WAL journals,
// write transactions that take the lock at their start.
//
// Selects: the driver is opened with StepAPI=0, with which it reads the whole result of
// a select when the select runs and hands the rows out from memory. Rows are therefore
// read exactly once, as they were when the select ran, whatever the connection updates
// meanwhile and whatever becomes of its transactions.
#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "db/Driver.h"
#include "db/drivers/odbc/ODBCSession.h"
#include "db/drivers/odbc/ODBCText.h"
#include "db/drivers/sqlite/SQLiteDriver.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

namespace {

constexpr const char* DefaultODBCDriver = "SQLite3 ODBC Driver";
constexpr int BusyTimeoutMs = 10000;

std::string ODBCDriverName(const std::string& written) {
  const std::string name = Trim(written);
  return name.empty() ? DefaultODBCDriver : name;
}

// The connection string for a database file. The driver gets the file as the system it
// runs on names it (DatabaseDriverPath). NoCreat: a file removed meanwhile is not made
// anew, empty.
std::string FileConnectionString(const std::string& driver, const std::string& file, bool create) {
  std::string braced = "{";
  for (char c : driver) {
    braced += c;
    if (c == '}') braced += '}';
  }
  braced += '}';
  return fmt::format("DRIVER={};Database={};Timeout={};StepAPI=0;NoCreat={};NoWCHAR=1", braced,
                     QuoteAttributeValue(DatabaseDriverPath(file)), BusyTimeoutMs, create ? 0 : 1);
}

std::string ConnectFailure(const std::string& file, const std::string& driver,
                           const std::string& alias) {
  return fmt::format(
      "Cannot open database file '{}' through the ODBC driver '{}'{}: is that driver installed "
      "(the SQLite ODBC driver; the alias's ODBC DRIVER names it)?",
      file, driver, alias.empty() ? std::string() : fmt::format(" (alias '{}')", alias));
}

class TSQLiteODBCConnection : public TDriverConnection {
 public:
  explicit TSQLiteODBCConnection(const TConnectSettings& settings)
      : aliasName_(settings.AliasName),
        dialect_(settings.Dialect),
        folder_(SQLiteDatabaseFolder(settings)) {
    mainName_ = Trim(settings.DatabaseName);
    if (mainName_.empty()) {
      throw EDBEngineError(DBIERR::CantConnect,
                           fmt::format("No DATABASE NAME given for alias '{}'", aliasName_));
    }
    mainFile_ = FindSQLiteDatabaseFile(folder_, mainName_);
    if (mainFile_.empty()) RaiseMissing(mainName_);
    RefuseEmptySQLiteDatabaseFile(mainFile_);
    const std::string driver = ODBCDriverName(settings.AliasParams.Values("ODBC DRIVER"));
    TODBCSessionSettings session;
    session.AliasName = aliasName_;
    session.ConnectionString = FileConnectionString(driver, mainFile_, false);
    session.ConnectFailure = ConnectFailure(mainFile_, driver, aliasName_);
    session.RowId = SQLiteAliasRowId(settings);
    // The engine waits for locks itself (Timeout); statements run as long as they need.
    session.Timeouts.QuerySeconds = 0;
    session.EmptyTextAsNull = dialect_ == TSqlDialect::ORACLE;
    session.DateTimeText = [](TDateTime value) { return SQLiteDateTimeText(value); };
    session_ = std::make_unique<TODBCSession>(session);
    // First to read the file: a file that is no database is reported by name here.
    PrepareForWriting("main", mainFile_);
    // A job that updates row by row revisits the same pages all the time.
    session_->Execute("PRAGMA cache_size=-32768");
  }

  std::unique_ptr<TDriverStatement> Prepare(const std::string& sql) override {
    std::string text = TranslateForSQLite(
        sql, dialect_,
        [&](const std::string& qualifier, bool required) { return Resolve(qualifier, required); },
        TSQLiteFunctions::Rewritten);
    SettleJournals();
    return session_->Prepare(sql, std::move(text));
  }

  // IMMEDIATE takes the write lock at once (waiting up to the busy timeout), so a
  // transaction that reads first never fails later for want of the lock. The driver
  // stays in autocommit: the transaction is the engine's own, as on the embedded driver.
  void StartTransaction() override {
    session_->Execute("BEGIN IMMEDIATE");
    inTransaction_ = true;
  }
  void Commit() override {
    session_->Execute("COMMIT");
    inTransaction_ = false;
    SettleJournals();
  }
  void Rollback() override {
    if (!EngineInTransaction()) return;
    session_->Execute("ROLLBACK");
    inTransaction_ = false;
    SettleJournals();
  }
  // A failed statement undoes itself alone unless the engine ended the transaction (a
  // full disk, an I/O error, a conflict clause that asks for ROLLBACK).
  bool TransactionIntact() override { return EngineInTransaction(); }
  // The driver holds the rows of a select from the moment it runs (StepAPI=0).
  bool SelectsOutliveTransactions() const override { return true; }
  TRowId RowId() const override { return session_->RowId(); }
  // As the embedded driver: rows arrive in the order a job needs, not the file's.
  int PreferredCommitRows() const override { return 250000; }

 private:
  [[noreturn]] void RaiseMissing(const std::string& name) const {
    throw EDBEngineError(
        DBIERR::CantConnect,
        fmt::format("Database file '{}' not found (alias '{}')",
                    (std::filesystem::path(folder_) / (name + ".db")).string(), aliasName_));
  }

  // Whether the engine holds a transaction open: BEGIN is refused inside one. Asked
  // only where the answer may have changed behind the connection's back.
  bool EngineInTransaction() {
    if (!inTransaction_) return false;
    try {
      session_->Execute("BEGIN");
    } catch (const EDBEngineError&) {
      return true;
    }
    session_->Execute("ROLLBACK");
    inTransaction_ = false;
    return false;
  }

  // The resolver of table qualifiers: the databases a statement names are attached on
  // first use.
  std::string Resolve(const std::string& qualifier, bool required) {
    if (SameText(qualifier, mainName_)) return "main";
    if (SameText(qualifier, "main") || SameText(qualifier, "temp")) return qualifier;
    const std::string key = UpperCase(qualifier);
    if (attached_.count(key) == 0) {
      std::string file = FindSQLiteDatabaseFile(folder_, qualifier);
      if (file.empty()) {
        if (!required) return "";
        RaiseMissing(qualifier);
      }
      RefuseEmptySQLiteDatabaseFile(file);
      Attach(file, qualifier);
      attached_[key] = file;
      unsettled_.insert(qualifier);
    }
    return qualifier;
  }

  // The file is bound, never written into the statement.
  void Attach(const std::string& file, const std::string& schema) {
    const std::string sql = "ATTACH DATABASE ? AS " + QuoteSQLiteName(schema);
    try {
      std::unique_ptr<TDriverStatement> attach = session_->Prepare(sql, sql);
      attach->BindText(0, DatabaseDriverPath(file));
      attach->Execute();
    } catch (const EDBEngineError& e) {
      std::vector<TDBError> errors{
          {DBIERR::CantConnect, fmt::format("Cannot attach database file '{}'", file)}};
      errors.insert(errors.end(), e.Errors.begin(), e.Errors.end());
      throw EDBEngineError(std::move(errors), sql);
    }
  }

  // Journal settings cannot change inside a transaction; they are made once it ends.
  void SettleJournals() {
    if (inTransaction_) return;
    while (!unsettled_.empty()) {
      const std::string schema = *unsettled_.begin();
      unsettled_.erase(unsettled_.begin());
      PrepareForWriting(QuoteSQLiteName(schema), attached_.at(UpperCase(schema)));
    }
  }

  // WAL lets a running job, its readers and other processes share the file.
  void PrepareForWriting(const std::string& schema, const std::string& file) {
    try {
      session_->Execute(fmt::format("PRAGMA {}.journal_mode=WAL", schema));
    } catch (const EDBEngineError& e) {
      // Another connection holding the file keeps its journal mode: nothing to change.
      const std::string text = LowerCase(e.Message());
      if (text.find("locked") == std::string::npos && text.find("busy") == std::string::npos) {
        std::vector<TDBError> errors{
            {DBIERR::CantConnect, fmt::format("Cannot use database file '{}'", file)}};
        errors.insert(errors.end(), e.Errors.begin(), e.Errors.end());
        throw EDBEngineError(std::move(errors), e.Statement);
      }
    }
    session_->Execute(fmt::format("PRAGMA {}.synchronous=NORMAL", schema));
  }

  std::string aliasName_;
  TSqlDialect dialect_;
  std::string folder_;
  std::string mainName_;
  std::string mainFile_;
  std::unique_ptr<TODBCSession> session_;
  bool inTransaction_ = false;
  std::map<std::string, std::string> attached_;  // upper-case schema -> file
  std::set<std::string> unsettled_;              // attached inside a transaction
};

}  // namespace

std::unique_ptr<TDriverConnection> ConnectSQLite(const TConnectSettings& settings) {
  return std::make_unique<TSQLiteODBCConnection>(settings);
}

void CreateSQLiteDatabase(const std::string& file, std::string_view odbcDriver) {
  const std::string driver = ODBCDriverName(std::string(odbcDriver));
  try {
    TODBCSessionSettings settings;
    settings.ConnectionString = FileConnectionString(driver, file, true);
    settings.ConnectFailure = ConnectFailure(file, driver, "");
    TODBCSession session(settings);
    // The journal mode is kept in the file, which writes its first page.
    session.Execute("PRAGMA journal_mode=WAL");
  } catch (const EDBEngineError& e) {
    throw EDatabaseError("Cannot make the database file " + file + ": " + e.Message());
  }
}
