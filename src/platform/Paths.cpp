#include "platform/Paths.h"

#ifndef _WIN32
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

char DelimiterOf(TPathStyle style) noexcept { return style == TPathStyle::Windows ? '\\' : '/'; }

// Position after the last delimiter (or, on Windows, after a drive's colon).
size_t NameStart(std::string_view path, TPathStyle style) noexcept {
  for (size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    if (IsPathDelimiter(c, style) || (style == TPathStyle::Windows && c == ':')) return i;
  }
  return 0;
}

bool IsAsciiLetter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A path that names only a root ("/", "C:\", "\\server\"), which must keep its delimiter.
bool IsRoot(std::string_view path, TPathStyle style) noexcept {
  if (style == TPathStyle::Posix) return path == "/";
  if (path.size() == 1) return IsPathDelimiter(path[0], style);
  return path.size() == 3 && IsAsciiLetter(path[0]) && path[1] == ':' &&
         IsPathDelimiter(path[2], style);
}

}  // namespace

bool IsPathDelimiter(char c, TPathStyle style) noexcept {
  return c == '/' || (style == TPathStyle::Windows && c == '\\');
}

std::string IncludeTrailingPathDelimiter(std::string_view path, TPathStyle style) {
  std::string result(path);
  if (result.empty() || !IsPathDelimiter(result.back(), style)) result += DelimiterOf(style);
  return result;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path, TPathStyle style) {
  std::string result(path);
  if (!result.empty() && IsPathDelimiter(result.back(), style) && !IsRoot(result, style))
    result.pop_back();
  return result;
}

std::string ExtractFilePath(std::string_view path, TPathStyle style) {
  return std::string(path.substr(0, NameStart(path, style)));
}

std::string ExtractFileName(std::string_view path, TPathStyle style) {
  return std::string(path.substr(NameStart(path, style)));
}

bool HasDrive(std::string_view path, TPathStyle style) noexcept {
  if (style == TPathStyle::Posix) return !path.empty() && path[0] == '/';
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') return true;
  return path.size() >= 3 && IsPathDelimiter(path[0], style) && IsPathDelimiter(path[1], style) &&
         !IsPathDelimiter(path[2], style);
}

bool NameLeavesFolder(std::string_view name) noexcept {
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return true;
  }
  // Windows drops trailing dots and blanks, so "..." and ".. " mean the parent too; and
  // "C:x" would name a file on another drive.
  bool onlyDotsAndBlanks = !name.empty();
  for (char c : name) onlyDotsAndBlanks = onlyDotsAndBlanks && (c == '.' || c == ' ');
  if (onlyDotsAndBlanks && name.find("..") != std::string_view::npos) return true;
  return name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':';
}

// The file-system functions below have their Windows versions in Paths_win.cpp.
#ifndef _WIN32

bool FileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ForceDirectories(const std::string& path) {
  const std::string folder = ExcludeTrailingPathDelimiter(path);
  if (folder.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return DirectoryExists(folder);
}

namespace {

// One write of the whole line, so that lines of concurrent writers never interleave;
// closes the descriptor.
bool WriteLineAndClose(int fd, std::string_view line) {
  ssize_t written = 0;
  do {
    written = ::write(fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  const bool closed = ::close(fd) == 0;
  return closed && written == static_cast<ssize_t>(line.size());
}

class TDescriptor {
 public:
  explicit TDescriptor(int fd) noexcept : fd_(fd) {}
  ~TDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const noexcept { return fd_; }
  int Release() noexcept { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace

bool AppendLineToFile(const std::string& fileName, std::string_view line) {
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  return WriteLineAndClose(fd, line);
}

bool AppendLineInOwnFolder(const std::string& folder, const std::string& name,
                           std::string_view line) {
  if (folder.empty() || NameLeavesFolder(name) || name.empty()) return false;
  // The checks are made on the opened folder and file themselves, so nothing can be
  // swapped between a check and the write.
  TDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.Get() < 0) return false;
  struct stat folderInfo {};
  if (::fstat(dir.Get(), &folderInfo) != 0 || folderInfo.st_uid != ::geteuid()) return false;
  // O_NONBLOCK: a FIFO planted at the name must not hang the writer before it is refused.
  TDescriptor file(::openat(dir.Get(), name.c_str(),
                            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                            0666));
  if (file.Get() < 0) return false;
  struct stat fileInfo {};
  if (::fstat(file.Get(), &fileInfo) != 0 || !S_ISREG(fileInfo.st_mode)) return false;
  return WriteLineAndClose(file.Release(), line);
}

std::string GetTempPath() {
  const char* folder = std::getenv("TMPDIR");
  return IncludeTrailingPathDelimiter(folder && *folder ? folder : "/tmp", TPathStyle::Posix);
}

std::string GetUserName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (size_t{1} << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (!found || !found->pw_name) return {};
  std::string name = found->pw_name;
  // The platform reads the name into 32 bytes and fails on a longer one: such a name is
  // unreadable, never cut to another user's name.
  if (name.size() > MaxUserNameLength) return {};
  return name;
}

std::string ExecutableFolder() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return ExtractFilePath(exe.string(), TPathStyle::Posix);
}

std::string DatabaseDriverPath(const std::string& path) { return path; }

#endif  // _WIN32
