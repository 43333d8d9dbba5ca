/*
 * Reads the test server's description from BALTROVE_PG_* variables, builds ODBC connection strings
 * from it and opens a plain admin connection. TPgAdmin keeps its environment and connection
 * handles in THandles, whose destructor disconnects and frees them. Each Exec or Rows call
 * allocates its own statement handle, which TPgStatement frees when the call returns.
 * BeginTransaction and RollbackTransaction switch the same connection's autocommit off and on.
 * BoundSocket binds a loopback port the kernel picks; ClosedPort closes it at once, while
 * TSilentServer keeps it listening.
 */
#include "PgServer.h"

#ifdef _WIN32
#include <winsock2.h>
// After winsock2.h, which must come first.
#include <windows.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif
#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>

#include <stdexcept>

namespace {

std::string Environment(const char* name) {
  // An unset variable reads as empty, which FromEnvironment treats as not configured.
  const char* value = getenv(name);
  return value ? value : "";
}

std::string Diagnostic(SQLSMALLINT type, SQLHANDLE handle) {
  SQLCHAR state[6] = {};
  SQLCHAR message[1024] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  // Only the first diagnostic record is read; when there is none, the message is empty.
  if (!SQL_SUCCEEDED(
          SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length)))
    return "";
  return std::string("[") + reinterpret_cast<char*>(state) + "] " +
         reinterpret_cast<char*>(message);
}

#ifdef _WIN32
using socklen_t = int;
// Sockets need the library started once per process.
int CloseSocket(int fd) { return closesocket(static_cast<SOCKET>(fd)); }
int NewSocket() {
  // The function-local static runs WSAStartup once per process, even with concurrent first calls.
  // A failure is remembered, so every later call returns -1 without retrying.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) return -1;
  const SOCKET fd = socket(AF_INET, SOCK_STREAM, 0);
  return fd == INVALID_SOCKET ? -1 : static_cast<int>(fd);
}
#else
int CloseSocket(int fd) { return close(fd); }
int NewSocket() { return socket(AF_INET, SOCK_STREAM, 0); }
#endif

// A bound loopback socket and its port.
int BoundSocket(std::string& port) {
  int fd = NewSocket();
  if (fd < 0) throw std::runtime_error("socket failed");
  // The zero-initialised port asks the kernel for any free port; getsockname then reads back which
  // one it chose.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    CloseSocket(fd);
    throw std::runtime_error("bind failed");
  }
  // ntohs turns the port from network byte order, so the text is the port a client would dial.
  port = std::to_string(ntohs(address.sin_port));
  return fd;
}

}  // namespace

std::optional<TPgServer> TPgServer::FromEnvironment() {
#ifdef _WIN32
  // BALTROVE_PG_DRIVER names the host's driver for Linux programs (the ANSI one, or its
  // file). Under Wine, odbc32 hands wide-character parameters on, which only the Unicode
  // driver takes.
  std::string driver = Environment("BALTROVE_PG_WINDOWS_DRIVER");
  // A Windows build given only the Linux variable falls back to the Unicode driver.
  if (driver.empty() && !Environment("BALTROVE_PG_DRIVER").empty()) driver = "PostgreSQL Unicode";
#else
  const std::string driver = Environment("BALTROVE_PG_DRIVER");
#endif
  TPgServer server{driver,
                   Environment("BALTROVE_PG_HOST"),
                   Environment("BALTROVE_PG_PORT"),
                   Environment("BALTROVE_PG_USER"),
                   Environment("BALTROVE_PG_PASSWORD"),
                   Environment("BALTROVE_PG_DATABASE")};
  // The password is the one field allowed to be empty. Any other missing field yields nullopt,
  // which SKIP_WITHOUT_PG_SERVER turns into a skipped test.
  if (server.Driver.empty() || server.Host.empty() || server.Port.empty() || server.User.empty() ||
      server.Database.empty()) {
    return std::nullopt;
  }
  return server;
}

std::string TPgServer::AliasConnectionString(const std::string& port,
                                             const std::string& protocol) const {
  std::string options = Environment("BALTROVE_PG_OPTIONS");
  // BALTROVE_PG_OPTIONS is appended last, after its own separator, and only when set.
  return "DRIVER={" + Driver + "};SERVER=" + Host + ";PORT=" + (port.empty() ? Port : port) +
         ";UseDeclareFetch=1;Fetch=1000;Protocol=" + protocol +
         ";ConnSettings={SET client_encoding TO 'GBK'}" + (options.empty() ? "" : ";" + options);
}

std::string TPgServer::FullConnectionString() const {
  std::string password;
  // Inside a braced ODBC value a closing brace is doubled, so a password a}b is sent as
  // PWD={a}}b}.
  for (char c : Password) password += c == '}' ? std::string("}}") : std::string(1, c);
  return AliasConnectionString() + ";UID=" + User + ";PWD={" + password + "};DATABASE=" + Database;
}

