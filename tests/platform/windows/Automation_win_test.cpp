// Automation through real COM: the sample back-ends registered by the system's regsvr32
// in the test's prefix and created by ProgID, values through VARIANTs and IDispatch, a
// server of the system itself, and the errors callers see.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <filesystem>
#include <thread>

#include "AutomationCases.h"
#include "SampleServices.h"
#include "WinTestSupport.h"
#include "platform/Automation.h"
#include "platform/ComAutomation.h"

namespace {

// The host's part: COM initialised in the test program's main thread.
class TComApartment : public testing::Environment {
 public:
  // Runs once before any test, on the main thread, so the tests there run in a single-threaded
  // apartment; TearDown balances it after the last test.
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr))); }
  void TearDown() override { ::CoUninitialize(); }
};
// Registration happens during static initialisation, which is what makes the framework use the
// environment; the variable only gives the call an initialiser.
[[maybe_unused]] testing::Environment* const comApartment =
    testing::AddGlobalTestEnvironment(new TComApartment);

// Compared as text with the registry, all 38 characters including the braces.
const char* const CounterClsid = "{A16138AF-9730-4AE7-B073-D0BD21D00DCC}";

template <typename TError, typename TCall>
std::string MessageOf(TCall call) {
  try {
    call();
  } catch (const TError& error) {
    return error.Message();
  } catch (const std::exception& error) {
    return std::string("another error: ") + error.what();
  }
  return "no error";
}

bool ClassesRootKeyExists(const std::string& key) {
  HKEY handle = nullptr;
  // Widening byte by byte is correct only for ASCII key names, and every key passed here is ASCII.
  const std::wstring wide(key.begin(), key.end());
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, wide.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(handle);
  return true;
}

std::wstring ClassesRootText(const std::string& key, const wchar_t* name) {
  const std::wstring wide(key.begin(), key.end());
  wchar_t buffer[1024] = {};
  // RegGetValueW takes the buffer size in bytes. A missing key, a value of another type or one
  // longer than the buffer gives "(missing)", and a null name reads the key's default value.
  DWORD size = sizeof buffer;
  if (::RegGetValueW(HKEY_CLASSES_ROOT, wide.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer,
                     &size) != ERROR_SUCCESS)
    return L"(missing)";
  return buffer;
}

// The server is built beside the test program.
std::filesystem::path ProgramFolder() {
  wchar_t name[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, name, MAX_PATH);
  return std::filesystem::path(name).parent_path();
}

// SampleBackends.dll copied into a folder of its own, so that a sysinfo.ini can sit
// beside it, and registered there by regsvr32 for the suite.
class SampleBackendsCom : public testing::Test {
 protected:
  // Registered once for the whole suite. The copy lives in a temporary folder so a test can put
  // sysinfo.ini beside it without touching the build folder.
  static void SetUpTestSuite() {
    folder_ = new TWinTempFolder("com");
    dll_ = folder_->File("SampleBackends.dll");
    std::filesystem::copy_file(ProgramFolder() / "SampleBackends.dll", dll_);
    ASSERT_EQ(Register(), 0);
  }
  static void TearDownTestSuite() {
    // Unregisters first, then asks COM to unload idle libraries at once, because Windows cannot
    // delete the DLL file while it is loaded and the folder is deleted next.
    RunCommand("regsvr32 /s /u \"" + dll_ + "\"");
    RemoveSysInfoSetting();
    ::CoFreeUnusedLibrariesEx(0, 0);
    delete folder_;
    folder_ = nullptr;
  }
  // Each test starts with no registry override of the info file, even if an earlier test stopped
  // midway.
  void TearDown() override { RemoveSysInfoSetting(); }

  // Returns the exit code of regsvr32; /s suppresses its message boxes.
  static int Register() { return RunCommand("regsvr32 /s \"" + dll_ + "\""); }
  static void RemoveSysInfoSetting() {
    // Output is discarded because the key is usually absent.
    RunCommand("reg delete \"HKLM\\Software\\ZVK\\CounterS\" /f >NUL 2>&1");
  }

  // The server's own answer: S_OK once none of its objects, factories or locks is left.
  static HRESULT ServerCanUnloadNow() {
    // Finds the DLL by its full path in this process; a server that is not loaded gives
    // E_UNEXPECTED.
    const std::wstring wide(dll_.begin(), dll_.end());
    HMODULE module = ::GetModuleHandleW(wide.c_str());
    if (!module) return E_UNEXPECTED;
    auto canUnload =
        reinterpret_cast<HRESULT(WINAPI*)()>(::GetProcAddress(module, "DllCanUnloadNow"));
    return canUnload ? canUnload() : E_UNEXPECTED;
  }

  static TWinTempFolder* folder_;
  static std::string dll_;
};

