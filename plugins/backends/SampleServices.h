// The sample back-end services for the demo and the tests, the same on every system;
// Backends.cpp serves them as plugin objects (Linux), Backends_win.cpp as COM objects.
//   "CounterS.Class1"          the counter (numbering) service; GetSysInfo(company)
//   "TransManager.TxnManager"  the transaction manager (auditor)
//   "ValidatorS.Class1"        the validator
//   "CompanyAuditor.Sample"    a company's own auditor, as a company table may name it
//
// Every service answers Name (its ProgID) and Ping (True). GetSysInfo answers the
// company's system settings as a two-dimensional array: row 0 the names, row 1 the
// values. They come from the section named after the company in the file given by
// HKEY_LOCAL_MACHINE\Software\ZVK\CounterS, value SysInfoFile, else DefaultSysInfoFile();
// a company without a section answers Empty.
#pragma once

#include <string>
#include <vector>

#include "platform/Automation.h"

inline constexpr const char* SampleProgIds[] = {"CounterS.Class1", "TransManager.TxnManager",
                                                "ValidatorS.Class1", "CompanyAuditor.Sample"};

// The identifier as the table above spells it, or null when no service has it.
const char* SampleProgId(const std::string& progId);

// The methods the service answers.
std::vector<std::string> SampleMethods(const std::string& progId);

// The file GetSysInfo reads when the registry names none: beside the registry file on
// Linux, beside the server's DLL on Windows (each factory file has its own).
std::string DefaultSysInfoFile();

// One class serves all four identifiers; what it can do depends on which it is.
class TSampleBackend : public TAutomationObject {
 public:
  explicit TSampleBackend(std::string progId) : progId_(std::move(progId)) {}

  TVariant Invoke(const std::string& method, const std::vector<TVariant>& args) override;

 private:
  std::string progId_;
};
