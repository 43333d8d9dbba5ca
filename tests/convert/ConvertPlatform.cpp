// Linux: the client profile through a registry file, formtool from BALTROVE_BIN_DIR.
#include "convert/ConvertPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "lang/ClientProfile.h"

struct TConvertProfile::TState {
  TClientProfile Profile;
};

TConvertProfile::TConvertProfile(const std::string& uiCodePage, const std::string& systemCodePage,
                                 const std::string& dbCodePage)
    : state_(new TState{{uiCodePage, systemCodePage, dbCodePage}}) {}

TConvertProfile::~TConvertProfile() = default;

// The registry file holds the system code page too: every profile holds.
std::string TConvertProfile::Unmet() const { return {}; }

std::string RunFormtool(const std::string& arguments, int& status) {
  const char* bin = std::getenv("BALTROVE_BIN_DIR");
  if (!bin) throw std::runtime_error("BALTROVE_BIN_DIR is not set: name the build's bin folder");
  std::string output;
  FILE* pipe = popen((std::string(bin) + "/formtool " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  status = pclose(pipe);
  return output;
}