TWinTempFolder* SampleBackendsCom::folder_ = nullptr;
std::string SampleBackendsCom::dll_;

TEST_F(SampleBackendsCom, RegistrationNamesTheDllAndItsThreadingModel) {
  const std::string classKey = std::string("CLSID\\") + CounterClsid;
  // The ProgID must point to the CLSID and the CLSID back to the ProgID, and the server path must
  // be the copy in the temporary folder.
  EXPECT_EQ(ClassesRootText("CounterS.Class1\\CLSID", nullptr),
            std::wstring(CounterClsid, CounterClsid + 38));
  EXPECT_EQ(ClassesRootText(classKey + "\\ProgID", nullptr), L"CounterS.Class1");
  EXPECT_EQ(ClassesRootText(classKey + "\\InprocServer32", nullptr),
            std::wstring(dll_.begin(), dll_.end()));
  EXPECT_EQ(ClassesRootText(classKey + "\\InprocServer32", L"ThreadingModel"), L"Both");
}

TEST_F(SampleBackendsCom, EveryServiceIsCreatedByItsProgIdAndAnswers) {
  for (const char* progId : SampleProgIds) {
    TVariant object = CreateOleObject(progId);
    ASSERT_EQ(object.VarType(), TVarType::Dispatch) << progId;
    EXPECT_EQ(object.Invoke("Name", {}).AsString(), progId);
    const TVariant ping = object.Invoke("ping", {});
    EXPECT_EQ(ping.VarType(), TVarType::Boolean) << progId;
    EXPECT_TRUE(ping.AsBoolean()) << progId;
  }
}

TEST_F(SampleBackendsCom, GetSysInfoAnswersTheRegisteredFileAsATwoDimensionalArray) {
  // [公司A] 名称=测试公司, CodePage=936, in GB bytes.
  const std::string company =
      "\xB9\xAB\xCB\xBE"
      "A";
  // The file has a name the server would not find on its own, so only the SysInfoFile value can
  // lead there; the other section must stay out of the answer.
  const std::string file = folder_->Write(
      "elsewhere.ini", "[Other]\r\nName=x\r\n[" + company +
                           "]\r\n\xC3\xFB\xB3\xC6=\xB2\xE2\xCA\xD4\xB9\xAB\xCB\xBE\r\n"
                           "CodePage=936\r\n");
  ASSERT_EQ(RunCommand("reg add \"HKLM\\Software\\ZVK\\CounterS\" /v SysInfoFile /d \"" + file +
                       "\" /f >NUL"),
            0);
  TVariant counter = CreateOleObject("CounterS.Class1");
  const TVariant info = counter.Invoke("GetSysInfo", {company});
  ASSERT_TRUE(info.IsArray());
  ASSERT_EQ(info.DimCount(), 2);
  // The first dimension picks name (0) or value (1). The second runs over the entries of the
  // section in file order, two here.
  EXPECT_EQ(info.LowBound(1), 0);
  EXPECT_EQ(info.HighBound(1), 1);
  EXPECT_EQ(info.LowBound(2), 0);
  ASSERT_EQ(info.HighBound(2), 1);
  EXPECT_EQ(info.At({0, 0}).AsString(), "\xC3\xFB\xB3\xC6");
  EXPECT_EQ(info.At({1, 0}).AsString(), "\xB2\xE2\xCA\xD4\xB9\xAB\xCB\xBE");
  EXPECT_EQ(info.At({0, 1}).AsString(), "CodePage");
  EXPECT_EQ(info.At({1, 1}).AsString(), "936");
  // An unknown section yields Empty, not an empty array.
  EXPECT_TRUE(counter.Invoke("GetSysInfo", {"NoSuchCompany"}).IsEmpty());
}

TEST_F(SampleBackendsCom, GetSysInfoReadsTheFileBesideTheDllWhenTheRegistryNamesNone) {
  // TearDown removed the registry value, so the server falls back to sysinfo.ini in its own
  // folder.
  folder_->Write("sysinfo.ini", "[C01]\r\nLanguage=GB\r\n");
  const TVariant info = CreateOleObject("CounterS.Class1").Invoke("GetSysInfo", {"C01"});
  ASSERT_EQ(info.DimCount(), 2);
  // High bound 0 in the second dimension means exactly one entry.
  ASSERT_EQ(info.HighBound(2), 0);
  EXPECT_EQ(info.At({0, 0}).AsString(), "Language");
  EXPECT_EQ(info.At({1, 0}).AsString(), "GB");
}

TEST_F(SampleBackendsCom, UnknownIdentifiersAreInvalidClassStrings) {
  for (const std::string& progId : NotAClassIdentifiers()) {
    EXPECT_EQ(MessageOf<EOleSysError>([&] { CreateOleObject(progId); }), "Invalid class string")
        << progId;
  }
}

