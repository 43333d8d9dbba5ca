// A temporary folder made for one test and removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Paths.h"

class TTempFolder {
 public:
  TTempFolder() {
#ifdef _WIN32
    // No mkdtemp on Windows: a fresh name is tried until one can be made.
    for (unsigned attempt = 0; path_.empty() && attempt < 100; ++attempt) {
      auto candidate = std::filesystem::temp_directory_path() /
                       ("baltrove-platform-" + std::to_string(std::rand()) + std::to_string(attempt));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) path_ = candidate;
    }
    if (path_.empty()) throw std::runtime_error("cannot make a temporary folder");
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "baltrove-platform-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
#endif
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // Folder with the trailing delimiter, as fields hold folders.
  std::string Path() const { return path_.string() + "/"; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Write(const std::string& name, const std::string& content) const {
    std::string fileName = File(name);
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << content;
    return fileName;
  }
  static std::string Read(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};
