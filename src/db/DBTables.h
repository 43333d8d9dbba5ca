// The database access layer: an alias-based database component, queries with
// positional parameters, the session with the alias parameters, and the engine error.
//
//   TDatabase db(nullptr);
//   db.DatabaseName = "dbnBatch";
//   db.AliasName = "Nexlor";                       // a section of the alias file
//   db.Params.Add("USER NAME=sa");
//   db.Params.Add("PASSWORD=...");
//   db.Params.Add("DATABASE NAME=SYS");
//   db.Open();
//   TQuery q(nullptr);
//   q.DatabaseName = "dbnBatch";
//   q.SQL.Add("SELECT * FROM CO1..PALTS WHERE TS001=:A");
//   q.Params()[0].SetAsString("X");
//   q.Open();
//   for (; !q.Eof(); q.Next()) use(q.FieldByName("TS005").AsString());
//
// Parameters are the ":name" tokens outside string literals, bound by position in
// order of appearance. Every failure raises: EDBEngineError for the engine's own,
// EDatabaseError for misuse (unknown field, no such alias, not connected).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/RowId.h"
#include "platform/Classes.h"
#include "platform/Variant.h"

enum class TSqlDialect;  // db/Driver.h
class TDriverConnection;
class TDriverStatement;
class TQuery;

// One error of the engine: a 16-bit code and its message.
struct TDBError {
  uint16_t ErrorCode = 0;
  std::string Message;
};

class EDBEngineError : public EDatabaseError {
 public:
  // `statement`: the statement that failed, as the system wrote it; its text ends the
  // message, after the errors, on a line "Statement: ...".
  explicit EDBEngineError(std::vector<TDBError> errors, std::string statement = "");
  EDBEngineError(uint16_t code, const std::string& message);
  const char* ClassName() const noexcept override { return "EDBEngineError"; }
  int ErrorCount() const noexcept { return static_cast<int>(Errors.size()); }
  // The connection is gone: nothing more can run on it.
  bool ConnectionLost() const noexcept;
  // The engine has no room left to write (a full disk, a file-size limit): no further
  // change can be kept, whatever the row.
  bool OutOfSpace() const noexcept;
  std::vector<TDBError> Errors;
  std::string Statement;  // empty when the failure was no statement's
};

// Engine error codes the layer reports (the engine's own codes are carried in the
// messages; these group them the way callers need).
namespace DBIERR {
inline constexpr uint16_t CantConnect = 0x3E04;   // connection refused or file missing
inline constexpr uint16_t InvalidParam = 0x2702;  // bad parameter value
inline constexpr uint16_t SqlError = 0x3303;      // statement rejected by the server
inline constexpr uint16_t UnknownAlias = 0x2B05;
inline constexpr uint16_t UnknownDriver = 0x3E0A;
inline constexpr uint16_t Locked = 0x2801;  // database busy or locked
inline constexpr uint16_t ConnectionLost = 0x3E05;
inline constexpr uint16_t OutOfSpace = 0x2806;  // disk or file-size limit reached
}  // namespace DBIERR

class TDatabase : public TComponent {
 public:
  explicit TDatabase(TComponent* owner);
  ~TDatabase() override;
  const char* ClassName() const noexcept override { return "TDatabase"; }

  std::string DatabaseName;  // the name queries refer to
  std::string AliasName;     // a section of the alias file
  TStringList Params;        // "USER NAME=", "PASSWORD=", "DATABASE NAME=" lines
  bool HandleShared = true;
  bool LoginPrompt = false;
  std::string SessionName = "Default";

  void Open();   // connects; raises on failure and stays disconnected
  void Close();  // closes the attached data sets and disconnects
  bool Connected() const noexcept { return connection_ != nullptr; }
  void SetConnected(bool value) { value ? Open() : Close(); }
  // Open queries that use this database, in the order they were opened.
  int DataSetCount() const noexcept { return static_cast<int>(dataSets_.size()); }
  TQuery* DataSets(int index) const { return dataSets_.at(index); }

  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const noexcept { return inTransaction_; }
  // After a failed statement inside a transaction: true when the transaction still holds
  // all its earlier changes; false when they are gone (or the driver cannot tell), in
  // which case the transaction is closed here and the caller starts a new one.
  bool TransactionIntact();
  // True when an open select keeps its rows across a rollback (see TDriverConnection).
  bool SelectsOutliveTransactions();

  // How the connection identifies a row (see TDriverConnection::RowId); connects when
  // needed.
  TRowId RowId();
  // The alias's COMMIT ROWS, else the driver's preference (see TDriverConnection).
  int PreferredCommitRows() const;
  // The alias's BATCH ROWS, else the driver's preference: how many rows a job should
  // change with one statement (see TDriverConnection).
  int PreferredBatchRows() const;
  // The alias's DIALECT, as the connection was opened with or, unconnected, as the
  // alias file says now.
  TSqlDialect Dialect() const;

  TDriverConnection& Connection();  // connects when needed

 private:
  friend class TQuery;
  void Attach(TQuery* query);
  void Detach(TQuery* query) noexcept;
  // Queries holding statements of the connection; they drop them when it closes.
  void AddClient(TQuery* query);
  void RemoveClient(TQuery* query) noexcept;
  void ReleaseClients() noexcept;
  const TStringList& CurrentAliasParams(TStringList& buffer) const;
  // The alias's value of the key, else the driver's; EDatabaseError when the alias's
  // value is no whole number above 0.
  int PreferredRows(const char* aliasKey, int (TDriverConnection::*preference)() const) const;

