// A registry file in a temporary folder, named by BALTROVE_REGISTRY while the fixture
// lives; the previous setting comes back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "fixtures/TempFolder.h"

class TRegistryFile {
 public:
  explicit TRegistryFile(const std::string& content, const std::string& name = "registry.reg") {
    if (const char* previous = std::getenv("BALTROVE_REGISTRY")) previous_ = previous;
    fileName_ = folder_.Write(name, content);
    setenv("BALTROVE_REGISTRY", fileName_.c_str(), 1);
  }
  ~TRegistryFile() {
    if (previous_) {
      setenv("BALTROVE_REGISTRY", previous_->c_str(), 1);
    } else {
      unsetenv("BALTROVE_REGISTRY");
    }
  }
  TRegistryFile(const TRegistryFile&) = delete;
  TRegistryFile& operator=(const TRegistryFile&) = delete;

  const std::string& FileName() const noexcept { return fileName_; }
  const TTempFolder& Folder() const noexcept { return folder_; }

 private:
  TTempFolder folder_;
  std::string fileName_;
  std::optional<std::string> previous_;
};
