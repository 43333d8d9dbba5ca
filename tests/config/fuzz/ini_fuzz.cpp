// Profile text of any kind through both profile readers: they must neither crash nor
// hang, and what they hold afterwards must be readable.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzAlertFolder.h"
#include "config/BaltroveINI.h"
#include "platform/IniFiles.h"

namespace {

// Reads each cell of a two-dimensional array as a string, so wrong bounds or bad cells surface
// while fuzzing; values that are not arrays are skipped.
void Touch(const TVariant& array) {
  if (!array.IsArray()) return;
  for (int row = array.LowBound(1); row <= array.HighBound(1); ++row) {
    for (int column = array.LowBound(2); column <= array.HighBound(2); ++column) {
      (void)array.At({row, column}).AsString();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzAlertFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static unsigned calls = 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const TIniFile profile = TIniFile::FromText(text, "fuzz.ini");

  TBaltroveIniC client(profile, FuzzAlertFolder());
  Touch(client.Servers);
  // The client reader must give Servers as an array exactly when ErrorCode is empty.
  if (client.ErrorCode.empty() != client.Servers.IsArray()) __builtin_trap();
  for (int i = 0; i < client.WorkDLLPath.Count(); ++i) (void)client.WorkDLLPath[i];

  TBaltroveIniS server(profile, FuzzAlertFolder());
  Touch(server.DBSettings);
  // Only kind numbers 0 to 2 are accepted.
  if (DBKindNumber(server.DBKind) > 2) __builtin_trap();

  // Every 256th input drops the alert files written so far.
  if (++calls % 256 == 0) TrimFuzzAlertFiles();
  return 0;
}
