// Reading a whole file on Windows, through the C runtime so that the error codes are
// the same errno values as on Linux. File names are system texts (the ANSI code page).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/FileContent.h"

namespace {

class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) noexcept : fd_(fd) {}
  ~TFileDescriptor() {
    if (fd_ >= 0) ::_close(fd_);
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
  // The runtime refuses a folder as access denied; say what it is, as Linux does. (The
  // attributes, unlike the runtime's stat, take a folder name with a trailing backslash.)
  const DWORD attributes = ::GetFileAttributesA(fileName.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return EISDIR;
  TFileDescriptor fd(::_open(fileName.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
  if (fd.Get() < 0) return errno;
  char buffer[65536];
  for (;;) {
    const int got = ::_read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) return errno;
    if (got == 0) return 0;
    text.append(buffer, static_cast<size_t>(got));
  }
}
