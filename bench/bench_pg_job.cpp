// The TS005 job through ODBC against PostgreSQL next to one set-based statement that
// gives the same rows the same numbers (UPDATE ... FROM a ROW_NUMBER() OVER (ORDER BY
// ...) per pass, with the audit columns), on the same server in one run. Each side
// starts from the same freshly loaded, vacuumed and analysed table; afterwards the
// two results are compared row by row.
//
// Run through bench/pg_job_bench.sh, which starts a throw-away server
// (synchronous_commit off) and sets BALTROVE_PG_*. Arguments: [rows [rounds]]
// (default 100000 rows, 3 rounds; the medians are compared).
#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PgCompany.h"
#include "db/DBTables.h"
#include "job/Zenk07SD.h"
#include "platform/DateUtils.h"

namespace {

using TClock = std::chrono::steady_clock;

// Processor seconds spent so far by this process and by the server's processes (the
// postmaster, its running children, and those that have ended), so that a machine busy
// with other work shows in the wall time only.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  double seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  const char* data = getenv("BALTROVE_PG_DATA");
  std::ifstream pidFile(std::string(data ? data : "") + "/postmaster.pid");
  long postmaster = 0;
  if (!data || !(pidFile >> postmaster)) return seconds;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid ... utime(14) stime(15) cutime(16) cstime(17); the name may hold
    // blanks.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string state;
    long ppid = 0, skip = 0;
    double utime = 0, stime = 0, cutime = 0, cstime = 0;
    fields >> state >> ppid;
    for (int i = 0; i < 9; ++i) fields >> skip;
    fields >> utime >> stime >> cutime >> cstime;
    long pid = std::atol(entry.path().filename().c_str());
    if (pid == postmaster) seconds += (utime + stime + cutime + cstime) / tick;
    if (ppid == postmaster) seconds += (utime + stime) / tick;
  }
  return seconds;
}

struct TTimes {
  double Wall = 0;
  double Cpu = 0;
};

class TStopwatch {
 public:
  TTimes Elapsed() const {
    return {std::chrono::duration<double>(TClock::now() - wall_).count(), CpuSeconds() - cpu_};
  }

 private:
  TClock::time_point wall_ = TClock::now();
  double cpu_ = CpuSeconds();
};

// Rows of one selection; about one in three belongs to the second pass. The sort keys
// repeat, so the order rests on several columns as in real data.
void Load(TPgAdmin& admin, int rows) {
  admin.Exec("TRUNCATE co1.palts");
  admin.Exec(fmt::format(
      "INSERT INTO co1.palts (id, TS001, TS002, TS003, TS004, TS005, TS006, TS007, TS008, TS009, "
      "TS026, TS028,"
      " COMPANY, CREATOR, USR_GROUP, CREATE_DATE, FLAG) "
      "SELECT g, 'W', 'Y', '1', 'D' || lpad((g % 97)::text, 3, '0'), 'o' || g,"
      " (ARRAY['A','B','C','E','D','X'])[1 + g % 6], CASE WHEN g % 3 = 0 THEN '10' ELSE '54' END,"
      " lpad(g::text, 8, '0'), (g * 7 % 13)::text, (g % 5)::text, (g % 4)::text,"
      " 'C1', 'U0', 'G1', '20240101000000000', g % 1000 "
      "FROM generate_series(1, {}) g",
      rows));
  admin.Exec("VACUUM ANALYZE co1.palts");
}

constexpr const char* Selection = "TS001='W' AND TS002='Y' AND TS003='1'";
constexpr const char* PassCondition = "(TS007='54' AND TS006 IN ('A','B','C','E'))";

// The job's outcome in one statement: the first pass numbered from 1, the second from
// 20001 (or the next ten thousand past a longer first pass), the audit columns as the
// job's rewritten update sets them.
std::string SetBasedUpdate(const std::string& stamp) {
  // No WITH: psqlODBC would take a statement that starts with it for a select.
  return fmt::format(
      "UPDATE CO1.PALTS P SET COMPANY='C1', MODIFIER='U1', MODI_DATE='{2}', "
      "FLAG=MOD(P.FLAG+1,1000),"
      " TS005='N' || CASE WHEN numbered.n < 1000000 THEN lpad(numbered.n::text, 6, '0') ELSE "
      "numbered.n::text END "
      "FROM ("
      " SELECT ctid AS rid, ROW_NUMBER() OVER (ORDER BY TS004,TS009,TS026,TS008) AS n"
      "  FROM CO1.PALTS WHERE {0} AND NOT {1}"
      " UNION ALL"
      " SELECT S.rid, B.b + S.n FROM"
      "  (SELECT ctid AS rid, ROW_NUMBER() OVER (ORDER BY TS004,TS009,TS006,TS028,TS008) AS n"
      "   FROM CO1.PALTS WHERE {0} AND {1}) S,"
      "  (SELECT CASE WHEN count(*) < 20001 THEN 20000 ELSE (count(*) / 10000 + 1) * 10000 END AS b"
      "   FROM CO1.PALTS WHERE {0} AND NOT {1}) B"
      ") numbered WHERE P.ctid = numbered.rid",
      Selection, PassCondition, stamp);
}

