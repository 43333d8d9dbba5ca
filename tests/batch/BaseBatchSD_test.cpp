/*
 * Runs the recording job through RunBatch against a fixture company and checks the whole run: the
 * order of hook calls recorded in job.Calls, the ResultCode and ResultMessage built up along the
 * way, the commit and rollback counters, and the HTML log written in the company's log folder.
 * Each TEST_F gets a fresh TBatchCompany and TdmRecordingJob from RunBatchTest, so a table one
 * test creates with company.Exec exists only for that test. The job parameter array steers the
 * run: its second element is "single" or "loop", its third switches the log, and its fourth
 * reaches LastJobParam trimmed.
 */
#include "batch/BaseBatchSD.h"

#include <gtest/gtest.h>

#include "BatchTestSupport.h"
#include "RecordingJob.h"
#include "fixtures/BatchCompany.h"
#include "platform/Paths.h"

namespace {

// Expected log of a successful run, compared after WithoutLogTime so the run's date and time read
// <time>. Lines end in CRLF, and the message text appears HTML-escaped.
const char* const SuccessLog =
    "<HTML>\r\n<BODY>\r\n<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#0000FF\" BACKGROUND=\"rightbg.gif\">\r\n"
    "<FONT SIZE=3>\r\n<PRE>\r\nLogFile of Recorder User :U1 DateTime: <time>\r\n"
    "=====================================================================\r\n"
    "processing &lt;all&gt; &amp; done\r\n"
    "=====================================================================\r\n"
    "Commits: 0 Records, RollBacks: 0 Records; \r\n"
    "</PRE>\r\n<CENTER>\r\n"
    "<A HREF=\"http://www.halvora.com\"><IMG SRC=\"logos64.gif\" ALT=\"Halvora\" border=0></A>\r\n"
    "</CENTER>\r\n</BODY>\r\n</HTML>\r\n";

class RunBatchTest : public ::testing::Test {
 protected:
  TBatchCompany company;
  TdmRecordingJob job{nullptr};

