// The module as a host of any compiler sees it: loaded with the system's LoadLibrary, its
// controller declared here on its own (five stdcall slots taking and giving the
// platform's automation types), no code of the framework's on this side. Also the export
// tables of the libraries a server installs: each shows exactly its own entry points.
//
// Windows headers come first: the host knows nothing of the platform layer.
#include <windows.h>
// (after windows.h)
#include <gtest/gtest.h>
#include <oleauto.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

// The controller as a host declares it. Outside the unnamed namespace: the compiler must
// not conclude that no class in the program implements it.
struct IHostController {
  virtual void __stdcall Initialize() = 0;
  virtual BSTR __stdcall GetResultCode() = 0;
  virtual BSTR __stdcall GetResultMessage() = 0;
  virtual HRESULT __stdcall Execute(const VARIANT* params) = 0;
  virtual void __stdcall ReleaseBatch() = 0;

 protected:
  ~IHostController() = default;  // the module's, reached through its own slot
};
using TGetController = IHostController* (*)();

namespace {

std::wstring Take(BSTR text) {
  std::wstring result(text ? text : L"", text ? SysStringLen(text) : 0);
  SysFreeString(text);
  return result;
}

std::wstring ErrorInfoText() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return L"";
  BSTR description = nullptr;
  info->GetDescription(&description);
  info->Release();
  return Take(description);
}

// A VARIANT holding a SAFEARRAY of VARIANT with the texts (an empty array in slot 3,
// the job's parameters).
VARIANT ParameterArray(const std::vector<std::wstring>& texts) {
  SAFEARRAYBOUND bound{static_cast<ULONG>(texts.size()), 0};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
  for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
    VARIANT element;
    VariantInit(&element);
    if (i == 3) {
      SAFEARRAYBOUND none{0, 0};
      element.vt = VT_ARRAY | VT_VARIANT;
      element.parray = SafeArrayCreate(VT_VARIANT, 1, &none);
    } else {
      element.vt = VT_BSTR;
      element.bstrVal = SysAllocString(texts[static_cast<size_t>(i)].c_str());
    }
    SafeArrayPutElement(array, &i, &element);
    VariantClear(&element);
  }
  VARIANT params;
  VariantInit(&params);
  params.vt = VT_ARRAY | VT_VARIANT;
  params.parray = array;
  return params;
}

class ModuleHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    module_ = LoadLibraryW(L"ZENK07S.dll");
    ASSERT_NE(module_, nullptr) << "ZENK07S.dll beside the test program";
    get_ = reinterpret_cast<TGetController>(
        reinterpret_cast<void*>(GetProcAddress(module_, "GetSvrController")));
    ASSERT_NE(get_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    CoUninitialize();
  }

  HMODULE module_ = nullptr;
  TGetController get_ = nullptr;
};

TEST_F(ModuleHost, AFreshControllerAnswersInWideStringsTheHostFrees) {
  IHostController* controller = get_();
  ASSERT_NE(controller, nullptr);
  controller->Initialize();
  EXPECT_EQ(Take(controller->GetResultCode()), L"-1");
  EXPECT_EQ(Take(controller->GetResultMessage()), L"Com Does not Execute!");
  controller->ReleaseBatch();
  controller->ReleaseBatch();
}

// A start-up failure comes back as E_FAIL with its text as the thread's error
// information, not as an exception the host could not catch; the controller stays usable.
TEST_F(ModuleHost, AFailedStartUpIsAnHresultWithTheErrorInformation) {
  IHostController* controller = get_();
  ASSERT_NE(controller, nullptr);
  VARIANT params = ParameterArray({L"Q1", L"C1", L"U1", L"", L"CO1; DROP TABLE PALTS", L"_1"});
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(controller->Execute(&params), E_FAIL);
  const std::wstring text = ErrorInfoText();
  EXPECT_NE(text.find(L"The database name (element 4 of the parameters) must be a plain name"),
            std::wstring::npos)
      << "error information: " << std::string(text.begin(), text.end());
  VariantClear(&params);
  EXPECT_EQ(controller->Execute(nullptr), E_FAIL);
  EXPECT_FALSE(ErrorInfoText().empty());
  controller->ReleaseBatch();
}

// The names a loaded library exports, read from its own export directory.
std::set<std::string> ExportedNames(HMODULE module) {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  std::set<std::string> names;
  if (entry.VirtualAddress == 0) return names;
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* nameOffsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    names.insert(reinterpret_cast<const char*>(base + nameOffsets[i]));
  EXPECT_EQ(exports->NumberOfFunctions, exports->NumberOfNames) << "exports by ordinal only";
  return names;
}

struct TLibraryExports {
  const wchar_t* Library;
  std::set<std::string> Names;
};

class LibraryExports : public ::testing::TestWithParam<TLibraryExports> {};

TEST_P(LibraryExports, ExportExactlyTheirEntryPointsUndecorated) {
  HMODULE module = LoadLibraryW(GetParam().Library);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(ExportedNames(module), GetParam().Names);
  FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(
    Installed, LibraryExports,
    ::testing::Values(TLibraryExports{L"ZENK07S.dll", {"GetSvrController"}},
                      TLibraryExports{L"SampleBackends.dll",
                                      {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                       "DllUnregisterServer"}},
                      TLibraryExports{L"Ravodurura.dll", {"BIG5toGB", "GBtoBIG5"}}),
    [](const ::testing::TestParamInfo<TLibraryExports>& paramInfo) {
      std::wstring name = paramInfo.param.Library;
      std::string plain;
      for (wchar_t c : name.substr(0, name.find(L'.'))) plain += static_cast<char>(c);
      return plain;
    });

}  // namespace
