// Small RAII helpers for the configuration tests: a temporary folder, an environment
// variable set for one test and a registry file put in place through BALTROVE_REGISTRY
// (the reading of alert files is in AlertLines.h, shared with the Windows tests).
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "config/AlertLines.h"
#include "fixtures/TempFolder.h"

namespace config_test {

using ::TTempFolder;

// Sets (or, with nullopt, removes) an environment variable and puts it back afterwards.
class TScopedEnv {
 public:
  TScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    Apply(value);
  }
  ~TScopedEnv() { Apply(old_); }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  std::string name_;
  std::optional<std::string> old_;
};

inline void WriteFile(const std::string& fileName, const std::string& contents) {
  std::filesystem::create_directories(std::filesystem::path(fileName).parent_path());
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + fileName);
}

// A registry text value: "text" with the export format's escapes.
inline std::string Str(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// One registry value line: "Name"=data, data already in the export format.
struct TRegValue {
  std::string Name;
  std::string Data;
};

// A registry file in a folder of its own, in use while the object lives. Each call
// writes a new file, so that no cached reading of an earlier one is seen.
class TRegistryFile {
 public:
  TRegistryFile(const std::string& folder, const std::string& text)
      : fileName_(WriteNewFile(folder, text)), env_("BALTROVE_REGISTRY", fileName_) {}
  const std::string& FileName() const { return fileName_; }

  // The Baltrove key with the given values, and optionally the system code page.
  static std::string Text(const std::vector<TRegValue>& baltrove, const std::string& acp = "") {
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
    text += "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove]\r\n";
    for (const auto& value : baltrove) text += Str(value.Name) + "=" + value.Data + "\r\n";
    if (!acp.empty()) {
      text += "\r\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Nls\\CodePage]\r\n";
      text += "\"ACP\"=" + Str(acp) + "\r\n";
    }
    return text;
  }

 private:
  static std::string WriteNewFile(const std::string& folder, const std::string& text) {
    static int counter = 0;
    std::string fileName =
        (std::filesystem::path(folder) / ("registry-" + std::to_string(++counter) + ".reg"))
            .string();
    WriteFile(fileName, text);
    return fileName;
  }
  std::string fileName_;
  TScopedEnv env_;
};

}  // namespace config_test
