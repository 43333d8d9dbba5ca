// The message box on Windows: a real one where a person can answer it, else the same
// line on standard error as on Linux. BALTROVE_UNATTENDED (any value but "0") keeps the
// window away on a desktop too, for batch runs started by hand or by a scheduler that
// runs on a visible desktop.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Win32Calls.h"

bool AttendedDesktop() {
  const char* setting = std::getenv("BALTROVE_UNATTENDED");
  if (setting && *setting && std::string_view(setting) != "0") return false;
  return win32::HasVisibleDesktop();
}

int ShowMessageBox(const std::string& text, const std::string& caption) {
  if (AttendedDesktop())
    return win32::MessageBoxOk(AnsiToWide(text, GetACP()), AnsiToWide(caption, GetACP()));
  const std::string line =
      ConvertCodePage("[" + caption + "] " + text, GetACP(), TerminalCodePage()) + "\n";
  // Nobody to tell when standard error is closed: the run goes on all the same.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return 1;  // IDOK
}
