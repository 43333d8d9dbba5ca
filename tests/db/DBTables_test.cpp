/*
 * Tests the database layer end to end against throwaway company folders built by a TSqliteCompany
 * fixture, which writes an alias file and database files that MakeDatabase and MakeQuery then use.
 * The first group checks how an alias section is found and read (driver, dialect, path, row id
 * column, commit and batch sizes). It also checks that bad aliases, unreadable alias files and
 * missing, empty or foreign database files fail with a named EDBEngineError and leave every file
 * as it was. The second group checks queries: finding their database by name, parameters, error
 * text, bound values, value types, copied rows, and open selects that outlive updates, rollbacks
 * and checkpoints. EngineErrorOf is used to capture the EDBEngineError a call raises.
 */
#include "db/DBTables.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "CompanyDatabase.h"
#include "db/Driver.h"
#include "platform/DateUtils.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes, in binary mode with no newline translation, so a test can
// compare a file before and after a failed open; a file that cannot be opened reads as an empty
// string.
std::string ReadFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------------------------
// Aliases and connecting

TEST(TDatabase, ConnectsThroughTheAliasFile) {
  // Declared first, so the fixture is destroyed after the databases made below it.
  TSqliteCompany company;
  // An alias without a ROWID COLUMN key falls back to the engine's rowid, a whole number.
  auto ms = MakeDatabase(TSqliteCompany::MssqlAlias, "SYS");
  ms->Open();
  EXPECT_TRUE(ms->Connected());
  EXPECT_EQ(ms->Dialect(), TSqlDialect::MSSQL);
  EXPECT_EQ(ms->RowId().Column, "rowid");
  EXPECT_EQ(ms->RowId().Form, TRowIdForm::WholeNumber);
  // The first connection is released before the second is made; Dialect() is then read before
  // Open(), so it comes from the alias alone.
  ms.reset();
  auto ora = MakeDatabase(TSqliteCompany::OracleAlias, "SYS");
  EXPECT_EQ(ora->Dialect(), TSqlDialect::ORACLE);
  ora->Open();
  EXPECT_TRUE(ora->Connected());
}

TEST(TDatabase, RowIdColumnOfTheAliasWins) {
  TSqliteCompany company;
  // The new section is appended after the standard ones, so the usual aliases stay defined next to
  // WithRowId.
  company.WriteAliasFile(company.StandardAliases() + "\n[WithRowId]\nPATH=" + company.DataFolder() +
                         "\nROWID COLUMN=ROWID_\n");
  auto db = MakeDatabase("WithRowId", "SYS");
  EXPECT_EQ(db->RowId().Column, "ROWID_") << "asking connects";
  EXPECT_TRUE(db->Connected());
  EXPECT_EQ(db->RowId().Form, TRowIdForm::Own)
      << "a column of the company's own has no known order";
}

// The embedded engine's rowid under any spelling is its own whole number; any other
// column is the company's, in no known order.
TEST(TDatabase, RowIdFormFollowsTheColumnTheAliasNames) {
  // One alias line with the column and form it should give; an empty line means no ROWID COLUMN
  // key at all.
  struct TCase {
    const char* line;
    const char* column;
    TRowIdForm form;
  };
  // Any case of rowid is the engine's own, and the value is trimmed, so ' RowId ' gives 'RowId';
  // near names such as rowid2 or ctid count as the company's own column.
  for (const TCase& c : {TCase{"", "rowid", TRowIdForm::WholeNumber},
                         TCase{"ROWID COLUMN=ROWID", "ROWID", TRowIdForm::WholeNumber},
                         TCase{"ROWID COLUMN= RowId ", "RowId", TRowIdForm::WholeNumber},
                         TCase{"ROWID COLUMN=RID", "RID", TRowIdForm::Own},
                         TCase{"ROWID COLUMN=ctid", "ctid", TRowIdForm::Own},
                         TCase{"ROWID COLUMN=rowid2", "rowid2", TRowIdForm::Own}}) {
    SCOPED_TRACE(c.line);
    // A fresh fixture for each case, so one case's alias file never carries into the next.
    TSqliteCompany company;
    company.WriteAliasFile(company.StandardAliases() +
                           "\n[WithRowId]\nPATH=" + company.DataFolder() + "\n" + c.line + "\n");
    auto db = MakeDatabase("WithRowId", "SYS");
    const TRowId rowId = db->RowId();
    EXPECT_EQ(rowId.Column, c.column);
    EXPECT_EQ(rowId.Form, c.form);
    // IsEngineRowId is true exactly when the form is WholeNumber.
    EXPECT_EQ(rowId.IsEngineRowId(), c.form == TRowIdForm::WholeNumber);
  }
}

// COMMIT ROWS and BATCH ROWS: the alias's number, else the engine's own preference (the
// embedded engine commits seldom and takes rows one by one); a value that is no whole
// number above 0 is refused by name rather than taken as the default.
TEST(TDatabase, RowsPerCommitAndPerStatementComeFromTheAliasElseTheEngine) {
  // The number, or the message of the refusal.
  auto outcome = [](auto call) -> std::string {
    // Turns either outcome into one string, so a case can expect a number or the refusal text;
    // only EDatabaseError is caught, and any other exception fails the test.
    try {
      return std::to_string(call());
    } catch (const EDatabaseError& e) {
      return e.Message();
    }
  };
  // Shared middle of every refusal; an expected message is the key name, then this text, then the
  // quoted raw value, e.g. BATCH ROWS + refused + '0'.
  const std::string refused = " of alias 'Tuned' must be a whole number above 0, not ";
  struct TCase {
    const char* Lines;
    std::string CommitRows;
    std::string BatchRows;
  };
  // No keys gives the engine's 250000 and 1; explicit values win; ' 7 ' is trimmed to 7 and an
  // empty BATCH ROWS falls back to 1; 'many', 0 and -5 are each refused, and with both keys bad
  // each call names its own key.
  for (const TCase& c :
       {TCase{"", "250000", "1"}, TCase{"COMMIT ROWS=500\nBATCH ROWS=50\n", "500", "50"},
        TCase{"COMMIT ROWS= 7 \nBATCH ROWS=\n", "7", "1"},
        TCase{"BATCH ROWS=many\n", "250000", "BATCH ROWS" + refused + "'many'"},
        TCase{"BATCH ROWS=0\nCOMMIT ROWS=-5\n", "COMMIT ROWS" + refused + "'-5'",
              "BATCH ROWS" + refused + "'0'"}}) {
    SCOPED_TRACE(c.Lines);
    TSqliteCompany company;
    company.WriteAliasFile(company.StandardAliases() + "\n[Tuned]\nPATH=" + company.DataFolder() +
                           "\n" + c.Lines);
    auto db = MakeDatabase("Tuned", "SYS");
    // Open succeeds even with bad values; a refusal surfaces only when the preference is asked
    // for.
    db->Open();
    EXPECT_EQ(outcome([&] { return db->PreferredCommitRows(); }), c.CommitRows);
    EXPECT_EQ(outcome([&] { return db->PreferredBatchRows(); }), c.BatchRows);
  }
}

