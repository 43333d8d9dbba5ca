/*
 * Tests the client and server profile readers, TBaltroveIniC and TBaltroveIniS, together with the
 * path and code-page helpers they use. ProfileTest builds a temporary company layout: a registry
 * file that names the client and server folders, plus profile files in those folders or in
 * per-user subfolders. Each test writes the registry and profile text first and only then
 * constructs a reader, because the tests expect every result to be present right after
 * construction. Parameterised suites hold the case tables, and each case struct has a PrintTo so
 * failures show the case name.
 */
#include "config/BaltroveINI.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "config/BaltroveUtil.h"
#include "config/ConfigCases.h"
#include "config/ConfigFixtures.h"
#include "platform/Paths.h"

using namespace config_test;

namespace {

using TServerList = std::vector<std::pair<std::string, int>>;

// Flattens the two-dimensional Servers variant into (name, port) pairs. Row 0 holds the names and
// row 1 the ports, and dimension 2 runs from 0 to the server count minus one; the EXPECTs check
// that shape first. For "a;b" with port 211 this gives {{"a",211},{"b",211}}.
TServerList ServersOf(const TVariant& servers) {
  TServerList list;
  EXPECT_EQ(servers.DimCount(), 2);
  EXPECT_EQ(servers.LowBound(1), 0);
  EXPECT_EQ(servers.HighBound(1), 1);
  EXPECT_EQ(servers.LowBound(2), 0);
  for (int i = 0; i <= servers.HighBound(2); ++i) {
    list.emplace_back(servers.At({0, i}).AsString(), servers.At({1, i}).AsInteger());
  }
  return list;
}

std::vector<std::string> LinesOf(const TStringList& list) { return list.Lines(); }

// Turns the out-parameter EncodePassword into a return value, so a stored form can be spliced
// straight into profile text.
std::string Encoded(const std::string& plain) {
  std::string stored;
  EncodePassword(plain, stored);
  return stored;
}

// A company set-up in a temporary folder: the registry file, the client and server
// folders, and their profiles.
class ProfileTest : public ::testing::Test {
 protected:
  // Must stay declared before client and server, because members are initialised in declaration
  // order and both paths are built from root.
  TTempFolder root;
  std::string client = root.Path() + "client/";
  std::string server = root.Path() + "server/";
  // Kept optional so a test can build the registry after the fixture exists, replace it, or write
  // raw registry text itself.
  std::optional<TRegistryFile> registry;

  // The acp argument goes into the registry text; ClientOnBig5SystemWithGBInterface shows it
  // becomes the reader's SysCodePage.
  void UseRegistry(const std::vector<TRegValue>& values, const std::string& acp = "") {
    registry.reset();
    registry.emplace(root.Path(), TRegistryFile::Text(values, acp));
  }
  // Both paths end in "/". ProfileType "0" is shared mode; the tests use "1" and "user" for
  // per-user mode.
  void UseFolders(const std::string& profileType = "0", const std::string& acp = "") {
    UseRegistry({{"ClientPath", Str(client)},
                 {"ServerPath", Str(server)},
                 {"ProfileType", Str(profileType)}},
                acp);
  }
  // An empty folder means the shared client folder; pass UserFolder(client) to write the per-user
  // copy instead.
  void WriteClientProfile(const std::string& text, const std::string& folder = "") {
    WriteFile((folder.empty() ? client : folder) + "BaltroveC.ini", text);
  }
  void WriteServerProfile(const std::string& text, const std::string& folder = "") {
    WriteFile((folder.empty() ? server : folder) + "BaltroveS.ini", text);
  }
  // The per-user profile folder that per-user mode tries before falling back to the shared folder.
  std::string UserFolder(const std::string& base) const {
    return base + "Profile/" + GetUserName() + "/";
  }
};

}  // namespace

// ---- ResolvePath -----------------------------------------------------------------

struct TResolveCase {
  const char* Name;
  TPathStyle Style;
  std::string Path;
  std::string Base;
  std::string Expected;
};
// Lets gtest print the case name instead of a byte dump of the struct.
void PrintTo(const TResolveCase& c, std::ostream* os) { *os << c.Name; }

class ResolvePaths : public ::testing::TestWithParam<TResolveCase> {};

TEST_P(ResolvePaths, MakeFoldersAbsolute) {
  const auto& c = GetParam();
  EXPECT_EQ(ResolvePath(c.Path, c.Base, c.Style), c.Expected);
}