TTimes RunSetBased(const TPgServer& server) {
  TDatabase db(nullptr);
  db.DatabaseName = "dbnBench";
  db.AliasName = TPgCompany::AliasName;
  db.Params.Add("USER NAME=" + server.User);
  db.Params.Add("PASSWORD=" + server.Password);
  db.Params.Add("DATABASE NAME=" + server.Database);
  TQuery update(nullptr);
  update.DatabaseName = db.DatabaseName;
  TStopwatch stopwatch;
  db.Open();
  update.SQL.Add(SetBasedUpdate(FormatDateTime("YYYYMMDDHHNNSSZZZ", Now())));
  update.ExecSQL();
  db.Close();
  return stopwatch.Elapsed();
}

TTimes RunJob(int& commits, int& rollbacks) {
  TdmZenk07 job(nullptr);
  TVariant jobParams = TVariant::ArrayOf({TVariant(""), TVariant("W"), TVariant("Y"), TVariant("1"),
                                          TVariant("N"), TVariant("Y"), TVariant("")});
  TVariant params = TVariant::ArrayOf({TVariant("Q7"), TVariant("C1"), TVariant("U1"), jobParams,
                                       TVariant("CO1"), TVariant("_bench")});
  TStopwatch stopwatch;
  job.RunBatch(params);
  TTimes times = stopwatch.Elapsed();
  commits = job.CommitCount;
  rollbacks = job.RollBackCount;
  return times;
}

double Median(std::vector<TTimes> times, double TTimes::*part) {
  std::vector<double> values;
  for (const TTimes& t : times) values.push_back(t.*part);
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<TPgServer> server = TPgServer::FromEnvironment();
  if (!server) {
    fmt::print("bench_pg_job: no PostgreSQL server (run bench/pg_job_bench.sh); skipped\n");
    return 0;
  }
  int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (rows <= 0) rows = 100000;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  if (rounds <= 0) rounds = 3;
  try {
    // Alias keys to try (COMMIT ROWS, BATCH ROWS), one per line.
    TPgCompanyOptions options;
    if (const char* lines = std::getenv("BALTROVE_BENCH_ALIAS_LINES")) {
      std::string text = lines;
      for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) options.ExtraAliasLines.push_back(text.substr(start, end - start));
        start = end + 1;
      }
    }
    TPgCompany company(*server, options);
    TPgAdmin& admin = company.Admin();
    std::vector<TTimes> setBased, job;
    bool same = true;
    // The two sides take turns, so that a busy machine weighs on both alike.
    for (int round = 1; round <= rounds; ++round) {
      Load(admin, rows);
      setBased.push_back(RunSetBased(*server));
      admin.Exec("DROP TABLE IF EXISTS co1.expected");
      admin.Exec(
          "CREATE TABLE co1.expected AS SELECT id, TS005, FLAG, COMPANY, MODIFIER FROM co1.palts");

      Load(admin, rows);
      int commits = 0, rollbacks = 0;
      job.push_back(RunJob(commits, rollbacks));
      std::string differing = admin.Scalar(
          "SELECT count(*) FROM co1.palts P JOIN co1.expected E ON E.id = P.id WHERE (P.TS005, "
          "P.FLAG, P.COMPANY, "
          "P.MODIFIER) IS DISTINCT FROM (E.TS005, E.FLAG, E.COMPANY, E.MODIFIER)");
      same = same && differing == "0" && commits == rows && rollbacks == 0;
      fmt::print(
          "round {}: set-based {:.2f} s (processor {:.2f} s), job {:.2f} s (processor {:.2f} s); "
          "{} commits, {} rollbacks, {} rows differ\n",
          round, setBased.back().Wall, setBased.back().Cpu, job.back().Wall, job.back().Cpu,
          commits, rollbacks, differing);
    }
    std::string secondPass =
        admin.Scalar(fmt::format("SELECT count(*) FROM co1.palts WHERE {}", PassCondition));
    admin.Exec("DROP TABLE co1.expected");

    fmt::print(
        "\nRows: {} ({} in the second pass); PostgreSQL with synchronous_commit off; medians of {} "
        "rounds\n",
        rows, secondPass, rounds);
    const double wallRatio = Median(job, &TTimes::Wall) / Median(setBased, &TTimes::Wall);
    const double cpuRatio = Median(job, &TTimes::Cpu) / Median(setBased, &TTimes::Cpu);
    fmt::print(
        "                                                          wall   processor (bench + "
        "server)\n");
    fmt::print("Set-based UPDATE with ROW_NUMBER() OVER (ORDER BY ...): {:7.2f} s {:7.2f} s\n",
               Median(setBased, &TTimes::Wall), Median(setBased, &TTimes::Cpu));
    fmt::print("Job through ODBC (TdmZenk07, psqlODBC):                {:7.2f} s {:7.2f} s\n",
               Median(job, &TTimes::Wall), Median(job, &TTimes::Cpu));
    fmt::print("Ratio job / set-based:                                 {:7.2f}   {:7.2f}\n",
               wallRatio, cpuRatio);
    fmt::print("Same rows, same numbers:                               {:>8}\n",
               same ? "yes" : "NO");
    return same ? 0 : 1;
  } catch (const std::exception& e) {
    fmt::print(stderr, "bench_pg_job: {}\n", e.what());
    return 1;
  }
}
