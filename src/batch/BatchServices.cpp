// The back-end automation services and sibling batch modules of TdmBatch.
#include "batch/BaseBatchSD.h"
#include "batch/SvrController.h"
#include "batch/TextUtils.h"
#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "platform/DynLib.h"
#include "platform/Paths.h"

// Owns both the loaded library and the controller that the library's entry point returned.
TBTSvr::TBTSvr(TLibrary module, TSvrControllerClient controller) noexcept
    : Module(std::move(module)), Controller(std::move(controller)) {}

// Members go in reverse order: the controller, then the library that holds its code.
TBTSvr::~TBTSvr() = default;

// Creates the automation object only while the field is empty, so a service already running is
// kept. A failed creation leaves the field empty and records the given message instead of raising.
void TdmBatch::StartService(TVariant& field, const char* progId, const std::string& failure) {
  try {
    if (field.IsEmpty()) field = CreateOleObject(progId);
  } catch (...) {
    field.Clear();
    AddErrorMessage(failure);
  }
}

// Asks the counter service for the company's settings and stores each column of the answer as a
// name/value pair. Row 0 holds the name and row 1 the value, so a second-dimension high bound of 2
// yields three pairs. An empty answer adds nothing.
void TdmBatch::FillSysInfo() {
  const TVariant info = CounterService.Invoke("GetSysInfo", {TVariant(CompanyID)});
  if (info.IsEmpty()) return;
  if (!info.IsArray() || info.DimCount() != 2)
    throw EVariantError("GetSysInfo answered no two-dimensional array");
  for (int i = 0; i <= info.HighBound(2); ++i)
    SysInfo->SetValue(info.At({0, i}).AsString(), info.At({1, i}).AsString());
}

void TdmBatch::StartServices() {
  // SysInfo is made anew even when the counter object already existed. Any failure while filling
  // it clears the counter and records an error rather than raising.
  if (ServiceFlags & (sfCounter | sfCounter2)) {
    try {
      if (CounterService.IsEmpty()) CounterService = CreateOleObject("CounterS.Class1");
      SysInfo = std::make_unique<TStringList>();
      if (!CounterService.IsEmpty()) FillSysInfo();
    } catch (...) {
      CounterService.Clear();
      AddErrorMessage(GB(u8"无法启动后端柜台(Counter)"));
    }
  }
  if (ServiceFlags & sfTransManager)
    StartService(TransService, "TransManager.TxnManager", GB(u8"无法启动后端审核员(TransManager)"));
  if (ServiceFlags & sfValidator)
    StartService(ValidatorService, "ValidatorS.Class1", GB(u8"无法启动后端检查员(Validator)"));
}

// A non-empty ValidatorKey is first looked up in ZVKMC by MC005, and a match replaces the program
// identifier and the key with MC003 and MC004. The query is closed and its text cleared on both
// paths, and a lookup error goes on to the caller.
void TdmBatch::StartCompanyValidator() {
  if (!ValidatorKey.empty()) {
    try {
      SetQuerySQL(*qryMain,
                  " SELECT * FROM ZVKMC WHERE MC005='" + QuoteValue(ValidatorKey, '\'') + "'");
      ReplaceTablePrefix("qryMain");
      qryMain->Open();
      qryMain->First();
      if (!qryMain->Eof()) {
        ValidatorProgID = qryMain->FieldByName("MC003").AsString();
        ValidatorKey = qryMain->FieldByName("MC004").AsString();
      }
    } catch (...) {
      qryMain->Close();
      qryMain->SQL.Clear();
      throw;
    }
    qryMain->Close();
    qryMain->SQL.Clear();
  }
  // Without a program identifier, the transaction service is left as it was.
  if (Trim(ValidatorProgID).empty()) return;
  // The previous transaction service is dropped first, so a failed creation leaves none rather
  // than the old one.
  TransService.Clear();
  // Only program identifiers registered in the registry file can be created: the
  // table names a back-end, never a file to load.
  try {
    TransService = CreateOleObject(ValidatorProgID);
  } catch (...) {
    TransService.Clear();
    AddErrorMessage(GB(u8"无法启动个案后端审核员(") + ValidatorProgID + ")");
  }
}

// Searches the module paths in order for moduleName plus "S.DLL", mapped to the platform's library
// name, and loads the first one present. Every failing step returns false and leaves server
// untouched: no file, no load, no entry point, or a controller that raised or came back null.
bool TdmBatch::LoadBatchServer(const std::string& moduleName, std::unique_ptr<TBTSvr>& server) {
  if (!ModulePaths) return false;
  std::string candidate;
  for (int i = 0; i < ModulePaths->Count() && candidate.empty(); ++i) {
    const std::string file = (*ModulePaths)[i] + moduleName + "S.DLL";
    if (FileExists(MapLibraryName(file))) candidate = file;
  }
  if (candidate.empty()) return false;
  // The address of GetParamValue is handed to the library as it loads.
  TLibrary module(LoadLibrary(candidate, reinterpret_cast<const void*>(&GetParamValue)));
  if (!module) return false;
  auto getController = reinterpret_cast<TGetSvrController>(module.Symbol("GetSvrController"));
  if (getController == nullptr) return false;
  TSvrControllerClient controller(nullptr);
  try {
    controller = TSvrControllerClient(getController());
  } catch (...) {
    return false;
  }
  if (!controller) return false;
  // The library and the controller move into the new server together, replacing any server held
  // before.
  server = std::make_unique<TBTSvr>(std::move(module), std::move(controller));
  return true;
}
