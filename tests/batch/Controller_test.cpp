#include <gtest/gtest.h>

#include "BatchTestSupport.h"
#include "RecordingJob.h"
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

TEST_F(ControllerTest, WithoutControllerClassTheExportRaises) {
  DLLSvrControllerClass = nullptr;
  try {
    GetSvrController();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "ZVK DLL Internal Error :\rNot Assign \"DLLSvrControllerClass\" varible");
  }
}

TEST_F(ControllerTest, FreshControllerAnswersWithoutAModule) {
  std::unique_ptr<TDLLBaseSvrController> controller(GetSvrController());
  EXPECT_EQ(controller->GetResultCode(), L"-1");
  EXPECT_EQ(controller->GetResultMessage(), L"Com Does not Execute!");
  controller->ReleaseBatch();
  controller->ReleaseBatch();
}

TEST_F(ControllerTest, WithoutJobClassExecuteRaisesAndKeepsNoModule) {
  dmBatchClass = nullptr;
  TDLLBTSvrCtrller controller;
  try {
    controller.Execute(TVariant());
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "ZVK DLL Internal Error :\rNot Assign \"dmBatchClass\" varible");
  }
  EXPECT_EQ(controller.BatchModule, nullptr);
}

TEST_F(ControllerTest, TwoRunsShareOneModuleAndResultsAreWide) {
  TBatchCompany company;
  TDLLBTSvrCtrller controller;
  const TVariant params =
      RunParams("Q1", "C1", "U1", JobParamsOf({"", "single", "N", ""}), "CO1", "01");
  controller.Execute(params);
  TdmBatch* first = controller.BatchModule.get();
  controller.Execute(params);
  EXPECT_EQ(controller.BatchModule.get(), first);
  EXPECT_EQ(controller.GetResultCode(), L"E;-1; ");
  EXPECT_EQ(controller.GetResultMessage(), L"Commits: 0 Records, RollBacks: 0 Records; ");
  controller.ReleaseBatch();
  EXPECT_EQ(controller.BatchModule, nullptr);
  EXPECT_EQ(controller.GetResultCode(), L"-1");
}

TEST_F(ControllerTest, FailedStartUpReachesHostAndTheControllerRunsAgain) {
  TBatchCompany company;
  TDLLBTSvrCtrller controller;
  const TVariant params =
      RunParams("Q1", "C1", "U1", JobParamsOf({"", "single", "N", ""}), "CO1", "01");
  const std::string database = company.DataFolder() + "CO1.db";
  std::rename(database.c_str(), (database + ".away").c_str());
  EXPECT_ANY_THROW(controller.Execute(params));
  EXPECT_NO_THROW(controller.GetResultMessage());
  std::rename((database + ".away").c_str(), database.c_str());
  controller.Execute(params);
  EXPECT_EQ(controller.GetResultMessage(), L"Commits: 0 Records, RollBacks: 0 Records; ");
}

}  // namespace
