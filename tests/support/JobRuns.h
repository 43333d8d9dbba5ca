// What the job's fault tests share on every driver: the run's parameters, the numbers
// the job gives, and batchhost as a process of its own.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/Variant.h"

namespace job_test {

// Thirty rows; four rows per batch statement and twelve per transaction, so that each
// commit group holds three batches.
inline constexpr int Rows = 30;
inline constexpr int BatchRows = 4;
inline constexpr int CommitRows = 12;

// ["", TS001, "Y", "1", prefix, "Y", ""]: the selection W/Y/1 numbered from prefix.
TVariant JobParams(const std::string& ts001, const std::string& prefix = "P");
// The run's parameter array: queue Q7, company C1, user U1, the job's parameters, the
// database and log suffix "_1".
TVariant RunParams(const TVariant& jobParams, const std::string& database = "CO1");
// The run over selection W/Y/1 with prefix P on CO1.
TVariant RunParams();

// How often `part` occurs in `text`, without overlaps.
int Count(const std::string& text, const std::string& part);
// The number the job gives the row-th row of the selection: P000001, ...
std::string NumberOf(int row);

// The folder of the built programs ($BALTROVE_BIN_DIR), ending in '/'.
std::string BinDir();
// The exit status of the process, or 128 + the signal that ended it.
int WaitFor(pid_t pid);
// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& name);
// The number after "<what>: " in batchhost's output; -1 when absent.
int ReportedCount(const std::string& output, const std::string& what);

}  // namespace job_test
