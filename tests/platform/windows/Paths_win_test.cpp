// The file-system side of the paths on Windows, in real folders of the test's prefix.
#include <gtest/gtest.h>

#include <filesystem>

#include "WinTestSupport.h"
#include "platform/Paths.h"

// A UNC path that starts with two backslashes counts as having a drive.
TEST(PathsOnWindows, NativeStyleIsWindows) {
  EXPECT_EQ(PathDelim, '\\');
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\Baltrove"), "C:\\Baltrove\\");
  EXPECT_EQ(ExtractFilePath("C:\\Baltrove\\ZENK07S.dll"), "C:\\Baltrove\\");
  EXPECT_TRUE(HasDrive("\\\\server\\share"));
}

// A folder is found with or without its trailing backslash. An empty path is neither a file nor a
// folder.
TEST(PathsOnWindows, FilesAndFoldersAreToldApart) {
  TWinTempFolder folder("paths");
  const std::string file = folder.Write("a.txt", "x");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_TRUE(DirectoryExists(folder.Path()));
  EXPECT_TRUE(DirectoryExists(ExcludeTrailingPathDelimiter(folder.Path())));
  EXPECT_FALSE(FileExists(folder.Path()));
  EXPECT_FALSE(FileExists(folder.File("missing.txt")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(DirectoryExists(""));
}

TEST(PathsOnWindows, ForceDirectoriesMakesEveryMissingParent) {
  TWinTempFolder folder("force");
  const std::string deep = folder.Path() + "s_Modi\\Log\\2026\\";
  // Every missing level under the temporary folder is created in one call.
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  // Asking again for folders that already exist still reports success.
  EXPECT_TRUE(ForceDirectories(deep));  // already there
  // Write returns the file's path without a trailing delimiter. The folder asked for lies under a
  // file, so it cannot be made.
  const std::string blocked = folder.Write("file", "x") + "\\below";
  EXPECT_FALSE(ForceDirectories(blocked));
  EXPECT_FALSE(ForceDirectories(""));
}

// The text is appended exactly as given, with no line end added, so two calls give
// "first\r\nsecond\r\n".
TEST(PathsOnWindows, AppendedLinesFollowEachOther) {
  TWinTempFolder folder("append");
  const std::string file = folder.File("run.log");
  ASSERT_TRUE(AppendLineToFile(file, "first\r\n"));
  ASSERT_TRUE(AppendLineToFile(file, "second\r\n"));
  EXPECT_EQ(TWinTempFolder::Read(file), "first\r\nsecond\r\n");
  // A missing folder is not created for the file, so the call reports false.
  EXPECT_FALSE(AppendLineToFile(folder.Path() + "no-such-folder\\x.log", "x"));
}

TEST(PathsOnWindows, AppendInOwnFolderWritesThereAndRefusesNamesThatLeaveIt) {
  TWinTempFolder folder("own");
  ASSERT_TRUE(AppendLineInOwnFolder(folder.Path(), "alert.txt", "one\n"));
  ASSERT_TRUE(AppendLineInOwnFolder(folder.Path(), "alert.txt", "two\n"));
  EXPECT_EQ(TWinTempFolder::Read(folder.File("alert.txt")), "one\ntwo\n");
  // Refused are a parent step, a subfolder with either delimiter, a drive-relative name and an
  // empty name. Each of these would leave the given folder or name none of it.
  for (const char* name : {"..\\escape.txt", "sub\\x.txt", "sub/x.txt", "C:x.txt", ""}) {
    EXPECT_FALSE(AppendLineInOwnFolder(folder.Path(), name, "x\n")) << name;
  }
  // The folder must exist and be a folder.
  EXPECT_FALSE(AppendLineInOwnFolder(folder.Path() + "missing", "alert.txt", "x\n"));
  EXPECT_FALSE(AppendLineInOwnFolder(folder.File("alert.txt"), "x.txt", "x\n"))
      << "a file is no folder";
  // A folder in the target's place makes the append fail rather than write into it.
  std::filesystem::create_directory(folder.File("taken"));
  EXPECT_FALSE(AppendLineInOwnFolder(folder.Path(), "taken", "x\n"))
      << "a folder is no file to append to";
}

// Both the temporary folder and the executable folder end in a backslash. The user name is
// non-empty and at most MaxUserNameLength characters long.
TEST(PathsOnWindows, TempFolderUserAndExecutable) {
  const std::string temp = GetTempPath();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_TRUE(DirectoryExists(temp));
  const std::string user = GetUserName();
  EXPECT_FALSE(user.empty());
  EXPECT_LE(user.size(), MaxUserNameLength);
  const std::string exe = ExecutableFolder();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.back(), '\\');
  EXPECT_TRUE(FileExists(exe + "test_platform.exe")) << exe;
}
