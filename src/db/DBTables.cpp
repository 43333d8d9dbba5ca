/*
 * Implements the database layer that jobs query through. EDBEngineError carries the driver's error
 * list. A single process-wide TSession finds the alias file through the registry and serves its
 * sections. TDatabase opens a driver connection from an alias's parameters plus its own login
 * values, and tracks two kinds of TQuery: those with an open result and those holding compiled
 * statements, so that Close can shut both down. TQuery parses its SQL into named parameters and
 * compiles lazily against the TDatabase registered under its DatabaseName, connecting on first
 * use. Its fields read column text from the active statement.
 */
#include "db/DBTables.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "db/Driver.h"
#include "db/SqlText.h"
#include "platform/DateUtils.h"
#include "platform/FileContent.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"

namespace fs = std::filesystem;

namespace {

// Joins the driver messages one per line; an empty list gives an empty string.
std::string JoinMessages(const std::vector<TDBError>& errors) {
  std::string text;
  for (const TDBError& error : errors) {
    if (!text.empty()) text += '\n';
    text += error.Message;
  }
  return text;
}

// The cast keeps isalnum defined for negative chars, and bytes of 0x80 and above count as word
// bytes so that multi-byte UTF-8 letters never form a boundary.
bool IsWordByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return std::isalnum(byte) != 0 || byte >= 0x80 || c == '_';
}

// The password may reach a driver's message (a connection string echoed back); it
// never leaves the layer. Only where it stands whole: a short password must not mangle
// every word that happens to hold it.
std::string HideSecret(std::string text, const std::string& secret) {
  // An empty secret would match at every position and never advance, so it masks nothing.
  if (secret.empty()) return text;
  for (size_t at = text.find(secret); at != std::string::npos;) {
    const size_t end = at + secret.size();
    // Each edge counts when the neighbour is not a word byte, or when the secret's own edge byte
    // is not one. Example: secret "ab1" in "xab1 ab1" is skipped at 1, because 'x' and 'a' are
    // both word bytes, and masked at 5, giving "xab1 ****".
    const bool whole = (at == 0 || !IsWordByte(text[at - 1]) || !IsWordByte(secret.front())) &&
                       (end == text.size() || !IsWordByte(text[end]) || !IsWordByte(secret.back()));
    if (!whole) {
      at = text.find(secret, at + 1);
      continue;
    }
    text.replace(at, secret.size(), "****");
    // Searching resumes past the four-character mask, so a secret such as "*" is not found inside
    // the mask again and replaced forever.
    at = text.find(secret, at + 4);
  }
  return text;
}

[[noreturn]] void RaiseClosedDataSet() {
  throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

}  // namespace

// ---------------------------------------------------------------------------------
// EDBEngineError

EDBEngineError::EDBEngineError(std::vector<TDBError> errors, std::string statement)
    : EDatabaseError(JoinMessages(errors) + (statement.empty() ? "" : "\nStatement: " + statement)),
      Errors(std::move(errors)),
      Statement(std::move(statement)) {}

// Wraps one code and message as a single-entry error list with no statement.
EDBEngineError::EDBEngineError(uint16_t code, const std::string& message)
    : EDatabaseError(message), Errors{{code, message}} {}

// True when any entry in the error list carries the code, not only the first.
bool EDBEngineError::ConnectionLost() const noexcept {
  return std::any_of(Errors.begin(), Errors.end(), [](const TDBError& error) {
    return error.ErrorCode == DBIERR::ConnectionLost;
  });
}

bool EDBEngineError::OutOfSpace() const noexcept {
  return std::any_of(Errors.begin(), Errors.end(),
                     [](const TDBError& error) { return error.ErrorCode == DBIERR::OutOfSpace; });
}

// ---------------------------------------------------------------------------------
// Session and alias file

TSession& Session() {
  // A function-local static is built on first use and shared by every TDatabase and TQuery in the
  // process.
  static TSession session;
  return session;
}

