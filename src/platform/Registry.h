// A read-only registry held in a file in the registry export format.
//
// The file is $BALTROVE_REGISTRY, else /etc/baltrove/registry.reg. A missing file means
// that no key can be opened. A malformed file raises ERegistryException naming the file
// and line. Key and value names match without regard to case.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/SysUtils.h"

enum class TRootKey { HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, HKEY_USERS };

// The root key's name as key paths write it ("HKEY_LOCAL_MACHINE").
constexpr const char* RootName(TRootKey root) noexcept {
  switch (root) {
    case TRootKey::HKEY_LOCAL_MACHINE:
      return "HKEY_LOCAL_MACHINE";
    case TRootKey::HKEY_CURRENT_USER:
      return "HKEY_CURRENT_USER";
    case TRootKey::HKEY_CLASSES_ROOT:
      return "HKEY_CLASSES_ROOT";
    case TRootKey::HKEY_USERS:
      return "HKEY_USERS";
  }
  return "";
}

// One value of the file: text, a 32-bit number (dword:) or raw bytes (hex: and hex(n):).
struct TRegistryValue {
  enum class TKind { String, DWord, Binary } Kind = TKind::String;
  std::string Text;
  uint32_t Number = 0;
  std::vector<uint8_t> Bytes;
};

// The parsed contents of a registry file: full key path (root included, upper-cased
// for lookup) to its values (value names upper-cased; "" is the default value "@").
class TRegistryData {
 public:
  // The platform's limit of key levels below the root; a deeper key cannot exist.
  static constexpr size_t MaxKeyDepth = 512;
  // Parses the export format; raises ERegistryException "<file>:<line>: <what>". A key
  // line deeper than MaxKeyDepth is such an error. Memory and time grow linearly with
  // the file.
  static TRegistryData Parse(const std::string& text, const std::string& fileName);
  // Null when no such key (any path deeper than MaxKeyDepth included).
  const std::map<std::string, TRegistryValue>* FindKey(const std::string& fullPath) const;

 private:
  // One key: its values and its subkeys by upper-cased name.
  struct TKeyNode {
    std::map<std::string, TRegistryValue> Values;
    std::map<std::string, std::unique_ptr<TKeyNode>> Subkeys;
  };
  TKeyNode root_;  // its subkeys are the root keys
};

// True where TRegistry reads the system's own registry (Windows: HKEY_LOCAL_MACHINE and
// the others as a 32-bit program sees them) rather than a registry file.
#ifdef _WIN32
constexpr bool SystemRegistry = true;
#else
constexpr bool SystemRegistry = false;
#endif

// The file in use: BALTROVE_REGISTRY or the default; empty when there is none (always
// where SystemRegistry holds).
std::string RegistryFileName();
// Loads (and caches per file name and modification time) the registry file. Returns
// null when the file does not exist (always where SystemRegistry holds); raises
// ERegistryException when it is malformed.
std::shared_ptr<const TRegistryData> LoadRegistry();

class TRegistry {
 public:
  TRegistry() = default;
  TRootKey RootKey = TRootKey::HKEY_CURRENT_USER;
  // Key path without the root, with backslashes ("Software\\ZVK\\Baltrove").
  bool OpenKeyReadOnly(const std::string& key);
  void CloseKey() noexcept;
  bool ValueExists(const std::string& name) const;
  // Missing value: empty text. A value of another type than text raises
  // ERegistryException "Invalid data type for '<name>': ..." naming the key, the file,
  // the type found and the type the value must have.
  std::string ReadString(const std::string& name) const;

 private:
  std::string keyPath_;  // the open key, root included, for messages
  std::shared_ptr<const TRegistryData> data_;
  const std::map<std::string, TRegistryValue>* values_ = nullptr;
#ifdef _WIN32
  std::shared_ptr<void> key_;  // the open key of the system's registry (Registry_win.cpp)
#endif
};
