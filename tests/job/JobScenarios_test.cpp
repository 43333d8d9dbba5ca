// The TS005 job's scenarios that must end alike on every driver and on both builds
// (support/JobCompany.h): the job runs in the test's own process on a company of each
// setup. Built into test_job on Linux and into test_job_scenarios on Windows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "job/Zenk07SD.h"
#include "platform/Automation.h"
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

class Zenk07Test : public ::testing::TestWithParam<TJobSetup> {
 protected:
  void SetUp() override {
    std::string skipReason;
    company = TJobCompany::Make(GetParam(), skipReason);
    if (!company) GTEST_SKIP() << skipReason;
    job = std::make_unique<TdmZenk07>(nullptr);
  }
  void TearDown() override { job.reset(); }
  bool Oracle() const { return GetParam().Oracle(); }
  void Run(const TVariant& jobParams) { job->RunBatch(RunParams(jobParams)); }
  static bool Refused(const std::string& log) {
    return log.find("refused a batch") != std::string::npos;
  }
  // The test is the job's host: it sets up automation for the thread, as batchhost does
  // (COM on Windows), before the job creates its back-ends.
  TAutomationThread automation;
  std::unique_ptr<TJobCompany> company;
  std::unique_ptr<TdmZenk07> job;
};

//  TS001 TS002 TS003 TS004 TS005 TS006 TS007 TS008 TS009 TS026 TS028
TEST_P(Zenk07Test, NumbersBothPassesInTheirOrder) {
  company->AddPalts({"W", "Y", "1", "D2", "o1", "X", "10", "1", "B", "1", ""});   // 1st pass, 4th
  company->AddPalts({"W", "Y", "1", "D1", "o2", "A", "54", "2", "A", "2", "3"});  // 2nd pass, 2nd
  company->AddPalts({"W", "Y", "1", "D1", "o3", "Y", "12", "3", "A", "1", ""});   // 1st pass, 1st
  company->AddPalts({"W", "Y", "1", "D1", "o4", "D", "54", "4", "A", "9", ""});   // 1st pass, 3rd
  company->AddPalts({"W", "Y", "1", "D1", "o5", "C", "54", "5", "A", "3", "1"});  // 2nd pass, 3rd
  company->AddPalts({"W", "Y", "1", "D1", "o6", "A", "54", "6", "A", "3", "0"});  // 2nd pass, 1st
  company->AddPalts({"W", "Y", "1", "D1", "o7", "B", "10", "7", "A", "2", ""});   // 1st pass, 2nd
  company->AddPalts({"W", "Y", "2", "D1", "o8", "A", "54", "8", "A", "1", ""});   // not selected
  Run(JobParams("W", "Y", "1", "PX-"));
  const std::map<int, std::string> expected = {{1, "PX-000004"}, {2, "PX-020002"}, {3, "PX-000001"},
                                               {4, "PX-000003"}, {5, "PX-020003"}, {6, "PX-020001"},
                                               {7, "PX-000002"}, {8, "o8"}};
  EXPECT_EQ(company->Numbers(), expected);
  EXPECT_EQ(job->CommitCount, 7);
  EXPECT_EQ(job->RollBackCount, 0);
  EXPECT_EQ(job->ResultMessage, "Commits: 7 Records, RollBacks: 0 Records; ");
  EXPECT_FALSE(Refused(company->Log())) << company->Log();
}

TEST_P(Zenk07Test, LogHoldsEachUpdatedRow) {
  company->AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  Run(JobParams("W", "Y", "1", "P"));
  const std::string log = company->Log();
  EXPECT_NE(log.find("\r\nUpdate PALTS set TS005=\"P000001\" Where TS001=\"W\" and TS002=\"Y\"  "
                     "and TS003=\"1\"\r\n"),
            std::string::npos)
      << log;
}

TEST_P(Zenk07Test, RowsWithUnknownPassConditionKeepTheirNumber) {
  company->AddPalts({"W", "Y", "1", "D1", "keep1", "A", nullptr, "1", "A", "1", ""});
  company->AddPalts({"W", "Y", "1", "D1", "keep2", nullptr, "54", "2", "A", "1", ""});
  company->AddPalts({"W", "Y", "1", "D1", "o3", "A", "54", "3", "A", "1", ""});
  Run(JobParams("W", "Y", "1", ""));
  EXPECT_EQ(company->Numbers(),
            (std::map<int, std::string>{{1, "keep1"}, {2, "keep2"}, {3, "020001"}}));
}

TEST_P(Zenk07Test, DuplicateAndCollidingRowsEachGetTheirOwnNumber) {
  if (!company->TwinsHaveOwnIds())
    GTEST_SKIP() << "twins without row identifiers are refused (TwinRowsAreRolledBack)";
  // Two rows equal in every compared column, and a row whose old TS005 is the number
  // the first row is about to receive.
  company->AddPalts({"W", "Y", "1", "D1", "000002", "X", "10", "1", "A", "1", ""});
  company->AddPalts({"W", "Y", "1", "D1", "000002", "X", "10", "1", "A", "1", ""});
  company->AddPalts({"W", "Y", "1", "D1", "dup", "X", "10", "1", "A", "2", ""});
  Run(JobParams("W", "Y", "1", ""));
  EXPECT_EQ(company->Numbers(),
            (std::map<int, std::string>{{1, "000001"}, {2, "000002"}, {3, "000003"}}));
  EXPECT_EQ(job->CommitCount, 3);
  EXPECT_FALSE(Refused(company->Log())) << company->Log();
}

TEST_P(Zenk07Test, QuoteInsideAFilterValueSelectsExactlyItsRows) {
  const char* tricky = Oracle() ? "O'Neil" : "O\"Neil";
  company->AddPalts({tricky, "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  company->AddPalts({"O", "Y", "1", "D1", "o2", "X", "10", "1", "A", "1", ""});
  Run(JobParams(tricky, "Y", "1", "Q"));
  const std::map<int, std::string> expected = {{1, "Q000001"}, {2, "o2"}};
  EXPECT_EQ(company->Numbers(), expected);
  // A value that tries to widen the selection selects nothing.
  Run(JobParams(Oracle() ? "x' or '1'='1" : "x\" or \"1\"=\"1", "Y", "1", "Z"));
  EXPECT_EQ(company->Numbers(), expected);
}

TEST_P(Zenk07Test, ShortJobParamsTouchNoRow) {
  company->AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  Run(TVariant::ArrayOf({TVariant(""), TVariant("W"), TVariant("Y"), TVariant("1")}));
  EXPECT_EQ(company->Numbers().at(1), "o1");
}

TEST_P(Zenk07Test, EmptySelectionEndsNormally) {
  Run(JobParams("none", "Y", "1", "P"));
  EXPECT_EQ(job->ResultCode, "E;-1; ");
  EXPECT_EQ(job->ResultMessage, "Commits: 0 Records, RollBacks: 0 Records; ");
}

INSTANTIATE_TEST_SUITE_P(Drivers, Zenk07Test, ::testing::ValuesIn(AllJobSetups()), JobSetupName);

}  // namespace