// With no registry file, the folder is /etc/baltrove. A relative AliasFile resolves against the
// registry folder: with registry file /opt/x/reg.ini and AliasFile "conf/a.ini" the result is
// /opt/x/conf/a.ini. A missing key or blank value gives aliases.ini in that folder.
std::string AliasFileName() {
  std::string registryFile = RegistryFileName();
  fs::path registryFolder =
      registryFile.empty() ? fs::path("/etc/baltrove") : fs::path(registryFile).parent_path();
  TRegistry registry;
  registry.RootKey = TRootKey::HKEY_LOCAL_MACHINE;
  if (registry.OpenKeyReadOnly("Software\\ZVK\\DataAccess")) {
    std::string file = Trim(registry.ReadString("AliasFile"));
    if (!file.empty()) {
      fs::path path(file);
      return (path.is_relative() ? registryFolder / path : path).string();
    }
  }
  return (registryFolder / "aliases.ini").string();
}

namespace {

[[noreturn]] void RaiseUnreadableAliasFile(const std::string& file, const std::string& cause) {
  throw EDBEngineError(
      DBIERR::CantConnect,
      fmt::format("Alias file '{}' cannot be read: {}; make it a readable file, or name another in "
                  "AliasFile of the registry key Software\\ZVK\\DataAccess",
                  file, cause));
}

// A missing alias file reads as empty (every alias is then unknown, and the message
// says the file was not found); one that is there but cannot be read is reported as
// such, not as an unknown alias. Only a regular file is read: a pipe would block.
TIniFile ReadAliasFile(const std::string& file) {
  // The error_code overload does not throw. Checking not_found first lets a missing file read as
  // empty whatever ec holds.
  std::error_code ec;
  fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) return TIniFile::FromText("", file);
  if (ec) RaiseUnreadableAliasFile(file, ec.message());
  if (fs::is_directory(status)) RaiseUnreadableAliasFile(file, "it is a folder");
  if (!fs::is_regular_file(status)) RaiseUnreadableAliasFile(file, "it is no regular file");
  std::string text;
  // A nonzero result is taken as an errno value for the message.
  if (int error = ReadFileContent(file, text); error != 0) {
    RaiseUnreadableAliasFile(file, std::error_code(error, std::generic_category()).message());
  }
  return TIniFile::FromText(text, file);
}

}  // namespace

void TSession::GetAliasParams(const std::string& alias, TStringList& list) {
  std::string file = AliasFileName();
  TIniFile ini = ReadAliasFile(file);
  // A blank alias or a missing section raises UnknownAlias. The message adds the alias file's name
  // only when that file is absent.
  if (Trim(alias).empty() || !ini.SectionExists(alias)) {
    std::error_code ec;
    std::string where =
        fs::exists(file, ec) ? "" : fmt::format(" (alias file '{}' not found)", file);
    throw EDBEngineError(DBIERR::UnknownAlias, fmt::format("Unknown alias: {}{}", alias, where));
  }
  // Cleared first so that no values from an earlier alias remain.
  list.Clear();
  ini.ReadSectionValues(alias, list);
}

// Still raises when the alias file exists but cannot be read, since ReadAliasFile throws.
bool TSession::IsAlias(const std::string& alias) {
  return !Trim(alias).empty() && ReadAliasFile(AliasFileName()).SectionExists(alias);
}

// A blank name never matches; with duplicate names the first registered database wins.
TDatabase* TSession::FindDatabase(const std::string& databaseName) const {
  if (Trim(databaseName).empty()) return nullptr;
  for (TDatabase* db : databases_) {
    if (SameText(db->DatabaseName, databaseName)) return db;
  }
  return nullptr;
}

void TSession::Register(TDatabase* db) { databases_.push_back(db); }

// Removes every occurrence, so a pointer left behind by a repeated Register is gone as well.
void TSession::Unregister(TDatabase* db) noexcept { std::erase(databases_, db); }

// ---------------------------------------------------------------------------------
// TDatabase

TDatabase::TDatabase(TComponent* owner) : TComponent(owner) { Session().Register(this); }

