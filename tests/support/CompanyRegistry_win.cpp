#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "CompanyRegistry.h"
#include "platform/Paths.h"

namespace {

// A text as a .reg file's quoted value: backslashes and quotes escaped.
std::string RegText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

bool RegisterBackends(bool on) {
  const std::string dll = ExecutableFolder() + "SampleBackends.dll";
  return std::system(("regsvr32 /s " + std::string(on ? "" : "/u ") + "\"" + dll + "\"").c_str()) ==
         0;
}

// The back-ends stay registered from the first company of the test program to its end:
// each registration is a process under Wine, and the classes are the same for every
// company.
class TBackendRegistration {
 public:
  static void Ensure() {
    static TBackendRegistration registration;
    if (!registration.registered_)
      throw std::runtime_error("regsvr32 " + ExecutableFolder() +
                               "SampleBackends.dll failed: build the SampleBackends target");
  }

 private:
  TBackendRegistration() : registered_(RegisterBackends(true)) {}
  ~TBackendRegistration() {
    if (registered_) RegisterBackends(false);
  }
  bool registered_;
};

// The company's keys, removed through the registry's own calls (no process needed).
void DeleteKeys() {
  for (const char* key : {"Software\\ZVK\\Baltrove", "Software\\ZVK\\DataAccess"})
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, key);
}

}  // namespace

TCompanyRegistry::TCompanyRegistry(std::string file, const std::string& serverFolder,
                                   const std::string& aliasFile, bool registerBackends)
    : file_(std::move(file)) {
  {
    std::ofstream out(file_, std::ios::binary);
    out << "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove]\r\n\"ServerPath\"=\""
        << RegText(serverFolder)
        << "\"\r\n\"ProfileType\"=\"0\"\r\n\r\n"
           "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\DataAccess]\r\n\"AliasFile\"=\""
        << RegText(aliasFile) << "\"\r\n";
    if (!out) throw std::runtime_error("cannot write " + file_);
  }
  // Whatever an earlier company left must not shadow this one's values.
  DeleteKeys();
  if (std::system(("reg import \"" + file_ + "\" >NUL 2>&1").c_str()) != 0)
    throw std::runtime_error("reg import " + file_ + " failed");
  if (registerBackends) {
    try {
      TBackendRegistration::Ensure();
    } catch (...) {
      DeleteKeys();
      throw;
    }
  }
}

TCompanyRegistry::~TCompanyRegistry() { DeleteKeys(); }
