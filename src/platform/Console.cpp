/*
 * Turns terminal echo off for POSIX terminals, keeping the saved termios settings in file-level
 * state that a signal handler can reach. While echo is off, interrupt, termination, hangup and
 * quit signals restore the terminal before the program ends.
 */
#include "platform/Console.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace {

// The terminal settings to restore, also from a signal that ends the program mid-entry.
struct termios savedTerminal;
volatile sig_atomic_t echoIsOff = 0;

void RestoreEcho() noexcept {
  if (echoIsOff) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    echoIsOff = 0;
  }
}

void RestoreEchoAndDie(int signalNumber) {
  RestoreEcho();
  // Re-raising under the default action ends the process just as the signal would have without the
  // handler.
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

}  // namespace

bool StandardInputIsTerminal() noexcept { return ::isatty(STDIN_FILENO) != 0; }

TConsoleEchoOff::TConsoleEchoOff() {
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    std::signal(signalNumber, RestoreEchoAndDie);
  struct termios silent = savedTerminal;
  silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  silent.c_lflag |= ECHONL;
  // echoIsOff is set only once the change has succeeded, so nothing is restored otherwise.
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent) == 0) echoIsOff = 1;
}

TConsoleEchoOff::~TConsoleEchoOff() { RestoreEcho(); }

bool SetEnvironmentValue(const std::string& name, const std::string& value) noexcept {
  return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}