// Close can raise while closing datasets, so the error is dropped here. Statements are released
// and the database unregistered afterwards, so the session never hands out this pointer again.
TDatabase::~TDatabase() {
  try {
    Close();
  } catch (...) {
  }
  ReleaseClients();
  Session().Unregister(this);
}

// Alias parameters are reread on every connect. The password goes only into the settings. A driver
// error is rebuilt with the password masked in each message and in the statement. Any other
// exception is rethrown unchanged unless its message holds the password.
void TDatabase::Open() {
  if (connection_) return;
  TConnectSettings settings;
  settings.AliasName = AliasName;
  Session().GetAliasParams(AliasName, settings.AliasParams);
  settings.AliasFileName = AliasFileName();
  settings.UserName = Trim(Params.Values("USER NAME"));
  settings.Password = Params.Values("PASSWORD");
  settings.DatabaseName = Trim(Params.Values("DATABASE NAME"));
  settings.Dialect = AliasDialect(settings.AliasParams, AliasName);
  try {
    connection_ = ConnectDriver(settings);
  } catch (const EDBEngineError& e) {
    std::vector<TDBError> errors = e.Errors;
    for (TDBError& error : errors) error.Message = HideSecret(error.Message, settings.Password);
    throw EDBEngineError(std::move(errors), HideSecret(e.Statement, settings.Password));
  } catch (const Exception& e) {
    if (settings.Password.empty() || e.Message().find(settings.Password) == std::string::npos)
      throw;
    throw EDatabaseError(HideSecret(e.Message(), settings.Password));
  }
  // Stored only after a successful connect; a failed one leaves connection_ empty.
  aliasParams_ = settings.AliasParams;
  dialect_ = settings.Dialect;
  inTransaction_ = false;
}

// Each dataset's Close detaches it from dataSets_, which is what ends this loop. Prepared
// statements are released before the connection is dropped, and a failing rollback is ignored.
void TDatabase::Close() {
  while (!dataSets_.empty()) dataSets_.front()->Close();
  ReleaseClients();
  if (inTransaction_ && connection_) {
    inTransaction_ = false;
    try {
      connection_->Rollback();
    } catch (const Exception&) {
      // The connection goes away; the engine drops the transaction with it.
    }
  }
  inTransaction_ = false;
  connection_.reset();
}

// Attach and AddClient never add the same query twice.
void TDatabase::Attach(TQuery* query) {
  if (std::find(dataSets_.begin(), dataSets_.end(), query) == dataSets_.end())
    dataSets_.push_back(query);
}

void TDatabase::Detach(TQuery* query) noexcept { std::erase(dataSets_, query); }

void TDatabase::AddClient(TQuery* query) {
  if (std::find(clients_.begin(), clients_.end(), query) == clients_.end())
    clients_.push_back(query);
}

void TDatabase::RemoveClient(TQuery* query) noexcept { std::erase(clients_, query); }

// ReleaseStatements calls RemoveClient, which erases from clients_. Walking a swapped-out copy
// keeps the loop off the vector being changed.
void TDatabase::ReleaseClients() noexcept {
  std::vector<TQuery*> clients;
  clients.swap(clients_);
  for (TQuery* query : clients) query->ReleaseStatements();
}

// Connects on demand; the flag is set only after the driver call succeeds.
void TDatabase::StartTransaction() {
  Connection().StartTransaction();
  inTransaction_ = true;
}

// Unlike Rollback, committing with no transaction raises.
void TDatabase::Commit() {
  if (!inTransaction_ || !connection_) {
    throw EDBEngineError(DBIERR::SqlError,
                         fmt::format("No transaction is active on database '{}'", DatabaseName));
  }
  connection_->Commit();
  inTransaction_ = false;
}

void TDatabase::Rollback() {
  if (!inTransaction_ || !connection_) return;
  // Cleared before the driver call, so a failing rollback still leaves no transaction recorded.
  inTransaction_ = false;
  connection_->Rollback();
}

