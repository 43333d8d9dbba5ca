// `batchhost check` over broken set-ups, each a mistake a new user makes, and
// `batchhost init` making companies that pass the check and run the job. Everything
// runs as real processes on real files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

#include "BatchHostRun.h"
#include "fixtures/BatchCompany.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

// Status of a check that finds a fault in the set-up. The tests below expect 2 for a usage error
// and 1 for a run that failed.
constexpr int ExitSetupFault = 4;
// Status of init when the target is a file or a folder that is not empty.
constexpr int ExitInitFailed = 5;

using TRun = THostRun;

// batchhost with the job's module; `prefix` goes before it.
TRun Host(const std::string& arguments, const std::string& prefix = "") {
  // The prefix is put before the command line, so an assignment such as BALTROVE_REGISTRY=... sets
  // the environment of that one process.
  return RunBatchHost("ZENK07S.so", arguments, prefix);
}

// These are the queue, company, user and database that the fixture company sets up.
const std::string RunOptions = "--queue Q1 --company C1 --user U1 --database CO1";

// Replaces only the first occurrence. It throws when the text is absent, so a case that no longer
// breaks anything fails loudly instead of the check passing.
void Replace(const std::string& fileName, const std::string& from, const std::string& to) {
  std::string text = TBatchCompany::ReadFile(fileName);
  const size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("'" + from + "' is not in " + fileName);
  text.replace(at, from.size(), to);
  // Rewrites the whole file in binary so line endings stay as they were.
  std::ofstream(fileName, std::ios::binary | std::ios::trunc) << text;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(BatchHostCheck, AWorkingCompanyIsReady) {
  TBatchCompany company;
  const TRun run = Host("check " + RunOptions);
  EXPECT_EQ(run.Status, 0) << run.Output << run.Errors;
  EXPECT_TRUE(Contains(run.Output, "verdict: READY")) << run.Output;
  // Each link of the chain is named with what was looked at.
  const std::vector<std::string> steps = {"registry file: " + company.RegistryFile(),
                                          company.ProfileFile(),
                                          "alias [Company]",
                                          "table CO1..PALTS",
                                          "table MSGCHT",
                                          "back-end CounterS.Class1"};
  // Each step of the chain must show up in the output, with the file, alias, table or back-end it
  // examined.
  for (const std::string& step : steps)
    EXPECT_TRUE(Contains(run.Output, step)) << step << "\n" << run.Output;
  EXPECT_FALSE(Contains(run.Output, "FAULT")) << run.Output;
  // Never the password, in clear or stored.
  EXPECT_FALSE(Contains(run.Output, "secret")) << run.Output;
}

// Each case builds a fresh company with its options, breaks one thing and runs the check with its
// prefix. It expects status 4, every named part, a NOT READY verdict and a fix line.
TEST(BatchHostCheck, EachBrokenSetUpNamesItsCause) {
  struct TCase {
    const char* mistake;
    std::function<void(TBatchCompany&)> breakIt;
    // Each string must appear somewhere in standard output; the order is not checked.
    std::vector<std::string> named;  // parts of the output that name the cause
    // Environment assignment put before the command, such as a registry path that does not exist.
    std::string prefix = "";
    // Options for the fixture company, for mistakes that need a company built differently rather
    // than changed afterwards.
    TBatchCompanyOptions options = {};
  };
  const std::vector<TCase> cases = {
      {"no registry file",
       [](TBatchCompany&) {},
       {"FAULT registry file", "/no/such/registry.reg (named by BALTROVE_REGISTRY) does not exist",
        "E;000015", "point BALTROVE_REGISTRY at the registry file"},
       "BALTROVE_REGISTRY=/no/such/registry.reg"},
      {"a typo in ServerPath",
       [](TBatchCompany& c) { Replace(c.RegistryFile(), c.ServerFolder(), c.Folder() + "sever/"); },
       {"sever/ does not exist", "holds: ", "server/", "correct the spelling of ServerPath"}},
      {"a relative ServerPath",
       [](TBatchCompany& c) { Replace(c.RegistryFile(), c.ServerFolder(), "server/"); },
       {"ServerPath \"server/\"", "is a relative folder", "write the absolute folder"}},
      {"a registry file without the key",
       [](TBatchCompany& c) { Replace(c.RegistryFile(), "ZVK\\Baltrove]", "ZVK\\Baltrov]"); },
       {"FAULT key [HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove]", "E;000015", "add the key to"}},
      {"a DIALECT that contradicts MainDBType",
       [](TBatchCompany&) {},
       {"DIALECT=MSSQL contradicts MainDBType=ORACLE", "make them the same"},
       "",
       TBatchCompanyOptions::WithDialect("MSSQL", "ORACLE")},
      {"a stored password that does not decode",
       [](TBatchCompany& c) { Replace(c.ProfileFile(), "XXXXXX=", "XXXXXX=Q7"); },
       {"is not a valid stored form", "the alert file ", "/Log/Alert_TORVAGenerator_",
        "baltrove-password"}},
      {"a missing database file",
       [](TBatchCompany& c) { fs::remove(c.DataFolder() + "CO1.db"); },
       {"database file CO1.db", "is not in " + std::string("/"), "never makes a new one",
        "correct --database"}},
      {"a missing table",
       [](TBatchCompany& c) { c.Exec("CO1", "DROP TABLE ADMMF"); },
       {"FAULT table CO1..ADMMF (company database CO1)", "cannot be read",
        "CREATE TABLE CO1..ADMMF"}},
      {"a missing audit column",
       [](TBatchCompany& c) { c.Exec("CO1", "ALTER TABLE PALTS DROP COLUMN MODI_DATE"); },
       {"FAULT table CO1..PALTS", "lacks the columns MODI_DATE",
        "ALTER TABLE CO1..PALTS ADD MODI_DATE VARCHAR(17)"}},
      {"an alias the alias file does not have",
       [](TBatchCompany& c) { Replace(c.ProfileFile(), "MainAlias=Company", "MainAlias=Compnay"); },
       {"has no section [Compnay]", "it has: Company", "name one of its aliases in MainAlias"}},
      {"no server profile",
       [](TBatchCompany& c) { fs::remove(c.ProfileFile()); },
       {"FAULT server profile", "does not exist: every key takes its default", "MainAlias=Nexlor",
        "write BaltroveS.ini in the ServerPath folder"}},
      {"no log folder",
       [](TBatchCompany&) {},
       {"FAULT log folder ([BATCH Setting] BATCHPath)", "Write To LogFile Error!!"},
       "",
       [] {
         TBatchCompanyOptions o;
         // The company is made without its log folder, so the log cannot be written.
         o.WithLogFolder = false;
         return o;
       }()},
      {"the counter back-end not registered",
       [](TBatchCompany&) {},
       {"FAULT back-end CounterS.Class1", "is not registered",
        "[HKEY_CLASSES_ROOT\\CounterS.Class1\\InprocServer32]"},
       "",
       [] {
         TBatchCompanyOptions o;
         // The counter back-end is left out of the fixture registry.
         o.RegisterBackends = false;
         return o;
       }()},
  };
  for (const TCase& c : cases) {
    // A fresh company per case keeps one case's damage from reaching the next.
    TBatchCompany company(c.options);
    c.breakIt(company);
    const TRun run = Host("check " + RunOptions, c.prefix);
    EXPECT_EQ(run.Status, ExitSetupFault) << c.mistake << "\n" << run.Output << run.Errors;
    for (const std::string& part : c.named)
      EXPECT_TRUE(Contains(run.Output, part)) << c.mistake << ": '" << part << "' not named in\n"
                                              << run.Output;
    EXPECT_TRUE(Contains(run.Output, "verdict: NOT READY")) << c.mistake << "\n" << run.Output;
    EXPECT_TRUE(Contains(run.Output, "fix: ")) << c.mistake << "\n" << run.Output;
  }
}

TEST(BatchHostCheck, TakesTheRunsOptionsAndNoRun) {
  TBatchCompany company;
  // A check needs all four run options, or --params in their place; anything less is a usage error
  // with status 2.
  const TRun missing = Host("check --queue Q1");
  EXPECT_EQ(missing.Status, 2) << missing.Output;
  EXPECT_TRUE(
      Contains(missing.Errors, "give --queue, --company, --user and --database, or --params"));
  // The whole parameter array works as for a run, and nothing is logged or changed.
  const TRun whole =
      Host(R"(check --params '["Q7","C1","U1",["","W","Y","1","P","Y",""],"CO1",""]')");
  EXPECT_EQ(whole.Status, 0) << whole.Output << whole.Errors;
  EXPECT_FALSE(fs::exists(company.LogFolder() + "Q7.htm"));
}

TEST(BatchHostCheck, ARunThatFailsAtItsStartPointsToTheCheck) {
  TBatchCompany company;
  // A run that cannot start exits with 1 and points to the check on standard error.
  const TRun run = Host(RunOptions + R"( --job-params '["","W","Y","1","P","Y",""]')",
                        "BALTROVE_REGISTRY=/no/such/registry.reg");
  EXPECT_EQ(run.Status, 1) << run.Errors;
  EXPECT_TRUE(Contains(run.Errors, "`batchhost check` with the same options")) << run.Errors;
  // A run that did its work says nothing of the kind.
  company.AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  const TRun good = Host(RunOptions + R"( --job-params '["","W","Y","1","P","Y",""]')");
  EXPECT_EQ(good.Status, 0) << good.Errors;
  EXPECT_FALSE(Contains(good.Errors, "batchhost check")) << good.Errors;
}

// A scratch folder that goes away with the test.
class TScratch {
 public:
  TScratch() {
    // mkdtemp rewrites the trailing XXXXXX of the pattern in place, so it needs the writable
    // buffer of a std::string. The trailing slash lets callers append a name directly.
    std::string pattern = (fs::temp_directory_path() / "baltrove-init-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern + "/";
  }
  ~TScratch() {
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // Copies are deleted so that exactly one object removes the folder.
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

void Sql(const std::string& file, const std::string& sql) {
  sqlite3* raw = nullptr;
  // Opened without SQLITE_OPEN_CREATE, so a missing database file is an error rather than a new
  // empty one. The handle is closed even on failure, because sqlite3_open_v2 can return one
  // together with an error.
  if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(raw);
    throw std::runtime_error("cannot open " + file);
  }
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  char* error = nullptr;
  if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "?";
    // sqlite3_exec allocates the error text, so it is freed with sqlite3_free before the exception
    // carries a copy.
    sqlite3_free(error);
    throw std::runtime_error(message + " in " + sql);
  }
}

std::string FirstValue(const std::string& file, const std::string& sql) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  sqlite3_stmt* statement = nullptr;
  std::string value = "<none>";
  if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement, 0);
    value = text ? reinterpret_cast<const char*>(text) : "<NULL>";
  }
  // sqlite3_finalize on a null statement does nothing, so it is safe to call when prepare failed.
  sqlite3_finalize(statement);
  return value;
}

