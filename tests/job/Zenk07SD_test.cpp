#include "job/Zenk07SD.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "fixtures/BatchCompany.h"
#include "platform/CodePage.h"
#include "support/JobCompany.h"

namespace {

TVariant JobParams(const char* ts001, const char* ts002, const char* ts003, const char* prefix,
                   const char* log = "Y") {
  return TVariant::ArrayOf({TVariant(""), TVariant(ts001), TVariant(ts002), TVariant(ts003),
                            TVariant(prefix), TVariant(log), TVariant("")});
}

TVariant RunParams(const TVariant& jobParams) {
  return TVariant::ArrayOf(
      {TVariant("Q7"), TVariant("C1"), TVariant("U1"), jobParams, TVariant("CO1"), TVariant("_1")});
}

// TS005 of each row, by rowid.
std::map<std::string, std::string> Numbers(const TBatchCompany& company) {
  std::map<std::string, std::string> numbers;
  for (const auto& row : company.Rows("CO1", "SELECT rowid, TS005 FROM PALTS"))
    numbers[row[0]] = row[1];
  return numbers;
}

// The scenarios that need the embedded engine's own means (a trigger, its columns'
// types): each dialect, row by row, in batch statements of three rows (so that
// batches end short too) and in batches large enough to be sent in ranges.
TBatchCompanyOptions OptionsFor(const TJobSetup& setup) {
  TBatchCompanyOptions options = TBatchCompanyOptions::WithDialect(setup.Dialect);
  if (setup.BatchRows > 1)
    options.ExtraAliasLines.push_back("BATCH ROWS=" + std::to_string(setup.BatchRows));
  return options;
}

class Zenk07SqliteTest : public ::testing::TestWithParam<TJobSetup> {
 protected:
  Zenk07SqliteTest() : company(OptionsFor(GetParam())) {}
  bool Oracle() const { return GetParam().Oracle(); }
  void Run(const TVariant& jobParams) { job.RunBatch(RunParams(jobParams)); }
  std::string Log() const { return TBatchCompany::ReadFile(company.LogFolder() + "Q7_1.htm"); }
  static bool Refused(const std::string& log) {
    return log.find("refused a batch") != std::string::npos;
  }
  TBatchCompany company;
  TdmZenk07 job{nullptr};
};

// A row the database refuses is the only one left with its old number, whether it
// came alone or in a batch with the rows around it.
TEST_P(Zenk07SqliteTest, RefusedRowIsTheOnlyOneLeftOld) {
  company.Exec("CO1",
               "CREATE TRIGGER refuse BEFORE UPDATE ON PALTS WHEN NEW.TS005 = 'P000002' "
               "BEGIN SELECT RAISE(ABORT, 'number refused'); END");
  for (const char* key : {"D1", "D2", "D3", "D4"})
    company.AddPalts({"W", "Y", "1", key, "old", "X", "10", "1", "A"});
  Run(JobParams("W", "Y", "1", "P"));
  const std::map<std::string, std::string> expected = {
      {"1", "P000001"}, {"2", "old"}, {"3", "P000003"}, {"4", "P000004"}};
  EXPECT_EQ(Numbers(company), expected);
  EXPECT_EQ(job.CommitCount, 3);
  EXPECT_EQ(job.RollBackCount, 1);
  const std::string log = Log();
  EXPECT_EQ(Refused(log), GetParam().BatchRows > 1) << log;
  if (GetParam().BatchRows > 1) {
    // The refused row's batch: the first three rows, or all four in a larger batch.
    const std::string refused =
        fmt::format("The database refused a batch of {} rows (", std::min(GetParam().BatchRows, 4));
    EXPECT_NE(log.find(refused), std::string::npos) << log;
    EXPECT_NE(log.find("number refused"), std::string::npos) << log;
  }
  // Each row numbered has its line, in the rows' order.
  const size_t first = log.find("TS005=\"P000001\""), third = log.find("TS005=\"P000003\""),
               fourth = log.find("TS005=\"P000004\"");
  EXPECT_LT(first, third);
  EXPECT_LT(third, fourth);
  EXPECT_NE(fourth, std::string::npos);
  EXPECT_EQ(log.find("TS005=\"P000002\""), std::string::npos);
}

TEST_P(Zenk07SqliteTest, UpdateSetsAuditColumns) {
  company.AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""}, 999);
  Run(JobParams("W", "Y", "1", "P"));
  const auto rows =
      company.Rows("CO1", "SELECT COMPANY, MODIFIER, FLAG, length(MODI_DATE), CREATOR FROM PALTS");
  EXPECT_EQ(rows[0], (std::vector<std::string>{"C1", "U1", Oracle() ? "0" : "1", "17", "<NULL>"}));
}

INSTANTIATE_TEST_SUITE_P(Setups, Zenk07SqliteTest, ::testing::ValuesIn(SqliteJobSetups()),
                         JobSetupName);