TEST(TSession, ReportsEveryKeyOfTheAlias) {
  TSqliteCompany company;
  TStringList params;
  // Key lookups ignore case, as 'path' finds PATH, and IsAlias finds the alias under the
  // lower-case spelling 'companyms'.
  Session().GetAliasParams(TSqliteCompany::OracleAlias, params);
  EXPECT_EQ(params.Values("SERVER NAME"), "orahost");
  EXPECT_EQ(params.Values("DIALECT"), "ORACLE");
  EXPECT_EQ(params.Values("path"), company.DataFolder());
  EXPECT_TRUE(Session().IsAlias("companyms"));
  EXPECT_FALSE(Session().IsAlias("Nope"));
}

TEST(TSession, UnknownAliasIsAnEngineError) {
  TSqliteCompany company;
  TStringList params;
  // Asking for an unknown alias raises the UnknownAlias code, and opening a database on it gives
  // the same text and leaves it unconnected.
  EDBEngineError e = EngineErrorOf([&] { Session().GetAliasParams("Nope", params); });
  EXPECT_EQ(e.Errors.at(0).ErrorCode, DBIERR::UnknownAlias);
  EXPECT_EQ(e.Message(), "Unknown alias: Nope");
  auto db = MakeDatabase("Nope", "SYS");
  EXPECT_EQ(EngineErrorOf([&] { db->Open(); }).Message(), "Unknown alias: Nope");
  EXPECT_FALSE(db->Connected());
}

TEST(AliasFileName, ComesFromTheRegistryElseBesideIt) {
  TSqliteCompany company;
  // With the fixture's own registry, the alias file is the fixture's.
  EXPECT_EQ(AliasFileName(), company.AliasFile());
  fs::create_directories(company.Folder() + "conf");
  std::ofstream(company.Folder() + "conf/other.ini")
      << "[Other]\nPATH=" << company.DataFolder() << "\n";
  // AliasFile here is relative and is expected to resolve against the folder of this .reg file,
  // which is company.Folder(), giving conf/other.ini there.
  std::string relative = company.Folder() + "relative.reg";
  std::ofstream(relative) << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\ZVK\\DataAccess]\n"
                             "\"AliasFile\"=\"conf/other.ini\"\n";
  // The last argument 1 replaces any value already set, so from here on AliasFileName follows this
  // file: Other is an alias and the fixture's MSSQL alias is not.
  setenv("BALTROVE_REGISTRY", relative.c_str(), 1);
  EXPECT_EQ(fs::path(AliasFileName()), fs::path(company.Folder() + "conf/other.ini"));
  EXPECT_TRUE(Session().IsAlias("Other"));
  EXPECT_FALSE(Session().IsAlias(TSqliteCompany::MssqlAlias));

  // A registry key without AliasFile: the name falls back to aliases.ini beside the .reg file, in
  // conf/, where no such file exists, so looking up Other reports not found.
  std::string plain = company.Folder() + "conf/plain.reg";
  std::ofstream(plain)
      << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove]\n\"ClientPath\"=\"/x/\"\n";
  setenv("BALTROVE_REGISTRY", plain.c_str(), 1);
  EXPECT_EQ(fs::path(AliasFileName()), fs::path(company.Folder() + "conf/aliases.ini"));
  TStringList params;
  EDBEngineError e = EngineErrorOf([&] { Session().GetAliasParams("Other", params); });
  EXPECT_NE(e.Message().find("not found"), std::string::npos) << e.Message();
}

TEST(TDatabase, MissingDatabaseFileIsAnErrorAndIsNeverCreated) {
  TSqliteCompany company;
  // NOPE has no file in the data folder: opening fails with CantConnect and names the full path,
  // and no file appears afterwards.
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "NOPE");
  EDBEngineError e = EngineErrorOf([&] { db->Open(); });
  EXPECT_EQ(e.Errors.at(0).ErrorCode, DBIERR::CantConnect);
  EXPECT_NE(e.Message().find(company.DatabaseFile("NOPE")), std::string::npos) << e.Message();
  EXPECT_FALSE(db->Connected());
  EXPECT_FALSE(fs::exists(company.DatabaseFile("NOPE")));
}

TEST(TDatabase, QualifiedTableOfAMissingDatabaseCreatesNothing) {
  TSqliteCompany company;
  auto ms = MakeDatabase(TSqliteCompany::MssqlAlias, "SYS");
  // NOPE..PALTS is the MSSQL form database..table; reaching a missing database through the
  // qualifier fails like a direct open.
  auto query = MakeQuery("SELECT * FROM NOPE..PALTS");
  EDBEngineError e = EngineErrorOf([&] { query->Open(); });
  EXPECT_EQ(e.Errors.at(0).ErrorCode, DBIERR::CantConnect);
  EXPECT_NE(e.Message().find(company.DatabaseFile("NOPE")), std::string::npos) << e.Message();
  ms.reset();
  auto ora = MakeDatabase(TSqliteCompany::OracleAlias, "SYS");
  // The ORACLE dialect takes NOPE.PALTS and fails as an SQL error rather than CantConnect; neither
  // route creates the file.
  auto oraQuery = MakeQuery("SELECT * FROM NOPE.PALTS");
  EXPECT_EQ(EngineErrorOf([&] { oraQuery->Open(); }).Errors.at(0).ErrorCode, DBIERR::SqlError);
  EXPECT_FALSE(fs::exists(company.DatabaseFile("NOPE")));
}