  // The suffix is appended to the queue to name the log, so queue Q1 with the default "01" writes
  // Q101.htm. Company C1 and database CO1 are the same for every run.
  void Run(const char* queue, const char* user, const TVariant& jobParams,
           const char* suffix = "01") {
    job.RunBatch(RunParams(queue, "C1", user, jobParams, "CO1", suffix));
  }
};

TEST_F(RunBatchTest, SuccessfulRunCallsHooksInOrderAndClosesWithCounterLine) {
  // The trailing space of "last " is expected to be gone in LastJobParam below.
  Run("Q1", "U1", JobParamsOf({"", "single", "Y", "last "}));
  const std::vector<std::string> expected = {
      "InitBatch",           "StartServices",         "CheckBatch",
      "GetJobParams",        "StartCompanyValidator", "PrepareBatch",
      "BeforeBatch(window)", "ProcessBatch",          "AfterBatch"};
  EXPECT_EQ(job.Calls, expected);
  EXPECT_EQ(job.ResultCode, "E;-1; ");
  EXPECT_EQ(job.ResultMessage, "Commits: 0 Records, RollBacks: 0 Records; ");
  EXPECT_EQ(job.LastJobParam, "last");
  // G1 is the user group of U1 in the fixture's ADMMF table.
  EXPECT_EQ(job.UserGroup, "G1");
  EXPECT_EQ(job.SQLVersion, "8.0");
  EXPECT_EQ(WithoutLogTime(TBatchCompany::ReadFile(company.LogFolder() + "Q101.htm")), SuccessLog);
  // Once the run ends, the status form is gone and the batch database is disconnected.
  EXPECT_EQ(job.StatusForm, nullptr);
  EXPECT_FALSE(job.dbBatch->Connected());
}

TEST_F(RunBatchTest, MissingUserAndQueueAreReportedInOrder) {
  Run("", "", JobParamsOf({"", "single", "Y", ""}));
  // The two failed checks and the closing counter line each add one code.
  EXPECT_EQ(job.ResultCode, "E;-1; E;-1; E;-1; ");
  EXPECT_EQ(job.ResultMessage,
            "No UserID !!; No QueueID !!; Commits: 0 Records, RollBacks: 0 Records; ");
  // The checks failed, so the start-up stopped before GetJobParams, and the record
  // loop ran over what qryMain held: the version query, one row without the job's key.
  const std::vector<std::string> expected = {"InitBatch", "StartServices", "CheckBatch=false",
                                             "BeforeBatch(window)", "AfterBatch"};
  EXPECT_EQ(job.Calls, expected);
}

// Only a value that is exactly "N" after trimming turns the log off; lowercase "n" and "NO" still
// write it.
TEST_F(RunBatchTest, LogSwitchIsExactlyTrimmedN) {
  struct TCase {
    const char* log;
    bool written;
  };
  for (const TCase c :
       {TCase{"N", false}, TCase{" N ", false}, TCase{"n", true}, TCase{"NO", true}}) {
    const std::string file = company.LogFolder() + "QL01.htm";
    // The file is removed first so that a log left by an earlier case does not count.
    std::remove(file.c_str());
    Run("QL", "U1", JobParamsOf({"", "single", c.log, ""}));
    EXPECT_EQ(FileExists(file), c.written) << "switch '" << c.log << "'";
  }
}

// A job parameter that is not an array leaves no log switch, so no log is written, but the counter
// line still closes the result.
TEST_F(RunBatchTest, JobParamsThatAreNoArrayTurnTheLogOff) {
  Run("QA", "U1", TVariant("not an array"));
  EXPECT_FALSE(job.LogEnabled);
  EXPECT_EQ(job.LastJobParam, "");
  EXPECT_FALSE(FileExists(company.LogFolder() + "QA01.htm"));
  EXPECT_EQ(job.ResultMessage, "Commits: 0 Records, RollBacks: 0 Records; ");
}

// Rows 2 (NULL key) and 4 (blank key) are skipped. Rows 1, 3 and 5 go through the per-record
// hooks, and the recording job fails on N=3, which gives two commits and one rollback.
TEST_F(RunBatchTest, RecordLoopSkipsEmptyKeysAndCountsEachRecord) {
  company.Exec("CO1",
               "CREATE TABLE LOOPROWS (N INTEGER, K TEXT);"
               "INSERT INTO LOOPROWS VALUES (1,'a'),(2,NULL),(3,'c'),(4,'  ');"
               "INSERT INTO LOOPROWS VALUES (5,'e');");
  Run("Q2", "U1", JobParamsOf({"", "loop", "Y", ""}));
  // Skips the six start-up calls, InitBatch through PrepareBatch, so only the loop and closing
  // calls are compared.
  const std::vector<std::string> loopCalls(job.Calls.begin() + 6, job.Calls.end());
  const std::vector<std::string> expected = {"BeforeBatch(window)", "BeforeOneBatch:1", "OneBatch",
                                             "AfterOneBatch",       "BeforeOneBatch:3", "OneBatch",
                                             "AfterOneBatch",       "BeforeOneBatch:5", "OneBatch",
                                             "AfterOneBatch",       "AfterBatch"};
  EXPECT_EQ(loopCalls, expected);
  EXPECT_EQ(job.CommitCount, 2);
  EXPECT_EQ(job.RollBackCount, 1);
  EXPECT_EQ(job.ResultMessage, "Commits: 2 Records, RollBacks: 1 Records; ");
  const std::string log = TBatchCompany::ReadFile(company.LogFolder() + "Q201.htm");
  // The log records the outcome of each record in order: rows 1, 3 and 5.
  EXPECT_NE(log.find("Commit !!\r\nRollBack !!\r\nCommit !!\r\n"), std::string::npos);
}

TEST_F(RunBatchTest, ExceptionOfAPerRecordHookIsLoggedAndTheLoopGoesOn) {
  company.Exec("CO1",
               "CREATE TABLE LOOPROWS (N INTEGER, K TEXT); INSERT INTO LOOPROWS VALUES "
               "(1,'a'),(2,'b'),(4,'d');");
  // The second record (N=2) throws in BeforeOneBatch. Rows 1 and 4 still commit, so the count is
  // 2.
  job.FailBeforeOneBatchOnSecond = true;
  Run("Q3", "U1", JobParamsOf({"", "loop", "Y", ""}));
  EXPECT_EQ(job.CommitCount, 2);
  const std::string log = TBatchCompany::ReadFile(company.LogFolder() + "Q301.htm");
  EXPECT_NE(log.find("BeforeOneBatch or AfterOneBatch Error!!"), std::string::npos);
}

// With no rows in LOOPROWS, message B/100017 is looked up in MSGCHT of the SYS database and placed
// before the counter line.
TEST_F(RunBatchTest, RecordLoopWithoutRowsReportsMessage100017) {
  company.Exec("CO1", "CREATE TABLE LOOPROWS (N INTEGER, K TEXT);");
  company.Exec("SYS", "INSERT INTO MSGCHT VALUES ('B','100017','nothing to do')");
  Run("Q4", "U1", JobParamsOf({"", "loop", "Y", ""}));
  EXPECT_EQ(job.ResultMessage, "nothing to do; Commits: 0 Records, RollBacks: 0 Records; ");
  EXPECT_EQ(job.Calls.back(), "BeforeBatch(window)");  // AfterBatch is skipped
}

// The empty message adds nothing. "Disk full" given twice, the second time with spaces around it,
// adds two codes but only one message text.
TEST_F(RunBatchTest, SameErrorTwiceAddsTwoCodesButOneMessage) {
  job.AddErrorMessage("");
  job.AddErrorMessage("Disk full");
  job.AddErrorMessage("  Disk full  ");
  EXPECT_EQ(job.ResultCode, "E;-1; E;-1; ");
  EXPECT_EQ(job.ResultMessage, "Disk full; ");
}

// A queue containing path segments would put the log outside the log folder, so it is refused and
// nothing is written there.
TEST_F(RunBatchTest, LogNameThatLeavesTheLogFolderIsRefused) {
  Run("../../escape", "U1", JobParamsOf({"", "single", "Y", ""}));
  EXPECT_NE(job.ResultMessage.find("is not a plain file name; log not written"), std::string::npos);
  EXPECT_NE(job.ResultMessage.find("Write To LogFile Error!!"), std::string::npos);
  EXPECT_FALSE(FileExists(company.Folder() + "escape01.htm"));
}

// Even with the user missing, the log holds the reason and ends with the closing HTML.
TEST_F(RunBatchTest, FailedChecksStillLeaveALogThatSaysWhy) {
  Run("Q5", "", JobParamsOf({"", "single", "Y", ""}));
  const std::string log = TBatchCompany::ReadFile(company.LogFolder() + "Q501.htm");
  EXPECT_NE(log.find("No UserID !!\r\n"), std::string::npos);
  EXPECT_NE(log.find("</HTML>"), std::string::npos);
}

// The user group lookup throws during start-up, before any hook runs, so no result text, calls or
// log are left behind.
TEST(RunBatch, StartUpFailureLeavesAsExceptionWithoutClosingStep) {
  TBatchCompany company;
  std::remove((company.DataFolder() + "CO1.db").c_str());  // the user group lookup fails
  TdmRecordingJob job(nullptr);
  EXPECT_ANY_THROW(
      job.RunBatch(RunParams("Q6", "C1", "U1", JobParamsOf({"", "single", "Y", ""}), "CO1", "01")));
  EXPECT_EQ(job.ResultMessage, "");
  EXPECT_TRUE(job.Calls.empty());
  EXPECT_FALSE(FileExists(company.LogFolder() + "Q601.htm"));
}

}  // namespace
