// The driver interface under TDatabase and TQuery. A driver is a connection factory
// plus a connection and a statement back-end; TDatabase and TQuery never ask which
// driver they have. Optional features have defaults that raise "not supported by this
// driver".
//
// Statements arrive with the ":name" parameters already replaced by '?' (positional)
// and otherwise as the system wrote them, in the alias's dialect ("MSSQL" or
// "ORACLE"); the driver makes that dialect run on its engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "db/DBTables.h"
#include "db/RowId.h"

// The SQL the system writes for an alias (its DIALECT): SQL Server's or Oracle's.
enum class TSqlDialect { MSSQL, ORACLE };

// The alias's DIALECT: MSSQL when absent, else MSSQL or ORACLE in any case.
// EDBEngineError (DBIERR::InvalidParam) naming the alias for any other value.
TSqlDialect AliasDialect(const TStringList& aliasParams, const std::string& alias);

// What a connection is opened with: the alias's section and the database's params.
struct TConnectSettings {
  std::string AliasName;
  TStringList AliasParams;  // the alias file's section (DRIVER, DIALECT, PATH, ...)
  std::string UserName;
  std::string Password;  // reaches the driver only; never put into a message
  std::string DatabaseName;
  TSqlDialect Dialect = TSqlDialect::MSSQL;
  std::string AliasFileName;  // relative folders of the alias are read from its folder
};

class TDriverStatement {
 public:
  virtual ~TDriverStatement() = default;
  virtual int ParamCount() const = 0;
  // Binding by position, from 0. Values are copied by the driver.
  virtual void BindNull(int index) = 0;
  virtual void BindInteger(int index, int64_t value) = 0;
  virtual void BindFloat(int index, double value) = 0;
  virtual void BindText(int index, std::string_view value) = 0;
  virtual void BindDateTime(int index, TDateTime value) = 0;
  // Runs the statement. For a select the cursor then stands before the first row.
  virtual void Execute() = 0;
  // Moves to the next row; false past the last one.
  virtual bool Fetch() = 0;
  // Ends the current execution so the statement can run again (bindings kept).
  virtual void Reset() noexcept = 0;
  virtual int ColumnCount() const = 0;
  virtual std::string ColumnName(int index) const = 0;
  // Reads of the current row.
  virtual bool ColumnIsNull(int index) const = 0;
  virtual std::string ColumnText(int index) const = 0;
  virtual int64_t RowsAffected() const = 0;
  // The number of rows the select would return, without holding them in memory.
  virtual int64_t CountRows() = 0;
};

class TDriverConnection {
 public:
  virtual ~TDriverConnection() = default;
  virtual std::unique_ptr<TDriverStatement> Prepare(const std::string& sql) = 0;
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // Asked after a statement of the open transaction failed: true when the transaction is
  // still open and holds every change made in it before that statement (the engine
  // undid the failed statement alone). False when the engine threw the transaction
  // away, or when the driver cannot tell: a caller then rolls back and does the
  // transaction's work again, which is always sound.
  virtual bool TransactionIntact() { return false; }
  // True when a select keeps every row it has still to deliver whatever becomes of the
  // transaction it was opened in. Where this is false, a writer that must survive a
  // rollback opens its selects before its first transaction.
  virtual bool SelectsOutliveTransactions() const { return false; }
  // The column that identifies a row, and what its values are: the alias's ROWID
  // COLUMN when it names one, else the engine's own where the driver has one.
  virtual TRowId RowId() const { return {}; }
  // How many row updates a writer should group into one transaction: an engine that
  // writes whole pages at each commit wants many, a server that keeps its own log few,
  // so that a lost connection loses little.
  virtual int PreferredCommitRows() const { return 1000; }
  // How many rows a writer should change with one statement: a server answers each
  // statement with a round trip, so many rows in one pay off; an engine in the
  // process gains nothing.
  virtual int PreferredBatchRows() const { return 1; }
};

// Opens a connection with the driver the alias names (DRIVER=SQLITE, the default, or
// ODBC). EDBEngineError with DBIERR::UnknownDriver for any other name.
std::unique_ptr<TDriverConnection> ConnectDriver(const TConnectSettings& settings);

// Driver constructors, defined by each driver's unit.
std::unique_ptr<TDriverConnection> ConnectSQLite(const TConnectSettings& settings);
std::unique_ptr<TDriverConnection> ConnectODBC(const TConnectSettings& settings);
