#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Console.h"

namespace {

// The console's mode before echo went off; what the destructor puts back.
DWORD savedMode = 0;
bool echoIsOff = false;

HANDLE StandardInput() noexcept { return GetStdHandle(STD_INPUT_HANDLE); }

}  // namespace

bool StandardInputIsTerminal() noexcept {
  DWORD mode = 0;
  return GetConsoleMode(StandardInput(), &mode) != 0;
}

// The console restores its mode itself when the process ends, so no signal handling is
// needed here.
TConsoleEchoOff::TConsoleEchoOff() {
  if (!GetConsoleMode(StandardInput(), &savedMode)) return;
  echoIsOff = SetConsoleMode(StandardInput(), savedMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
}

// The console shows no line break of a line typed without echo: it is written here, as
// the Linux terminal does.
TConsoleEchoOff::~TConsoleEchoOff() {
  if (!echoIsOff) return;
  SetConsoleMode(StandardInput(), savedMode);
  echoIsOff = false;
  std::fputs("\n", stderr);
}

// Both the run-time library's copy (getenv) and the system's (child processes).
bool SetEnvironmentValue(const std::string& name, const std::string& value) noexcept {
  return _putenv_s(name.c_str(), value.c_str()) == 0 &&
         SetEnvironmentVariableA(name.c_str(), value.c_str()) != 0;
}