TEST(TDatabase, FileThatIsNoDatabaseIsReportedAndLeftAlone) {
  TSqliteCompany company;
  // A text file under a database name cannot be opened as a database; its bytes are compared
  // afterwards to prove the open did not rewrite it.
  std::ofstream(company.DatabaseFile("JUNK")) << "not a database at all, just text";
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "JUNK");
  EDBEngineError e = EngineErrorOf([&] { db->Open(); });
  EXPECT_EQ(e.Errors.at(0).ErrorCode, DBIERR::CantConnect);
  EXPECT_NE(e.Message().find(company.DatabaseFile("JUNK")), std::string::npos) << e.Message();
  EXPECT_EQ(ReadFile(company.DatabaseFile("JUNK")), "not a database at all, just text");
}

// A 0-byte <name>.db would open as a new, empty database; it is refused by name before
// the engine touches it (which would also delete a write-ahead log beside it).
TEST(TDatabase, EmptyDatabaseFileIsRefusedByNameAndLeftAlone) {
  TSqliteCompany company;
  // A zero-byte CO2 file with a non-empty log beside it.
  std::ofstream(company.DatabaseFile("CO2"));
  std::ofstream(company.DatabaseFile("CO2") + "-wal") << "log";
  const std::string expected = fmt::format(
      "Database file '{}' is empty (0 bytes): it is no company database; restore it or remove it",
      company.DatabaseFile("CO2"));
  struct TCase {
    const char* Alias;
    const char* DatabaseName;
    const char* Sql;  // nullptr: connecting alone
  };
  // Four routes to the same empty file: connecting directly in each dialect, and naming CO2 as a
  // qualifier from SYS in each dialect's syntax.
  for (const TCase& c : {TCase{TSqliteCompany::MssqlAlias, "CO2", nullptr},
                         TCase{TSqliteCompany::OracleAlias, "CO2", nullptr},
                         TCase{TSqliteCompany::MssqlAlias, "SYS", "SELECT * FROM CO2..PALTS"},
                         TCase{TSqliteCompany::OracleAlias, "SYS", "SELECT * FROM CO2.PALTS"}}) {
    SCOPED_TRACE(std::string(c.Alias) + (c.Sql ? c.Sql : " connect"));
    auto db = MakeDatabase(c.Alias, c.DatabaseName);
    EDBEngineError e = EngineErrorOf([&] {
      if (c.Sql) {
        MakeQuery(c.Sql)->Open();
      } else {
        db->Open();
      }
    });
    EXPECT_EQ(e.Errors.at(0).ErrorCode, DBIERR::CantConnect);
    EXPECT_EQ(e.Message(), expected);
    // On the query routes the SYS connection opened fine, so Connected() is true only for those
    // cases.
    EXPECT_EQ(db->Connected(), c.Sql != nullptr);
    // On every route, neither the empty file nor its log may change.
    EXPECT_EQ(fs::file_size(company.DatabaseFile("CO2")), 0u);
    EXPECT_EQ(ReadFile(company.DatabaseFile("CO2") + "-wal"), "log");
  }
}

// What stands where the alias file should be, made by a test that runs as root (no
// permission stops it reading).
struct TUnreadableAliasFile {
  const char* Name;
  // Called with the alias file path once the fixture's file is gone; it puts in its place
  // something that cannot be read as a file.
  std::function<void(const std::string& file)> Make;
  // Expected text between 'cannot be read: ' and the advice; for SymlinkLoop it is the system's
  // own error text.
  const char* Cause;
};

// gtest prints a parameter through this, so failures and test names show the case name.
std::ostream& operator<<(std::ostream& out, const TUnreadableAliasFile& c) { return out << c.Name; }

class UnreadableAliasFiles : public ::testing::TestWithParam<TUnreadableAliasFile> {};

TEST_P(UnreadableAliasFiles, AreReportedByNameNotAsAnUnknownAlias) {
  TSqliteCompany company;
  const std::string file = company.AliasFile();
  // The fixture's alias file is removed first, so Make can put a folder, pipe or link in its
  // place.
  fs::remove(file);
  GetParam().Make(file);
  const std::string expected = fmt::format(
      "Alias file '{}' cannot be read: {}; make it a readable file, or name another in AliasFile "
      "of the "
      "registry key Software\\ZVK\\DataAccess",
      file, GetParam().Cause);
  TStringList params;
  // GetAliasParams, Open and IsAlias all report the same message; IsAlias must raise rather than
  // answer false.
  EDBEngineError e =
      EngineErrorOf([&] { Session().GetAliasParams(TSqliteCompany::MssqlAlias, params); });
  EXPECT_EQ(e.Errors.at(0).ErrorCode, DBIERR::CantConnect);
  EXPECT_EQ(e.Message(), expected);
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "SYS");
  EXPECT_EQ(EngineErrorOf([&] { db->Open(); }).Message(), expected);
  EXPECT_FALSE(db->Connected());
  EXPECT_EQ(EngineErrorOf([&] { Session().IsAlias(TSqliteCompany::MssqlAlias); }).Message(),
            expected);
}

