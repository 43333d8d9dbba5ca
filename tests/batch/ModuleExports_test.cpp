// What each built module shows to the process that loads it: the dynamic symbol table,
// read by the binary tools' nm in a child process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "platform/Paths.h"

namespace {

std::string BinDir() {
  const char* dir = std::getenv("BALTROVE_BIN_DIR");
  return dir ? std::string(dir) + "/" : ExecutableFolder();
}

// Symbols the static linker adds to every shared object; they are no export of ours.
bool IsLinkerMade(const std::string& name) {
  static const std::set<std::string> made = {"_init", "_fini", "_edata", "_end", "__bss_start"};
  return made.count(name) != 0;
}

// The names of the defined dynamic symbols of a shared object ("nm -D --defined-only").
std::set<std::string> DefinedDynamicSymbols(const std::string& file, int& exitStatus) {
  const std::string command = "nm -D --defined-only '" + file + "' 2>&1";
  std::set<std::string> names;
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return names;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  const int status = pclose(pipe);
  exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // "<address> <type> <name>"
    std::istringstream fields(line);
    std::string address, type, name;
    if (!(fields >> address >> type >> name)) continue;
    if (!IsLinkerMade(name)) names.insert(name);
  }
  return names;
}

// Type information and tables of the standard library's templates, which its headers
// give default visibility; a plugin may show them without showing anything of ours.
bool IsStandardLibraryTypeData(const std::string& name) {
  for (const char* prefix : {"_ZTISt", "_ZTSSt", "_ZTVSt", "_ZTINSt", "_ZTSNSt", "_ZTVNSt"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

std::string Listed(const std::set<std::string>& names) {
  std::string shown;
  for (const std::string& name : names) shown += name + "\n";
  return shown;
}

struct TModuleCase {
  const char* File;
  std::set<std::string> Exports;  // what its loader looks up
};

}  // namespace

TEST(ModuleExports, BatchModulesExportGetSvrControllerAndNothingElse) {
  for (const char* file : {"ZENK07S.so", "TESTJOBS.so"}) {
    int status = -1;
    const std::set<std::string> symbols = DefinedDynamicSymbols(BinDir() + file, status);
    ASSERT_EQ(status, 0) << file;
    EXPECT_EQ(symbols, std::set<std::string>{"GetSvrController"}) << file << " exports:\n"
                                                                  << Listed(symbols);
  }
}

TEST(ModuleExports, PluginsKeepTheExportsTheirLoadersLookUpAndShowNothingElseOfOurs) {
  const TModuleCase cases[] = {
      {"SampleBackends.so", {"CreateAutomationObject"}},
      {"Ravodurura.so", {"BIG5toGB", "GBtoBIG5"}},
      {"LdResD5.so", {"GetMaxBmpID", "LoadBmp"}},
  };
  for (const TModuleCase& c : cases) {
    int status = -1;
    const std::set<std::string> symbols = DefinedDynamicSymbols(BinDir() + c.File, status);
    ASSERT_EQ(status, 0) << c.File;
    std::set<std::string> ours;
    for (const std::string& name : symbols) {
      if (!IsStandardLibraryTypeData(name)) ours.insert(name);
    }
    EXPECT_EQ(ours, c.Exports) << c.File << " exports:\n" << Listed(symbols);
  }
}
