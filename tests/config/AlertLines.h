// The reading of alert files, shared by the configuration tests of both systems.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace config_test {

inline std::string ReadFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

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
