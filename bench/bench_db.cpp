// Single-row updates through TQuery (prepared once, parameters set, ExecSQL per row,
// one transaction) against the same updates made with sqlite3 itself (prepare once,
// bind, step, reset), each on its own copy of the same database file. The statement
// is the job's renumbering update with its audit columns, as the layer hands it to
// SQLite. The run ends with the ratio of the two times.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/DBTables.h"
#include "db/SqlText.h"
#include "db/drivers/sqlite/SQLiteDriver.h"

namespace fs = std::filesystem;

namespace {

// The statement in the alias's MSSQL dialect, with eight named parameters in the order Values
// keeps: TS005A, TS001, TS002, TS003, TS004, TS005B, TS007, TS008. FLAG goes round from 1 to 999:
// a row with 998 gets 998%999+1 = 999, and one with 999 gets 0+1 = 1.
const char* const JobUpdate =
    "Update PALTS SET COMPANY='C1', MODIFIER='U1', MODI_DATE='20240102030405678',  "
    "FLAG=(convert(int,PALTS.FLAG))%999+1,TS005=:TS005A Where TS001=:TS001 and TS002=:TS002 and "
    "TS003=:TS003  and TS004=:TS004 and TS005=:TS005B and TS007=:TS007 and TS008=:TS008";

// The deleter lets a unique_ptr close the connection on every way out of a scope, including a
// throw from Check.
struct TCloser {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct TFinalizer {
  void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};

// Prepare and exec return OK, step returns DONE or ROW, so all three count as success; any other
// code throws with the connection's latest message.
void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(sqlite3_errmsg(db));
}

std::unique_ptr<sqlite3, TCloser> OpenRaw(const std::string& file, int flags) {
  sqlite3* raw = nullptr;
  // sqlite3_open_v2 usually hands back a handle even when it fails, so it is owned before Check
  // throws, and its message is read from it.
  int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  std::unique_ptr<sqlite3, TCloser> db(raw);
  Check(rc, raw);
  return db;
}

// A data folder with the alias file and registry file the layer reads, and a PALTS of
// the given size to copy for each run.
class TBenchCompany {
 public:
  explicit TBenchCompany(int rows) {
    std::string pattern = (fs::temp_directory_path() / "baltrove-bench-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside the string's own buffer, so pattern becomes the real
    // folder name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern + "/";
    // Each temporary stream is flushed and closed at the end of its statement, so both files exist
    // before anything reads them.
    std::ofstream(folder_ + "aliases.ini")
        << "[Bench]\nDRIVER=SQLITE\nDIALECT=MSSQL\nPATH=" << folder_ << "\n";
    std::ofstream(folder_ + "registry.reg") << "REGEDIT4\n";
    // The variable is set before any TDatabase is made, and it overwrites a value already in the
    // environment.
    setenv("BALTROVE_REGISTRY", (folder_ + "registry.reg").c_str(), 1);
    MakeBase(rows);
  }
  ~TBenchCompany() {
    // This uses the error_code overload so a failed removal cannot throw while the static company
    // is destroyed after main.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // A fresh copy of the base file as <name>.db.
  std::string Copy(const std::string& name) const {
    std::string file = folder_ + name + ".db";
    // A WAL or shm file left by the previous iteration would be read with the fresh copy.
    // copy_file also throws if its target exists. Removing a file that is not there is not an
    // error.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file + suffix);
    fs::copy_file(folder_ + "BASE.db", file);
    // On the disk before the clock runs, so neither side pays for the other's copy.
    int fd = ::open(file.c_str(), O_RDONLY);
    // If the file cannot be opened, the sync is skipped and the copy is used anyway.
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
    return file;
  }

  // The parameter values of row i: TS005A, TS001, TS002, TS003, TS004, TS005B, TS007, TS008.
  const std::vector<std::string>& Values(int row) const {
    // There is no bounds check: row must lie below the row count given to the constructor.
    return values_[static_cast<size_t>(row)];
  }

 private:
  void MakeBase(int rows) {
    auto db = OpenRaw(folder_ + "BASE.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // The same exec opens the transaction, so all the inserts commit once at the end.
    Check(sqlite3_exec(
              db.get(),
              "CREATE TABLE PALTS (TS001 TEXT, TS002 TEXT, TS003 TEXT, TS004 TEXT, TS005 TEXT, "
              "TS006 TEXT,"
              " TS007 TEXT, TS008 TEXT, TS009 TEXT, TS026 TEXT, TS028 TEXT, COMPANY TEXT, CREATOR "
              "TEXT,"
              " MODIFIER TEXT, USR_GROUP TEXT, CREATE_DATE TEXT, MODI_DATE TEXT, FLAG INTEGER);"
              "CREATE INDEX PALTS_KEY ON PALTS (TS001, TS002, TS003, TS004);"
              "BEGIN",
              nullptr, nullptr, nullptr),
          db.get());
    sqlite3_stmt* raw = nullptr;
    Check(sqlite3_prepare_v2(
              db.get(),
              "INSERT INTO PALTS (TS001,TS002,TS003,TS004,TS005,TS006,TS007,TS008,FLAG)"
              " VALUES ('A','B','C',?,?,'D',?,?,?)",
              -1, &raw, nullptr),
          db.get());
    std::unique_ptr<sqlite3_stmt, TFinalizer> insert(raw);
    for (int i = 0; i < rows; ++i) {
      // For example, row 5 gives {"P000006","A","B","C","5","OLD5","54","5"}. The insert stores
      // v[4..7] as TS004, TS005, TS007 and TS008, and TS004 differs on every row, so each update's
      // key matches exactly one row.
      std::vector<std::string> v{fmt::format("P{:06}", i + 1),
                                 "A",
                                 "B",
                                 "C",
                                 fmt::format("{}", i),
                                 fmt::format("OLD{}", i),
                                 i % 2 ? "54" : "10",
                                 fmt::format("{}", i % 97)};
      // SQLITE_TRANSIENT copies the text, since v is moved into values_ after the step.
      sqlite3_bind_text(insert.get(), 1, v[4].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert.get(), 2, v[5].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert.get(), 3, v[6].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert.get(), 4, v[7].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert.get(), 5, i % 1000);
      Check(sqlite3_step(insert.get()), db.get());
      // The reset lets the statement run again. Its bindings stay, but all four text bindings and
      // the integer are set anew on each row.
      sqlite3_reset(insert.get());
      values_.push_back(std::move(v));
    }
    Check(sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr), db.get());
  }

  std::string folder_;
  std::vector<std::vector<std::string>> values_;
};

// The same count sizes the base table and is each benchmark's argument, so Values(row) stays in
// range.
constexpr int Rows = 100000;

TBenchCompany& Company() {
  // The company is built once, on the first call, and shared by both benchmarks. The first
  // benchmark calls it before its loop, so the build is not timed.
  static TBenchCompany company(Rows);
  return company;
}

void BM_UpdateThroughTQuery(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  TBenchCompany& company = Company();
  for (auto _ : state) {
    state.PauseTiming();
    // The copy's name and the DATABASE NAME parameter are both LAYER.
    company.Copy("LAYER");
    TDatabase db(nullptr);
    db.DatabaseName = "dbnBench";
    db.AliasName = "Bench";
    db.Params.Add("DATABASE NAME=LAYER");
    db.Open();
    TQuery update(nullptr);
    update.DatabaseName = "dbnBench";
    update.SQL.Add(JobUpdate);
    // The statement is prepared once per iteration, outside the clock. The database and the query
    // are destroyed at the end of the loop body, while the clock runs; the raw side closes its
    // connection the same way.
    update.Prepare();
    state.ResumeTiming();

    db.StartTransaction();
    int64_t changed = 0;
    for (int row = 0; row < rows; ++row) {
      const std::vector<std::string>& values = company.Values(row);
      // Params is filled by index in the order of Values.
      for (int i = 0; i < 8; ++i) update.Params(i).SetAsString(values[static_cast<size_t>(i)]);
      update.ExecSQL();
      changed += update.RowsAffected();
    }
    db.Commit();
    // Each row must be changed exactly once. If not, the run is reported as an error instead of a
    // time.
    if (changed != rows) state.SkipWithError("an update missed its row");
  }
  // This gives a rows-per-second figure in the report.
  state.SetItemsProcessed(state.iterations() * rows);
}

void BM_UpdateRawSqlite(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  TBenchCompany& company = Company();
  // The text the layer prepares for the same statement.
  std::string sql = TranslateForSQLite(ParseParameters(JobUpdate).Text, TSqlDialect::MSSQL,
                                       [](const std::string& q, bool) { return q; });
  for (auto _ : state) {
    state.PauseTiming();
    auto db = OpenRaw(company.Copy("RAW"), SQLITE_OPEN_READWRITE);
    sqlite3_busy_timeout(db.get(), 10000);
    // These run during setup because a change of journal mode writes to the file.
    Check(sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr,
                       nullptr, nullptr),
          db.get());
    sqlite3_stmt* raw = nullptr;
    Check(sqlite3_prepare_v3(db.get(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr),
          db.get());
    std::unique_ptr<sqlite3_stmt, TFinalizer> update(raw);
    state.ResumeTiming();

    // IMMEDIATE takes the write lock at once rather than at the first update.
    Check(sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db.get());
    int64_t changed = 0;
    for (int row = 0; row < rows; ++row) {
      const std::vector<std::string>& values = company.Values(row);
      for (int i = 0; i < 8; ++i) {
        const std::string& value = values[static_cast<size_t>(i)];
        // SQLITE_STATIC avoids a copy. The strings live in values_ for the whole run and are bound
        // again before each step.
        sqlite3_bind_text(update.get(), i + 1, value.data(), static_cast<int>(value.size()),
                          SQLITE_STATIC);
      }
      Check(sqlite3_step(update.get()), db.get());
      // This counts the rows changed by the step just made.
      changed += sqlite3_changes(db.get());
      sqlite3_reset(update.get());
    }
    Check(sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr), db.get());
    if (changed != rows) state.SkipWithError("an update missed its row");
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

// Both benchmarks have a fixed five iterations over the full row count.
BENCHMARK(BM_UpdateThroughTQuery)->Arg(Rows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UpdateRawSqlite)->Arg(Rows)->Unit(benchmark::kMillisecond)->Iterations(5);

// Prints the layer's time over the raw time once both have run: the ratio of the
// medians when the runs were repeated, else of the single runs.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Only single runs without repetitions and the median aggregates are kept; the mean, the
      // stddev and the separate repetitions are skipped.
      bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!single && !median) continue;
      std::string family = run.run_name.function_name;
      // Adjusted times are per iteration in the run's unit (milliseconds for both), so their ratio
      // has no unit.
      real_[family] = run.GetAdjustedRealTime();
      cpu_[family] = run.GetAdjustedCPUTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const char* layer = "BM_UpdateThroughTQuery";
    const char* raw = "BM_UpdateRawSqlite";
    // count is checked first so operator[] cannot insert zeros. For example, 1300 ms against 1000
    // ms prints 1.300.
    if (real_.count(layer) == 0 || real_.count(raw) == 0) return;
    std::printf("Layer / raw sqlite3: real time %.3f, CPU time %.3f (goal: at most 1.3)\n",
                real_[layer] / real_[raw], cpu_[layer] / cpu_[raw]);
  }

 private:
  std::map<std::string, double> real_;
  std::map<std::string, double> cpu_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Arguments left after Initialize are reported, and the program ends with 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