// A row identifier column of the company's own may be ordered otherwise than its text
// suggests (here a text column holding numbers: "10" sorts before "9"): its rows go in
// plain batches, and every row gets its number.
TEST(Zenk07, OwnRowIdColumnIsNotSentInRanges) {
  for (const char* dialect : {"MSSQL", "ORACLE"}) {
    TBatchCompanyOptions options = TBatchCompanyOptions::WithDialect(dialect);
    options.ExtraAliasLines = {"ROWID COLUMN=RID", "BATCH ROWS=64"};
    TBatchCompany company(options);
    for (int i = 1; i <= 100; ++i) {
      const std::string ts004 = fmt::format("D{:03}", i);
      company.AddPalts({"W", "Y", "1", ts004.c_str(), "o", "X", "10", "1", "A", "1", ""});
    }
    company.Exec("CO1", "ALTER TABLE PALTS ADD COLUMN RID TEXT");
    company.Exec("CO1", "UPDATE PALTS SET RID = CAST(rowid AS TEXT)");
    TdmZenk07 job(nullptr);
    job.RunBatch(RunParams(JobParams("W", "Y", "1", "P")));
    std::map<std::string, std::string> expected;
    for (int i = 1; i <= 100; ++i) expected[std::to_string(i)] = fmt::format("P{:06}", i);
    EXPECT_EQ(Numbers(company), expected) << dialect;
    EXPECT_EQ(job.CommitCount, 100) << dialect;
    EXPECT_EQ(job.RollBackCount, 0) << dialect;
  }
}

// Run again over rows that keep their numbers while one row of a later batch changes
// in the meantime: that row is left alone, and every other row is changed once (its
// change counter moves by one per run), in ranged batches as in plain ones.
TEST(Zenk07, RowChangedDuringTheRunLeavesTheOthersChangedOnce) {
  for (const int batchRows : {3, 64}) {
    TBatchCompanyOptions options = TBatchCompanyOptions::WithDialect("ORACLE");
    options.ExtraAliasLines = {"BATCH ROWS=" + std::to_string(batchRows)};
    TBatchCompany company(options);
    for (int i = 1; i <= 100; ++i) {
      const std::string ts004 = fmt::format("D{:03}", i);
      const std::string ts005 = fmt::format("P{:06}", i);
      company.AddPalts({"W", "Y", "1", ts004.c_str(), ts005.c_str(), "X", "10", "1", "A", "1", ""},
                       5);
    }
    // Updating the first row changes row 80 behind the job's back.
    company.Exec("CO1",
                 "CREATE TRIGGER meanwhile AFTER UPDATE OF TS005 ON PALTS WHEN NEW.rowid = 1 "
                 "BEGIN UPDATE PALTS SET TS008 = 'changed' WHERE rowid = 80; END");
    TdmZenk07 job(nullptr);
    job.RunBatch(RunParams(JobParams("W", "Y", "1", "P")));
    for (const auto& row : company.Rows("CO1", "SELECT rowid, TS005, FLAG FROM PALTS")) {
      const bool changedMeanwhile = row[0] == "80";
      EXPECT_EQ(row[1], fmt::format("P{:06}", std::stoi(row[0]))) << batchRows << " row " << row[0];
      EXPECT_EQ(row[2], changedMeanwhile ? "5" : "6") << batchRows << " row " << row[0];
    }
  }
}

TEST(Zenk07, DatabaseKindTwoIsRefusedWithoutTouchingRows) {
  TBatchCompany company(TBatchCompanyOptions::WithDialect("MSSQL", "DB2"));
  company.AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  TdmZenk07 job(nullptr);
  // No table name can be resolved for this kind: the start-up fails, and the result
  // says why.
  EXPECT_ANY_THROW(job.RunBatch(RunParams(JobParams("W", "Y", "1", "P"))));
  EXPECT_NE(job.ResultMessage.find("Database kind 2 (DB2) is not supported"), std::string::npos)
      << job.ResultMessage;
  EXPECT_EQ(Numbers(company).at("1"), "o1");
}

TEST(Zenk07, MistypedBatchRowsStopsTheRunBeforeAnyRow) {
  TBatchCompanyOptions options;
  options.ExtraAliasLines.push_back("BATCH ROWS=2OO");
  TBatchCompany company(options);
  company.AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  TdmZenk07 job(nullptr);
  try {
    job.RunBatch(RunParams(JobParams("W", "Y", "1", "P")));
    ADD_FAILURE() << "the run went on";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(),
              "BATCH ROWS of alias 'Company' must be a whole number above 0, not '2OO'");
  }
  EXPECT_EQ(Numbers(company).at("1"), "o1");
}

TEST(Zenk07, UnregisteredCounterStopsTheRunWithItsMessage) {
  TBatchCompanyOptions options;
  options.RegisterBackends = false;
  TBatchCompany company(options);
  company.AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  TdmZenk07 job(nullptr);
  job.RunBatch(RunParams(JobParams("W", "Y", "1", "P")));
  EXPECT_EQ(job.ResultMessage.rfind(GB(u8"无法启动后端柜台(Counter)") + "; ", 0), 0u)
      << job.ResultMessage;
  EXPECT_EQ(Numbers(company).at("1"), "o1");
}

TEST(Zenk07, SecondPassMovesUpOnlyPastALongFirstPass) {
  struct TCase {
    int firstPass;
    int start;
  };
  for (const TCase c : {TCase{0, 20001}, TCase{20000, 20001}, TCase{20001, 30001},
                        TCase{29999, 30001}, TCase{1000000, 1010001}})
    EXPECT_EQ(TdmZenk07::SecondPassStart(c.firstPass), c.start) << c.firstPass;
}

}  // namespace