// When the driver reports the transaction broken, rolls back to clear the flag and returns false.
bool TDatabase::TransactionIntact() {
  if (!inTransaction_ || !connection_) return false;
  if (connection_->TransactionIntact()) return true;
  Rollback();
  return false;
}

bool TDatabase::SelectsOutliveTransactions() { return Connection().SelectsOutliveTransactions(); }

// While connected, returns the parameters captured at Open. Otherwise it rereads them into the
// caller's buffer, so the reference is only valid while that buffer lives.
const TStringList& TDatabase::CurrentAliasParams(TStringList& buffer) const {
  if (connection_) return aliasParams_;
  Session().GetAliasParams(AliasName, buffer);
  return buffer;
}

TRowId TDatabase::RowId() { return Connection().RowId(); }

// A value under the alias key wins: "BATCH ROWS=500" gives 500, while "0" or "50x" raises. A blank
// value asks the driver through the member pointer, and that needs an open connection, because
// this const method does not connect.
int TDatabase::PreferredRows(const char* aliasKey,
                             int (TDriverConnection::*preference)() const) const {
  TStringList buffer;
  const std::string text = Trim(CurrentAliasParams(buffer).Values(aliasKey));
  if (!text.empty()) {
    int configured = 0;
    // A mistyped value must not quietly fall back to the default.
    if (!TryStrToInt(text, configured) || configured <= 0) {
      throw EDatabaseError(fmt::format("{} of alias '{}' must be a whole number above 0, not '{}'",
                                       aliasKey, AliasName, text));
    }
    return configured;
  }
  if (!connection_)
    throw EDatabaseError(fmt::format("Database '{}' is not connected", DatabaseName));
  return ((*connection_).*preference)();
}

int TDatabase::PreferredBatchRows() const {
  return PreferredRows("BATCH ROWS", &TDriverConnection::PreferredBatchRows);
}

int TDatabase::PreferredCommitRows() const {
  return PreferredRows("COMMIT ROWS", &TDriverConnection::PreferredCommitRows);
}

// Without a connection the dialect comes from the alias parameters, so it needs no connect.
TSqlDialect TDatabase::Dialect() const {
  if (connection_) return dialect_;
  TStringList buffer;
  return AliasDialect(CurrentAliasParams(buffer), AliasName);
}

// Connects lazily on first use.
TDriverConnection& TDatabase::Connection() {
  if (!connection_) Open();
  return *connection_;
}

// ---------------------------------------------------------------------------------
// TParam

void TParam::SetAsInteger(int64_t value) {
  type_ = TFieldType::Integer;
  integer_ = value;
}

void TParam::SetAsFloat(double value) {
  type_ = TFieldType::Float;
  float_ = value;
}

// A date-time shares the float slot; type_ alone decides which slot BindParams reads.
void TParam::SetAsDateTime(TDateTime value) {
  type_ = TFieldType::DateTime;
  float_ = value;
}

void TParam::SetAsString(std::string value) {
  type_ = TFieldType::String;
  text_ = std::move(value);
}

// Keeps the name, so the parameter binds as null.
void TParam::Clear() { type_ = TFieldType::Unknown; }

// ---------------------------------------------------------------------------------
// TField

std::string TField::AsString() const { return query_->ActiveStatement().ColumnText(index_); }

// A null column reads as 0; the text is parsed as an ISO date-time.
TDateTime TField::AsDateTime() const {
  TDriverStatement& statement = query_->ActiveStatement();
  if (statement.ColumnIsNull(index_)) return 0;
  return ParseIsoDateTime(Trim(statement.ColumnText(index_)));
}

// The single leading '+' is skipped because from_chars rejects it. Empty text, trailing characters
// and overflow all raise: " +42 " gives 42, "12abc" raises.
int64_t TField::AsInteger() const {
  TDriverStatement& statement = query_->ActiveStatement();
  if (statement.ColumnIsNull(index_)) return 0;
  std::string text = Trim(statement.ColumnText(index_));
  int64_t value = 0;
  const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || first == end) {
    throw EConvertError(fmt::format("'{}' is not a valid integer value", text));
  }
  return value;
}

