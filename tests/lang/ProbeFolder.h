// A folder holding a copy of the translator probe and, if asked, a conversion library
// beside it; running the probe there shows what the language layer does with exactly
// that library (or without one).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

class TProbeFolder {
 public:
  // library: the file to place beside the probe as Ravodurura.so; empty for none.
  explicit TProbeFolder(const std::string& library) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "baltrove-probe-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    std::filesystem::copy_file(TRANSLATOR_PROBE, folder_ / "lang_translator_probe");
    if (!library.empty()) std::filesystem::copy_file(library, folder_ / "Ravodurura.so");
  }
  ~TProbeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TProbeFolder(const TProbeFolder&) = delete;
  TProbeFolder& operator=(const TProbeFolder&) = delete;

  // The probe's first output line ("OK ..." or an exception's message).
  std::string Run(const std::string& mode) const {
    std::string command = "cd '" + folder_.string() + "' && ./lang_translator_probe " + mode;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run the probe");
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
  }

 private:
  std::filesystem::path folder_;
};
