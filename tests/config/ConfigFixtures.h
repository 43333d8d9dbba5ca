// Small RAII helpers for the configuration tests: a temporary folder, an environment
// variable set for one test, a registry file put in place through BALTROVE_REGISTRY, and
// the reading of alert files.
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

inline std::string ReadFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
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

// The physical lines of every alert file under <base>/Log, in file-name order. A line
// that starts with the time stamp shows as "[T] " + the rest; the CR LF ending is checked
// and dropped (a line without it shows with "<no CR LF>" appended).
inline std::vector<std::string> AlertLines(const std::string& base) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base + "/Log", ec)) {
    if (entry.path().filename().string().starts_with("Alert_TORVAGenerator_"))
      files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> lines;
  for (const auto& file : files) {
    std::string text = ReadFile(file);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      std::string line =
          text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (end == std::string::npos) line += "<no CR LF>";
      start = end == std::string::npos ? text.size() : end + 2;
      // "[yyyy/mm/dd hh:nn:ss] "
      static const std::string shape = "[0000/00/00 00:00:00] ";
      bool stamped = line.size() >= shape.size();
      for (size_t i = 0; stamped && i < shape.size(); ++i) {
        stamped = shape[i] == '0' ? (line[i] >= '0' && line[i] <= '9') : line[i] == shape[i];
      }
      lines.push_back(stamped ? "[T] " + line.substr(shape.size()) : line);
    }
  }
  return lines;
}

}  // namespace config_test