bool TField::IsNull() const { return query_->ActiveStatement().ColumnIsNull(index_); }

// ---------------------------------------------------------------------------------
// TQuery

TQuery::TQuery(TComponent* owner) : TComponent(owner) {}

TQuery::~TQuery() { ReleaseStatements(); }

// Any change to the SQL drops compiled statements and reparses the parameters.
void TQuery::TSQLStrings::Changed() {
  query_->ReleaseStatements();
  query_->ParseParams();
}

// Parameters keep their values across SQL changes when their names stay.
void TQuery::ParseParams() {
  TParsedSQL parsed = ParseParameters(SQL.Text());
  std::vector<TParam> params;
  params.reserve(parsed.Names.size());
  for (std::string& name : parsed.Names) {
    auto same = std::find_if(params_.begin(), params_.end(),
                             [&](const TParam& p) { return SameText(p.Name, name); });
    // Matching is case-insensitive. Type and value carry over, and duplicate names each copy the
    // same old parameter.
    TParam param = same != params_.end() ? *same : TParam();
    param.Name = std::move(name);
    params.push_back(std::move(param));
  }
  params_ = std::move(params);
  sqlForDriver_ = std::move(parsed.Text);
  paramsParsed_ = true;
}

// Looked up by name in the session on every call, so the query follows whichever database holds
// that name.
TDatabase& TQuery::Database() {
  TDatabase* db = Session().FindDatabase(DatabaseName);
  if (!db) throw EDatabaseError(fmt::format("Database '{}' not found", DatabaseName));
  return *db;
}

// Only records the request; compiling waits for Open or ExecSQL.
void TQuery::Prepare() {
  if (Trim(sqlForDriver_).empty()) throw EDatabaseError("No SQL statement available");
  prepareRequested_ = true;
}

// A statement compiled against another database is released first. A spare left by UnPrepare is
// reused without preparing again; database_ and the client entry still hold from its earlier
// compile.
void TQuery::CompileStatement() {
  if (statement_) return;
  if (Trim(sqlForDriver_).empty()) throw EDatabaseError("No SQL statement available");
  TDatabase& db = Database();
  if (database_ != &db) ReleaseStatements();
  if (spareStatement_) {
    statement_ = std::move(spareStatement_);
    return;
  }
  statement_ = db.Connection().Prepare(sqlForDriver_);
  database_ = &db;
  db.AddClient(this);
}

// Keeps the compiled statement as a spare for the next CompileStatement.
void TQuery::UnPrepare() noexcept {
  prepareRequested_ = false;
  Close();
  if (statement_) spareStatement_ = std::move(statement_);
}

// Full teardown. Both statements, the fields and the client entry go, so the next compile prepares
// afresh.
void TQuery::ReleaseStatements() noexcept {
  prepareRequested_ = false;
  Close();
  statement_.reset();
  spareStatement_.reset();
  fields_.clear();
  if (database_) database_->RemoveClient(this);
  database_ = nullptr;
}

int TQuery::ParamCount() const { return static_cast<int>(params_.size()); }

TParam& TQuery::Params(int index) {
  if (index < 0 || index >= ParamCount()) {
    throw EDatabaseError(
        fmt::format("Parameter index {} out of range (the query has {})", index, ParamCount()));
  }
  return params_[static_cast<size_t>(index)];
}

TParam& TQuery::ParamByName(const std::string& name) {
  for (TParam& param : params_) {
    if (SameText(param.Name, name)) return param;
  }
  throw EDatabaseError(fmt::format("Parameter '{}' not found", name));
}

// Binds by position. Driver slots beyond the query's parameters get null, and extra query
// parameters are never bound.
void TQuery::BindParams() {
  TDriverStatement& statement = *statement_;
  int count = statement.ParamCount();
  for (int i = 0; i < count; ++i) {
    if (i >= ParamCount()) {
      statement.BindNull(i);
      continue;
    }
    const TParam& param = params_[static_cast<size_t>(i)];
    switch (param.DataType()) {
      case TFieldType::Integer:
        statement.BindInteger(i, param.IntegerValue());
        break;
      case TFieldType::Float:
        statement.BindFloat(i, param.FloatValue());
        break;
      case TFieldType::DateTime:
        statement.BindDateTime(i, param.FloatValue());
        break;
      case TFieldType::String:
        statement.BindText(i, param.TextValue());
        break;
      case TFieldType::Unknown:
        statement.BindNull(i);
        break;
    }
  }
}