// Each case is named by its Name field through the last lambda, e.g.
// AreReportedByNameNotAsAnUnknownAlias/Pipe.
INSTANTIATE_TEST_SUITE_P(
    TSession, UnreadableAliasFiles,
    ::testing::Values(
        TUnreadableAliasFile{"Folder", [](const std::string& file) { fs::create_directory(file); },
                             "it is a folder"},
        // Reading a pipe would wait for a writer for ever.
        TUnreadableAliasFile{
            "Pipe", [](const std::string& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
            "it is no regular file"},
        TUnreadableAliasFile{"SymlinkLoop",
                             [](const std::string& file) { fs::create_symlink(file, file); },
                             "Too many levels of symbolic links"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

struct TBadAlias {
  const char* Name;
  std::string Section;  // the text after "[BAD]\n"; @DATA@ is the data folder
  // Expected DBIERR code of the first error entry.
  uint16_t Code;
  // Expected message; @DATA@ in it is replaced by the data folder, as in Section.
  std::string Message;
};

std::ostream& operator<<(std::ostream& out, const TBadAlias& c) { return out << c.Name; }

class BadAliases : public ::testing::TestWithParam<TBadAlias> {};

TEST_P(BadAliases, GiveAClearErrorAndChangeNoFile) {
  const TBadAlias& c = GetParam();
  TSqliteCompany company;
  std::string section = c.Section;
  // Only the first @DATA@ (six characters) is replaced, which is all any case uses.
  if (size_t at = section.find("@DATA@"); at != std::string::npos)
    section.replace(at, 6, company.DataFolder());
  company.WriteAliasFile("[BAD]\n" + section);
  // The SYS database bytes before the open, to prove that a failed open leaves the file as it was.
  std::string before = ReadFile(company.DatabaseFile("SYS"));
  auto db = MakeDatabase("BAD", "SYS");
  EDBEngineError e = EngineErrorOf([&] { db->Open(); });
  EXPECT_EQ(e.Errors.at(0).ErrorCode, c.Code);
  std::string expected = c.Message;
  if (size_t at = expected.find("@DATA@"); at != std::string::npos)
    expected.replace(at, 6, company.DataFolder());
  EXPECT_EQ(e.Message(), expected);
  EXPECT_FALSE(db->Connected());
  EXPECT_EQ(ReadFile(company.DatabaseFile("SYS")), before);
}

// The alias file holds only [BAD], and each case leaves out or spoils one key; PathIsAFile points
// PATH at SYS.db, which exists but is a file.
INSTANTIATE_TEST_SUITE_P(
    TDatabase, BadAliases,
    ::testing::Values(
        TBadAlias{"UnknownDriver", "DRIVER=FOO\nPATH=@DATA@\n", DBIERR::UnknownDriver,
                  "Unknown driver 'FOO' for alias 'BAD'"},
        TBadAlias{"NoPath", "DRIVER=SQLITE\n", DBIERR::CantConnect, "Alias 'BAD' has no PATH"},
        TBadAlias{"PathMissing", "PATH=/nonexistent/baltrove/data\n", DBIERR::CantConnect,
                  "PATH '/nonexistent/baltrove/data' of alias 'BAD' is not a folder"},
        TBadAlias{"PathIsAFile", "PATH=@DATA@SYS.db\n", DBIERR::CantConnect,
                  "PATH '@DATA@SYS.db' of alias 'BAD' is not a folder"},
        TBadAlias{"UnknownDialect", "PATH=@DATA@\nDIALECT=DB2\n", DBIERR::InvalidParam,
                  "Unknown dialect 'DB2' for alias 'BAD' (MSSQL or ORACLE)"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

TEST(TDatabase, SectionWithoutDriverOrDialectIsSqliteAndMssql) {
  TSqliteCompany company;
  // A line with no '=' before any section is expected to be skipped.
  company.WriteAliasFile(
      "garbage line without equals\n[Plain]\nPATH=data\n");  // relative to the alias file
  auto db = MakeDatabase("Plain", "SYS");
  db->Open();
  EXPECT_EQ(db->Dialect(), TSqlDialect::MSSQL);
  // "U1" in double quotes has to be read as a text value here for the row of U1 to be found.
  auto query = MakeQuery("SELECT MF004 FROM ADMMF WHERE MF001=\"U1\"");
  query->Open();
  EXPECT_EQ(query->FieldByName("MF004").AsString(), "SYSGROUP");
}

TEST(TDatabase, PasswordNeverAppearsInAMessage) {
  TSqliteCompany company;
  // A database name that happens to be the password shows up in the missing-file text.
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "Sup3rSecret", "Sup3rSecret");
  EDBEngineError e = EngineErrorOf([&] { db->Open(); });
  EXPECT_EQ(e.Message().find("Sup3rSecret"), std::string::npos) << e.Message();
  // Every error entry is checked, not only the joined message.
  for (const TDBError& error : e.Errors)
    EXPECT_EQ(error.Message.find("Sup3rSecret"), std::string::npos);
  EXPECT_EQ(e.Errors.at(0).ErrorCode, DBIERR::CantConnect);
}

// A short password is hidden where it stands whole, and the words that merely hold it
// stay readable.
TEST(TDatabase, ShortPasswordHidesOnlyItselfInMessages) {
  TSqliteCompany company;
  // With password 'a' the file name a.db shows as ****.db, while 'Database', 'alias' and
  // 'CompanyMS' keep every 'a'.
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "a", "a");
  EDBEngineError e = EngineErrorOf([&] { db->Open(); });
  EXPECT_NE(e.Message().find("Database file '"), std::string::npos) << e.Message();
  EXPECT_NE(e.Message().find("/****.db' not found (alias 'CompanyMS')"), std::string::npos)
      << e.Message();
}

TEST(TDatabase, OwnDatabaseNamedAsQualifierAndAnyCaseOfFileName) {
  TSqliteCompany company;
  // Lower-case co1 finds the CO1 file; CO1.. names the connected database itself, and sys..
  // reaches SYS whatever the case.
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "co1");
  auto own = MakeQuery("SELECT MF004 FROM CO1..ADMMF WHERE MF001='U1'");
  own->Open();
  EXPECT_EQ(own->FieldByName("MF004").AsString(), "CO1GROUP");
  auto other = MakeQuery("SELECT MF004 FROM sys..ADMMF WHERE MF001='U1'");
  other->Open();
  EXPECT_EQ(other->FieldByName("MF004").AsString(), "SYSGROUP");
}

// ---------------------------------------------------------------------------------
// Queries

TEST(TQuery, FindsItsDatabaseByNameAndConnectsIt) {
  TSqliteCompany company;
  // The query below asks for DBNTEST, while other tests reach this database as dbnTest, so the
  // lookup by name ignores case.
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "SYS");
  auto first = MakeQuery("SELECT * FROM ADMMF");
  auto second = MakeQuery("SELECT * FROM ZVKMC");
  first->DatabaseName = "DBNTEST";
  first->Open();
  EXPECT_TRUE(db->Connected());
  second->Open();
  // Open queries are registered with their database in opening order, so DataSets(0) is the first.
  ASSERT_EQ(db->DataSetCount(), 2);
  EXPECT_EQ(db->DataSets(0), first.get());
  // Closing the first data set until none is left, as before a reconnect.
  while (db->DataSetCount() > 0) db->DataSets(0)->Close();
  EXPECT_FALSE(first->Active());
  EXPECT_FALSE(second->Active());
  second->Open();
  // Closing the database closes and unprepares its open queries; the next Open reconnects by
  // itself.
  db->Close();
  EXPECT_FALSE(second->Active());
  EXPECT_FALSE(second->Prepared());
  second->Open();  // reconnects
  EXPECT_TRUE(db->Connected());
  EXPECT_EQ(second->FieldByName("MC005").AsString(), "K");
}

TEST(TQuery, UnknownDatabaseNameIsAnError) {
  TSqliteCompany company;
  auto query = MakeQuery("SELECT 1");
  // No database answers to this name, so Open raises EDatabaseError.
  query->DatabaseName = "dbnNowhere";
  EXPECT_THROW(query->Open(), EDatabaseError);
}

TEST(TQuery, ParametersByNameIgnoreCaseAndKeepTheirOrder) {
  TSqliteCompany company;
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "SYS");
  TQuery query(nullptr);
  query.DatabaseName = "dbnTest";
  // Parameters are read from the text as lines are added: :IDType and :IDCode give two, in order
  // of appearance, with their written case kept.
  query.SQL.Add(" Select TYPE as IDTYPE, ID as IDCODE, MSG as MSG from MSGCHT");
  query.SQL.Add(" WHERE TYPE=:IDType and ID=:IDCode");
  ASSERT_EQ(query.ParamCount(), 2);
  EXPECT_EQ(query.Params(1).Name, "IDCode");
  // ParamByName ignores case: 'idtype' finds IDType.
  query.ParamByName("idtype").SetAsString("B");
  query.ParamByName("IDCODE").SetAsString("100017");
  query.Open();
  EXPECT_EQ(query.FieldByName("IDCODE").AsString(), "100017");
  EXPECT_THROW(query.ParamByName("Other"), EDatabaseError);
  // Index 2 is past the two parameters and raises.
  EXPECT_THROW(query.Params(2), EDatabaseError);
}

TEST(TQuery, SyntaxErrorCarriesEngineCodeMessageAndStatement) {
  TSqliteCompany company;
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "SYS");
  // The misspelled SELEC fails; the statement kept on the error shows the :A marker rewritten as
  // ?.
  auto query = MakeQuery("SELEC * FROM PALTS WHERE TS001=:A");
  EDBEngineError e = EngineErrorOf([&] { query->Open(); });
  // Two entries: the SqlError with the engine's text, then the engine's own numeric code.
  ASSERT_EQ(e.ErrorCount(), 2);
  EXPECT_EQ(e.Errors[0].ErrorCode, DBIERR::SqlError);
  EXPECT_NE(e.Errors[0].Message.find("syntax error"), std::string::npos) << e.Errors[0].Message;
  EXPECT_EQ(e.Errors[1].ErrorCode, 1);  // the engine's own code
  EXPECT_NE(e.Statement.find("SELEC * FROM PALTS WHERE TS001=?"), std::string::npos);
  EXPECT_NE(e.Message().find("\nStatement: SELEC * FROM PALTS WHERE TS001=?"), std::string::npos)
      << e.Message();
  EXPECT_NE(e.Message().find("SELEC * FROM PALTS"), std::string::npos);
  EXPECT_FALSE(query->Active());
}

TEST(TQuery, TextWithTwoStatementsIsRefusedWhole) {
  TSqliteCompany company;
  // One PALTS row whose TS005 is OLD.
  company.AddPalts("SYS", {"A", "B", "C", "1", "OLD", "A", "54", "1", "x", "y", "z"});
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "SYS");
  // Two statements in one text: neither runs, so TS005 is still OLD afterwards and the row is not
  // deleted.
  auto query = MakeQuery("UPDATE PALTS SET TS005='X'; DELETE FROM PALTS");
  EXPECT_EQ(EngineErrorOf([&] { query->ExecSQL(); }).Errors.at(0).ErrorCode, DBIERR::SqlError);
  EXPECT_EQ(company.Value("SYS", "SELECT TS005 FROM PALTS"), "OLD");
}

