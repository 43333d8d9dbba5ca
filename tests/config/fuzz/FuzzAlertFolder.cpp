/*
 * Makes one temporary folder per process on first use, writes a registry file there whose
 * ClientPath names that folder, and points BALTROVE_REGISTRY at it, so alert files written while
 * fuzzing land inside. The function-local static removes the whole folder at process exit, and
 * trimming deletes only its Log subfolder.
 */
#include "FuzzAlertFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

struct TAlertFolder {
  std::string Folder;
  TAlertFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "baltrove-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    Folder = pattern + "/";
    const std::string registryFile = Folder + "registry.reg";
    std::ofstream out(registryFile, std::ios::binary);
    out << "Windows Registry Editor Version 5.00\r\n\r\n"
        << "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove]\r\n"
        << "\"ClientPath\"=\"" << Folder << "\"\r\n";
    out.close();
    ::setenv("BALTROVE_REGISTRY", registryFile.c_str(), 1);
  }
  ~TAlertFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }
};

}  // namespace

const std::string& FuzzAlertFolder() {
  static TAlertFolder folder;
  return folder.Folder;
}

void TrimFuzzAlertFiles() {
  std::error_code ignored;
  std::filesystem::remove_all(FuzzAlertFolder() + "Log", ignored);
}
