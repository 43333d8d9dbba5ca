// The lines of a run's log, kept compactly: a job may write a line per row of a
// million-row table, so the lines are appended to large text blocks rather than held
// as one string each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TLogLines {
 public:
  // Appends the line and the line break the log files use (CR LF).
  void Add(std::string_view line);
  int Count() const noexcept { return count_; }
  std::string Text() const;
  // Writes the lines to the file, replacing it; raises EInOutError naming the file.
  void SaveToFile(const std::string& fileName) const;

 private:
  static constexpr size_t BlockSize = 1 << 20;
  std::vector<std::string> blocks_;
  int count_ = 0;
};
