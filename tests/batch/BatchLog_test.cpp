// The run's log file when it has nowhere to go: real runs of the recording job against
// a company whose profile names a log folder that cannot exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BatchTestSupport.h"
#include "RecordingJob.h"
#include "fixtures/BatchCompany.h"
#include "platform/Paths.h"

namespace {

const char* const LogError = "Write To LogFile Error!!";

// The profile's BATCHPath for a case, given the company's folder; nullptr for none.
struct TUnusableLogFolder {
  const char* Label;
  std::string (*BatchPath)(const std::string& folder);
};

std::string NoBatchPath(const std::string&) { return {}; }

// A regular file where a parent folder should be: the folder cannot be created.
std::string UnderARegularFile(const std::string& folder) {
  std::ofstream(folder + "plain.txt") << "not a folder";
  return folder + "plain.txt/logs/";
}

// A folder name longer than the file system allows.
std::string NameTooLong(const std::string& folder) { return folder + std::string(300, 'x') + "/"; }

TBatchCompanyOptions WithBatchPath(const std::string& batchPath) {
  TBatchCompanyOptions options;
  options.WithLogFolder = false;
  if (!batchPath.empty()) options.ExtraProfileLines = {"[BATCH Setting]", "BATCHPath=" + batchPath};
  return options;
}

}  // namespace

TEST(SaveLog, LogThatCannotBeWrittenIsReportedInTheResult) {
  for (const TUnusableLogFolder& c : {TUnusableLogFolder{"no BATCHPath", NoBatchPath},
                                      TUnusableLogFolder{"parent is a file", UnderARegularFile},
                                      TUnusableLogFolder{"name too long", NameTooLong}}) {
    // The company's folder is known only once it exists; the profile is then rewritten
    // by a second company with the case's BATCHPath, in a folder of its own.
    TBatchCompany probe;
    const std::string batchPath = c.BatchPath(probe.Folder());
    TBatchCompany company(WithBatchPath(batchPath));
    const std::string before = std::filesystem::current_path().string();
    TdmRecordingJob job(nullptr);
    job.RunBatch(RunParams("QX", "C1", "U1", JobParamsOf({"", "single", "Y", ""}), "CO1", "01"));
    EXPECT_NE(job.ResultMessage.find(LogError), std::string::npos)
        << c.Label << ": " << job.ResultMessage;
    EXPECT_EQ(job.ResultMessage,
              "Commits: 0 Records, RollBacks: 0 Records; Write To LogFile Error!!; ")
        << c.Label;
    // Nothing was written anywhere in the log's place, least of all the current folder.
    EXPECT_FALSE(FileExists("QX01.htm")) << c.Label;
    EXPECT_FALSE(FileExists(batchPath + "QX01.htm")) << c.Label;
    EXPECT_EQ(std::filesystem::current_path().string(), before);
  }
}

TEST(SaveLog, LogSwitchedOffNeedsNoFolder) {
  TBatchCompany company(WithBatchPath(""));
  TdmRecordingJob job(nullptr);
  job.RunBatch(RunParams("QY", "C1", "U1", JobParamsOf({"", "single", "N", ""}), "CO1", "01"));
  EXPECT_EQ(job.ResultMessage, "Commits: 0 Records, RollBacks: 0 Records; ");
}

TEST(SaveLog, MissingLogFolderIsCreatedWithItsParents) {
  TBatchCompany probe;
  const std::string batchPath = probe.Folder() + "new/nested/logs/";
  TBatchCompany company(WithBatchPath(batchPath));
  TdmRecordingJob job(nullptr);
  job.RunBatch(RunParams("QZ", "C1", "U1", JobParamsOf({"", "single", "Y", ""}), "CO1", "01"));
  EXPECT_EQ(job.ResultMessage, "Commits: 0 Records, RollBacks: 0 Records; ");
  EXPECT_NE(TBatchCompany::ReadFile(batchPath + "QZ01.htm").find("</HTML>"), std::string::npos);
}
