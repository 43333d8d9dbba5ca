// The throw-away PostgreSQL server that scripts/pgtest.sh starts, as its environment
// names it, and a plain ODBC connection to it for setting up and checking tables
// (never through the layer under test).
//
//   BALTROVE_PG_DRIVER    ODBC driver name or file ("PostgreSQL ANSI"); the Windows build
//                         uses BALTROVE_PG_WINDOWS_DRIVER, else "PostgreSQL Unicode"
//   BALTROVE_PG_HOST, BALTROVE_PG_PORT
//   BALTROVE_PG_USER, BALTROVE_PG_PASSWORD, BALTROVE_PG_DATABASE
//   BALTROVE_PG_OPTIONS   optional psqlODBC options added to the alias's string
//
// Tests that need the server start with SKIP_WITHOUT_PG_SERVER(server).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TPgServer {
  std::string Driver;
  std::string Host;
  std::string Port;
  std::string User;
  std::string Password;
  std::string Database;

  static std::optional<TPgServer> FromEnvironment();

  // The alias's CONNECTION STRING: the server and the options the layer relies on
  // (cursors that stay open across commits, statement-level rollback, GB texts).
  // `port` replaces the server's port when not empty; `protocol` is psqlODBC's
  // Protocol option (7.4-2: a failed statement is undone alone; 7.4-1: its whole
  // transaction is thrown away).
  std::string AliasConnectionString(const std::string& port = "",
                                    const std::string& protocol = "7.4-2") const;
  // Everything, credentials included, for a plain ODBC connection.
  std::string FullConnectionString() const;
};

#define SKIP_WITHOUT_PG_SERVER(server)                                         \
  const std::optional<TPgServer> server = TPgServer::FromEnvironment();        \
  if (!server)                                                                 \
  GTEST_SKIP() << "No PostgreSQL server: run scripts/pgtest.sh, which starts " \
                  "one and sets BALTROVE_PG_*"

// A plain ODBC connection, autocommit on.
class TPgAdmin {
 public:
  explicit TPgAdmin(const TPgServer& server);
  // Any data source by its full connection string (the Windows build's SQLite companies
  // are checked through the SQLite ODBC driver this way).
  explicit TPgAdmin(std::string connectionString);
  ~TPgAdmin();
  TPgAdmin(const TPgAdmin&) = delete;
  TPgAdmin& operator=(const TPgAdmin&) = delete;

  void Exec(const std::string& sql);
  // Rows as texts; NULL reads as "<NULL>".
  std::vector<std::vector<std::string>> Rows(const std::string& sql);
  std::string Scalar(const std::string& sql);
  // A transaction of its own, e.g. to hold a row lock until RollbackTransaction.
  void BeginTransaction();
  void RollbackTransaction();

 private:
  struct THandles;
  std::unique_ptr<THandles> handles_;
};

// A loopback port on which nothing listens.
std::string ClosedPort();

// A loopback port that takes connections but never answers them, for as long as the
// object lives.
class TSilentServer {
 public:
  TSilentServer();
  ~TSilentServer();
  TSilentServer(const TSilentServer&) = delete;
  TSilentServer& operator=(const TSilentServer&) = delete;
  const std::string& Port() const { return port_; }

 private:
  int socket_ = -1;
  std::string port_;
};
