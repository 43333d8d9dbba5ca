// A company that the TS005 job runs on, on each driver, for the job's scenarios that
// must end alike everywhere: SQLite in each dialect, row by row, in batches and in
// ranged batches; PostgreSQL through ODBC (ORACLE dialect, when scripts/pgtest.sh has
// started a server), its rows named by ctid or matched by their values alone.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct TJobSetup {
  enum TDriver { SQLite, PostgreSQL } Driver;
  const char* Dialect;
  int BatchRows;   // SQLite: the alias's BATCH ROWS (1: row by row)
  bool WithRowId;  // PostgreSQL: ROWID COLUMN=ctid in the alias

  bool Oracle() const { return std::string(Dialect) == "ORACLE"; }
};

// Every setup: SQLite's six, then PostgreSQL's two.
std::vector<TJobSetup> AllJobSetups();
std::vector<TJobSetup> SqliteJobSetups();
// "SQLite_MSSQL_RowByRow", "PostgreSQL_ByCtid", ...
std::string JobSetupName(const ::testing::TestParamInfo<TJobSetup>& info);

class TJobCompany {
 public:
  // The company for the setup; empty, with the reason in `skipReason`, when its driver
  // cannot run here.
  static std::unique_ptr<TJobCompany> Make(const TJobSetup& setup, std::string& skipReason);
  virtual ~TJobCompany() = default;

  // Adds a PALTS row to CO1: TS001..TS009, TS026, TS028 in this order (nullptr: NULL).
  // Rows are numbered 1, 2, ... in the order they were added.
  virtual void AddPalts(const std::vector<const char*>& values, int flag = 0) = 0;
  // TS005 of every row, by its number.
  virtual std::map<int, std::string> Numbers() = 0;
  // The run's HTML log (queue Q7, suffix _1); empty when there is none.
  virtual std::string Log() = 0;
  // Whether rows equal in every column the update compares can still be told apart
  // (they have a row identifier).
  virtual bool TwinsHaveOwnIds() const = 0;
};
