// Helpers for the tests of the Windows implementations: running the system's own tools
// in the test's Wine prefix and a temporary folder with Windows paths.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

// Runs a command line through the command interpreter; its exit status.
inline int RunCommand(const std::string& commandLine) { return std::system(commandLine.c_str()); }

// A folder made for one test under the system's temporary folder, removed afterwards.
class TWinTempFolder {
 public:
  explicit TWinTempFolder(const std::string& name) {
    path_ = std::filesystem::temp_directory_path() /
            ("baltrove-" + name + "-" + std::to_string(std::rand()));
    std::filesystem::remove_all(path_);
    if (!std::filesystem::create_directories(path_))
      throw std::runtime_error("cannot make " + path_.string());
  }
  ~TWinTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TWinTempFolder(const TWinTempFolder&) = delete;
  TWinTempFolder& operator=(const TWinTempFolder&) = delete;

  // With the trailing backslash, as fields hold folders.
  std::string Path() const { return path_.string() + "\\"; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out << bytes;
    return File(name);
  }
  static std::string Read(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};
