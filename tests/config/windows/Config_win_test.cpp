// The configuration layer on Windows: the stored passwords (the Linux table of cases),
// the alert file and the profiles found through the system's registry, written by the
// system's own `reg` tool; `batchhost init` and `check` as real processes.
//
// Not run here, with the reason:
// - the Linux registry file's cases (a malformed file, BALTROVE_REGISTRY): Windows reads
//   the system's registry, which has no file;
// - the alert file's symbolic links, other owners, FIFOs and forked writers: the Linux
//   tests make them with POSIX calls that Windows does not have;
// - the code page key of the registry: the system's own, which a test must not change.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InitCompany_win.h"
#include "config/AlertLines.h"
#include "config/BaltroveINI.h"
#include "config/BaltroveUtil.h"
#include "config/ConfigCases.h"
#include "platform/Registry.h"

using namespace config_test;
namespace fs = std::filesystem;

namespace {

const std::string Dashes34(34, '-');

std::string Encoded(const std::string& plain) {
  std::string stored;
  EncodePassword(plain, stored);
  return stored;
}

std::string Decoded(const std::string& stored) {
  std::string plain = "left over";
  DecodePassword(stored, plain);
  return plain;
}

// The Baltrove key with the given values, imported with the system's `reg import` from
// a UTF-16 export as the registry editor writes them; deleted afterwards.
class TBaltroveKey {
 public:
  TBaltroveKey(const TTempFolder& folder,
               const std::vector<std::pair<std::string, std::string>>& values) {
    DeleteCompanyKeys();
    std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove]\r\n";
    for (const auto& [name, data] : values) text += "\"" + name + "\"=" + data + "\r\n";
    std::string bytes = "\xFF\xFE";
    for (char c : text) {
      bytes += c;
      bytes += '\0';
    }
    const std::string file = folder.Write("baltrove.reg", bytes);
    imported_ = std::system(("reg import " + file + " >NUL 2>&1").c_str()) == 0;
  }
  ~TBaltroveKey() { DeleteCompanyKeys(); }
  TBaltroveKey(const TBaltroveKey&) = delete;
  TBaltroveKey& operator=(const TBaltroveKey&) = delete;
  bool Imported() const { return imported_; }

 private:
  bool imported_ = false;
};