struct TUnsafeValue {
  const char* Name;
  // Bound as a parameter value; some hold quotes, comment marks or separators, others raw
  // non-ASCII bytes that must come back byte for byte.
  std::string Value;
};

std::ostream& operator<<(std::ostream& out, const TUnsafeValue& c) { return out << c.Name; }

// Each value is combined with each alias, so every value runs under both dialects.
class ParameterSafety : public ::testing::TestWithParam<std::tuple<TUnsafeValue, const char*>> {};

// A bound value is data: whatever it holds, the statement does what it says and the
// bytes come back unchanged; only an empty text is NULL on Oracle, so it is stored as
// NULL there and equals nothing.
TEST_P(ParameterSafety, ValueNeverChangesTheStatement) {
  const auto& [c, alias] = GetParam();
  TSqliteCompany company;
  // Three CO1 rows keyed 1, 2 and 3, all with TS009 'x'; only the row keyed 2 gets the value.
  for (const char* key : {"1", "2", "3"})
    company.AddPalts("CO1", {"A", "B", "C", key, "OLD", "A", "54", key, "x", "y", "z"});
  bool ms = std::string(alias) == TSqliteCompany::MssqlAlias;
  // An empty text on the ORACLE alias is stored as NULL, which equals nothing, so the select below
  // then finds no row.
  bool storedAsNull = !ms && c.Value.empty();
  auto db = MakeDatabase(alias, "SYS");
  // Each dialect's own qualifier and quoting: CO1..PALTS with "A" for MSSQL, CO1.PALTS with 'A'
  // for ORACLE.
  auto update = MakeQuery(ms ? "UPDATE CO1..PALTS SET TS009=:V WHERE TS004=:K AND TS001=\"A\""
                             : "UPDATE CO1.PALTS SET TS009=:V WHERE TS004=:K AND TS001='A'");
  update->Params(0).SetAsString(c.Value);
  update->Params(1).SetAsString("2");
  update->ExecSQL();
  // Exactly one row changed; a value acting as SQL would change more rows or fail.
  EXPECT_EQ(update->RowsAffected(), 1);
  EXPECT_EQ(company.Value("CO1", "SELECT TS009 FROM PALTS WHERE TS004='2'"),
            storedAsNull ? "<NULL>" : c.Value);
  // The other two rows keep 'x', and the total is still 3 at the end, so nothing was deleted.
  EXPECT_EQ(company.Value("CO1", "SELECT count(*) FROM PALTS WHERE TS009='x'"), "2");

  auto select = MakeQuery(ms ? "SELECT TS004 FROM CO1..PALTS WHERE TS009=:V"
                             : "SELECT TS004 FROM CO1.PALTS WHERE TS009=:V");
  select->Params(0).SetAsString(c.Value);
  select->Open();
  // Reading back by equality finds row 2 once, unless the value was stored as NULL.
  if (!storedAsNull) {
    ASSERT_FALSE(select->Eof());
    EXPECT_EQ(select->FieldByName("TS004").AsString(), "2");
    select->Next();
  }
  EXPECT_TRUE(select->Eof());
  EXPECT_EQ(company.Value("CO1", "SELECT count(*) FROM PALTS"), "3");
}

