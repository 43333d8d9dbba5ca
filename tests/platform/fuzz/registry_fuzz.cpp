// Any bytes given to the registry-file parser either parse or raise ERegistryException.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    TRegistryData parsed = TRegistryData::Parse(text, "fuzz.reg");
    // Parsing is a pure function of the text.
    TRegistryData again = TRegistryData::Parse(text, "fuzz.reg");
    const char* path = "HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove";
    if ((parsed.FindKey(path) == nullptr) != (again.FindKey(path) == nullptr)) __builtin_trap();
  } catch (const ERegistryException& error) {
    if (error.Message().rfind("fuzz.reg:", 0) != 0) __builtin_trap();
  }
  return 0;
}
