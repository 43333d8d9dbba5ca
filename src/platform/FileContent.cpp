/*
 * Reads a whole file into a string through POSIX calls, with the descriptor held by a small owner
 * that closes it on every return path.
 */
#include "platform/FileContent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) noexcept : fd_(fd) {}
  ~TFileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const noexcept { return fd_; }

 private:
  int fd_;
};

}  // namespace

int ReadFileContent(const std::string& fileName, std::string& text) {
  text.clear();
  TFileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return errno;
  const int raw = fd.Get();
  struct stat info {};
  if (::fstat(raw, &info) != 0) return errno;
  // A folder opens read-only without error, so it is refused here with EISDIR before any read.
  if (S_ISDIR(info.st_mode)) return EISDIR;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(raw, buffer, sizeof buffer);
    if (got < 0) {
      // EINTR means a signal came before any data, so the read is repeated.
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    text.append(buffer, static_cast<size_t>(got));
  }
}
