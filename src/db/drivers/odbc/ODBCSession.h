// What the ODBC driver lends to connectors that reach their engine through an ODBC
// driver of its own (SQLite companies on Windows): a connection opened with a complete
// connection string, whose statements reach the driver as a text of the connector's
// making while messages show them as the system wrote them. Internal to src/db.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "db/Driver.h"
#include "db/drivers/odbc/ODBCDriver.h"

struct TODBCSessionSettings {
  std::string AliasName;
  std::string ConnectionString;  // complete, handed to the driver manager as it stands
  std::string Password;          // hidden in every message; empty when there is none
  std::string ConnectFailure;    // the first entry of the error when the connect fails
  TRowId RowId;
  TODBCTimeouts Timeouts;
  // An empty text parameter is bound as NULL (ORACLE on an engine that keeps '').
  bool EmptyTextAsNull = false;
  // When set, date-time parameters are bound as these texts instead of timestamps.
  std::function<std::string(TDateTime)> DateTimeText;
};

class TODBCSession {
 public:
  // Connects; EDBEngineError (DBIERR::CantConnect) with the driver's diagnostics when
  // the driver refuses.
  explicit TODBCSession(const TODBCSessionSettings& settings);
  ~TODBCSession();
  TODBCSession(const TODBCSession&) = delete;
  TODBCSession& operator=(const TODBCSession&) = delete;

  // A statement the driver gets as `text`; errors show `statement`. The statement keeps
  // the connection alive.
  std::unique_ptr<TDriverStatement> Prepare(std::string statement, std::string text);
  // Runs a statement without parameters whose rows, if any, are not wanted (a pragma,
  // BEGIN, COMMIT). EDBEngineError with the driver's diagnostics when it fails.
  void Execute(const std::string& sql);
  const TRowId& RowId() const noexcept;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};