INSTANTIATE_TEST_SUITE_P(
    TQuery, ParameterSafety,
    ::testing::Combine(
        ::testing::Values(TUnsafeValue{"SingleQuote", "O'Brien"},
                          TUnsafeValue{"DoubleQuotes", "say \"hi\" \"\""},
                          TUnsafeValue{"Injection", "x'; DELETE FROM PALTS; --"},
                          TUnsafeValue{"DoubleQuotedInjection", "x\" OR \"1\"=\"1"},
                          TUnsafeValue{"Semicolon", ";"}, TUnsafeValue{"Dashes", "--"},
                          TUnsafeValue{"ParameterName", ":K"}, TUnsafeValue{"GB", "\xC5\xFA"},
                          TUnsafeValue{"BIG5", "\xA7\xE5"},
                          TUnsafeValue{"BIG5Backslash", "\xA7\x5C'"}, TUnsafeValue{"Empty", ""}),
        ::testing::Values(TSqliteCompany::MssqlAlias, TSqliteCompany::OracleAlias)),
    [](const auto& paramInfo) {
      // Test names join the value name and the dialect, e.g. Injection_ORACLE.
      return std::string(std::get<0>(paramInfo.param).Name) +
             (std::string(std::get<1>(paramInfo.param)) == TSqliteCompany::MssqlAlias ? "_MSSQL"
                                                                                      : "_ORACLE");
    });

TEST(TQuery, ValuesOfEveryKindAreStoredAndRead) {
  TSqliteCompany company;
  // TS009 is given as a date text; read back below as a date, it gives midnight of that day.
  company.AddPalts("SYS", {"A", "B", "C", "1", "OLD", "A", "54", "1", "2024-01-02", "y", "z"});
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "SYS");
  auto update =
      MakeQuery("UPDATE PALTS SET MODI_DATE=:D, FLAG=:F, TS026=:R, TS028=:N WHERE TS004=:K");
  // The 678 milliseconds are kept: the stored text ends in .678.
  TDateTime when = EncodeDateTime(2024, 1, 2, 3, 4, 5, 678);
  update->ParamByName("D").SetAsDateTime(when);
  update->ParamByName("F").SetAsInteger(42);
  update->ParamByName("R").SetAsFloat(1.5);
  update->ParamByName("N").Clear();
  update->ParamByName("K").SetAsString("1");
  update->ExecSQL();
  // typeof shows the storage class: the integer parameter is stored as integer, TS026 holds 1.5 as
  // text, and Clear() stores NULL.
  EXPECT_EQ(
      company.Rows("SYS",
                   "SELECT MODI_DATE, typeof(FLAG), FLAG, typeof(TS026), TS028 FROM PALTS")[0],
      (std::vector<std::string>{"2024-01-02 03:04:05.678", "integer", "42", "text", "<NULL>"}));

  auto select = MakeQuery("SELECT MODI_DATE, TS009, FLAG, TS028, TS005 FROM PALTS");
  select->Open();
  EXPECT_NEAR(select->FieldByName("MODI_DATE").AsDateTime(), when, 1e-9);
  EXPECT_EQ(select->FieldByName("TS009").AsDateTime(), EncodeDateTime(2024, 1, 2, 0, 0, 0, 0));
  EXPECT_EQ(select->FieldByName("FLAG").AsInteger(), 42);
  // A NULL reads as empty text and as date 0 with no error, while a non-date text such as OLD
  // raises EConvertError as a date and as an integer.
  EXPECT_TRUE(select->FieldByName("TS028").IsNull());
  EXPECT_EQ(select->FieldByName("TS028").AsString(), "");
  EXPECT_EQ(select->FieldByName("TS028").AsDateTime(), 0);
  EXPECT_FALSE(select->FieldByName("TS005").IsNull());
  EXPECT_THROW(select->FieldByName("TS005").AsDateTime(), EConvertError);
  EXPECT_THROW(select->FieldByName("TS005").AsInteger(), EConvertError);
}