TEST(BatchHostInit, ANewCompanyPassesTheCheckAndRunsTheJob) {
  // Both dialects must give a company that the check accepts and on which the job runs.
  for (const char* dialect : {"MSSQL", "ORACLE"}) {
    TScratch scratch;
    const std::string folder = scratch.Folder() + "acme";
    const TRun init = Host("init " + folder + " --dialect " + std::string(dialect));
    ASSERT_EQ(init.Status, 0) << dialect << init.Output << init.Errors;
    const std::string registry = folder + "/registry.reg";
    EXPECT_TRUE(Contains(init.Output, "export BALTROVE_REGISTRY=" + registry)) << init.Output;
    EXPECT_TRUE(Contains(init.Output, "batchhost check --queue Q1")) << init.Output;
    // The server profile must not be readable by the group.
    EXPECT_EQ(fs::status(folder + "/server/BaltroveS.ini").permissions() & fs::perms::group_read,
              fs::perms::none);

    const std::string env = "BALTROVE_REGISTRY=" + registry;
    const TRun check = Host("check --queue Q1 --company C01 --user ADMIN --database CO1", env);
    EXPECT_EQ(check.Status, 0) << dialect << "\n" << check.Output << check.Errors;
    EXPECT_TRUE(Contains(check.Output, "user \"ADMIN\"")) << check.Output;
    // A fresh company must pass without any notes.
    EXPECT_FALSE(Contains(check.Output, "note ")) << check.Output;

    const std::string co1 = folder + "/data/CO1.db";
    // Two PALTS rows of W1/2026/01 give the job records to number. The strict run must finish with
    // two commits and no rollback.
    Sql(co1,
        "INSERT INTO PALTS "
        "(TS001,TS002,TS003,TS004,TS005,TS006,TS007,TS008,TS009,TS026,TS028,FLAG) VALUES "
        "('W1','2026','01','D01','old','A','54','1','A','1','',5),"
        "('W1','2026','01','D02','old','X','10','2','A','1','',0)");
    const TRun job = Host(R"(--queue Q1 --company C01 --user ADMIN --database CO1 --strict )"
                          R"(--job-params '["","W1","2026","01","PX-","Y",""]')",
                          env);
    EXPECT_EQ(job.Status, 0) << dialect << "\n" << job.Output << job.Errors;
    EXPECT_TRUE(Contains(job.Output, "Commits: 2 Records, RollBacks: 0 Records")) << job.Output;
    EXPECT_EQ(FirstValue(co1, "SELECT TS005 FROM PALTS WHERE TS004='D01'"), "PX-020001");
    EXPECT_EQ(FirstValue(co1, "SELECT TS005 FROM PALTS WHERE TS004='D02'"), "PX-000001");
    EXPECT_EQ(FirstValue(co1, "SELECT MODIFIER FROM PALTS WHERE TS004='D02'"), "ADMIN");
    // The job parameters carry no suffix, so the log is Q1.htm.
    EXPECT_TRUE(fs::exists(folder + "/logs/Q1.htm"));
  }
}

