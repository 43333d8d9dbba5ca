// The registry settings a run reads for a test company, put where the platform's
// registry finds them for as long as the object lives: the server folder
// (HKLM\Software\ZVK\Baltrove, ServerPath), the alias file (HKLM\Software\ZVK\DataAccess,
// AliasFile) and, when asked, the sample back-ends of the build.
//
// Linux: a registry file that BALTROVE_REGISTRY names (the back-ends as the plugin
// SampleBackends.so under HKEY_CLASSES_ROOT); the previous value comes back at the end.
// Windows: the same settings given to the system's `reg import` and removed at the end;
// the back-ends registered with `regsvr32` (SampleBackends.dll beside the test program)
// from the first company of the program to its exit. The system registry is one per
// prefix: one company at a time.
#pragma once

#include <string>

class TCompanyRegistry {
 public:
  // `file`: where the registry file is written (inside the company's folder).
  TCompanyRegistry(std::string file, const std::string& serverFolder, const std::string& aliasFile,
                   bool registerBackends = true);
  ~TCompanyRegistry();
  TCompanyRegistry(const TCompanyRegistry&) = delete;
  TCompanyRegistry& operator=(const TCompanyRegistry&) = delete;

  const std::string& File() const { return file_; }

 private:
  std::string file_;
  bool backends_ = false;
  std::string previous_;
  bool hadPrevious_ = false;
};