TEST_F(SampleBackendsCom, AServerThatCannotBeLoadedRaisesTheSystemsTextAndTheProgId) {
  const std::string clsid = "{5E0C1A52-3D7B-4F0E-9C61-2B8A7F3D9E11}";
  // A ProgID and CLSID whose in-process server file does not exist, so creation finds the class
  // but cannot load it.
  ASSERT_EQ(
      RunCommand("reg add \"HKCR\\Baltrove.Missing\\CLSID\" /ve /d \"" + clsid + "\" /f >NUL"), 0);
  ASSERT_EQ(RunCommand("reg add \"HKCR\\CLSID\\" + clsid + "\\InprocServer32\" /ve /d \"" +
                       folder_->File("Missing.dll") + "\" /f >NUL"),
            0);
  const std::string message = MessageOf<EOleSysError>([] { CreateOleObject("Baltrove.Missing"); });
  // The keys are deleted before any check, so no outcome leaves them behind.
  RunCommand("reg delete \"HKCR\\Baltrove.Missing\" /f >NUL 2>&1");
  RunCommand("reg delete \"HKCR\\CLSID\\" + clsid + "\" /f >NUL 2>&1");
  EXPECT_TRUE(message.starts_with("Cannot create Baltrove.Missing: ")) << message;
  // The system's text and code: which code depends on the system (the missing module, or
  // the local-server key COM tries after it).
  EXPECT_NE(message.find("0x800"), std::string::npos) << message;
}

TEST_F(SampleBackendsCom, UnknownMethodsRaiseNamingThem) {
  struct TCase {
    const char* progId;
    const char* method;
  };
  for (const auto& c :
       {TCase{"CounterS.Class1", "NoSuchMethod"}, TCase{"TransManager.TxnManager", "GetSysInfo"}}) {
    TVariant object = CreateOleObject(c.progId);
    EXPECT_EQ(
        MessageOf<EOleError>([&] { object.Invoke(c.method, {}); }),
        std::string("Method '") + c.method + "' not supported by automation object " + c.progId);
  }
}

TEST_F(SampleBackendsCom, AServerExceptionReachesTheCallerWithItsText) {
  TVariant counter = CreateOleObject("CounterS.Class1");
  // Called without its argument, the server raises its own error, and that text reaches the caller
  // unchanged.
  EXPECT_EQ(MessageOf<EOleError>([&] { counter.Invoke("GetSysInfo", {}); }),
            "GetSysInfo takes the company identifier");
}

TEST_F(SampleBackendsCom, WithoutCoInitializeTheErrorSaysTheHostMustCallIt) {
  std::string message;
  // A new thread has no COM apartment, since only the main thread called CoInitialize. The message
  // is captured by reference and read only after join.
  std::thread uninitialised(
      [&] { message = MessageOf<EOleSysError>([] { CreateOleObject("CounterS.Class1"); }); });
  uninitialised.join();
  EXPECT_NE(message.find("COM is not initialised"), std::string::npos) << message;
  EXPECT_NE(message.find("must call CoInitialize"), std::string::npos) << message;
  EXPECT_NE(message.find("CounterS.Class1"), std::string::npos) << message;
}

TEST_F(SampleBackendsCom, ObjectsAreReleasedWithTheirLastCopy) {
  {
    TVariant first = CreateOleObject("CounterS.Class1");
    TVariant second = CreateOleObject("ValidatorS.Class1");
    // S_FALSE while any object from the server is alive.
    EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);
    TVariant copy = first;
    first.Clear();
    second.Clear();
    EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);  // the copy still holds one
    EXPECT_TRUE(copy.Invoke("Ping", {}).AsBoolean());
  }
  // Leaving the block destroyed the copy, the last reference, so the server may now unload.
  EXPECT_EQ(ServerCanUnloadNow(), S_OK);
}

TEST_F(SampleBackendsCom, UnregisteringRemovesTheKeysAndTheClasses) {
  // Unregistering must remove both the ProgID and the CLSID keys, after which every sample ProgID
  // fails as an unknown class.
  ASSERT_EQ(RunCommand("regsvr32 /s /u \"" + dll_ + "\""), 0);
  for (const std::string& key :
       {std::string("CounterS.Class1"), std::string("CLSID\\") + CounterClsid}) {
    EXPECT_FALSE(ClassesRootKeyExists(key)) << key;
  }
  for (const char* progId : SampleProgIds) {
    EXPECT_EQ(MessageOf<EOleSysError>([&] { CreateOleObject(progId); }), "Invalid class string")
        << progId;
  }
  ASSERT_EQ(Register(), 0);  // for the tests that follow
  // Creation works again at once, showing the new registration took effect.
  EXPECT_TRUE(CreateOleObject("CounterS.Class1").Invoke("Ping", {}).AsBoolean());
}