// With an ODBC alias, init writes the connection string and a schema script for the server and
// creates no local data folder. The tables are qualified Oracle-style as CO1.PALTS.
TEST(BatchHostInit, AnOdbcAliasGetsAScriptForTheServer) {
  TScratch scratch;
  const std::string folder = scratch.Folder() + "server-company";
  const TRun init =
      Host("init " + folder + " --dialect oracle --odbc 'DRIVER={PostgreSQL ANSI};SERVER=pghost'");
  ASSERT_EQ(init.Status, 0) << init.Output << init.Errors;
  const std::string aliases = TBatchCompany::ReadFile(folder + "/aliases.ini");
  EXPECT_TRUE(Contains(
      aliases,
      "DRIVER=ODBC\nDIALECT=ORACLE\nCONNECTION STRING=DRIVER={PostgreSQL ANSI};SERVER=pghost"))
      << aliases;
  const std::string script = TBatchCompany::ReadFile(folder + "/schema.sql");
  EXPECT_TRUE(Contains(script, "CREATE TABLE CO1.PALTS (TS001 VARCHAR(40)")) << script;
  EXPECT_TRUE(Contains(script, "CREATE TABLE MSGCHT (")) << script;
  EXPECT_FALSE(fs::exists(folder + "/data"));
  EXPECT_TRUE(Contains(init.Output, "schema.sql")) << init.Output;
}

