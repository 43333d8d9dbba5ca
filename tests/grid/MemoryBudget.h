// The process's private memory, for the Windows build's bounded-memory checks (where
// no child process can be forked with a limit of its own).
#pragma once

#include <cstddef>

struct TPrivateMemory {
  size_t Now = 0;   // bytes committed to the process now
  size_t Peak = 0;  // the most it has had
};

#ifdef _WIN32
TPrivateMemory PrivateMemory();
#endif