// A server of the system's own (scrrun.dll), with a type library behind its IDispatch.
TEST(Automation, ASystemServerAnswersMethodsAndProperties) {
  // Skipped, not failed, on systems without this server.
  TVariant dictionary;
  try {
    dictionary = CreateOleObject("Scripting.Dictionary");
  } catch (const EOleSysError& error) {
    GTEST_SKIP() << "no Scripting.Dictionary here: " << error.Message();
  }
  dictionary.Invoke("Add", {"a", 1});
  // The second key is non-ASCII text, which must cross COM and come back byte for byte.
  dictionary.Invoke("Add", {"\xD6\xD0\xCE\xC4", 2.5});
  EXPECT_EQ(dictionary.Invoke("Count", {}).AsInteger(), 2);
  EXPECT_TRUE(dictionary.Invoke("Exists", {"\xD6\xD0\xCE\xC4"}).AsBoolean());
  // Keys returns a zero-based one-dimensional array in insertion order, so index 1 holds the
  // second key added.
  const TVariant keys = dictionary.Invoke("Keys", {});
  ASSERT_EQ(keys.DimCount(), 1);
  ASSERT_EQ(keys.HighBound(1), 1);
  EXPECT_EQ(keys[1].AsString(), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(MessageOf<EOleError>([&] { dictionary.Invoke("NoSuchMethod", {}); }),
            "Method 'NoSuchMethod' not supported by automation object Scripting.Dictionary");
}

// An echo object of the test's own behind IDispatch: every value goes through VARIANTs
// both ways (the client's arguments, the server's arguments, its answer, the client's answer).
class TEcho : public TAutomationObject {
 public:
  // Method names match without regard to case. Echo returns its first argument, or Empty when
  // there is none, and an unknown name throws naming the method.
  TVariant Invoke(const std::string& method, const std::vector<TVariant>& args) override {
    if (SameText(method, "Echo")) return args.empty() ? TVariant() : args[0];
    if (SameText(method, "Count")) return TVariant(static_cast<int>(args.size()));
    if (SameText(method, "Fail")) throw EOleError("\xCA\xA7\xB0\xDC: echo failure");  // 失败
    throw EOleError("Unknown name: " + method);
  }
};

TVariant EchoThroughCom() {
  // DispatchOf exposes the object as an IDispatch and AutomationObjectOf wraps that interface for
  // the client, so each call passes through VARIANTs both ways. The local reference is released
  // here, and the tests then expect no live dispatch objects once the returned variant is gone.
  IDispatch* dispatch = DispatchOf(AdoptAutomationObject(new TEcho), {}, "Echo");
  TVariant object(AutomationObjectOf(dispatch, "Echo"));
  dispatch->Release();
  return object;
}

TEST(ComAutomation, ValuesCrossIDispatchBothWaysUnchanged) {
  {
    // The inner block ends the variant before the live dispatch objects are counted.
    TVariant echo = EchoThroughCom();
    for (const auto& c : AutomationValueCases())
      ExpectSameValue(echo.Invoke("Echo", {c.value}), c.value, c.label);
    // Count sees all three arguments, including the trailing Empty one.
    EXPECT_EQ(echo.Invoke("Count", {1, "two", TVariant()}).AsInteger(), 3);
  }
  EXPECT_EQ(LiveDispatchObjects(), 0);
}

TEST(ComAutomation, ObjectsCrossAsIDispatchAndAreReleased) {
  {
    TVariant echo = EchoThroughCom();
    TVariant inner = EchoThroughCom();
    // An object passed as an argument comes back as a Dispatch variant that can be invoked itself,
    // whether alone or as an array element.
    TVariant back = echo.Invoke("Echo", {inner});
    ASSERT_EQ(back.VarType(), TVarType::Dispatch);
    EXPECT_EQ(back.Invoke("Echo", {42}).AsInteger(), 42);
    TVariant list = echo.Invoke("Echo", {TVariant::ArrayOf({inner, inner})});
    EXPECT_EQ(list[1].Invoke("Echo", {"x"}).AsString(), "x");
    // Inside the block the objects are still referenced, so the count is above zero.
    EXPECT_GT(LiveDispatchObjects(), 0);
  }
  EXPECT_EQ(LiveDispatchObjects(), 0);
}

TEST(ComAutomation, ServerExceptionsBecomeTheCallersErrorWithTheirText) {
  TVariant echo = EchoThroughCom();
  // The server's error text, high bytes included, becomes the caller's message unchanged.
  EXPECT_EQ(MessageOf<EOleError>([&] { echo.Invoke("Fail", {}); }),
            "\xCA\xA7\xB0\xDC: echo failure");
  EXPECT_EQ(MessageOf<EOleError>([&] { echo.Invoke("Other", {}); }), "Unknown name: Other");
}

}  // namespace
