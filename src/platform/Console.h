// The program's console and environment, as command-line tools need them.
#pragma once

#include <string>

// True when standard input is a terminal (a console window on Windows), where a person
// types; false for a pipe or a file.
bool StandardInputIsTerminal() noexcept;

// Keeps what is typed on standard input from showing while it lives (a secret being
// typed); the line break still shows. Nothing happens when standard input is no
// terminal. The terminal is restored when it goes, and on Linux also when an interrupt
// or termination signal ends the program meanwhile.
class TConsoleEchoOff {
 public:
  TConsoleEchoOff();
  ~TConsoleEchoOff();
  TConsoleEchoOff(const TConsoleEchoOff&) = delete;
  TConsoleEchoOff& operator=(const TConsoleEchoOff&) = delete;
};

// Sets a variable of the process's environment, seen by getenv and by child processes.
// False when the system refuses it (a name with '=', no memory).
bool SetEnvironmentValue(const std::string& name, const std::string& value) noexcept;