// A second init on a folder that is not empty must leave both the registry and the data rows as
// they were.
TEST(BatchHostInit, NeverOverwritesAnExistingFolder) {
  TScratch scratch;
  const std::string folder = scratch.Folder() + "acme";
  ASSERT_EQ(Host("init " + folder).Status, 0);
  const std::string registry = TBatchCompany::ReadFile(folder + "/registry.reg");
  Sql(folder + "/data/CO1.db", "INSERT INTO PALTS (TS001) VALUES ('kept')");

  const TRun again = Host("init " + folder + " --dialect ORACLE");
  EXPECT_EQ(again.Status, ExitInitFailed);
  EXPECT_TRUE(Contains(again.Errors, "batchhost init: " + folder + " exists and is not empty"))
      << again.Errors;
  EXPECT_EQ(TBatchCompany::ReadFile(folder + "/registry.reg"), registry);
  EXPECT_EQ(FirstValue(folder + "/data/CO1.db", "SELECT TS001 FROM PALTS"), "kept");

  const std::string file = scratch.Folder() + "notes.txt";
  std::ofstream(file) << "mine";
  // A path naming a file is refused, and the file keeps its content.
  const TRun onFile = Host("init " + file);
  EXPECT_EQ(onFile.Status, ExitInitFailed);
  EXPECT_TRUE(Contains(onFile.Errors, "exists and is not a folder")) << onFile.Errors;
  EXPECT_EQ(TBatchCompany::ReadFile(file), "mine");

  // An unknown dialect is a usage error (status 2) and creates no folder.
  const TRun usage = Host("init " + scratch.Folder() + "other --dialect DB2");
  EXPECT_EQ(usage.Status, 2) << usage.Errors;
  EXPECT_FALSE(fs::exists(scratch.Folder() + "other"));
}

}  // namespace
