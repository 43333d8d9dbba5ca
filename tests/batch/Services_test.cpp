// Back-end services and sibling modules, with real plugins and a real sibling module.
#include <gtest/gtest.h>

#include "BatchTestSupport.h"
#include "RecordingJob.h"
#include "entry/DLLBaseSvrCtrller.h"
#include "fixtures/BatchCompany.h"
#include "platform/CodePage.h"
#include "platform/DynLib.h"
#include "platform/Paths.h"

namespace {

// Plugins and sibling modules are looked up in the test executable's own folder.
std::string Bin() { return ExecutableFolder(); }

// A job that selects back-ends and, optionally, a company auditor.
class TdmServiceJob : public TdmRecordingJob {
 public:
  using TdmRecordingJob::TdmRecordingJob;
  // Flags and Key are copied into ServiceFlags and ValidatorKey in InitBatch, after the recording
  // job's own start-up.
  uint8_t Flags = 0;
  std::string Key;
  void InitBatch() override {
    TdmRecordingJob::InitBatch();
    ServiceFlags = Flags;
    ValidatorKey = Key;
  }
};

// Builds a registry entry that maps a program identifier to the plugin file serving it, in the
// form ExtraRegistryLines takes.
std::vector<std::string> Register(const std::string& progId, const std::string& plugin) {
  return {"[HKEY_CLASSES_ROOT\\" + progId + "\\InprocServer32]", "@=\"" + plugin + "\""};
}

// Loads the test back-end plugin on its own and asks how many of its objects are alive; gives -1
// if the plugin lacks that export.
int LiveTestBackends() {
  const HMODULE plugin = LoadLibrary(Bin() + "TESTBACKENDS.so");
  auto live = reinterpret_cast<int (*)()>(GetProcAddress(plugin, "TestBackendLiveObjects"));
  const int count = live ? live() : -1;
  FreeLibrary(plugin);
  return count;
}

TVariant Params() {
  return RunParams("Q1", "C1", "U1", JobParamsOf({"", "single", "N", ""}), "CO1", "01");
}

class Services : public ::testing::Test {
 protected:
  // TEST_BACKEND_MODE selects how the test back end misbehaves in each case, and it is cleared so
  // it cannot reach the next test.
  void TearDown() override { unsetenv("TEST_BACKEND_MODE"); }
};

// With no service flags, no back end or SysInfo is created and the run ends with the commit
// summary alone.
TEST_F(Services, NoFlagsStartNothing) {
  TBatchCompany company;
  TdmServiceJob job(nullptr);
  job.RunBatch(Params());
  EXPECT_TRUE(job.CounterService.IsEmpty());
  EXPECT_TRUE(job.TransService.IsEmpty());
  EXPECT_EQ(job.SysInfo, nullptr);
  EXPECT_EQ(job.ResultMessage, "Commits: 0 Records, RollBacks: 0 Records; ");
}

// The counter back end fills SysInfo, with A=1 and B=2-C1 for company C1. The second run keeps the
// same dispatch object. Exactly one back-end object lives until the job is destroyed at the end of
// the block.
TEST_F(Services, CounterFillsSysInfoAndLivesFromRunToRun) {
  TBatchCompanyOptions options;
  options.ExtraRegistryLines = Register("CounterS.Class1", Bin() + "TESTBACKENDS.so");
  TBatchCompany company(options);
  {
    TdmServiceJob job(nullptr);
    job.Flags = sfCounter;
    job.RunBatch(Params());
    ASSERT_NE(job.SysInfo, nullptr);
    EXPECT_EQ(job.SysInfo->Values("A"), "1");
    EXPECT_EQ(job.SysInfo->Values("B"), "2-C1");
    const auto first = job.CounterService.AsDispatch();
    job.RunBatch(Params());
    EXPECT_EQ(job.CounterService.AsDispatch(), first);
    EXPECT_EQ(LiveTestBackends(), 1);
  }
  EXPECT_EQ(LiveTestBackends(), 0);  // released with the data module
}

TEST_F(Services, EachFailureGivesItsBlockMessageAndStopsTheChecks) {
  struct TCase {
    const char* name;
    std::string plugin;
    const char* mode;
  };
  // Each case breaks counter start-up at a different point, from a missing plugin file to
  // GetSysInfo answering with the wrong shape. All of them must put the same counter message first
  // in ResultMessage.
  const TCase cases[] = {
      {"missing plugin file", "/nonexistent/plugin.so", ""},
      {"plugin without factory", Bin() + "TESTJOBS.so", ""},
      {"factory returning nothing", Bin() + "TESTBACKENDS.so", "null"},
      {"GetSysInfo raising", Bin() + "TESTBACKENDS.so", "raise"},
      {"GetSysInfo one-dimensional", Bin() + "TESTBACKENDS.so", "flat"},
      {"GetSysInfo a text", Bin() + "TESTBACKENDS.so", "text"},
  };
  for (const TCase& c : cases) {
    setenv("TEST_BACKEND_MODE", c.mode, 1);
    TBatchCompanyOptions options;
    options.ExtraRegistryLines = Register("CounterS.Class1", c.plugin);
    TBatchCompany company(options);
    TdmServiceJob job(nullptr);
    job.Flags = sfCounter2;
    job.RunBatch(Params());
    EXPECT_EQ(job.ResultMessage.rfind(GB(u8"无法启动后端柜台(Counter)") + "; ", 0), 0u) << c.name;
    // The recorded hooks are InitBatch, StartServices, then CheckBatch, so "CheckBatch=false" at
    // index 2 shows the checks failed.
    EXPECT_EQ(job.Calls[2], "CheckBatch=false") << c.name;
    EXPECT_TRUE(job.CounterService.IsEmpty()) << c.name;
  }
}

TEST_F(Services, UnregisteredValidatorAndAuditorAreReported) {
  TBatchCompanyOptions options;
  options.RegisterBackends = false;
  TBatchCompany company(options);
  TdmServiceJob job(nullptr);
  // With no back ends registered, both requested services fail, and the TransManager message comes
  // before the Validator message.
  job.Flags = sfValidator | sfTransManager;
  job.RunBatch(Params());
  EXPECT_EQ(job.ResultMessage.rfind(GB(u8"无法启动后端审核员(TransManager)") + "; " +
                                        GB(u8"无法启动后端检查员(Validator)") + "; ",
                                    0),
            0u);
}

TEST_F(Services, CompanyAuditorReplacesTheStandardOne) {
  TBatchCompany company;
  // The ZVKMC row maps key K1 to an auditor identifier and the new key K2. Running with K1 makes
  // the job use that auditor and K2.
  company.Exec("SYS", "INSERT INTO ZVKMC VALUES ('CompanyAuditor.Sample', 'K2', 'K1')");
  TdmServiceJob job(nullptr);
  job.Flags = sfTransManager;
  job.Key = "K1";
  job.RunBatch(Params());
  EXPECT_EQ(job.ValidatorProgID, "CompanyAuditor.Sample");
  EXPECT_EQ(job.ValidatorKey, "K2");
  EXPECT_EQ(job.TransService.Invoke("Name", {}).AsString(), "CompanyAuditor.Sample");
  EXPECT_EQ(job.ResultMessage, "Commits: 0 Records, RollBacks: 0 Records; ");
}

TEST_F(Services, CompanyTableNamesOnlyRegisteredBackends) {
  TBatchCompany company;
  // A path read from the table is never loaded: only registered identifiers exist.
  company.Exec("SYS", "INSERT INTO ZVKMC VALUES ('" + Bin() + "TESTBACKENDS.so', 'K3', 'K1')");
  TdmServiceJob job(nullptr);
  job.Key = "x' OR MC005<>'";  // a key that would match every row if it were not quoted
  job.RunBatch(Params());
  // The quoted key matches no row, so no company auditor is chosen.
  EXPECT_EQ(job.ValidatorProgID, "");
  job.Key = "K1";
  // With K1 the row is found, but its value is a file path, not a registered identifier. The
  // auditor fails to start, and no back-end object is ever created.
  job.RunBatch(Params());
  EXPECT_TRUE(job.TransService.IsEmpty());
  EXPECT_EQ(
      job.ResultMessage.rfind(GB(u8"无法启动个案后端审核员(") + Bin() + "TESTBACKENDS.so); ", 0),
      0u)
      << job.ResultMessage;
  EXPECT_EQ(LiveTestBackends(), 0);
}

class SiblingModules : public ::testing::Test {
 protected:
  // Two work folders: a missing one listed first and the executable's folder second, so the lookup
  // must go past the first.
  TBatchCompany company{[] {
    TBatchCompanyOptions options;
    options.ExtraProfileLines = {"[WorkDLLPath]", "a=/nonexistent/first/",
                                 "b=" + ExecutableFolder()};
    return options;
  }()};
};

TEST_F(SiblingModules, FoundInTheWorkFoldersDrivenAndUnloaded) {
  TdmServiceJob job(nullptr);
  job.Language = "CHT";
  job.SetCompanyID("C1");
  ASSERT_EQ(job.ModulePaths->Count(), 2);
  std::unique_ptr<TBTSvr> sibling;
  ASSERT_TRUE(job.LoadBatchServer("TESTJOB", sibling));  // TESTJOB + "S.DLL" = TESTJOBS.so
  ASSERT_TRUE(sibling->Controller);
  EXPECT_EQ(sibling->Controller.ResultMessage(), L"Com Does not Execute!");
  sibling->Controller.Execute(Params());
  EXPECT_EQ(sibling->Controller.ResultMessage(), L"Commits: 0 Records, RollBacks: 0 Records; ");
  sibling.reset();  // frees the sibling's job, then its library
}

TEST_F(SiblingModules, MissingOrBrokenModulesGiveFalse) {
  TdmServiceJob job(nullptr);
  job.Language = "CHT";
  job.SetCompanyID("C1");
  std::unique_ptr<TBTSvr> sibling;
  EXPECT_FALSE(job.LoadBatchServer("NOSUCH", sibling));
  // TESTBACKENDS.so exists but lacks GetSvrController; after both failures sibling is still null.
  EXPECT_FALSE(job.LoadBatchServer("TESTBACKEND", sibling));  // no GetSvrController
  EXPECT_EQ(sibling, nullptr);
}

}  // namespace
