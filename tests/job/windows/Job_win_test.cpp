// The TS005 job on the Windows build: batchhost.exe runs ZENK07S.dll on the company
// `batchhost init` makes (SQLite files through the SQLite ODBC driver, the registry and
// COM back-ends of the system), in each dialect, with the numbers, result and log the
// Linux tests assert for the same rows.
//
// The scenarios shared with Linux (row by row, batches, ranged batches, PostgreSQL) are
// in test_job_scenarios (../JobScenarios_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "InitCompany_win.h"

namespace fs = std::filesystem;

namespace {

class JobOnWindows : public ::testing::TestWithParam<const char*> {};

const std::string RunOptions = "--queue Q1 --company C01 --user ADMIN --database CO1";

TEST_P(JobOnWindows, NumbersTheSelectionsRows) {
  TInitCompany company(GetParam());
  ASSERT_TRUE(company.Ready()) << company.Failure();
  company.Connect("CO1")->Exec(
      "INSERT INTO PALTS "
      "(TS001,TS002,TS003,TS004,TS005,TS006,TS007,TS008,TS009,TS026,TS028,FLAG) VALUES "
      "('W1','2026','01','D01','old','A','54','1','A','1','',5),"
      "('W1','2026','01','D02','old','X','10','2','A','1','',0),"
      "('W2','2026','01','D03','other','A','54','1','A','1','',0)");
  // A command interpreter's quoting differs from a shell's: the array comes from a file.
  const std::string params = company.Write("params.json", R"(["","W1","2026","01","PX-","Y",""])");
  const TProgramRun run = TInitCompany::Host(RunOptions + " --strict --job-params @" + params);
  EXPECT_EQ(run.Status, 0) << run.Output << run.Errors;
  EXPECT_TRUE(Contains(run.Output, "Commits: 2 Records, RollBacks: 0 Records")) << run.Output;

  auto co1 = company.Connect("CO1");
  EXPECT_EQ(co1->Scalar("SELECT TS005 FROM PALTS WHERE TS004='D01'"), "PX-020001");
  EXPECT_EQ(co1->Scalar("SELECT TS005 FROM PALTS WHERE TS004='D02'"), "PX-000001");
  EXPECT_EQ(co1->Scalar("SELECT TS005 FROM PALTS WHERE TS004='D03'"), "other");
  EXPECT_EQ(co1->Scalar("SELECT MODIFIER FROM PALTS WHERE TS004='D02'"), "ADMIN");
  EXPECT_EQ(co1->Scalar("SELECT COUNT(*) FROM PALTS WHERE MODIFIER IS NULL"), "1");
  const std::string log = TTempFolder::Read(company.Folder() + "logs\\Q1.htm");
  EXPECT_TRUE(Contains(log, "Commits: 2 Records")) << log;

  // A second run finds nothing left to number and changes nothing.
  const TProgramRun again = TInitCompany::Host(RunOptions + " --job-params @" + params);
  EXPECT_EQ(again.Status, 0) << again.Output << again.Errors;
  EXPECT_EQ(co1->Scalar("SELECT TS005 FROM PALTS WHERE TS004='D01'"), "PX-020001");
}

TEST_P(JobOnWindows, WithoutItsDatabaseTheRunFailsAndPointsToTheCheck) {
  TInitCompany company(GetParam());
  ASSERT_TRUE(company.Ready()) << company.Failure();
  const std::string params = company.Write("params.json", R"(["","W1","2026","01","PX-","Y",""])");
  const TProgramRun run = TInitCompany::Host(
      "--queue Q1 --company C01 --user ADMIN --database CO9 --job-params @" + params);
  EXPECT_EQ(run.Status, 1) << run.Output << run.Errors;
  EXPECT_TRUE(Contains(run.Errors, "`batchhost check` with the same options")) << run.Errors;
  EXPECT_FALSE(fs::exists(company.DataFile("CO9")));
}

INSTANTIATE_TEST_SUITE_P(Dialects, JobOnWindows, ::testing::Values("MSSQL", "ORACLE"));

}  // namespace
