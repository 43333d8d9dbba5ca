/*
 * On Linux no window is ever shown. The caption and text go to standard error as one line in the
 * terminal's code page, with partial writes continued, and the call reports OK.
 */
#include "platform/MessageBox.h"

#include <unistd.h>

#include <cerrno>

#include "platform/CodePage.h"

bool AttendedDesktop() { return false; }

int ShowMessageBox(const std::string& text, const std::string& caption) {
  const std::string line =
      ConvertCodePage("[" + caption + "] " + text, GetACP(), TerminalCodePage()) + "\n";
  size_t done = 0;
  while (done < line.size()) {
    ssize_t written = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;  // nobody to tell: the run goes on all the same
    done += static_cast<size_t>(written);
  }
  return 1;  // IDOK
}
