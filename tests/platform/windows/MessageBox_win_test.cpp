// The message box of an unattended run on Windows: a line on standard error, at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "WinTestSupport.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"

namespace {

// Standard error into a file for the test, put back after.
std::string CaptureMessageBox(const std::string& text, const std::string& caption, int& result) {
  TWinTempFolder folder("messagebox");
  const std::string file = folder.File("stderr.txt");
  std::fflush(stderr);
  const int saved = _dup(_fileno(stderr));
  const int fd = _open(file.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
  _dup2(fd, _fileno(stderr));
  result = ShowMessageBox(text, caption);
  std::fflush(stderr);
  _dup2(saved, _fileno(stderr));
  _close(saved);
  _close(fd);
  return TWinTempFolder::Read(file);
}

}  // namespace

TEST(MessageBoxOnWindows, UnattendedRunsWriteCaptionAndTextAndReturnOk) {
  _putenv("BALTROVE_UNATTENDED=1");
  int result = 0;
  const std::string written =
      CaptureMessageBox(WideToAnsi(L"\x6279\x5904\x7406", GetACP()), "Notice", result);
  _putenv("BALTROVE_UNATTENDED=");
  EXPECT_EQ(result, 1);
  // Text mode: the runtime writes the line end as CR LF.
  const std::string expected = "[Notice] " + WideToAnsi(L"\x6279\x5904\x7406", TerminalCodePage());
  EXPECT_EQ(written.substr(0, expected.size()), expected) << written;
  EXPECT_EQ(written.back(), '\n');
}
