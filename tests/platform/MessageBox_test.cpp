/*
 * Tests ShowMessageBox in a terminal: it writes to standard error, returns 1, and never reads
 * standard input. CaptureMessageBox points standard error at a temporary file through TRedirect
 * for one call, then returns what was written. The first test sets code page 950 through a
 * registry file and a UTF-8 locale, then expects the caption in brackets followed by the text
 * converted to UTF-8.
 */
#include "platform/MessageBox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "RegistryFixture.h"

namespace {

// Points a standard stream at a file (or pipe) for the test and restores it after.
class TRedirect {
 public:
  // dup keeps a copy of the original stream so that the destructor can restore it with dup2, then
  // close the copy.
  TRedirect(int stream, int target) : stream_(stream), saved_(dup(stream)) { dup2(target, stream); }
  ~TRedirect() {
    dup2(saved_, stream_);
    close(saved_);
  }
  TRedirect(const TRedirect&) = delete;
  TRedirect& operator=(const TRedirect&) = delete;

 private:
  int stream_;
  int saved_;
};

std::string CaptureMessageBox(const std::string& text, const std::string& caption, int& result) {
  TTempFolder folder;
  const std::string file = folder.File("stderr.txt");
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  {
    TRedirect redirect(STDERR_FILENO, fd);
    result = ShowMessageBox(text, caption);
  }
  // Closed only after the redirect ends, so the stream never points at a closed descriptor.
  close(fd);
  return TTempFolder::Read(file);
}

}  // namespace

TEST(MessageBox, WritesCaptionAndTextForTheTerminalAndReturnsOk) {
  TRegistryFile registry(
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Nls\\CodePage]\n\"ACP\"="
      "\"950\"\n");
  const char* old = std::getenv("LC_ALL");
  std::string saved = old ? old : "";
  // The locale is UTF-8, so the text is expected in UTF-8. LC_ALL is put back before the
  // expectations, so a failure does not affect later tests.
  setenv("LC_ALL", "C.UTF-8", 1);
  int result = 0;
  std::string shown = CaptureMessageBox("\xA7\xE5\xB3\x42\xB2\x7A", "Batch", result);
  if (old) {
    setenv("LC_ALL", saved.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  EXPECT_EQ(result, 1);
  EXPECT_EQ(shown, "[Batch] 批處理\n");
}

TEST(MessageBox, NeverReadsStandardInput) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // The pipe holds an answer in advance; a call that read standard input would consume it.
  ASSERT_EQ(write(pipeEnds[1], "y\n", 2), 2);
  int result = 0;
  {
    TRedirect input(STDIN_FILENO, pipeEnds[0]);
    CaptureMessageBox("text", "", result);
  }
  EXPECT_EQ(result, 1);
  // Non-blocking, so an emptied pipe makes read return instead of hanging the test.
  fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
  char left[4] = {};
  EXPECT_EQ(read(pipeEnds[0], left, sizeof left), 2);  // the answer is still there, unread
  EXPECT_EQ(std::string(left, 2), "y\n");
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}
