/*
 * Tests the path helpers. Parameterized cases split and delimit paths in POSIX and Windows styles,
 * and decide whether a name would leave its folder. Further tests cover checks on files and
 * folders, creating nested folders, appending lines from several processes at once, the temporary
 * folder from TMPDIR, the login name, and the executable's folder.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "fixtures/TempFolder.h"

namespace {

struct TPathCase {
  TPathStyle style;
  const char* path;
  const char* folder;
  const char* name;
  const char* withDelimiter;
  const char* withoutDelimiter;
  bool hasDrive;
};

class PathCases : public testing::TestWithParam<TPathCase> {};

TEST_P(PathCases, SplitAndDelimit) {
  const auto& c = GetParam();
  EXPECT_EQ(ExtractFilePath(c.path, c.style), c.folder) << c.path;
  EXPECT_EQ(ExtractFileName(c.path, c.style), c.name) << c.path;
  EXPECT_EQ(IncludeTrailingPathDelimiter(c.path, c.style), c.withDelimiter) << c.path;
  EXPECT_EQ(ExcludeTrailingPathDelimiter(c.path, c.style), c.withoutDelimiter) << c.path;
  EXPECT_EQ(HasDrive(c.path, c.style), c.hasDrive) << c.path;
}

constexpr TPathStyle P = TPathStyle::Posix;
constexpr TPathStyle W = TPathStyle::Windows;

INSTANTIATE_TEST_SUITE_P(
    Paths, PathCases,
    testing::Values(TPathCase{P, "/a/b.txt", "/a/", "b.txt", "/a/b.txt/", "/a/b.txt", true},
                    TPathCase{P, "/srv/log/", "/srv/log/", "", "/srv/log/", "/srv/log", true},
                    TPathCase{P, "b.txt", "", "b.txt", "b.txt/", "b.txt", false},
                    TPathCase{P, "Profile/alice", "Profile/", "alice", "Profile/alice/",
                              "Profile/alice", false},
                    TPathCase{P, "a\\b", "", "a\\b", "a\\b/", "a\\b", false},
                    TPathCase{P, "/", "/", "", "/", "/", true},
                    TPathCase{P, "", "", "", "/", "", false},
                    TPathCase{W, "C:\\Baltrove\\BaltroveS.ini", "C:\\Baltrove\\", "BaltroveS.ini",
                              "C:\\Baltrove\\BaltroveS.ini\\", "C:\\Baltrove\\BaltroveS.ini", true},
                    TPathCase{W, "C:/mixed\\path/x", "C:/mixed\\path/", "x", "C:/mixed\\path/x\\",
                              "C:/mixed\\path/x", true},
                    TPathCase{W, "C:x.txt", "C:", "x.txt", "C:x.txt\\", "C:x.txt", true},
                    TPathCase{W, "C:\\", "C:\\", "", "C:\\", "C:\\", true},
                    TPathCase{W, "\\\\server\\share\\f", "\\\\server\\share\\", "f",
                              "\\\\server\\share\\f\\", "\\\\server\\share\\f", true},
                    TPathCase{W, "//server/share/", "//server/share/", "", "//server/share/",
                              "//server/share", true},
                    TPathCase{W, "\\Log\\", "\\Log\\", "", "\\Log\\", "\\Log", false},
                    TPathCase{W, "s_Modi\\", "s_Modi\\", "", "s_Modi\\", "s_Modi", false},
                    TPathCase{W, "\\", "\\", "", "\\", "\\", false},
                    TPathCase{W, "1:x", "1:", "x", "1:x\\", "1:x", false}));

struct TLeaveCase {
  const char* name;
  bool leaves;
};

class LeaveCases : public testing::TestWithParam<TLeaveCase> {};

TEST_P(LeaveCases, NamesThatWouldLeaveTheirFolder) {
  EXPECT_EQ(NameLeavesFolder(GetParam().name), GetParam().leaves) << GetParam().name;
}

// "." and "" stay in the folder, and "..x" is an ordinary name. "..", any all-dot name longer than
// two, ".. " with a trailing space, either delimiter, and ':' all leave.
INSTANTIATE_TEST_SUITE_P(Paths, LeaveCases,
                         testing::Values(TLeaveCase{"alice", false}, TLeaveCase{"a.b", false},
                                         TLeaveCase{"..x", false}, TLeaveCase{".", false},
                                         TLeaveCase{"", false}, TLeaveCase{"..", true},
                                         TLeaveCase{"a/b", true}, TLeaveCase{"a\\b", true},
                                         TLeaveCase{"/", true}, TLeaveCase{"...", true},
                                         TLeaveCase{".. ", true}, TLeaveCase{"C:x", true}));

}  // namespace

TEST(Paths, NulByteLeavesTheFolder) { EXPECT_TRUE(NameLeavesFolder(std::string_view("a\0b", 3))); }

TEST(Paths, DelimitersOfEachStyle) {
  EXPECT_TRUE(IsPathDelimiter('/', P));
  EXPECT_FALSE(IsPathDelimiter('\\', P));
  EXPECT_TRUE(IsPathDelimiter('\\', W));
  EXPECT_TRUE(IsPathDelimiter('/', W));
  EXPECT_FALSE(IsPathDelimiter(':', W));
  EXPECT_EQ(PathDelim, '/');
}

TEST(Paths, FileAndFolderTests) {
  TTempFolder folder;
  std::string file = folder.Write("a.txt", "x");
  EXPECT_TRUE(FileExists(file));
  // FileExists is false for a folder, and DirectoryExists accepts a folder with or without its
  // trailing delimiter.
  EXPECT_FALSE(FileExists(folder.Path()));
  EXPECT_FALSE(FileExists(folder.File("missing")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(DirectoryExists(folder.Path()));
  EXPECT_TRUE(DirectoryExists(ExcludeTrailingPathDelimiter(folder.Path())));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_FALSE(DirectoryExists(""));
}

TEST(Paths, ForceDirectoriesMakesEveryMissingParent) {
  TTempFolder folder;
  std::string deep = folder.Path() + "Log/2024/03/";
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  // Running again on an existing tree still succeeds.
  EXPECT_TRUE(ForceDirectories(deep));
  std::string file = folder.Write("plain", "x");
  // A plain file on the way, or as the target itself, makes it fail.
  EXPECT_FALSE(ForceDirectories(file + "/below"));
  EXPECT_FALSE(ForceDirectories(file));
  EXPECT_FALSE(ForceDirectories(""));
}

TEST(Paths, AppendLineCreatesAndAppends) {
  TTempFolder folder;
  std::string file = folder.File("alert.log");
  EXPECT_TRUE(AppendLineToFile(file, "[2024/03/05 07:08:09] first\r\n"));
  EXPECT_TRUE(AppendLineToFile(file, "second\r\n"));
  EXPECT_EQ(TTempFolder::Read(file), "[2024/03/05 07:08:09] first\r\nsecond\r\n");
  // The folder is not created, and a folder given as the file also fails.
  EXPECT_FALSE(AppendLineToFile(folder.File("no/such/folder/x.log"), "x"));
  EXPECT_FALSE(AppendLineToFile(folder.Path(), "x"));
}

TEST(Paths, ConcurrentWritersNeverInterleaveLines) {
  TTempFolder folder;
  const std::string file = folder.File("shared.log");
  const int writers = 4;
  const int linesEach = 300;
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    // Each child writes lines of 2000 copies of its own letter plus CRLF, 2002 bytes each. _exit
    // leaves the child without running the test framework's exit handlers.
    pid_t pid = fork();
    if (pid == 0) {
      std::string line = std::string(2000, static_cast<char>('a' + w)) + "\r\n";
      for (int i = 0; i < linesEach; ++i) {
        if (!AppendLineToFile(file, line)) _exit(1);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string content = TTempFolder::Read(file);
  // All 4 times 300 lines must arrive, 2402400 bytes in all. Each 2002-byte block must be one
  // letter followed by CRLF, so no line was split by another writer.
  ASSERT_EQ(content.size(), static_cast<size_t>(writers * linesEach * 2002));
  for (size_t at = 0; at < content.size(); at += 2002) {
    const char first = content[at];
    ASSERT_EQ(content.substr(at, 2000), std::string(2000, first)) << "line at " << at;
    ASSERT_EQ(content.substr(at + 2000, 2), "\r\n");
  }
}

TEST(Paths, TempPathFollowsTmpdir) {
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", "/var/tmp", 1);
  // A trailing '/' is added when TMPDIR lacks one; with TMPDIR unset the result is "/tmp/".
  EXPECT_EQ(GetTempPath(), "/var/tmp/");
  setenv("TMPDIR", "/scratch/", 1);
  EXPECT_EQ(GetTempPath(), "/scratch/");
  unsetenv("TMPDIR");
  EXPECT_EQ(GetTempPath(), "/tmp/");
  if (old) setenv("TMPDIR", saved.c_str(), 1);
}

TEST(Paths, UserNameIsTheLoginOfTheProcess) {
  std::string name = GetUserName();
  ASSERT_FALSE(name.empty());
  // The name is checked for at most 31 characters and for staying in its folder. It is compared
  // with USER only when not running as root and USER fits in 31 characters, because root's name is
  // expected whatever USER says.
  EXPECT_LE(name.size(), 31u);
  EXPECT_FALSE(NameLeavesFolder(name));
  const char* logname = std::getenv("USER");
  if (logname && geteuid() != 0 && std::string(logname).size() <= 31) {
    EXPECT_EQ(name, logname);
  }
  if (geteuid() == 0) {
    EXPECT_EQ(name, "root");
  }
}

TEST(Paths, ExecutableFolderHoldsTheTestProgram) {
  std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(FileExists(folder + "test_platform"));
}
