/*
 * Drives the server-controller export and its client wrapper in-process, with the recording job as
 * the job class. SetUp installs the controller class and the job class. TearDown clears both
 * process-wide references, so each test starts from the same state. The tests cover a missing
 * controller class, a missing job class, result texts before any run, reuse of one job module over
 * two runs and its release, and a second run after a start-up failure.
 */
#include <gtest/gtest.h>

#include "BatchTestSupport.h"
#include "RecordingJob.h"
#include "batch/SvrClient.h"
#include "entry/DLLBTSvrCtrller.h"
#include "fixtures/BatchCompany.h"

namespace {

// The class references are process-wide: each test sets what it needs and restores.
class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeDLLBTSvrCtrller();
    dmBatchClass = JobClass<TdmRecordingJob>();
  }
  void TearDown() override {
    DLLSvrControllerClass = nullptr;
    dmBatchClass = nullptr;
  }
};

// The export raises here; on Windows it answers null with the text as the thread's error
// information, which the client raises in the same form.
TEST_F(ControllerTest, WithoutControllerClassTheExportRaises) {
  DLLSvrControllerClass = nullptr;
  try {
    TSvrControllerClient::Create(GetSvrController);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "ZVK DLL Internal Error :\rNot Assign \"DLLSvrControllerClass\" varible");
  }
}

TEST_F(ControllerTest, FreshControllerAnswersWithoutAModule) {
  TSvrControllerClient controller = TSvrControllerClient::Create(GetSvrController);
  EXPECT_EQ(controller.ResultCode(), L"-1");
  EXPECT_EQ(controller.ResultMessage(), L"Com Does not Execute!");
  // ReleaseBatch is called twice with no module ever created, to show that repeated release is
  // harmless.
  controller.ReleaseBatch();
  controller.ReleaseBatch();
}

TEST_F(ControllerTest, WithoutJobClassExecuteRaisesAndKeepsNoModule) {
  dmBatchClass = nullptr;
  auto* module = new TDLLBTSvrCtrller;
  TSvrControllerClient controller(module);
  try {
    controller.Execute(TVariant());
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "ZVK DLL Internal Error :\rNot Assign \"dmBatchClass\" varible");
  }
  // A failed Execute leaves no half-made job module behind in BatchModule.
  EXPECT_EQ(module->BatchModule, nullptr);
}

TEST_F(ControllerTest, TwoRunsShareOneModuleAndResultsAreWide) {
  TBatchCompany company;
  auto* module = new TDLLBTSvrCtrller;
  TSvrControllerClient controller(module);
  const TVariant params =
      RunParams("Q1", "C1", "U1", JobParamsOf({"", "single", "N", ""}), "CO1", "01");
  controller.Execute(params);
  TdmBatch* first = module->BatchModule.get();
  controller.Execute(params);
  // The second Execute reuses the job module made by the first rather than building a new one; the
  // results come back as wide strings.
  EXPECT_EQ(module->BatchModule.get(), first);
  EXPECT_EQ(controller.ResultCode(), L"E;-1; ");
  EXPECT_EQ(controller.ResultMessage(), L"Commits: 0 Records, RollBacks: 0 Records; ");
  controller.ReleaseBatch();
  EXPECT_EQ(module->BatchModule, nullptr);
  // After ReleaseBatch the module is gone and the result code is "-1" again, as on a fresh
  // controller.
  EXPECT_EQ(controller.ResultCode(), L"-1");
}

TEST_F(ControllerTest, FailedStartUpReachesHostAndTheControllerRunsAgain) {
  TBatchCompany company;
  TSvrControllerClient controller(new TDLLBTSvrCtrller);
  const TVariant params =
      RunParams("Q1", "C1", "U1", JobParamsOf({"", "single", "N", ""}), "CO1", "01");
  const std::string database = company.DataFolder() + "CO1.db";
  // Moving the database away makes start-up fail. Execute must throw, yet ResultMessage still
  // answers, and once the file is back the same controller runs normally.
  std::rename(database.c_str(), (database + ".away").c_str());
  EXPECT_ANY_THROW(controller.Execute(params));
  EXPECT_NO_THROW(controller.ResultMessage());
  std::rename((database + ".away").c_str(), database.c_str());
  controller.Execute(params);
  EXPECT_EQ(controller.ResultMessage(), L"Commits: 0 Records, RollBacks: 0 Records; ");
}

}  // namespace
