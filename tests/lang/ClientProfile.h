// A registry file and a client profile in a temporary folder, named through
// BALTROVE_REGISTRY while the object lives, so that code converters read them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

class TClientProfile {
 public:
  // uiCodePage: the profile's "UICodePage"; systemCodePage: the registry's ACP.
  TClientProfile(const std::string& uiCodePage, const std::string& systemCodePage,
                 const std::string& dbCodePage = "936") {
    // mkdtemp fills in the trailing six X characters in place, so after the call pattern holds the
    // name of the folder it made.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "baltrove-lang-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    // The profile lists the interface and database code pages; the registry's ClientPath below
    // names this same folder, with a trailing slash.
    Write("BaltroveC.ini", "[CodePage]\nUICodePage=" + uiCodePage + "\nDBCodePage=" + dbCodePage +
                               "\n[Server Information]\nComputerName=127.0.0.1\n");
    std::string registry =
        Write("registry.reg",
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove]\n"
              "\"ClientPath\"=\"" +
                  folder_.string() +
                  "/\"\n\n"
                  "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Nls\\CodePage]\n"
                  "\"ACP\"=\"" +
                  systemCodePage + "\"\n");
    // The previous value is kept before it is overwritten, so the destructor can put it back, or
    // unset the variable if there was none.
    if (const char* old = std::getenv("BALTROVE_REGISTRY")) oldRegistry_ = old;
    setenv("BALTROVE_REGISTRY", registry.c_str(), 1);
  }
  ~TClientProfile() {
    if (oldRegistry_) {
      setenv("BALTROVE_REGISTRY", oldRegistry_->c_str(), 1);
    } else {
      unsetenv("BALTROVE_REGISTRY");
    }
    // Errors from removing the folder are dropped, so the destructor does not throw.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // A copy would restore the variable and remove the folder a second time.
  TClientProfile(const TClientProfile&) = delete;
  TClientProfile& operator=(const TClientProfile&) = delete;

  std::string Folder() const { return folder_.string() + "/"; }
  std::string Write(const std::string& name, const std::string& content) const {
    std::string file = (folder_ / name).string();
    // An existing file is truncated, and binary mode writes the newlines exactly as given.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    return file;
  }

 private:
  std::filesystem::path folder_;
  std::optional<std::string> oldRegistry_;
};
