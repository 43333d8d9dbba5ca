// Any bytes read as a profile file give sections and values, never a crash; every
// value that ReadSectionValues lists reads back the same through ReadString.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/IniFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TIniFile ini = TIniFile::FromText(std::string(reinterpret_cast<const char*>(data), size));
  TStringList sections;
  ini.ReadSections(sections);
  for (const auto& section : sections.Lines()) {
    TStringList values;
    ini.ReadSectionValues(section, values);
    for (int i = 0; i < values.Count(); ++i) {
      if (ini.ReadString(section, values.Name(i), "\x01") != values.ValueFromIndex(i))
        __builtin_trap();
    }
    ini.ReadInteger(section, "Count", 0);
  }
  return 0;
}
