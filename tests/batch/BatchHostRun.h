// Runs the real batchhost of the build as a scheduler would: through the shell, with
// its standard output, standard error and exit status kept apart.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "fixtures/BatchCompany.h"
#include "platform/Paths.h"

struct THostRun {
  int Status = -1;
  std::string Output;
  std::string Errors;
};

// The folder of the built programs and modules, ending in '/'.
inline std::string HostBinDir() {
  const char* dir = std::getenv("BALTROVE_BIN_DIR");
  return dir ? std::string(dir) + "/" : ExecutableFolder();
}

// batchhost with `module` (a bare name is taken from the build folder) and `arguments`;
// `prefix` goes before it on the command line (environment, a pipe into it).
inline THostRun RunBatchHost(const std::string& module, const std::string& arguments,
                             const std::string& prefix = "") {
  char errors[] = "/tmp/batchhost-run-XXXXXX";
  const int fd = mkstemp(errors);
  if (fd >= 0) close(fd);
  const std::string modulePath = module.front() == '/' ? module : HostBinDir() + module;
  const std::string command = prefix + " " + HostBinDir() + "batchhost --module " + modulePath +
                              " " + arguments + " 2>" + errors;
  THostRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    run.Output.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Errors = TBatchCompany::ReadFile(errors);
  std::remove(errors);
  return run;
}