  std::unique_ptr<TDriverConnection> connection_;
  std::vector<TQuery*> dataSets_;
  std::vector<TQuery*> clients_;
  TStringList aliasParams_;  // the alias's section as it was at connect
  TSqlDialect dialect_{};
  bool inTransaction_ = false;
};

enum class TFieldType { Unknown, String, Integer, Float, DateTime };

// A parameter of a query, set as one of the four kinds the system uses.
class TParam {
 public:
  std::string Name;
  void SetAsInteger(int64_t value);
  void SetAsFloat(double value);
  void SetAsDateTime(TDateTime value);
  void SetAsString(std::string value);
  void Clear();  // NULL
  TFieldType DataType() const noexcept { return type_; }
  bool IsNull() const noexcept { return type_ == TFieldType::Unknown; }
  int64_t IntegerValue() const noexcept { return integer_; }
  double FloatValue() const noexcept { return float_; }
  const std::string& TextValue() const noexcept { return text_; }

 private:
  TFieldType type_ = TFieldType::Unknown;
  int64_t integer_ = 0;
  double float_ = 0;
  std::string text_;
};

// A field of the current row, read through its query.
class TField {
 public:
  TField(TQuery* query, int index, std::string name)
      : query_(query), index_(index), FieldName(std::move(name)) {}
  std::string AsString() const;  // NULL reads as the empty text
  TDateTime AsDateTime() const;  // 0 for NULL; EConvertError for a text that is no date
  int64_t AsInteger() const;
  bool IsNull() const;

 private:
  TQuery* query_;
  int index_;

 public:
  std::string FieldName;
};

class TQuery : public TComponent {
 public:
  explicit TQuery(TComponent* owner);
  ~TQuery() override;
  const char* ClassName() const noexcept override { return "TQuery"; }

  std::string DatabaseName;

  // The SQL lines; any change closes and unprepares the query.
  class TSQLStrings : public TStringList {
   public:
    explicit TSQLStrings(TQuery* query) : query_(query) {}

   protected:
    void Changed() override;

   private:
    TQuery* query_;
  };
  TSQLStrings SQL{this};

  void Prepare();
  void UnPrepare() noexcept;
  // Preparing checks the query and marks it prepared; the engine compiles the statement
  // when it first runs, so that a statement can be prepared before its "$$" table
  // names are resolved.
  bool Prepared() const noexcept { return prepareRequested_ || statement_ != nullptr; }

  // Parameters, parsed from the SQL when it changes.
  int ParamCount() const;
  TParam& Params(int index);
  TParam& ParamByName(const std::string& name);  // EDatabaseError when absent

  void Open();  // runs the select; positioned on the first row
  void Close() noexcept;
  bool Active() const noexcept { return active_; }
  void SetActive(bool value) { value ? Open() : Close(); }
  void First();  // back to the first row (runs the select again when moved on)
  void Next();
  bool Eof() const noexcept { return eof_; }
  // The whole result is available on demand; kept for callers that ask for it first.
  void FetchAll();
  // The number of rows of the open select, counted without holding them in memory.
  int RecordCount();
  int FieldCount() const;
  TField& Fields(int index);
  TField& FieldByName(const std::string& name);  // case-insensitive; EDatabaseError
  TField* FindField(const std::string& name);

  void ExecSQL();
  int64_t RowsAffected() const noexcept { return rowsAffected_; }

 private:
  friend class TField;
  friend class TDatabase;
  TDatabase& Database();
  void ParseParams();
  void BindParams();
  void LoadFields();
  void RequireActive() const;
  TDriverStatement& ActiveStatement() const;
  // Drops the statements for good: the SQL changed or the connection closes.
  void ReleaseStatements() noexcept;

  std::vector<TParam> params_;
  bool paramsParsed_ = false;
  std::string sqlForDriver_;
  void CompileStatement();
  bool prepareRequested_ = false;
  std::unique_ptr<TDriverStatement> statement_;
  // Kept by UnPrepare: preparing the same SQL on the same connection again takes it
  // back instead of asking the engine to compile the statement once more.
  std::unique_ptr<TDriverStatement> spareStatement_;
  TDatabase* database_ = nullptr;  // the database whose connection holds the statements
  std::vector<std::unique_ptr<TField>> fields_;
  bool active_ = false;
  bool eof_ = true;
  bool movedPastFirst_ = false;
  int64_t rowsAffected_ = 0;
};

// The default session: the databases by name, and the aliases of the alias file.
class TSession {
 public:
  // The alias's lines as name=value (all keys of its section). EDatabaseError
  // "Unknown alias: <name>" when the alias file has no such section.
  void GetAliasParams(const std::string& alias, TStringList& list);
  bool IsAlias(const std::string& alias);
  TDatabase* FindDatabase(const std::string& databaseName) const;

 private:
  friend class TDatabase;
  void Register(TDatabase* db);
  void Unregister(TDatabase* db) noexcept;
  std::vector<TDatabase*> databases_;
};
TSession& Session();

// The alias file in use: the registry's ...\DataAccess\AliasFile, else aliases.ini
// beside the registry file.
std::string AliasFileName();
