// The message box. A batch run must never wait for a person: with no interactive
// display the caption and text go to standard error and the call returns at once.
#pragma once

#include <string>

// Text and caption are system texts (code page GetACP()); shown converted for the
// terminal. Returns the platform's IDOK (1).
int ShowMessageBox(const std::string& text, const std::string& caption);

// True when a window the program shows could be answered by a person: a visible desktop
// (Windows) and BALTROVE_UNATTENDED unset or "0". Always false on Linux, where the
// program shows no windows.
bool AttendedDesktop();
