// The batch framework on Windows: the controller driven through TSvrControllerClient over
// the system's calling interface (OLE types, stdcall), both linked in and across the
// boundary of the real ZENK07S.dll running on a company of SQLite files (reached through
// the SQLite ODBC driver). The portable tables (text utilities, audit SQL) are the Linux
// ones, built beside this file.
//
// Not run here, with the reason:
// - the Linux run-sequence and log tests on TBatchCompany (BatchLog_test, BaseBatchSD_test,
//   BatchDatabase_test): their company is made and checked with the SQLite library itself,
//   which the Windows build does not have; the run on a company is tested here through
//   the company `batchhost init` makes;
// - the service tests' misbehaving back-end (TestBackends.so) is a Linux plugin; the COM
//   back-ends are tested by test_automation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BatchTestSupport.h"
#include "InitCompany_win.h"
#include "RecordingJob.h"
#include "batch/SvrClient.h"
#include "entry/DLLBTSvrCtrller.h"
#include "platform/Automation.h"
#include "platform/DynLib.h"

namespace fs = std::filesystem;

namespace {

// The class references are process-wide: each test sets what it needs and restores.
class ControllerOnWindows : public ::testing::Test {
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

// On Windows the export answers null with the text as the thread's error information;
// the client raises it in the same form as on Linux.
TEST_F(ControllerOnWindows, WithoutControllerClassTheHostGetsTheText) {
  DLLSvrControllerClass = nullptr;
  EXPECT_EQ(GetSvrController(), nullptr);
  try {
    TSvrControllerClient::Create(GetSvrController);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "ZVK DLL Internal Error :\rNot Assign \"DLLSvrControllerClass\" varible");
  }
}

TEST_F(ControllerOnWindows, FreshControllerAnswersWithoutAModule) {
  TSvrControllerClient controller = TSvrControllerClient::Create(GetSvrController);
  EXPECT_EQ(controller.ResultCode(), L"-1");
  EXPECT_EQ(controller.ResultMessage(), L"Com Does not Execute!");
  controller.ReleaseBatch();
  controller.ReleaseBatch();
  EXPECT_EQ(controller.ResultCode(), L"-1");
}

TEST_F(ControllerOnWindows, WithoutJobClassExecuteRaisesAndKeepsNoModule) {
  dmBatchClass = nullptr;
  auto* module = new TDLLBTSvrCtrller;
  TSvrControllerClient controller(module);
  try {
    controller.Execute(TVariant());
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "ZVK DLL Internal Error :\rNot Assign \"dmBatchClass\" varible");
  }
  EXPECT_EQ(module->BatchModule, nullptr);
  EXPECT_EQ(controller.ResultMessage(), L"Com Does not Execute!");
}

// The job's module as a host loads it, on the company init made.
class ModuleOnWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company.Ready()) << company.Failure();
    ASSERT_TRUE(module) << "ZENK07S.dll: " << LastLibraryError();
    getController = reinterpret_cast<TGetSvrController>(module.Symbol("GetSvrController"));
    ASSERT_NE(getController, nullptr);
  }
  // The host sets up COM for its thread, as batchhost does: the job creates its
  // back-ends there.
  TAutomationThread automation;
  TInitCompany company;
  TLibrary module{LoadLibrary("ZENK07S.dll")};
  TGetSvrController getController = nullptr;
};

const TVariant Params = RunParams(
    "Q1", "C01", "ADMIN", JobParamsOf({"", "W1", "2026", "01", "PX-", "Y", ""}), "CO1", "01");

TEST_F(ModuleOnWindows, AFailedStartUpReachesTheHostAndTheControllerRunsAgain) {
  TSvrControllerClient controller = TSvrControllerClient::Create(getController);
  const std::string database = company.DataFile("CO1");
  fs::rename(database, database + ".away");
  try {
    controller.Execute(Params);
    ADD_FAILURE() << "ran without its database";
  } catch (const Exception& e) {
    EXPECT_TRUE(Contains(e.Message(), "CO1")) << e.Message();
  }
  EXPECT_NO_THROW(controller.ResultMessage());
  fs::rename(database + ".away", database);
  controller.Execute(Params);
  EXPECT_EQ(controller.ResultMessage(), L"Commits: 0 Records, RollBacks: 0 Records; ");
  controller.Reset();
}

TEST_F(ModuleOnWindows, TheFrameworkRunsTheJobOnASqliteCompany) {
  company.Connect("CO1")->Exec(
      "INSERT INTO PALTS "
      "(TS001,TS002,TS003,TS004,TS005,TS006,TS007,TS008,TS009,TS026,TS028,FLAG) VALUES "
      "('W1','2026','01','D01','old','A','54','1','A','1','',5),"
      "('W1','2026','01','D02','old','X','10','2','A','1','',0)");
  TSvrControllerClient controller = TSvrControllerClient::Create(getController);
  controller.Execute(Params);
  EXPECT_EQ(controller.ResultMessage(), L"Commits: 2 Records, RollBacks: 0 Records; ");
  controller.ReleaseBatch();
  controller.Reset();
  auto co1 = company.Connect("CO1");
  EXPECT_EQ(co1->Scalar("SELECT TS005 FROM PALTS WHERE TS004='D01'"), "PX-020001");
  EXPECT_EQ(co1->Scalar("SELECT TS005 FROM PALTS WHERE TS004='D02'"), "PX-000001");
  // The audit columns the framework's SQL sets.
  EXPECT_EQ(co1->Scalar("SELECT MODIFIER FROM PALTS WHERE TS004='D02'"), "ADMIN");
  EXPECT_EQ(co1->Scalar("SELECT FLAG FROM PALTS WHERE TS004='D01'"), "6");
  // The run's log, in the profile's log folder.
  std::string log;
  for (const auto& entry : fs::directory_iterator(company.Folder() + "logs"))
    if (entry.path().filename().string().starts_with("Q1"))
      log = TTempFolder::Read(entry.path().string());
  EXPECT_TRUE(Contains(log, "Commits: 2 Records")) << log;
}

}  // namespace
