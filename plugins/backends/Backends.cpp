// Sample back-end automation servers for the demo and the tests:
//   "CounterS.Class1"          the counter (numbering) service; GetSysInfo(company)
//   "TransManager.TxnManager"  the transaction manager (auditor)
//   "ValidatorS.Class1"        the validator
//   "CompanyAuditor.Sample"    a company's own auditor, as a company table may name it
//
// GetSysInfo answers the company's system settings as a two-dimensional array: row 0
// the names, row 1 the values. They come from the section named after the company in
// the file given by HKEY_LOCAL_MACHINE\Software\ZVK\CounterS, value SysInfoFile (else
// sysinfo.ini beside the registry file); a company without a section answers Empty.
#include <string>
#include <vector>

#include "platform/Automation.h"
#include "platform/IniFiles.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace {

std::string SysInfoFile() {
  TRegistry registry;
  registry.RootKey = TRootKey::HKEY_LOCAL_MACHINE;
  std::string file;
  if (registry.OpenKeyReadOnly("Software\\ZVK\\CounterS"))
    file = registry.ReadString("SysInfoFile");
  if (file.empty()) file = ExtractFilePath(RegistryFileName()) + "sysinfo.ini";
  return file;
}

TVariant ReadSysInfo(const std::string& company) {
  TStringList lines;
  TIniFile(SysInfoFile()).ReadSectionValues(company, lines);
  if (lines.Count() == 0) return TVariant();
  TVariant result = TVariant::Array({{0, 1}, {0, lines.Count() - 1}});
  for (int i = 0; i < lines.Count(); ++i) {
    result.At({0, i}) = TVariant(lines.Name(i));
    result.At({1, i}) = TVariant(lines.ValueFromIndex(i));
  }
  return result;
}

// One class serves all four identifiers; what it can do depends on which it is.
class TSampleBackend : public TAutomationObject {
 public:
  explicit TSampleBackend(std::string progId) : progId_(std::move(progId)) {}

  TVariant Invoke(const std::string& method, const std::vector<TVariant>& args) override {
    if (SameText(method, "Name")) return TVariant(progId_);
    if (SameText(method, "GetSysInfo") && SameText(progId_, "CounterS.Class1")) {
      if (args.size() != 1) throw EOleError("GetSysInfo takes the company identifier");
      return ReadSysInfo(args[0].AsString());
    }
    if (SameText(method, "Ping")) return TVariant(true);
    throw EOleError(progId_ + " has no method '" + method + "'");
  }

 private:
  std::string progId_;
};

bool Serves(const std::string& progId) {
  for (const char* known :
       {"CounterS.Class1", "TransManager.TxnManager", "ValidatorS.Class1", "CompanyAuditor.Sample"})
    if (SameText(progId, known)) return true;
  return false;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) IAutomationObject* CreateAutomationObject(
    const char* progId) {
  if (progId == nullptr || !Serves(progId)) return nullptr;
  return new TSampleBackend(progId);
}