// A select's rows are copied (packed, one value per row) before they are read: every
// storage class comes back as the engine would give it, NULL apart from the empty text
// and the empty blob, bytes after a NUL and long values whole.
TEST(TQuery, SelectedValuesOfEveryStorageClassSurviveTheCopy) {
  TSqliteCompany company;
  // V has no declared type, so each value keeps the storage class its literal gives.
  company.Exec("SYS", "CREATE TABLE KINDS (K INTEGER, V)");
  struct TKind {
    const char* Sql;
    bool IsNull;
    std::string Text;
  };
  // NULL, empty text, the smallest 64-bit integer, a real, an empty and a two-byte blob, text with
  // a NUL inside and a 70000-character text; only NULL reads as null.
  const TKind kinds[] = {{"NULL", true, ""},
                         {"''", false, ""},
                         {"-9223372036854775808", false, "-9223372036854775808"},
                         {"42", false, "42"},
                         {"1.5", false, "1.5"},
                         {"x''", false, ""},
                         {"x'00ff'", false, std::string("\0\xff", 2)},
                         {"'a' || char(0) || 'b'", false, std::string("a\0b", 3)},
                         {"printf('%.*c', 70000, 'x')", false, std::string(70000, 'x')}};
  for (size_t i = 0; i < std::size(kinds); ++i) {
    // K is the index, so ORDER BY K reads the kinds back in this order.
    company.Exec("SYS", fmt::format("INSERT INTO KINDS VALUES ({}, {})", i, kinds[i].Sql));
  }
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "SYS");
  auto select = MakeQuery("SELECT K, V FROM KINDS ORDER BY K");
  select->Open();
  EXPECT_EQ(select->RecordCount(), static_cast<int>(std::size(kinds)));
  for (const TKind& kind : kinds) {
    ASSERT_FALSE(select->Eof()) << kind.Sql;
    // The empty text and the empty blob read as not null, and values holding a NUL keep their full
    // length.
    EXPECT_EQ(select->FieldByName("V").IsNull(), kind.IsNull) << kind.Sql;
    EXPECT_EQ(select->FieldByName("V").AsString(), kind.Text) << kind.Sql;
    select->Next();
  }
  EXPECT_TRUE(select->Eof());
}

// The job reads two selects over PALTS while it renumbers their rows one update at a
// time. The index on TS005 orders both selects, so each update moves the row it
// changes within the very index being read.
TEST(TQuery, SelectsStayOpenWhileTheirRowsAreUpdated) {
  TSqliteCompany company;
  // The TS005 values K0000 to K0299 sort before every Z000001 an update writes, so a select still
  // walking this index live would meet updated rows again.
  company.Exec("CO1", "CREATE INDEX PALTS_TS005 ON PALTS (TS005)");
  const int rows = 300;
  for (int i = 0; i < rows; ++i) {
    std::string key = std::to_string(i);
    std::string ts005 = fmt::format("K{:04}", i);
    // Every third row (i % 3 == 0, 100 rows) has TS006 'A' and goes to the second select; the
    // other 200 go to the first.
    company.AddPalts("CO1", {"A", "B", "C", key.c_str(), ts005.c_str(), i % 3 == 0 ? "A" : "D",
                             "54", key.c_str(), "x", "y", "z"});
  }
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "SYS");
  auto first =
      MakeQuery("SELECT TS004, TS005 FROM CO1..PALTS WHERE NOT (TS006=\"A\") ORDER BY TS005");
  auto second = MakeQuery("SELECT TS004, TS005 FROM CO1..PALTS WHERE TS006=\"A\" ORDER BY TS005");
  auto update = MakeQuery("UPDATE CO1..PALTS SET TS005=:N WHERE TS004=:K");
  first->Open();
  second->Open();
  // Counted at open: 200 + 100 = 300.
  EXPECT_EQ(first->RecordCount() + second->RecordCount(), rows);

  std::multiset<std::string> seen;
  int number = 0;
  for (TQuery* pass : {first.get(), second.get()}) {
    for (; !pass->Eof(); pass->Next()) {
      seen.insert(pass->FieldByName("TS004").AsString());
      // Every row read still shows its old K value, even after updates have moved earlier rows.
      EXPECT_EQ(pass->FieldByName("TS005").AsString().front(), 'K');
      update->ParamByName("N").SetAsString(fmt::format("Z{:06}", ++number));
      update->ParamByName("K").SetAsString(pass->FieldByName("TS004").AsString());
      update->ExecSQL();
      ASSERT_EQ(update->RowsAffected(), 1);
      // Each update is committed at once: another connection sees it.
      if (number == 1) {
        EXPECT_EQ(company.Value("CO1", "SELECT count(*) FROM PALTS WHERE TS005 LIKE 'Z%'"), "1");
      }
    }
  }
  EXPECT_EQ(static_cast<int>(seen.size()), rows);
  // Each key is seen exactly once, with no row skipped or repeated.
  for (int i = 0; i < rows; ++i) EXPECT_EQ(seen.count(std::to_string(i)), 1u) << i;
  EXPECT_EQ(company.Value("CO1", "SELECT count(*) FROM PALTS WHERE TS005 LIKE 'Z%'"),
            std::to_string(rows));
}

// A select left open must not hold back the WAL: every single-row commit made while
// it is open would otherwise stay in the WAL file until it closes.
TEST(TQuery, OpenSelectsLetTheWalBeCheckpointed) {
  TSqliteCompany company;
  company.Exec("CO1", "CREATE INDEX PALTS_TS004 ON PALTS (TS004)");
  // 300 rows keyed 1 to 300; the two selects split them at '5', so both stay open mid-read.
  company.Exec("CO1",
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
               "INSERT INTO PALTS (TS001, TS004, TS005) SELECT 'A', i, 'OLD' FROM n");
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "CO1");
  auto first = MakeQuery("SELECT TS004 FROM PALTS WHERE TS004 < '5' ORDER BY TS004");
  auto second = MakeQuery("SELECT TS004 FROM PALTS WHERE TS004 >= '5' ORDER BY TS004");
  auto update = MakeQuery("UPDATE PALTS SET TS005=:V WHERE TS004=:K");
  first->Open();
  second->Open();
  // 3000 commits cycle through keys 1 to 300, ten updates per row, each writing a 200-character
  // value.
  const int commits = 3000;
  for (int i = 0; i < commits; ++i) {
    update->ParamByName("V").SetAsString(fmt::format("{:0>200}", i));  // a page changed per commit
    update->ParamByName("K").SetAsString(std::to_string(1 + i % 300));
    update->ExecSQL();
  }
  // Both selects are still open and unread when the log is measured.
  EXPECT_FALSE(first->Eof());
  EXPECT_FALSE(second->Eof());
  // Checkpoints come every 1000 pages (4 MB); held back, 3000 commits would pass 12 MB.
  EXPECT_LT(fs::file_size(company.DatabaseFile("CO1") + "-wal"), 8u * 1024 * 1024);
}

