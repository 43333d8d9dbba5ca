// The registry over the system's own, written by the system's reg tool in the test's
// prefix and read back through TRegistry.
#include <gtest/gtest.h>

#include "WinTestSupport.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"

namespace {

// The key lies under HKEY_LOCAL_MACHINE. The tests open it in other letter cases too.
constexpr const char* TestKey = "Software\\ZVK\\BaltroveWinTest";

// A UTF-16 registry export, as the registry editor writes them, imported by reg.exe.
void ImportRegFile(const TWinTempFolder& folder, const std::wstring& text) {
  // reg import reads the file as UTF-16 only after this little-endian byte order mark. Each
  // wchar_t then follows as its low byte and then its high byte.
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  const std::string file = folder.Write("values.reg", bytes);
  // Output is discarded. A non-zero status fails the test and returns from this helper.
  ASSERT_EQ(RunCommand("reg import \"" + file + "\" >NUL 2>&1"), 0) << "reg import " << file;
}

class RegistryOnWindows : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Leftovers from an earlier run are removed first. The status is ignored because the key may
    // not exist.
    RunCommand(std::string("reg delete \"HKLM\\") + TestKey + "\" /f >NUL 2>&1");
    const std::string add = std::string("reg add \"HKLM\\") + TestKey + "\" /f ";
    ASSERT_EQ(RunCommand(add + "/v ClientPath /t REG_SZ /d \"C:\\Baltrove\\Client\" >NUL"), 0);
    ASSERT_EQ(RunCommand(add + "/v Port /t REG_DWORD /d 5432 >NUL"), 0);
    ASSERT_EQ(RunCommand(add + "/v Empty /t REG_SZ /d \"\" >NUL"), 0);
    // Text that needs UTF-16, the REG_EXPAND_SZ value and the default value go in through an
    // imported export rather than reg add.
    TWinTempFolder folder("registry");
    ImportRegFile(folder,
                  L"Windows Registry Editor Version "
                  L"5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\ZVK\\BaltroveWinTest]\r\n"
                  L"\"Title\"=\"\x6279\x5904\x7406\"\r\n"                             // 批处理
                  L"\"Expand\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,00,00\r\n"  // %TEMP%
                  L"@=\"default value\"\r\n");
  }
  static void TearDownTestSuite() {
    // The key is removed once, after the last test of the suite.
    RunCommand(std::string("reg delete \"HKLM\\") + TestKey + "\" /f >NUL 2>&1");
  }

  // EXPECT rather than ASSERT records a failed open and still returns the object, so a test can go
  // on reading it.
  TRegistry Open(const std::string& key = TestKey) {
    TRegistry registry;
    registry.RootKey = TRootKey::HKEY_LOCAL_MACHINE;
    EXPECT_TRUE(registry.OpenKeyReadOnly(key)) << key;
    return registry;
  }
};

struct TTextCase {
  const char* label;
  const char* name;
  // This is a std::string because one case is converted at run time for the current ANSI code
  // page.
  std::string expected;
};

TEST_F(RegistryOnWindows, TextValuesReadBackWithoutRegardToCase) {
  const TTextCase cases[] = {
      {"plain", "ClientPath", "C:\\Baltrove\\Client"},
      {"other case", "CLIENTPATH", "C:\\Baltrove\\Client"},
      {"empty text", "Empty", ""},
      {"Chinese, in the system code page", "Title", WideToAnsi(L"\x6279\x5904\x7406", GetACP())},
      {"expandable text, not expanded", "Expand", "%TEMP%"},
      {"default value", "", "default value"},
      {"missing value", "NoSuchValue", ""},
  };
  // The mixed-case key name must still open, since registry names ignore case.
  TRegistry registry = Open("SOFTWARE\\zvk\\baltroveWINTEST");
  // An empty name reads the key's default value. A missing value reads as "" rather than throwing.
  for (const auto& c : cases) EXPECT_EQ(registry.ReadString(c.name), c.expected) << c.label;
  EXPECT_TRUE(registry.ValueExists("clientpath"));
  EXPECT_FALSE(registry.ValueExists("NoSuchValue"));
}

TEST_F(RegistryOnWindows, ChineseTextIsGbBytesUnderCodePage936) {
  // The exact GB bytes hold only when the ANSI code page is 936, so other code pages skip this
  // test.
  if (GetACP() != 936) GTEST_SKIP() << "the prefix's ANSI code page is " << GetACP() << ", not 936";
  EXPECT_EQ(Open().ReadString("Title"), "\xC5\xFA\xB4\xA6\xC0\xED");
}

TEST_F(RegistryOnWindows, NumberWhereTextIsExpectedRaisesNamingValueKeyAndTypes) {
  TRegistry registry = Open();
  try {
    registry.ReadString("Port");
    FAIL() << "a REG_DWORD value was read as text";
  } catch (const ERegistryException& error) {
    const std::string message = error.what();
    // The message names the value, the full key path as the registry spells it, the stored type
    // and the expected type.
    EXPECT_NE(message.find("Invalid data type for 'Port'"), std::string::npos) << message;
    EXPECT_NE(message.find("HKEY_LOCAL_MACHINE\\Software\\ZVK\\BaltroveWinTest"), std::string::npos)
        << message;
    EXPECT_NE(message.find("REG_DWORD"), std::string::npos) << message;
    EXPECT_NE(message.find("REG_SZ"), std::string::npos) << message;
  }
}

TEST_F(RegistryOnWindows, MissingKeysCannotBeOpenedAndAClosedKeyHasNoValues) {
  TRegistry registry;
  registry.RootKey = TRootKey::HKEY_LOCAL_MACHINE;
  // A failed open leaves no key. Reads then give "" rather than throwing.
  EXPECT_FALSE(registry.OpenKeyReadOnly("Software\\ZVK\\NoSuchKey"));
  EXPECT_EQ(registry.ReadString("ClientPath"), "");
  ASSERT_TRUE(registry.OpenKeyReadOnly(TestKey));
  registry.CloseKey();
  // After CloseKey, values look missing.
  EXPECT_FALSE(registry.ValueExists("ClientPath"));
  EXPECT_EQ(registry.ReadString("ClientPath"), "");
}

TEST_F(RegistryOnWindows, OpeningIsReadOnlyAndCopiesShareTheKey) {
  TRegistry first = Open();
  // The copy still reads after the original is closed, so both objects refer to one open key.
  TRegistry copy = first;
  first.CloseKey();
  EXPECT_EQ(copy.ReadString("ClientPath"), "C:\\Baltrove\\Client");
}

// On a 64-bit system a 32-bit process reads HKEY_LOCAL_MACHINE\Software from
// Software\Wow6432Node; the module is such a process.
TEST_F(RegistryOnWindows, ThirtyTwoBitViewOnA64BitSystem) {
  // The system sets this variable for 32-bit processes on a 64-bit system only.
  if (!std::getenv("PROCESSOR_ARCHITEW6432")) {
    GTEST_SKIP() << "a 32-bit system (WINEARCH=win32) has one view only";
  }
  // The same value name is written with different data into the 32-bit and the 64-bit views.
  // Reading "32" back shows which view the read reaches.
  ASSERT_EQ(
      RunCommand("reg add \"HKLM\\Software\\ZVK\\BaltroveView\" /v View /d 32 /f /reg:32 >NUL"), 0);
  ASSERT_EQ(
      RunCommand("reg add \"HKLM\\Software\\ZVK\\BaltroveView\" /v View /d 64 /f /reg:64 >NUL"), 0);
  EXPECT_EQ(Open("Software\\ZVK\\BaltroveView").ReadString("View"), "32");
}

}  // namespace