struct TPgAdmin::THandles {
  SQLHANDLE Env = SQL_NULL_HANDLE;
  SQLHANDLE Dbc = SQL_NULL_HANDLE;
  ~THandles() {
    // The connection is disconnected before its handle is freed, and the environment is freed
    // last, after everything allocated from it.
    if (Dbc) {
      SQLDisconnect(Dbc);
      SQLFreeHandle(SQL_HANDLE_DBC, Dbc);
    }
    if (Env) SQLFreeHandle(SQL_HANDLE_ENV, Env);
  }
};

// The statement handle of one call.
struct TPgStatement {
  explicit TPgStatement(SQLHANDLE dbc) { SQLAllocHandle(SQL_HANDLE_STMT, dbc, &Handle); }
  ~TPgStatement() { SQLFreeHandle(SQL_HANDLE_STMT, Handle); }
  SQLHANDLE Handle = SQL_NULL_HANDLE;
};

TPgAdmin::TPgAdmin(const TPgServer& server) : TPgAdmin(server.FullConnectionString()) {}

// handles_ is fully built before the body runs, so its destructor still runs if the constructor
// throws.
TPgAdmin::TPgAdmin(std::string text) : handles_(std::make_unique<THandles>()) {
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handles_->Env);
  SQLSetEnvAttr(handles_->Env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                0);
  SQLAllocHandle(SQL_HANDLE_DBC, handles_->Env, &handles_->Dbc);
  SQLSetConnectAttr(handles_->Dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(10), 0);
  // SQL_DRIVER_NOPROMPT keeps the driver from opening a dialog when the string is incomplete; the
  // connection fails instead.
  SQLRETURN rc = SQLDriverConnect(handles_->Dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                  SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    std::string message = Diagnostic(SQL_HANDLE_DBC, handles_->Dbc);
    // The failed connection handle is freed and nulled here, so THandles' destructor skips
    // disconnecting it and frees only the environment.
    SQLFreeHandle(SQL_HANDLE_DBC, handles_->Dbc);
    handles_->Dbc = SQL_NULL_HANDLE;
    throw std::runtime_error("admin connection failed: " + message);
  }
}

TPgAdmin::~TPgAdmin() = default;

void TPgAdmin::Exec(const std::string& sql) {
  TPgStatement statement(handles_->Dbc);
  // A copy, because SQLExecDirect takes a non-const buffer.
  std::string text = sql;
  SQLRETURN rc = SQLExecDirect(statement.Handle, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
  // SQL_NO_DATA is what ODBC 3 returns for an UPDATE or DELETE that matches no rows, which is not
  // an error here.
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
    throw std::runtime_error("admin SQL failed: " + Diagnostic(SQL_HANDLE_STMT, statement.Handle) +
                             " in " + sql);
  }
}

std::vector<std::vector<std::string>> TPgAdmin::Rows(const std::string& sql) {
  TPgStatement statement(handles_->Dbc);
  std::string text = sql;
  SQLRETURN rc = SQLExecDirect(statement.Handle, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
  if (!SQL_SUCCEEDED(rc)) {
    throw std::runtime_error(
        "admin select failed: " + Diagnostic(SQL_HANDLE_STMT, statement.Handle) + " in " + sql);
  }
  SQLSMALLINT columns = 0;
  SQLNumResultCols(statement.Handle, &columns);
  std::vector<std::vector<std::string>> rows;
  // The loop stops at SQL_NO_DATA after the last row, or at the first failed fetch.
  while (SQL_SUCCEEDED(SQLFetch(statement.Handle))) {
    std::vector<std::string> row;
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(columns); ++i) {
      char buffer[4096] = {};
      SQLLEN indicator = 0;
      SQLGetData(statement.Handle, i, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
      row.push_back(indicator == SQL_NULL_DATA
                        ? "<NULL>"
                        : std::string(buffer, static_cast<size_t>(indicator)));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string TPgAdmin::Scalar(const std::string& sql) {
  std::vector<std::vector<std::string>> rows = Rows(sql);
  // The first column of the first row; a query with no rows throws instead of returning an empty
  // text.
  if (rows.empty() || rows[0].empty()) throw std::runtime_error("no value from " + sql);
  return rows[0][0];
}

std::string ClosedPort() {
  std::string port;
  // The kernel-chosen port is released at once, so connecting to it is refused unless another
  // program takes it in the meantime.
  CloseSocket(BoundSocket(port));
  return port;
}

TSilentServer::TSilentServer() {
  socket_ = BoundSocket(port_);
  // The kernel completes the handshakes of the backlog; nobody ever reads or answers.
  if (listen(socket_, 16) != 0) {
    CloseSocket(socket_);
    throw std::runtime_error("listen failed");
  }
}

TSilentServer::~TSilentServer() { CloseSocket(socket_); }

void TPgAdmin::BeginTransaction() {
  // With autocommit off, the next statement opens a transaction that stays open, and its locks
  // stay held, until RollbackTransaction.
  SQLSetConnectAttr(handles_->Dbc, SQL_ATTR_AUTOCOMMIT,
                    reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
}

void TPgAdmin::RollbackTransaction() {
  SQLEndTran(SQL_HANDLE_DBC, handles_->Dbc, SQL_ROLLBACK);
  // Autocommit is turned back on after the rollback, so later Exec calls commit again.
  SQLSetConnectAttr(handles_->Dbc, SQL_ATTR_AUTOCOMMIT,
                    reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
}