TEST(TQuery, SelectOpenedInATransactionSeesItAndOutlivesItsRollback) {
  TSqliteCompany company;
  for (const char* key : {"1", "2", "3"})
    company.AddPalts("SYS", {"A", "B", "C", key, "OLD", "A", "54", key, "x", "y", "z"});
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "SYS");
  auto insert = MakeQuery("INSERT INTO PALTS (TS004) VALUES ('4')");
  auto select = MakeQuery("SELECT TS004 FROM PALTS ORDER BY TS004");
  db->StartTransaction();
  insert->ExecSQL();
  // Opened inside the transaction after the insert, so the select sees four rows.
  select->Open();
  EXPECT_EQ(select->RecordCount(), 4);
  // After the rollback, the copied rows still hold the inserted '4'; reopening reads the table
  // again and finds three.
  db->Rollback();
  std::vector<std::string> read;
  for (; !select->Eof(); select->Next()) read.push_back(select->FieldByName("TS004").AsString());
  EXPECT_EQ(read, (std::vector<std::string>{"1", "2", "3", "4"}));
  select->Close();
  select->Open();
  EXPECT_EQ(select->RecordCount(), 3);
}

TEST(TQuery, RecordCountOfALargeSelectAndReadingGoesOn) {
  TSqliteCompany company;
  // 100000 rows, one in four (i % 4 == 0) with TS001 'B', so 75000 match 'A'; TS005 is i padded to
  // six digits, so ordering by it follows i.
  company.Exec("CO1",
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
               "INSERT INTO PALTS (TS001, TS004, TS005) SELECT CASE WHEN i % 4 = 0 THEN 'B' ELSE "
               "'A' END, i, "
               "printf('%06d', i) FROM n");
  auto db = MakeDatabase(TSqliteCompany::OracleAlias, "SYS");
  auto query = MakeQuery("SELECT TS004 FROM CO1.PALTS WHERE TS001=:A ORDER BY TS005");
  query->ParamByName("A").SetAsString("A");
  query->Open();
  // FetchAll leaves the position at row 1, so Next then reaches key 2.
  query->FetchAll();
  query->Next();
  EXPECT_EQ(query->FieldByName("TS004").AsString(), "2");
  EXPECT_EQ(query->RecordCount(), 75000);
  query->Next();
  EXPECT_EQ(query->FieldByName("TS004").AsString(), "3");
  // Rows 1 to 3 are already read, so the loop counts the rest up to 75000.
  int read = 3;
  for (query->Next(); !query->Eof(); query->Next()) ++read;
  EXPECT_EQ(read, 75000);
  // First rewinds to row 1 after the end was reached.
  query->First();
  EXPECT_EQ(query->FieldByName("TS004").AsString(), "1");
}

TEST(TQuery, StaysPreparedAcrossRunsUntilItsSqlChanges) {
  TSqliteCompany company;
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "SYS");
  auto insert = MakeQuery("INSERT INTO ADMMF (MF001, MF004) VALUES (:U, :G)");
  // Prepared once and reused for three runs with new values.
  insert->Prepare();
  EXPECT_TRUE(insert->Prepared());
  for (int i = 0; i < 3; ++i) {
    insert->Params(0).SetAsString("N" + std::to_string(i));
    insert->Params(1).SetAsString("G");
    insert->ExecSQL();
    EXPECT_TRUE(insert->Prepared());
  }
  // After UnPrepare, ExecSQL prepares again by itself; N3 runs with G still in the second
  // parameter, making four G rows.
  insert->UnPrepare();
  EXPECT_FALSE(insert->Prepared());
  insert->Params(0).SetAsString("N3");
  insert->ExecSQL();
  EXPECT_EQ(company.Value("SYS", "SELECT count(*) FROM ADMMF WHERE MF004='G'"), "4");
  // Changing the text unprepares and rebuilds the parameters; :G keeps its value G by name, so the
  // delete removes all four rows.
  insert->SQL.Put(0, "DELETE FROM ADMMF WHERE MF004=:G");
  EXPECT_FALSE(insert->Prepared());
  EXPECT_EQ(insert->ParamCount(), 1);
  EXPECT_EQ(insert->Params(0).TextValue(), "G");  // a parameter keeps its value by name
  insert->ExecSQL();
  EXPECT_EQ(insert->RowsAffected(), 4);
}

TEST(TQuery, OpeningAStatementWithoutRowsRunsNothing) {
  TSqliteCompany company;
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "SYS");
  auto query = MakeQuery("DELETE FROM ADMMF");
  // Open on a statement that returns no rows raises before running it, so the one ADMMF row is
  // still there.
  EXPECT_THROW(query->Open(), EDatabaseError);
  EXPECT_EQ(company.Value("SYS", "SELECT count(*) FROM ADMMF"), "1");
  // Text of spaces only is refused by ExecSQL too.
  auto empty = MakeQuery("   ");
  EXPECT_THROW(empty->ExecSQL(), EDatabaseError);
}

TEST(TQuery, FieldsOfAClosedQueryRaise) {
  TSqliteCompany company;
  auto db = MakeDatabase(TSqliteCompany::MssqlAlias, "SYS");
  auto query = MakeQuery("SELECT MF004 FROM ADMMF");
  query->Open();
  // A field taken while the query is open raises once the query is closed, as do Next and
  // RecordCount.
  TField& field = query->FieldByName("MF004");
  EXPECT_EQ(field.AsString(), "SYSGROUP");
  query->Next();
  EXPECT_TRUE(query->Eof());
  // Next at the end does not raise, and Eof stays true.
  query->Next();
  EXPECT_TRUE(query->Eof());
  query->Close();
  EXPECT_THROW(field.AsString(), EDatabaseError);
  EXPECT_THROW(query->Next(), EDatabaseError);
  EXPECT_THROW(query->RecordCount(), EDatabaseError);
}

}  // namespace
