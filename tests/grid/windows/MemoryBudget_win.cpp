// The process's private memory through the process-status functions.
// clang-format off
#include <windows.h>  // before psapi.h, which needs its types
#include <psapi.h>
// clang-format on

#include "MemoryBudget.h"

TPrivateMemory PrivateMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  TPrivateMemory memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
    memory.Now = counters.PagefileUsage;
    memory.Peak = counters.PeakPagefileUsage;
  }
  return memory;
}