// Existing TField objects are kept when the column count and names match, so references taken
// before a reopen stay valid.
void TQuery::LoadFields() {
  int count = statement_->ColumnCount();
  bool same = static_cast<int>(fields_.size()) == count;
  for (int i = 0; same && i < count; ++i)
    same = fields_[static_cast<size_t>(i)]->FieldName == statement_->ColumnName(i);
  if (same) return;
  fields_.clear();
  for (int i = 0; i < count; ++i)
    fields_.push_back(std::make_unique<TField>(this, i, statement_->ColumnName(i)));
}

// Statements that return no columns are refused. After Execute the query is marked active and
// attached before the first fetch, so a failing fetch can Close and detach it. eof_ is true for an
// empty result.
void TQuery::Open() {
  if (active_) return;
  CompileStatement();
  if (statement_->ColumnCount() == 0) {
    throw EDatabaseError("The statement returns no rows; it is run with ExecSQL, not opened");
  }
  BindParams();
  statement_->Execute();
  LoadFields();
  active_ = true;
  database_->Attach(this);
  try {
    eof_ = !statement_->Fetch();
  } catch (...) {
    Close();
    throw;
  }
  movedPastFirst_ = false;
}

// Resetting the statement readies it for another Execute while it stays compiled.
void TQuery::Close() noexcept {
  if (!active_) return;
  active_ = false;
  eof_ = true;
  movedPastFirst_ = false;
  if (statement_) statement_->Reset();
  if (database_) database_->Detach(this);
}

void TQuery::RequireActive() const {
  if (!active_) RaiseClosedDataSet();
}

TDriverStatement& TQuery::ActiveStatement() const {
  RequireActive();
  return *statement_;
}

// Re-executes with the existing bindings, and only when Next has moved past the first row.
void TQuery::First() {
  RequireActive();
  if (!movedPastFirst_) return;
  statement_->Execute();
  try {
    eof_ = !statement_->Fetch();
  } catch (...) {
    Close();
    throw;
  }
  movedPastFirst_ = false;
}

void TQuery::Next() {
  RequireActive();
  if (eof_) return;
  movedPastFirst_ = true;
  try {
    eof_ = !statement_->Fetch();
  } catch (...) {
    Close();
    throw;
  }
}

// Only checks that the query is open.
void TQuery::FetchAll() { RequireActive(); }

// The driver's count is narrowed to int.
int TQuery::RecordCount() {
  RequireActive();
  return static_cast<int>(statement_->CountRows());
}

int TQuery::FieldCount() const { return static_cast<int>(fields_.size()); }

TField& TQuery::Fields(int index) {
  if (index < 0 || index >= FieldCount()) {
    throw EDatabaseError(
        fmt::format("Field index {} out of range (the query has {})", index, FieldCount()));
  }
  return *fields_[static_cast<size_t>(index)];
}

TField* TQuery::FindField(const std::string& name) {
  for (const std::unique_ptr<TField>& field : fields_) {
    if (SameText(field->FieldName, name)) return field.get();
  }
  return nullptr;
}

TField& TQuery::FieldByName(const std::string& name) {
  TField* field = FindField(name);
  if (!field) throw EDatabaseError(fmt::format("Field '{}' not found", name));
  return *field;
}

// Closes any open result first. The statement is reset even when Execute raises, and RowsAffected
// is read before the reset.
void TQuery::ExecSQL() {
  Close();
  CompileStatement();
  BindParams();
  try {
    statement_->Execute();
  } catch (...) {
    statement_->Reset();
    throw;
  }
  rowsAffected_ = statement_->RowsAffected();
  statement_->Reset();
}
