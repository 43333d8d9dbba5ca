/*
 * Provides what the sample services do behind both factories: a ProgID lookup, the method list for
 * each ProgID, and TSampleBackend::Invoke, which dispatches on the method name. Only the counter
 * answers GetSysInfo, which reads one INI section from the file the registry names.
 */
#include "SampleServices.h"

#include "platform/IniFiles.h"
#include "platform/Registry.h"

namespace {

bool IsCounter(const std::string& progId) { return SameText(progId, "CounterS.Class1"); }

// A missing key and an empty value both fall back to DefaultSysInfoFile(), which comes from
// whichever factory file is linked in.
std::string SysInfoFile() {
  TRegistry registry;
  registry.RootKey = TRootKey::HKEY_LOCAL_MACHINE;
  std::string file;
  if (registry.OpenKeyReadOnly("Software\\ZVK\\CounterS"))
    file = registry.ReadString("SysInfoFile");
  if (file.empty()) file = DefaultSysInfoFile();
  return file;
}

TVariant ReadSysInfo(const std::string& company) {
  TStringList lines;
  TIniFile(SysInfoFile()).ReadSectionValues(company, lines);
  if (lines.Count() == 0) return TVariant();
  // Index 0 picks the names and index 1 the values; the second index runs over the lines. Three
  // lines A=1, B=2, C=3 give At({0,2})="C" and At({1,2})="3".
  TVariant result = TVariant::Array({{0, 1}, {0, lines.Count() - 1}});
  for (int i = 0; i < lines.Count(); ++i) {
    result.At({0, i}) = TVariant(lines.Name(i));
    result.At({1, i}) = TVariant(lines.ValueFromIndex(i));
  }
  return result;
}

}  // namespace

const char* SampleProgId(const std::string& progId) {
  for (const char* known : SampleProgIds)
    if (SameText(progId, known)) return known;
  return nullptr;
}

std::vector<std::string> SampleMethods(const std::string& progId) {
  if (IsCounter(progId)) return {"Name", "GetSysInfo", "Ping"};
  return {"Name", "Ping"};
}

TVariant TSampleBackend::Invoke(const std::string& method, const std::vector<TVariant>& args) {
  if (SameText(method, "Name")) return TVariant(progId_);
  if (SameText(method, "GetSysInfo") && IsCounter(progId_)) {
    if (args.size() != 1) throw EOleError("GetSysInfo takes the company identifier");
    return ReadSysInfo(args[0].AsString());
  }
  if (SameText(method, "Ping")) return TVariant(true);
  throw EOleError(progId_ + " has no method '" + method + "'");
}