// Windows style treats a single leading backslash as relative to the base and drops it. It treats
// a drive letter of either case as absolute even without a following backslash, and keeps a share
// path as given. Posix style treats only a leading "/" as absolute, so backslashes and "C:" are
// ordinary name characters. An empty path yields the base in both styles.
INSTANTIATE_TEST_SUITE_P(
    ResolvePath, ResolvePaths,
    ::testing::Values(
        TResolveCase{"WindowsRelative", TPathStyle::Windows, "Bin\\", "C:\\App\\",
                     "C:\\App\\Bin\\"},
        TResolveCase{"WindowsLeadingBackslash", TPathStyle::Windows, "\\Lib\\", "C:\\App\\",
                     "C:\\App\\Lib\\"},
        TResolveCase{"WindowsDrive", TPathStyle::Windows, "D:\\X\\", "C:\\App\\", "D:\\X\\"},
        TResolveCase{"WindowsLowerCaseDriveWithoutBackslash", TPathStyle::Windows, "d:x\\",
                     "C:\\App\\", "d:x\\"},
        TResolveCase{"WindowsShare", TPathStyle::Windows, "\\\\srv\\share\\", "C:\\App\\",
                     "\\\\srv\\share\\"},
        TResolveCase{"WindowsEmpty", TPathStyle::Windows, "", "C:\\App\\", "C:\\App\\"},
        TResolveCase{"WindowsForwardSlashIsNotSpecial", TPathStyle::Windows, "/x\\", "C:\\App\\",
                     "C:\\App\\/x\\"},
        TResolveCase{"PosixRelative", TPathStyle::Posix, "Bin/", "/srv/app/", "/srv/app/Bin/"},
        TResolveCase{"PosixAbsolute", TPathStyle::Posix, "/opt/lib/", "/srv/app/", "/opt/lib/"},
        TResolveCase{"PosixNested", TPathStyle::Posix, "a/b/", "/srv/app/", "/srv/app/a/b/"},
        TResolveCase{"PosixBackslashIsAName", TPathStyle::Posix, "\\Lib\\", "/srv/app/",
                     "/srv/app/\\Lib\\"},
        TResolveCase{"PosixDriveIsAName", TPathStyle::Posix, "C:/x/", "/srv/app/",
                     "/srv/app/C:/x/"},
        TResolveCase{"PosixEmpty", TPathStyle::Posix, "", "/srv/app/", "/srv/app/"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

// ---- conversion kinds ------------------------------------------------------------

struct TKindCase {
  // Code pages as text. Form compares the UI page with the system page, and Data compares the UI
  // page with the DB page.
  std::string UI, DB, Sys;
  int Form, Data;
};
void PrintTo(const TKindCase& c, std::ostream* os) {
  *os << "UI " << c.UI << ", DB " << c.DB << ", system " << c.Sys;
}

class ConversionKinds : public ::testing::TestWithParam<TKindCase> {};

TEST_P(ConversionKinds, FollowTheCodePages) {
  const auto& c = GetParam();
  EXPECT_EQ(FormKindOf(c.UI, c.Sys), c.Form);
  EXPECT_EQ(DataKindOf(c.UI, c.DB), c.Data);
}

// As the rows show, Form is 0 only when UI and system are both 936, 4 when UI is 936 on a 950
// system, and 2 otherwise, including 1252, "0936" and empty. Data is 1 for UI 936 with DB 950, 2
// for UI 950 with DB 936, and 0 for every other row. Pages compare as text, so "0936" does not
// count as 936.
INSTANTIATE_TEST_SUITE_P(
    CodePages, ConversionKinds,
    ::testing::Values(TKindCase{"936", "936", "936", 0, 0}, TKindCase{"950", "936", "936", 2, 2},
                      TKindCase{"950", "950", "936", 2, 0}, TKindCase{"936", "950", "936", 0, 1},
                      TKindCase{"936", "936", "950", 4, 0}, TKindCase{"936", "950", "950", 4, 1},
                      TKindCase{"950", "936", "950", 2, 2}, TKindCase{"1252", "936", "936", 2, 0},
                      TKindCase{"0936", "950", "950", 2, 0}, TKindCase{"", "", "", 2, 0}));

// ---- client profile --------------------------------------------------------------

TEST_F(ProfileTest, ClientWithoutRegistryKeyReportsE000015) {
  // The registry file exists but lacks the expected key. The reader reports E;000015 and keeps its
  // built-in defaults: ProfileType "0", UserName "Default" and 936 for every code page.
  registry.emplace(
      root.Path(),
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n");
  TBaltroveIniC ini;
  EXPECT_EQ(ini.ErrorCode, "E;000015");
  EXPECT_TRUE(ini.Servers.IsEmpty());
  EXPECT_EQ(ini.WorkDLLPath.Count(), 0);
  EXPECT_EQ(ini.ClientPath, "");
  EXPECT_EQ(ini.ProfileType, "0");
  EXPECT_EQ(ini.UserName, "Default");
  EXPECT_EQ(ini.UICodePage, "936");
  EXPECT_EQ(ini.DBCodePage, "936");
  EXPECT_EQ(ini.SysCodePage, "936");
  EXPECT_FALSE(ini.SupportCallBack);
  EXPECT_EQ(ini.IniFileName, "");
}

TEST_F(ProfileTest, ClientWithoutRegistryFileReportsE000015) {
  // A registry file that does not exist gives the same error code as a missing key.
  TScopedEnv env("BALTROVE_REGISTRY", root.Path() + "none.reg");
  TBaltroveIniC ini;
  EXPECT_EQ(ini.ErrorCode, "E;000015");
  EXPECT_TRUE(ini.Servers.IsEmpty());
}

TEST_F(ProfileTest, ClientWithEmptyClientPathReadsNothing) {
  // The profile exists, but an empty ClientPath means it is never opened; ProfileType still comes
  // from the registry.
  WriteClientProfile("[Server Information]\nComputerName=a\n");
  UseRegistry({{"ClientPath", Str("")}, {"ProfileType", Str("1")}});
  TBaltroveIniC ini;
  EXPECT_EQ(ini.ErrorCode, "");
  EXPECT_TRUE(ini.Servers.IsEmpty());
  EXPECT_EQ(ini.WorkDLLPath.Count(), 0);
  EXPECT_EQ(ini.ProfileType, "1");
  EXPECT_EQ(ini.UserName, "Default");
  EXPECT_EQ(ini.IniFileName, "");
}

TEST_F(ProfileTest, ClientWithoutProfileFileTakesDefaults) {
  UseFolders();
  TBaltroveIniC ini;
  EXPECT_EQ(ini.ErrorCode, "");
  EXPECT_EQ(ini.ClientPath, client);
  EXPECT_EQ(ini.ProfilePath, client);
  EXPECT_EQ(ini.IniFileName, client + "BaltroveC.ini");
  EXPECT_EQ(ini.LangType, "ENG");
  EXPECT_EQ(ini.Version, "");
  EXPECT_EQ(ServersOf(ini.Servers), (TServerList{{"127.0.0.1", 211}}));
  EXPECT_EQ(LinesOf(ini.WorkDLLPath), std::vector<std::string>{client + "C_PKG/"});
  EXPECT_EQ(ini.FormKind, 0);
  EXPECT_EQ(ini.DataKind, 0);
}

TEST_F(ProfileTest, ClientReadsEveryKeyWithoutRegardToCase) {
  UseFolders();
  // Section and key names are written in a case different from the other tests, so these values
  // arrive only through case-insensitive lookup.
  WriteClientProfile(
      "[client components]\nLANGTYPE=CHT\n"
      "[ProductVersion]\nVersion=7.1\n"
      "[CodePage]\nUICodePage=950\nDBCodePage=936\n"
      "[Server Information]\nSupportCallBack=yes\nComputerName=app1\nServerPort=4000\n");
  TBaltroveIniC ini;
  EXPECT_EQ(ini.ErrorCode, "");
  EXPECT_EQ(ini.LangType, "CHT");
  EXPECT_EQ(ini.Version, "7.1");
  EXPECT_EQ(ini.UICodePage, "950");
  EXPECT_EQ(ini.DBCodePage, "936");
  EXPECT_TRUE(ini.SupportCallBack);
  EXPECT_EQ(ServersOf(ini.Servers), (TServerList{{"app1", 4000}}));
  // UI 950 on the default 936 system and DB 936 give 2 and 2, matching the conversion-kind table.
  EXPECT_EQ(ini.FormKind, 2);
  EXPECT_EQ(ini.DataKind, 2);
}

TEST_F(ProfileTest, ClientPathGetsTrailingDelimiter) {
  // The registry path lacks a trailing "/"; the reader adds one before building IniFileName.
  UseRegistry({{"ClientPath", Str(root.Path() + "client")}});
  TBaltroveIniC ini;
  EXPECT_EQ(ini.ClientPath, client);
  EXPECT_EQ(ini.IniFileName, client + "BaltroveC.ini");
}

TEST_F(ProfileTest, ClientPresentEmptyValueIsNotTheDefault) {
  UseFolders();
  // A key that is present but empty yields "", not the default. The empty UI page then gives
  // FormKind 2, as in the table's empty row.
  WriteClientProfile("[Client Components]\nLangType=\n[CodePage]\nUICodePage=\n");
  TBaltroveIniC ini;
  EXPECT_EQ(ini.LangType, "");
  EXPECT_EQ(ini.UICodePage, "");
  EXPECT_EQ(ini.FormKind, 2);
}

TEST_F(ProfileTest, ClientPortThatIsNoNumberTakesDefault) {
  UseFolders();
  // "21x" is not a whole number, so the default 211 applies to every server.
  WriteClientProfile("[Server Information]\nComputerName=a;b\nServerPort=21x\n");
  TBaltroveIniC ini;
  EXPECT_EQ(ServersOf(ini.Servers), (TServerList{{"a", 211}, {"b", 211}}));
}

struct TServerListCase {
  const char* Name;
  std::string Value;  // as written after "ComputerName=" (quotes keep blanks)
  std::string ErrorCode;
  TServerList Servers;
};
void PrintTo(const TServerListCase& c, std::ostream* os) { *os << c.Name; }

class ClientServerLists : public ProfileTest,
                          public ::testing::WithParamInterface<TServerListCase> {};

// When an error is expected, Servers must stay empty instead of holding a partial list.
TEST_P(ClientServerLists, SplitAtSemicolons) {
  UseFolders();
  WriteClientProfile("[Server Information]\nComputerName=" + GetParam().Value +
                     "\nServerPort=300\n");
  TBaltroveIniC ini;
  EXPECT_EQ(ini.ErrorCode, GetParam().ErrorCode);
  if (GetParam().ErrorCode.empty()) {
    EXPECT_EQ(ServersOf(ini.Servers), GetParam().Servers);
  } else {
    EXPECT_TRUE(ini.Servers.IsEmpty());
  }
}

// A trailing semicolon adds no empty name. Only the whole value is trimmed, so the blank before
// "beta" survives. "a;;b" keeps an empty middle name and ";;" gives one empty name. A lone ";", an
// empty value and blanks only all give E;000016.
INSTANTIATE_TEST_SUITE_P(
    TBaltroveIniC, ClientServerLists,
    ::testing::Values(
        TServerListCase{
            "TwoNamesEachEndedBySemicolon", "alpha;beta;", "", {{"alpha", 300}, {"beta", 300}}},
        TServerListCase{"OnlyTheWholeTextIsTrimmed",
                        "\"  alpha; beta \"",
                        "",
                        {{"alpha", 300}, {" beta", 300}}},
        TServerListCase{
            "EmptyPartBetweenSemicolons", "a;;b", "", {{"a", 300}, {"", 300}, {"b", 300}}},
        TServerListCase{"TwoSemicolonsGiveOneEmptyName", ";;", "", {{"", 300}}},
        TServerListCase{"SingleName", "10.0.0.5", "", {{"10.0.0.5", 300}}},
        TServerListCase{"SemicolonOnly", ";", "E;000016", {}},
        TServerListCase{"EmptyValue", "", "E;000016", {}},
        TServerListCase{"BlanksOnly", "\"   \"", "E;000016", {}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

// The bad server list comes after the other sections are read, so their values remain. DataKind 1
// follows from UI 936 (default) with DB 950. The work folder entry stays as the raw "a=Bin" line,
// not resolved and without the C_PKG default.
TEST_F(ProfileTest, ClientWithoutServersKeepsWhatWasReadBefore) {
  UseFolders();
  WriteClientProfile(
      "[Client Components]\nLangType=CHS\n[ProductVersion]\nVersion=9\n[CodePage]\nDBCodePage=950\n"
      "[Server Information]\nComputerName=;\nSupportCallBack=TRUE\n[WorkDLLPath]\na=Bin\n");
  TBaltroveIniC ini;
  EXPECT_EQ(ini.ErrorCode, "E;000016");
  EXPECT_TRUE(ini.Servers.IsEmpty());
  EXPECT_EQ(ini.LangType, "CHS");
  EXPECT_EQ(ini.Version, "9");
  EXPECT_EQ(ini.DataKind, 1);
  EXPECT_TRUE(ini.SupportCallBack);
  EXPECT_EQ(LinesOf(ini.WorkDLLPath), std::vector<std::string>{"a=Bin"});
}

TEST_F(ProfileTest, ClientWorkFoldersResolveAgainstClientPath) {
  UseFolders();
  // Values, not keys, are the folders. "Bin" joins the client folder, "/opt/lib" stays absolute,
  // an existing trailing "/" is not doubled, an empty value gives the client folder itself, and
  // quotes are removed.
  WriteClientProfile("[WorkDLLPath]\na=Bin\nb=/opt/lib\nc=sub/dir/\nd=\ne=\"Space Dir\"\n");
  TBaltroveIniC ini;
  EXPECT_EQ(LinesOf(ini.WorkDLLPath),
            (std::vector<std::string>{client + "Bin/", "/opt/lib/", client + "sub/dir/", client,
                                      client + "Space Dir/"}));
}

TEST_F(ProfileTest, ClientEmptyWorkSectionGivesPackageFolder) {
  UseFolders();
  // A section that holds only a comment counts as absent and gives the C_PKG default.
  WriteClientProfile("[WorkDLLPath]\n; nothing here\n");
  TBaltroveIniC ini;
  EXPECT_EQ(LinesOf(ini.WorkDLLPath), std::vector<std::string>{client + "C_PKG/"});
}

struct TYesCase {
  std::string Value;
  bool Expected;
};
// Quoting makes the empty-string case visible in test names and failure output.
void PrintTo(const TYesCase& c, std::ostream* os) { *os << '"' << c.Value << '"'; }

class SupportCallBackValues : public ProfileTest, public ::testing::WithParamInterface<TYesCase> {};

// The client reads the flag under [Server Information] and the server under [DBPasswordCtrl]; both
// must interpret the same text the same way.
TEST_P(SupportCallBackValues, AreReadAsYesOrNo) {
  UseFolders();
  WriteClientProfile("[Server Information]\nSupportCallBack=" + GetParam().Value + "\n");
  WriteServerProfile("[DBPasswordCtrl]\nSupportCallBack=" + GetParam().Value + "\n");
  EXPECT_EQ(TBaltroveIniC().SupportCallBack, GetParam().Expected);
  EXPECT_EQ(TBaltroveIniS().SupportCallBack, GetParam().Expected);
}

// Only whole words count as true: "Yes" and "true" in any case, "y" and "1". "2" and "yes please"
// read as false.
INSTANTIATE_TEST_SUITE_P(Profiles, SupportCallBackValues,
                         ::testing::Values(TYesCase{"1", true}, TYesCase{"y", true},
                                           TYesCase{"Yes", true}, TYesCase{"true", true},
                                           TYesCase{"0", false}, TYesCase{"no", false},
                                           TYesCase{"", false}, TYesCase{"2", false},
                                           TYesCase{"yes please", false}));

// In per-user mode the per-user file wins and sets ProfilePath and IniFileName. The work folder
// still resolves against the client folder, not against ProfilePath.
TEST_F(ProfileTest, ClientPerUserProfileIsPreferred) {
  UseFolders("1");
  WriteClientProfile("[Client Components]\nLangType=SHARED\n");
  WriteClientProfile("[Client Components]\nLangType=OWN\n", UserFolder(client));
  TBaltroveIniC ini;
  EXPECT_EQ(ini.UserName, GetUserName());
  EXPECT_EQ(ini.ProfileType, "1");
  EXPECT_EQ(ini.ProfilePath, UserFolder(client));
  EXPECT_EQ(ini.IniFileName, UserFolder(client) + "BaltroveC.ini");
  EXPECT_EQ(ini.LangType, "OWN");
  EXPECT_EQ(LinesOf(ini.WorkDLLPath), std::vector<std::string>{client + "C_PKG/"});
}

TEST_F(ProfileTest, LoginNameLongerThanThirtyOneCharactersCountsAsUnreadable) {
  // The process's user gets a 40-character login name from a password file of the test,
  // laid over /etc/passwd in a mount namespace of a child process.
  const std::string longName(40, 'l');
  // Per-user mode is needed so the reader looks up the login name at all.
  UseFolders("1");
  WriteClientProfile("[Client Components]\nLangType=SHARED\n");
  // Where a name cut to 31 characters would lead.
  WriteClientProfile("[Client Components]\nLangType=CUT\n",
                     client + "Profile/" + longName.substr(0, 31) + "/");
  // The passwd entry maps the current effective uid to the long name, so a lookup by uid returns
  // it.
  const std::string passwd = root.Path() + "passwd", result = root.Path() + "result";
  WriteFile(passwd, longName + ":x:" + std::to_string(::geteuid()) + ":0::/:/bin/sh\n");
  // The fork keeps the namespace change and the bind mount away from the test process.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // A new mount namespace, made recursively private so the bind does not spread to the host,
    // then the test's passwd bound over /etc/passwd. Exit code 77 marks an environment that cannot
    // do this.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0) {
      ::_exit(77);
    }
    // The child cannot report gtest results, so it writes what it read to a file for the parent to
    // check; _exit skips the child's copy of gtest's exit handling.
    TBaltroveIniC ini;
    WriteFile(result, "[" + ini.UserName + "] " + ini.LangType + " " + ini.IniFileName);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "no mount namespace here to give the user a long login name";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // The reader must treat the name as unreadable: an empty UserName and the shared profile, not
  // the file in the folder named by the first 31 characters.
  EXPECT_EQ(ReadFile(result), "[] SHARED " + client + "BaltroveC.ini");
}

TEST_F(ProfileTest, ClientPerUserFallsBackToSharedProfile) {
  // No per-user file exists, so the shared file is read, yet UserName is still the login name.
  UseFolders("1");
  WriteClientProfile("[Client Components]\nLangType=SHARED\n");
  TBaltroveIniC ini;
  EXPECT_EQ(ini.UserName, GetUserName());
  EXPECT_EQ(ini.ProfilePath, client);
  EXPECT_EQ(ini.IniFileName, client + "BaltroveC.ini");
  EXPECT_EQ(ini.LangType, "SHARED");
}

TEST_F(ProfileTest, ClientSharedModeIgnoresPerUserProfile) {
  // Shared mode reports UserName "Default" and never looks in the per-user folder.
  UseFolders("0");
  WriteClientProfile("[Client Components]\nLangType=SHARED\n");
  WriteClientProfile("[Client Components]\nLangType=OWN\n", UserFolder(client));
  TBaltroveIniC ini;
  EXPECT_EQ(ini.UserName, "Default");
  EXPECT_EQ(ini.LangType, "SHARED");
}

TEST_F(ProfileTest, ClientOnBig5SystemWithGBInterface) {
  // A 950 system page with a 936 UI gives FormKind 4. UI and DB are both 936, so DataKind is 0.
  UseFolders("0", "950");
  WriteClientProfile("[CodePage]\nUICodePage=936\nDBCodePage=936\n");
  TBaltroveIniC ini;
  EXPECT_EQ(ini.SysCodePage, "950");
  EXPECT_EQ(ini.FormKind, 4);
  EXPECT_EQ(ini.DataKind, 0);
}

TEST_F(ProfileTest, ClientRegistryValueOfAnotherTypeRaises) {
  // A value of the wrong registry type raises instead of being read as text; ProfileType is
  // checked the same way as ClientPath.
  UseRegistry({{"ClientPath", "dword:00000010"}});
  EXPECT_THROW(TBaltroveIniC(), ERegistryException);
  UseRegistry({{"ClientPath", Str(client)}, {"ProfileType", "hex:30"}});
  EXPECT_THROW(TBaltroveIniC(), ERegistryException);
}

TEST_F(ProfileTest, ClientMalformedRegistryFileRaises) {
  // An unclosed key bracket makes the file malformed, which raises, while a missing file or key
  // only sets ErrorCode.
  registry.emplace(
      root.Path(),
      "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\Software\r\nnonsense\r\n");
  EXPECT_THROW(TBaltroveIniC(), ERegistryException);
}

struct TBadFileCase {
  const char* Name;
  std::string Contents;
};
void PrintTo(const TBadFileCase& c, std::ostream* os) { *os << c.Name; }

class DamagedProfiles : public ProfileTest, public ::testing::WithParamInterface<TBadFileCase> {};

// Unreadable profile text counts as an empty profile in both readers: no error code, and the
// default server and default main alias.
TEST_P(DamagedProfiles, ReadAsDefaults) {
  UseFolders();
  WriteClientProfile(GetParam().Contents);
  WriteServerProfile(GetParam().Contents);
  TBaltroveIniC clientIni;
  EXPECT_EQ(clientIni.ErrorCode, "");
  EXPECT_EQ(ServersOf(clientIni.Servers), (TServerList{{"127.0.0.1", 211}}));
  TBaltroveIniS serverIni;
  EXPECT_EQ(serverIni.ErrorCode, "");
  EXPECT_EQ(serverIni.DBSettings.At({0, 0}).AsString(), "Nexlor");
}

// The binary case passes an explicit length of 13 because the text starts with a NUL, which would
// otherwise end the string at once.
INSTANTIATE_TEST_SUITE_P(
    Profiles, DamagedProfiles,
    ::testing::Values(TBadFileCase{"Empty", ""}, TBadFileCase{"TruncatedHeader", "[Server Inform"},
                      TBadFileCase{"TruncatedLine", "[DBE Setting]\nMainAl"},
                      TBadFileCase{"Binary", std::string("\0\xFF\xFE[\0]\x01=\x02\r\r\n\x80", 13)},
                      TBadFileCase{"KeysOutsideSections", "ComputerName=x\nMainAlias=y\n"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.Name); });

TEST_F(ProfileTest, ClientLongServerListStaysLinear) {
  UseFolders();
  std::string list;
  // Each of the 100000 names ends with ";", and no empty name follows, so the high bound is 99999.
  // Only results are checked, so a slow split shows up only as run time.
  for (int i = 0; i < 100000; ++i) list += "s" + std::to_string(i) + ";";
  WriteClientProfile("[Server Information]\nComputerName=" + list + "\nServerPort=9\n");
  TBaltroveIniC ini;
  ASSERT_EQ(ini.Servers.HighBound(2), 99999);
  EXPECT_EQ(ini.Servers.At({0, 99999}).AsString(), "s99999");
  EXPECT_EQ(ini.Servers.At({1, 12345}).AsInteger(), 9);
}

TEST_F(ProfileTest, ClientVeryLongValueIsKept) {
  UseFolders();
  // A value of one MiB must come back whole.
  const std::string version(1 << 20, 'v');
  WriteClientProfile("[ProductVersion]\nVersion=" + version + "\n");
  TBaltroveIniC ini;
  EXPECT_EQ(ini.Version, version);
}

TEST(TBaltroveIniCText, ReadsGivenProfileWithoutRegistry) {
  // This constructor takes the profile and base folder directly and never opens a registry.
  // IniFileName is the name given to FromText, the base gets a trailing "/", and the ports take
  // the 211 default.
  const TIniFile profile = TIniFile::FromText(
      "[Server Information]\nComputerName=x;y\n[WorkDLLPath]\na=b\n", "given.ini");
  TBaltroveIniC ini(profile, "/srv/app");
  EXPECT_EQ(ini.ClientPath, "/srv/app/");
  EXPECT_EQ(ini.IniFileName, "given.ini");
  EXPECT_EQ(ServersOf(ini.Servers), (TServerList{{"x", 211}, {"y", 211}}));
  EXPECT_EQ(LinesOf(ini.WorkDLLPath), std::vector<std::string>{"/srv/app/b/"});
}

// ---- server profile --------------------------------------------------------------

TEST_F(ProfileTest, ServerWithoutRegistryKeyReportsE000015) {
  // A registry file with only its header line lacks the key: E;000015 with an empty DBSettings and
  // DBKind SqlServer.
  registry.emplace(root.Path(), "Windows Registry Editor Version 5.00\r\n");
  TBaltroveIniS ini;
  EXPECT_EQ(ini.ErrorCode, "E;000015");
  EXPECT_TRUE(ini.DBSettings.IsEmpty());
  EXPECT_EQ(ini.WorkDLLPath.Count(), 0);
  EXPECT_EQ(ini.ServerPath, "");
  EXPECT_EQ(ini.DBKind, TDBKind::SqlServer);
}

TEST_F(ProfileTest, ServerWithEmptyServerPathReadsNothing) {
  // Only ClientPath is set, so the server reader has no folder, reads nothing and reports no
  // error.
  UseRegistry({{"ClientPath", Str(client)}});
  TBaltroveIniS ini;
  EXPECT_EQ(ini.ErrorCode, "");
  EXPECT_TRUE(ini.DBSettings.IsEmpty());
  EXPECT_EQ(ini.WorkDLLPath.Count(), 0);
}

// DBSettings is a 4 by 6 array. Rows 0, 1 and 3 hold alias, user, password, DB type, DB name and
// server name for the main, temp and third database. Row 2 holds the password-control host, server
// port, client socket port and code order. Cells the defaults do not set stay empty variants.
TEST_F(ProfileTest, ServerWithoutProfileFileTakesDefaults) {
  UseFolders();
  TBaltroveIniS ini;
  const TVariant& s = ini.DBSettings;
  ASSERT_TRUE(s.IsArray());
  EXPECT_EQ(s.LowBound(1), 0);
  EXPECT_EQ(s.HighBound(1), 3);
  EXPECT_EQ(s.LowBound(2), 0);
  EXPECT_EQ(s.HighBound(2), 5);
  const std::vector<std::pair<std::pair<int, int>, std::string>> texts = {
      {{0, 0}, "Nexlor"},  {{0, 1}, "sa"}, {{0, 2}, ""},
      {{0, 3}, "MSSQL"},   {{0, 4}, ""},   {{1, 0}, "NexlorTemp"},
      {{1, 1}, "sa"},      {{1, 2}, ""},   {{1, 3}, "PARADOX"},
      {{1, 4}, ""},        {{2, 0}, ""},   {{2, 3}, "Chinese_Taiwan_Stroke_BIN"},
      {{3, 0}, "EDIDATA"}, {{3, 1}, "sa"}, {{3, 2}, ""}};
  for (const auto& [at, text] : texts) {
    EXPECT_EQ(s.At({at.first, at.second}).VarType(), TVarType::String)
        << at.first << "," << at.second;
    EXPECT_EQ(s.At({at.first, at.second}).AsString(), text) << at.first << "," << at.second;
  }
  // The two port cells are integers, not text: 211 and 1024 by default.
  EXPECT_EQ(s.At({2, 1}).VarType(), TVarType::Integer);
  EXPECT_EQ(s.At({2, 1}).AsInteger(), 211);
  EXPECT_EQ(s.At({2, 2}).AsInteger(), 1024);
  for (auto [row, column] :
       std::vector<std::pair<int, int>>{{0, 5}, {1, 5}, {2, 4}, {2, 5}, {3, 3}, {3, 4}, {3, 5}}) {
    EXPECT_TRUE(s.At({row, column}).IsEmpty()) << row << "," << column;
  }
  EXPECT_EQ(ini.DBKind, TDBKind::SqlServer);
  EXPECT_EQ(LinesOf(ini.WorkDLLPath), std::vector<std::string>{server + "S_PKG/"});
  // Decoding the default passwords must write no alert report.
  EXPECT_TRUE(AlertLines(client).empty());
}

TEST_F(ProfileTest, ServerReadsEveryKey) {
  UseFolders();
  // XXXXXX is the key for the main password. The main and temp passwords are decoded, and the
  // quoted ComputerName is trimmed to "pwhost".
  WriteServerProfile(
      "[ProductVersion]\nVersion=5.2\n"
      "[CodePage]\nUICodePage=936\nDBCodePage=950\n"
      "[DBE Setting]\nMainUserName=owner\nXXXXXX=B0986C\nMainAlias=Company\nMainDBType=Oracle\n"
      "MainDBName=CO1\nTempAlias=Tmp\nTempUserName=tmpuser\nTempPassword=" +
      Encoded("tmp pw") +
      "\n"
      "TempDBType=MSSQL\nTempDBName=TMPDB\nDataBaseCodeOrder=Chinese_PRC_BIN\nEctAlias=Ect\n"
      "EctUserName=ectuser\nEctPassword=B0986C\n"
      "[DBPasswordCtrl]\nComputerName=\"  pwhost  "
      "\"\nServerPort=2100\nClientSocketPort=3100\nSupportCallBack=1\n"
      "[WorkDLLPath]\nmain=Bin\n");
  TBaltroveIniS ini;
  const TVariant& s = ini.DBSettings;
  EXPECT_EQ(ini.ErrorCode, "");
  EXPECT_EQ(ini.Version, "5.2");
  EXPECT_EQ(s.At({0, 0}).AsString(), "Company");
  EXPECT_EQ(s.At({0, 1}).AsString(), "owner");
  EXPECT_EQ(s.At({0, 2}).AsString(), "abc");
  EXPECT_EQ(s.At({0, 3}).AsString(), "Oracle");
  EXPECT_EQ(s.At({0, 4}).AsString(), "CO1");
  EXPECT_EQ(s.At({1, 0}).AsString(), "Tmp");
  EXPECT_EQ(s.At({1, 1}).AsString(), "tmpuser");
  EXPECT_EQ(s.At({1, 2}).AsString(), "tmp pw");
  EXPECT_EQ(s.At({1, 3}).AsString(), "MSSQL");
  EXPECT_EQ(s.At({1, 4}).AsString(), "TMPDB");
  EXPECT_EQ(s.At({2, 0}).AsString(), "pwhost");
  EXPECT_EQ(s.At({2, 1}).AsInteger(), 2100);
  EXPECT_EQ(s.At({2, 2}).AsInteger(), 3100);
  EXPECT_EQ(s.At({2, 3}).AsString(), "Chinese_PRC_BIN");
  EXPECT_EQ(s.At({3, 0}).AsString(), "Ect");
  EXPECT_EQ(s.At({3, 1}).AsString(), "ectuser");
  EXPECT_EQ(s.At({3, 2}).AsString(), "B0986C");  // kept as stored
  EXPECT_TRUE(ini.SupportCallBack);
  // Oracle comes from MainDBType. FormKind 0 is UI 936 on the default 936 system, and DataKind 1
  // is UI 936 with DB 950.
  EXPECT_EQ(ini.DBKind, TDBKind::Oracle);
  EXPECT_EQ(ini.FormKind, 0);
  EXPECT_EQ(ini.DataKind, 1);
  EXPECT_EQ(LinesOf(ini.WorkDLLPath), std::vector<std::string>{server + "Bin/"});
}

TEST_F(ProfileTest, ServerBadStoredPasswordGivesErrorTextAndOneReport) {
  // With ClientPath unset, the alert report lands in the server folder.
  UseRegistry({{"ServerPath", Str(server)}});
  WriteServerProfile("[DBE Setting]\nXXXXXX=B0986G\n");
  TBaltroveIniS ini;
  EXPECT_EQ(ini.DBSettings.At({0, 2}).AsString(), PasswordErrorText);
  const auto lines = AlertLines(server);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], "Message 01: '$6G' is not a valid integer value");
}

TEST_F(ProfileTest, ServerEmptyStoredPasswordsDecodeToEmpty) {
  UseFolders();
  // An empty stored value and the stored form of an empty password both decode to "".
  WriteServerProfile("[DBE Setting]\nXXXXXX=\nTempPassword=" + Encoded("") + "\n");
  TBaltroveIniS ini;
  EXPECT_EQ(ini.DBSettings.At({0, 2}).AsString(), "");
  EXPECT_EQ(ini.DBSettings.At({1, 2}).AsString(), "");
}

class ServerDBKinds : public ProfileTest, public ::testing::WithParamInterface<TDBKindCase> {};

TEST_P(ServerDBKinds, FollowMainDBType) {
  UseFolders();
  WriteServerProfile("[DBE Setting]\nMainDBType=" + GetParam().MainDBType + "\n");
  EXPECT_EQ(TBaltroveIniS().DBKind, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(TBaltroveIniS, ServerDBKinds, ::testing::ValuesIn(DBKindCases()));

TEST_F(ProfileTest, ServerNameComesFromTheAlias) {
  UseFolders();
  // The server name comes from SERVER NAME in the aliases.ini section that matches MainAlias, and
  // goes into column 5.
  WriteFile(root.Path() + "aliases.ini", "[Company]\nDRIVER=SQLITE\nDIALECT=MSSQL\nPATH=" +
                                             root.Path() + "\nSERVER NAME=dbhost01\n");
  WriteServerProfile("[DBE Setting]\nMainAlias=Company\n");
  TBaltroveIniS ini;
  EXPECT_EQ(ini.DBSettings.At({0, 5}).AsString(), "dbhost01");
}

TEST_F(ProfileTest, ServerNameOfUnknownAliasStaysUnassigned) {
  UseFolders();
  // An alias missing from aliases.ini leaves column 5 an empty variant and writes no alert.
  WriteFile(root.Path() + "aliases.ini", "[Other]\nSERVER NAME=x\n");
  WriteServerProfile("[DBE Setting]\nMainAlias=Company\n");
  TBaltroveIniS ini;
  EXPECT_TRUE(ini.DBSettings.At({0, 5}).IsEmpty());
  EXPECT_TRUE(AlertLines(client).empty());
}

TEST_F(ProfileTest, ServerNameOfAliasWithoutParametersStaysUnassigned) {
  UseFolders();
  // An alias section with no keys also leaves column 5 unassigned, unlike the next test, where
  // other keys exist.
  WriteFile(root.Path() + "aliases.ini", "[Company]\n; no keys\n");
  WriteServerProfile("[DBE Setting]\nMainAlias=Company\n");
  TBaltroveIniS ini;
  EXPECT_TRUE(ini.DBSettings.At({0, 5}).IsEmpty());
}

TEST_F(ProfileTest, ServerNameMissingFromAliasParametersIsEmptyText) {
  UseFolders();
  // The alias has parameters but no SERVER NAME, so column 5 becomes empty text rather than
  // staying unassigned.
  WriteFile(root.Path() + "aliases.ini", "[Company]\nDRIVER=SQLITE\n");
  WriteServerProfile("[DBE Setting]\nMainAlias=Company\n");
  TBaltroveIniS ini;
  EXPECT_EQ(ini.DBSettings.At({0, 5}).VarType(), TVarType::String);
  EXPECT_EQ(ini.DBSettings.At({0, 5}).AsString(), "");
}

TEST_F(ProfileTest, ServerPerUserProfileAndFallback) {
  // "user" also selects per-user mode. The braces end the first reader before the per-user file is
  // written, so the name ini can be used again.
  UseFolders("user");
  WriteServerProfile("[DBE Setting]\nMainDBName=SHARED\n");
  {
    TBaltroveIniS ini;
    EXPECT_EQ(ini.UserName, GetUserName());
    EXPECT_EQ(ini.ProfilePath, server);
    EXPECT_EQ(ini.DBSettings.At({0, 4}).AsString(), "SHARED");
  }
  WriteServerProfile("[DBE Setting]\nMainDBName=OWN\n", UserFolder(server));
  TBaltroveIniS ini;
  EXPECT_EQ(ini.ProfilePath, UserFolder(server));
  EXPECT_EQ(ini.IniFileName, UserFolder(server) + "BaltroveS.ini");
  EXPECT_EQ(ini.DBSettings.At({0, 4}).AsString(), "OWN");
}

TEST_F(ProfileTest, ServerAssignWorkDLLPathReplacesTheList) {
  UseFolders();
  WriteServerProfile("[WorkDLLPath]\na=A\nb=/abs/B\n");
  TBaltroveIniS ini;
  TStringList dest;
  dest.Add("old entry");
  // The existing "old entry" must be gone afterwards: the list is replaced, not appended to.
  ini.AssignWorkDLLPath(dest);
  EXPECT_EQ(LinesOf(dest), (std::vector<std::string>{server + "A/", "/abs/B/"}));
}

TEST_F(ProfileTest, ServerRegistryValueOfAnotherTypeRaises) {
  // Even hex(2) data is rejected; only plain quoted text is accepted.
  UseRegistry({{"ServerPath", "hex(2):41,00"}});
  EXPECT_THROW(TBaltroveIniS(), ERegistryException);
}

TEST_F(ProfileTest, ServerPathOfAnotherTypeSaysWhichValueAndWhatItMustBe) {
  struct TCase {
    const char* Data;
    const char* Kind;
  };
  for (const TCase& c : {TCase{"dword:00000010", "a number (dword:, REG_DWORD)"},
                         TCase{"hex:2f,73,72,76", "binary (hex:, REG_BINARY)"}}) {
    // The message must name the value, the key, the registry file, the type found and the form
    // required.
    UseRegistry({{"ServerPath", c.Data}});
    try {
      TBaltroveIniS ini;
      ADD_FAILURE() << c.Data << " was read as a folder";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(),
                "Invalid data type for 'ServerPath': value \"ServerPath\" of key "
                "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove] in " +
                    registry->FileName() + " is " + c.Kind +
                    ", but it must be text (REG_SZ), written as \"ServerPath\"=\"...\"");
    }
  }
}

TEST(TBaltroveIniSText, ReadsGivenProfileWithoutRegistry) {
  config_test::TTempFolder root;
  // The registry file names only a ClientPath; ServerPath and the work folder come from the
  // constructor's second argument.
  TRegistryFile registry(root.Path(), TRegistryFile::Text({{"ClientPath", Str(root.Path())}}));
  const TIniFile profile =
      TIniFile::FromText("[DBE Setting]\nMainDBType=db2\nXXXXXX=B0986C\n", "given.ini");
  TBaltroveIniS ini(profile, "/srv/app/");
  EXPECT_EQ(ini.ServerPath, "/srv/app/");
  // The lower-case "db2" still maps to DB2.
  EXPECT_EQ(ini.DBKind, TDBKind::DB2);
  EXPECT_EQ(ini.DBSettings.At({0, 2}).AsString(), "abc");
  EXPECT_EQ(LinesOf(ini.WorkDLLPath), std::vector<std::string>{"/srv/app/S_PKG/"});
}
