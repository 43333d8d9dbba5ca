// The same company on every driver, for the tests all drivers must pass alike: SQLite
// (the embedded engine, through its ORACLE alias) and PostgreSQL through ODBC (when
// scripts/pgtest.sh has started a server). Both hold the table PALTS in the company
// database CO1, named CO1.PALTS by the statements of the layer; the checks of a test
// read the table through the fixture's own connection, never through the layer.
//
//   TEST_P(DriverConformance, X) {
//     company->AddPalts({"W", "Y", "1"});
//     auto db = company->MakeDatabase();
//     ...
//     EXPECT_EQ(company->Scalar("SELECT count(*) FROM PALTS"), "1");
//   }
//   INSTANTIATE_TEST_SUITE_P(Drivers, DriverConformance, ::testing::ValuesIn(AllDrivers()),
//   DriverTestName);
//
// Hooks say where the engines differ for good reasons; a test asks them instead of
// naming a driver.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/DBTables.h"

enum class TDriverKind { SQLite, PostgreSQL };

std::vector<TDriverKind> AllDrivers();
// "SQLite" or "PostgreSQL", the name of a test's instance.
std::string DriverTestName(const ::testing::TestParamInfo<TDriverKind>& info);

class TDriverCompany {
 public:
  // The name queries use for the company's database component.
  static constexpr const char* DatabaseName = "dbnDriver";

  // The company on the driver; empty, with the reason in `skipReason`, when the driver
  // cannot run here.
  static std::unique_ptr<TDriverCompany> Make(TDriverKind kind, std::string& skipReason);
  virtual ~TDriverCompany() = default;

  // A database component named DatabaseName over the company's alias, not connected.
  virtual std::unique_ptr<TDatabase> MakeDatabase() const = 0;
  // A PALTS row: TS001..TS009, TS026, TS028 in this order (nullptr or missing: NULL).
  virtual void AddPalts(const std::vector<const char*>& values) = 0;
  // Rows 1 to `count` of selection W: TS004 the row's number in five digits, TS005 "old".
  virtual void AddNumberedRows(int count) = 0;
  // The first column of the first row of a select on CO1's tables, named without
  // qualifier; NULL reads as "<NULL>".
  virtual std::string Scalar(const std::string& sql) = 0;

  // Hooks.
  // Whether an open select keeps its rows across a rollback by itself.
  virtual bool SelectsOutliveTransactions() const = 0;
  // The engine's own row identifier: its column and form.
  virtual TRowId EngineRowId() const = 0;
  // Texts that the engine's own error entries hold for a table that does not exist.
  virtual std::vector<std::string> MissingTableMarks() const = 0;
};

// A query on the company's database component.
std::unique_ptr<TQuery> DriverQuery(const std::string& sql);
