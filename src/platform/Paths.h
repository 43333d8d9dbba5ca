// Paths and the file-system tests the system needs. POSIX paths: '/' separates
// folders and folders held in fields end with '/'. The Windows rules are kept in the
// pure functions for a Windows build (TPathStyle::Windows) and tested on Linux too.
#pragma once

#include <string>
#include <string_view>

enum class TPathStyle { Posix, Windows };

#ifdef _WIN32
inline constexpr TPathStyle NativePathStyle = TPathStyle::Windows;
inline constexpr char PathDelim = '\\';
#else
inline constexpr TPathStyle NativePathStyle = TPathStyle::Posix;
inline constexpr char PathDelim = '/';
#endif

bool IsPathDelimiter(char c, TPathStyle style = NativePathStyle) noexcept;
std::string IncludeTrailingPathDelimiter(std::string_view path, TPathStyle style = NativePathStyle);
std::string ExcludeTrailingPathDelimiter(std::string_view path, TPathStyle style = NativePathStyle);
// The folder part, with its trailing delimiter ("/a/b.txt" -> "/a/").
std::string ExtractFilePath(std::string_view path, TPathStyle style = NativePathStyle);
std::string ExtractFileName(std::string_view path, TPathStyle style = NativePathStyle);
// Windows: a drive ("C:") or a network share ("\\\\server"); POSIX: a leading '/'.
bool HasDrive(std::string_view path, TPathStyle style = NativePathStyle) noexcept;
// True when a file name part would leave its folder: a delimiter of either style,
// "..", or a NUL byte.
bool NameLeavesFolder(std::string_view name) noexcept;

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates the folder and all missing parents; false when it cannot.
bool ForceDirectories(const std::string& path);
// Appends one line to a file with a single write, creating the file when missing, so
// lines of concurrent writers never interleave. False on any failure.
bool AppendLineToFile(const std::string& fileName, std::string_view line);
// Appends one line, as AppendLineToFile does, to the file `name` in `folder`, but only
// where nobody else can redirect the write: the folder must be a real folder (not a
// symbolic link) owned by the process's effective user, root included, and the file a
// regular file that is not reached through a symbolic link. A shared folder such as
// /tmp is where this matters: another user could plant a link at the file's name and
// have the line appended to a file of their choosing. False when refused or on failure.
bool AppendLineInOwnFolder(const std::string& folder, const std::string& name,
                           std::string_view line);
// $TMPDIR, else "/tmp/", always ending in the delimiter.
std::string GetTempPath();
// The login name of the process's user; empty when unknown or longer than
// MaxUserNameLength, as the platform cannot read such a name into its 32-byte buffer.
inline constexpr size_t MaxUserNameLength = 31;
std::string GetUserName();
// Folder of the running executable, with the trailing delimiter.
std::string ExecutableFolder();
// The path a database driver must be handed for a file. A Windows program under Wine
// may reach a driver of the host through odbc32, which takes paths as the host names
// them: there the host's path of the file (empty when the file's folder has none);
// elsewhere, Linux included, the path unchanged.
std::string DatabaseDriverPath(const std::string& path);