// A registry text value: "text" with the export format's escapes.
std::string Str(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// A company's folders under a temporary folder, named by the registry's Baltrove key.
class ProfileOnWindows : public ::testing::Test {
 protected:
  TTempFolder root{"baltrove-config"};
  std::string client = root.File("client") + "\\";
  std::string server = root.File("server") + "\\";

  void SetUp() override {
    fs::create_directories(client);
    fs::create_directories(server);
  }
  void UseKey(const std::vector<std::pair<std::string, std::string>>& values) {
    key_.reset();
    key_ = std::make_unique<TBaltroveKey>(root, values);
    ASSERT_TRUE(key_->Imported()) << "reg import";
  }
  void UseFolders() {
    UseKey({{"ClientPath", Str(client)}, {"ServerPath", Str(server)}, {"ProfileType", Str("0")}});
  }
  void WriteProfile(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

 private:
  std::unique_ptr<TBaltroveKey> key_;
};

}  // namespace

// ---- stored passwords: the Linux table --------------------------------------------

class PasswordPairs : public ::testing::TestWithParam<TPasswordCase> {};

TEST_P(PasswordPairs, EncodesToStoredFormAndBack) {
  EXPECT_EQ(Encoded(GetParam().Plain), GetParam().Stored);
  EXPECT_EQ(Decoded(GetParam().Stored), GetParam().Plain);
}

INSTANTIATE_TEST_SUITE_P(EncodePassword, PasswordPairs, ::testing::ValuesIn(PasswordCases()),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

TEST(EncodePasswordOnWindows, EveryByteAtEveryRotationRoundTrips) {
  std::string all;
  for (int round = 0; round < 3; ++round)
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  const std::string stored = Encoded(all);
  ASSERT_EQ(stored.size(), all.size() * 2);
  EXPECT_EQ(Decoded(stored), all);
  EXPECT_EQ(Decoded(Encoded("")), "");
}

// ---- the alert file under the registered base folder -------------------------------

TEST_F(ProfileOnWindows, BaseFolderFollowsClientPathThenServerPath) {
  std::string path;
  UseFolders();
  GetBaltrovePath(path);
  EXPECT_EQ(path, client);
  UseKey({{"ClientPath", Str("")}, {"ServerPath", Str(server)}});
  GetBaltrovePath(path);
  EXPECT_EQ(path, server);
  UseKey({});
  GetBaltrovePath(path);
  EXPECT_EQ(path, GetTempPath());
}

TEST_F(ProfileOnWindows, BadStoredPairGivesErrorTextAndOneReportInTheAlertFile) {
  UseFolders();
  EXPECT_EQ(Decoded("B0986C"), "abc");
  EXPECT_TRUE(AlertLines(client).empty());
  EXPECT_EQ(Decoded("B0986G"), PasswordErrorText);
  const std::vector<std::string> lines = AlertLines(client);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "[T] " + Dashes34 + " on 22596CF62395A65126D42C " + Dashes34);
  EXPECT_EQ(lines[2], "[T] Exception is EConvertError");
  EXPECT_EQ(lines[3], "Message 01: '$6G' is not a valid integer value");
  EXPECT_EQ(lines[4], "[T] ErrorMessage Count: 1");
  // The file is the day's, in the Log folder under ClientPath.
  EXPECT_TRUE(fs::exists(AlertFileName())) << AlertFileName();
  EXPECT_TRUE(fs::equivalent(fs::path(AlertFileName()).parent_path(), client + "Log"));
}

TEST_F(ProfileOnWindows, AlertLinesAppendWithCrLf) {
  UseFolders();
  ASSERT_TRUE(WriteAlert("one"));
  ASSERT_TRUE(WriteAlert("head\r\ntail"));
  EXPECT_EQ(AlertLines(client), (std::vector<std::string>{"[T] one", "[T] head", "tail"}));
  EXPECT_EQ(
      TTempFolder::Read(AlertFileName()).size(),
      std::string("[0000/00/00 00:00:00] one\r\n[0000/00/00 00:00:00] head\r\ntail\r\n").size());
}

// ---- the profiles ----------------------------------------------------------------

TEST_F(ProfileOnWindows, WithoutTheKeyBothProfilesReportE000015) {
  DeleteCompanyKeys();
  EXPECT_EQ(TBaltroveIniC().ErrorCode, "E;000015");
  EXPECT_EQ(TBaltroveIniS().ErrorCode, "E;000015");
}

TEST_F(ProfileOnWindows, ClientProfileIsReadFromClientPath) {
  UseFolders();
  WriteProfile(client + "BaltroveC.ini",
               "[Server Information]\r\nComputerName=alpha;beta\r\nServerPort=2100\r\n"
               "[ProductVersion]\r\nVersion=5.2\r\n[WorkDLLPath]\r\nmain=Bin\\\r\n");
  TBaltroveIniC ini;
  EXPECT_EQ(ini.ErrorCode, "");
  EXPECT_EQ(ini.ClientPath, client);
  EXPECT_EQ(ini.IniFileName, client + "BaltroveC.ini");
  EXPECT_EQ(ini.Version, "5.2");
  ASSERT_EQ(ini.Servers.HighBound(2), 1);
  EXPECT_EQ(ini.Servers.At({0, 1}).AsString(), "beta");
  EXPECT_EQ(ini.Servers.At({1, 1}).AsInteger(), 2100);
  EXPECT_EQ(ini.WorkDLLPath.Lines(), std::vector<std::string>{client + "Bin\\"});
}

TEST_F(ProfileOnWindows, ServerProfileIsReadFromServerPath) {
  UseFolders();
  WriteProfile(server + "BaltroveS.ini",
               "[DBE Setting]\r\nMainUserName=owner\r\nXXXXXX=B0986C\r\nMainAlias=Company\r\n"
               "MainDBType=Oracle\r\nMainDBName=CO1\r\nTempPassword=" +
                   Encoded("tmp pw") + "\r\n[DBPasswordCtrl]\r\nServerPort=2100\r\n");
  TBaltroveIniS ini;
  EXPECT_EQ(ini.ErrorCode, "");
  EXPECT_EQ(ini.ServerPath, server);
  EXPECT_EQ(ini.DBSettings.At({0, 0}).AsString(), "Company");
  EXPECT_EQ(ini.DBSettings.At({0, 1}).AsString(), "owner");
  EXPECT_EQ(ini.DBSettings.At({0, 2}).AsString(), "abc");
  EXPECT_EQ(ini.DBSettings.At({0, 4}).AsString(), "CO1");
  EXPECT_EQ(ini.DBSettings.At({1, 2}).AsString(), "tmp pw");
  EXPECT_EQ(ini.DBSettings.At({2, 1}).AsInteger(), 2100);
  EXPECT_EQ(ini.DBKind, TDBKind::Oracle);
  EXPECT_EQ(ini.WorkDLLPath.Lines(), std::vector<std::string>{server + "S_PKG\\"});
}

TEST_F(ProfileOnWindows, ServerPathOfAnotherTypeRaises) {
  UseKey({{"ServerPath", "dword:00000010"}});
  EXPECT_THROW(TBaltroveIniS(), ERegistryException);
}

// The Linux table of MainDBType values, read from a profile under the registered folder.
class ServerDBKinds : public ProfileOnWindows, public ::testing::WithParamInterface<TDBKindCase> {};

TEST_P(ServerDBKinds, FollowMainDBType) {
  UseFolders();
  WriteProfile(server + "BaltroveS.ini",
               "[DBE Setting]\r\nMainDBType=" + GetParam().MainDBType + "\r\n");
  EXPECT_EQ(TBaltroveIniS().DBKind, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(TBaltroveIniS, ServerDBKinds, ::testing::ValuesIn(DBKindCases()));

// ---- batchhost init and check as real processes ------------------------------------

constexpr int ExitSetupFault = 4;
const std::string RunOptions = "--queue Q1 --company C01 --user ADMIN --database CO1";

TEST(BatchHostOnWindows, ANewCompanyIsReadyOnceImportedAndRegistered) {
  TInitCompany company;
  ASSERT_TRUE(company.Ready()) << company.Failure();
  // What init tells the administrator to do on this system.
  EXPECT_TRUE(
      Contains(company.Init.Output, "reg import " + company.Folder() + "registry.reg /reg:32"))
      << company.Init.Output;
  EXPECT_TRUE(Contains(company.Init.Output, "regsvr32 ")) << company.Init.Output;
  EXPECT_FALSE(Contains(company.Init.Output, "BALTROVE_REGISTRY")) << company.Init.Output;
  const std::string aliases = TTempFolder::Read(company.Folder() + "aliases.ini");
  EXPECT_TRUE(Contains(aliases, "ODBC DRIVER=" + SqliteOdbcDriverName())) << aliases;
  // The imported key is what the layer reads.
  TRegistry registry;
  registry.RootKey = TRootKey::HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\ZVK\\Baltrove"));
  EXPECT_EQ(registry.ReadString("ServerPath"), company.Folder() + "server/");

  const TProgramRun check = TInitCompany::Host("check " + RunOptions);
  EXPECT_EQ(check.Status, 0) << check.Output << check.Errors;
  EXPECT_TRUE(Contains(check.Output, "verdict: READY")) << check.Output;
  for (const char* step : {"alias [Company]", "table CO1..PALTS", "table MSGCHT",
                           "back-end CounterS.Class1", "user \"ADMIN\""})
    EXPECT_TRUE(Contains(check.Output, step)) << step << "\n" << check.Output;
  EXPECT_FALSE(Contains(check.Output, "FAULT")) << check.Output;
}

// Mistakes of the Linux check's table that a Windows set-up can make, each named with
// its cause and fix. The registry ones are made with the system's `reg add`.
TEST(BatchHostOnWindows, EachBrokenSetUpNamesItsCause) {
  struct TCase {
    const char* mistake;
    std::string breakIt;  // a command line
    std::vector<std::string> named;
    std::string mendIt;
  };
  TInitCompany company;
  ASSERT_TRUE(company.Ready()) << company.Failure();
  const std::string key = "reg add HKLM\\Software\\ZVK\\Baltrove /f /v ServerPath /t REG_SZ /d ";
  const std::string dll = ExecutableFolder() + "SampleBackends.dll";
  const std::string co1 = company.DataFile("CO1");
  const std::vector<TCase> cases = {
      {"a typo in ServerPath",
       key + company.Folder() + "sever\\ >NUL",
       {"sever\\ does not exist", "correct the spelling of ServerPath"},
       key + company.Folder() + "server/ >NUL"},
      {"a relative ServerPath",
       key + "server\\ >NUL",
       {"is a relative folder",
        "write the absolute folder (for example \"C:\\Baltrove\\server\\\")"},
       key + company.Folder() + "server/ >NUL"},
      {"a missing database file",
       "move " + co1 + " " + co1 + ".away >NUL",
       {"database file CO1.db", "never makes a new one", "correct --database"},
       "move " + co1 + ".away " + co1 + " >NUL"},
      {"the counter back-end not registered",
       "regsvr32 /s /u " + dll,
       {"FAULT back-end CounterS.Class1", "cannot be created", "regsvr32"},
       "regsvr32 /s " + dll},
  };
  for (const TCase& c : cases) {
    ASSERT_EQ(std::system(c.breakIt.c_str()), 0) << c.mistake << ": " << c.breakIt;
    const TProgramRun run = TInitCompany::Host("check " + RunOptions);
    EXPECT_EQ(run.Status, ExitSetupFault) << c.mistake << "\n" << run.Output << run.Errors;
    for (const std::string& part : c.named)
      EXPECT_TRUE(Contains(run.Output, part)) << c.mistake << ": '" << part << "' not named in\n"
                                              << run.Output;
    EXPECT_TRUE(Contains(run.Output, "verdict: NOT READY")) << c.mistake << "\n" << run.Output;
    ASSERT_EQ(std::system(c.mendIt.c_str()), 0) << c.mistake << ": " << c.mendIt;
    // Mended, the company is ready again: the next case breaks only its own link.
    EXPECT_EQ(TInitCompany::Host("check " + RunOptions).Status, 0) << c.mistake;
  }
}
