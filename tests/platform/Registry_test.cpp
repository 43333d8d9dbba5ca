/*
 * Tests the registry file support. TRegistryData::Parse turns exported registry text into keys
 * whose paths ignore case, and every malformed line raises ERegistryException naming the file and
 * line. TRegistry reads through LoadRegistry, which takes the file from the environment variable
 * set by TRegistryFile and caches it until the file changes. Further tests cover missing,
 * unreadable and malformed files, wrong value types, and a limit of 512 key levels. Hostile inputs
 * are parsed in a forked child with time and memory limits.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "RegistryFixture.h"

namespace {

// Covers each value form: escaped strings, dword:, hex:, a hex: line continued by a trailing
// backslash, hex(7):, "@" for the default value, and spaces around '='. The C++ string doubles
// every backslash, so "\\\\" in the source is an escaped backslash in the file, which parses to
// one.
const char* const SampleRegistry =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; where the profiles are\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove]\r\n"
    "\"ClientPath\"=\"C:\\\\Baltrove\\\\Client\\\\\"\r\n"
    "\"ServerPath\"=\"/srv/baltrove/\"\r\n"
    "\"Quote\"=\"say \\\"hi\\\"\"\r\n"
    "\"ProfileType\"=dword:0000000a\r\n"
    "\"Blob\"=hex:01,02,ff\r\n"
    "\"Wrapped\"=hex:0a,0b,\\\r\n"
    "  0c,0d\r\n"
    "\"Multi\"=hex(7):41,00,00,00\r\n"
    "@=\"default text\"\r\n"
    "\"Spaced Name\" = \"spaced\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Nls\\CodePage]\r\n"
    "\"ACP\"=\"950\"\r\n"
    "[HKEY_CLASSES_ROOT\\CounterS.Class1\\InprocServer32]\r\n"
    "@=\"libcounters.so\"\r\n";

}  // namespace

TEST(RegistryParse, ReadsEveryValueKind) {
  TRegistryData data = TRegistryData::Parse(SampleRegistry, "sample.reg");
  const auto* key = data.FindKey("hkey_local_machine\\software\\zvk\\BALTROVE");
  ASSERT_NE(key, nullptr);
  // Value names are looked up in upper case, while the file spells them in mixed case.
  EXPECT_EQ(key->at("CLIENTPATH").Text, "C:\\Baltrove\\Client\\");
  EXPECT_EQ(key->at("QUOTE").Text, "say \"hi\"");
  EXPECT_EQ(key->at("PROFILETYPE").Kind, TRegistryValue::TKind::DWord);
  EXPECT_EQ(key->at("PROFILETYPE").Number, 10u);
  EXPECT_EQ(key->at("BLOB").Bytes, (std::vector<uint8_t>{1, 2, 255}));
  EXPECT_EQ(key->at("WRAPPED").Bytes, (std::vector<uint8_t>{10, 11, 12, 13}));
  // hex(7) data is kept as raw bytes of kind Binary, not as text.
  EXPECT_EQ(key->at("MULTI").Kind, TRegistryValue::TKind::Binary);
  EXPECT_EQ(key->at("MULTI").Bytes, (std::vector<uint8_t>{0x41, 0, 0, 0}));
  EXPECT_EQ(key->at("").Text, "default text");
  EXPECT_EQ(key->at("SPACED NAME").Text, "spaced");
}

TEST(RegistryParse, ParentKeysExistAndTrailingDelimitersDoNotMatter) {
  TRegistryData data = TRegistryData::Parse(SampleRegistry, "sample.reg");
  // Every parent of a named key exists, and a trailing backslash does not change the key.
  EXPECT_NE(data.FindKey("HKEY_LOCAL_MACHINE\\Software\\ZVK"), nullptr);
  EXPECT_NE(data.FindKey("HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove\\"), nullptr);
  EXPECT_NE(data.FindKey("HKEY_LOCAL_MACHINE"), nullptr);
  EXPECT_EQ(data.FindKey("HKEY_LOCAL_MACHINE\\Software\\Other"), nullptr);
  EXPECT_EQ(data.FindKey("HKEY_CURRENT_USER\\Software\\ZVK"), nullptr);
}

TEST(RegistryParse, AcceptsOldHeaderByteOrderMarksAndLaterValuesWin) {
  TRegistryData old = TRegistryData::Parse(
      "\xEF\xBB\xBFREGEDIT4\n[HKEY_USERS\\A]\n\"x\"=\"1\"\n[HKEY_USERS\\a]\n\"X\"=\"2\"\n",
      "old.reg");
  // "A" and "a" are the same key and "x" and "X" the same value. Unlike profile files, the later
  // value wins here.
  EXPECT_EQ(old.FindKey("HKEY_USERS\\A")->at("X").Text, "2");

  // The registry editor's own exports are UTF-16.
  std::string utf8 =
      "Windows Registry Editor Version "
      "5.00\r\n[HKEY_CURRENT_USER\\K]\r\n\"N\"=\"\xE6\x89\xB9\"\r\n";
  std::string utf16 = "\xFF\xFE";
  // The ASCII text becomes UTF-16 little-endian by following each byte with a NUL; the result must
  // come back as UTF-8.
  for (unsigned char c :
       std::string("Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\K]\r\n\"N\"=\"")) {
    utf16 += static_cast<char>(c);
    utf16 += '\0';
  }
  utf16 += "\x79\x62";  // U+6279
  utf16 += std::string("\"\0\r\0\n\0", 6);
  EXPECT_EQ(TRegistryData::Parse(utf16, "wide.reg").FindKey("HKEY_CURRENT_USER\\K")->at("N").Text,
            "\xE6\x89\xB9");
}

struct TMalformedCase {
  const char* text;
  const char* expectedPrefix;
};

class RegistryMalformedCases : public testing::TestWithParam<TMalformedCase> {};

// Each message starts with "file:line: " followed by the reason, and a test fails if Parse accepts
// the text.
TEST_P(RegistryMalformedCases, RaiseNamingFileAndLine) {
  try {
    TRegistryData::Parse(GetParam().text, "/etc/x.reg");
    FAIL() << "accepted: " << GetParam().text;
  } catch (const ERegistryException& e) {
    EXPECT_TRUE(e.Message().starts_with(GetParam().expectedPrefix)) << e.Message();
  }
}

#define HEADER "Windows Registry Editor Version 5.00\n"
INSTANTIATE_TEST_SUITE_P(
    Registry, RegistryMalformedCases,
    testing::Values(
        TMalformedCase{"", "/etc/x.reg:1: not a registry file"},
        TMalformedCase{"[HKEY_LOCAL_MACHINE\\A]\n", "/etc/x.reg:1: not a registry file"},
        TMalformedCase{"\n" HEADER, "/etc/x.reg:1: "},
        TMalformedCase{HEADER "\"x\"=\"1\"\n", "/etc/x.reg:2: a value before the first [key]"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A\n", "/etc/x.reg:2: a key line must end"},
        TMalformedCase{HEADER "[HKLM\\A]\n", "/etc/x.reg:2: unknown root key"},
        TMalformedCase{HEADER "[-HKEY_LOCAL_MACHINE\\A]\n", "/etc/x.reg:2: deleting keys"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"open\n",
                       "/etc/x.reg:3: missing closing quote"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"C:\\dir\"\n",
                       "/etc/x.reg:3: unknown escape"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"a\" junk\n",
                       "/etc/x.reg:3: unexpected text"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:123456789\n",
                       "/etc/x.reg:3: dword:"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:\n", "/etc/x.reg:3: dword:"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:zz\n", "/etc/x.reg:3: dword:"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\n\n\"x\"=hex:1,2\n", "/etc/x.reg:4: hex:"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:01 02\n", "/etc/x.reg:3: hex:"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex(zz):01\n",
                       "/etc/x.reg:3: hex(n):"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:01,\\\n  0g\n",
                       "/etc/x.reg:3: hex:"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=-\n",
                       "/etc/x.reg:3: deleting values"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=1\n",
                       "/etc/x.reg:3: unrecognised value data"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\nx=\"1\"\n",
                       "/etc/x.reg:3: expected a \"name\""},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\n\"x\" \"1\"\n",
                       "/etc/x.reg:3: expected '='"},
        TMalformedCase{HEADER "[HKEY_LOCAL_MACHINE\\A]\n\"\"=\"1\"\n",
                       "/etc/x.reg:3: an empty value name"}));
#undef HEADER

TEST(RegistryParse, RandomBytesRaiseOrParseButNeverCrash) {
  std::mt19937 random(4242);
  std::uniform_int_distribution<int> byte(0, 255);
  // Most characters come from .reg syntax, so the parser meets near-valid lines; the fixed seed
  // makes the runs repeat.
  const std::string alphabet = "[]\\\"@=:,;-\r\n hexdword(7)0aF";
  for (int round = 0; round < 300; ++round) {
    std::string text = "REGEDIT4\n[HKEY_USERS\\K]\n";
    for (int i = 0; i < 200; ++i) {
      text += (byte(random) % 4 == 0)
                  ? static_cast<char>(byte(random))
                  : alphabet[static_cast<size_t>(byte(random)) % alphabet.size()];
    }
    try {
      TRegistryData data = TRegistryData::Parse(text, "random.reg");
      // The garbage follows a complete key line, so a parse that succeeds must still hold that
      // key. A failure may only be ERegistryException carrying the file name; any other exception
      // fails the test.
      EXPECT_NE(data.FindKey("HKEY_USERS\\K"), nullptr);
    } catch (const ERegistryException& e) {
      EXPECT_TRUE(e.Message().starts_with("random.reg:")) << e.Message();
    }
  }
}

TEST(Registry, ReadsStringsFromTheFileNamedByTheEnvironment) {
  TRegistryFile file(SampleRegistry);
  // The name comes from the environment variable that the fixture set.
  EXPECT_EQ(RegistryFileName(), file.FileName());
  TRegistry registry;
  registry.RootKey = TRootKey::HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\ZVK\\Baltrove"));
  EXPECT_EQ(registry.ReadString("serverpath"), "/srv/baltrove/");
  EXPECT_TRUE(registry.ValueExists("ProfileType"));
  EXPECT_FALSE(registry.ValueExists("Absent"));
  EXPECT_EQ(registry.ReadString("Absent"), "");
  registry.CloseKey();
  // After CloseKey no key is open, so lookups fail quietly and ReadString gives "".
  EXPECT_FALSE(registry.ValueExists("ServerPath"));
  EXPECT_EQ(registry.ReadString("ServerPath"), "");
  EXPECT_FALSE(registry.OpenKeyReadOnly("Software\\Nobody"));
  registry.RootKey = TRootKey::HKEY_CURRENT_USER;
  // Keys are found only under their own root.
  EXPECT_FALSE(registry.OpenKeyReadOnly("Software\\ZVK\\Baltrove"));
  registry.RootKey = TRootKey::HKEY_CLASSES_ROOT;
  ASSERT_TRUE(registry.OpenKeyReadOnly("counters.class1\\InprocServer32"));
  // The empty name reads the "@" default value.
  EXPECT_EQ(registry.ReadString(""), "libcounters.so");
}

struct TWrongTypeCase {
  const char* name;
  const char* kind;  // as the message names it
};

class RegistryWrongTypeCases : public testing::TestWithParam<TWrongTypeCase> {};

TEST_P(RegistryWrongTypeCases, ReadStringOfANonTextValueRaises) {
  TRegistryFile file(SampleRegistry);
  TRegistry registry;
  registry.RootKey = TRootKey::HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\ZVK\\Baltrove"));
  try {
    registry.ReadString(GetParam().name);
    FAIL() << "read " << GetParam().name << " as text";
  } catch (const ERegistryException& e) {
    const std::string name = GetParam().name;
    // The message names the value, its key with root, the file, the value's kind, and the text
    // form it would need.
    EXPECT_EQ(e.Message(), "Invalid data type for '" + name + "': value \"" + name +
                               "\" of key [HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove] in " +
                               file.FileName() + " is " + GetParam().kind +
                               ", but it must be text (REG_SZ), written as \"" + name +
                               "\"=\"...\"");
    EXPECT_STREQ(e.ClassName(), "ERegistryException");
  }
}

INSTANTIATE_TEST_SUITE_P(Registry, RegistryWrongTypeCases,
                         testing::Values(TWrongTypeCase{"ProfileType",
                                                        "a number (dword:, REG_DWORD)"},
                                         TWrongTypeCase{"Blob", "binary (hex:, REG_BINARY)"},
                                         TWrongTypeCase{"Multi", "binary (hex:, REG_BINARY)"}));

TEST(Registry, MissingFileOpensNoKey) {
  TTempFolder folder;
  TRegistryFile file("REGEDIT4\n");
  // Overrides the fixture's setting with a missing path; the fixture's destructor still restores
  // the previous setting.
  setenv("BALTROVE_REGISTRY", folder.File("absent.reg").c_str(), 1);
  EXPECT_EQ(LoadRegistry(), nullptr);
  TRegistry registry;
  registry.RootKey = TRootKey::HKEY_LOCAL_MACHINE;
  EXPECT_FALSE(registry.OpenKeyReadOnly("Software"));
  EXPECT_EQ(registry.ReadString("anything"), "");
}

TEST(Registry, MalformedFileRaisesWhenOpening) {
  TRegistryFile file("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n\"x\"=oops\n");
  TRegistry registry;
  registry.RootKey = TRootKey::HKEY_LOCAL_MACHINE;
  try {
    // Parse errors surface when a key is opened, carrying the file's own name, the line, and the
    // rejected data.
    registry.OpenKeyReadOnly("Software");
    FAIL() << "opened a malformed file";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), file.FileName() + ":3: unrecognised value data 'oops'");
  }
}

TEST(Registry, CachedUntilTheFileChanges) {
  TRegistryFile file("REGEDIT4\n[HKEY_USERS\\K]\n\"v\"=\"one\"\n");
  auto first = LoadRegistry();
  // An unchanged file gives back the same loaded object.
  EXPECT_EQ(LoadRegistry(), first);
  file.Folder().Write("registry.reg", "REGEDIT4\n[HKEY_USERS\\K]\n\"v\"=\"second\"\n");
  // Another size and a later time: both say the file is new.
  std::filesystem::last_write_time(
      file.FileName(), std::filesystem::last_write_time(file.FileName()) + std::chrono::seconds(2));
  auto second = LoadRegistry();
  ASSERT_NE(second, first);
  EXPECT_EQ(second->FindKey("HKEY_USERS\\K")->at("V").Text, "second");
  TRegistry registry;
  registry.RootKey = TRootKey::HKEY_USERS;
  ASSERT_TRUE(registry.OpenKeyReadOnly("K"));
  EXPECT_EQ(registry.ReadString("v"), "second");
}

TEST(Registry, UnreadableFileRaisesNamingIt) {
  TTempFolder folder;
  TRegistryFile file("REGEDIT4\n");
  setenv("BALTROVE_REGISTRY", folder.Path().c_str(), 1);
  try {
    LoadRegistry();
    FAIL() << "read a folder as the registry file";
  } catch (const ERegistryException& e) {
    // A folder given as the file raises instead of being treated as missing.
    EXPECT_TRUE(e.Message().starts_with(folder.Path() + ": cannot read the registry file"))
        << e.Message();
  }
}

namespace {

// A key line of the given depth below HKEY_USERS, each level named by `part`.
std::string KeyLine(size_t depth, const std::string& part) {
  std::string line = "[HKEY_USERS";
  // Reserving once avoids repeated growth when a line is built with a million levels. For example,
  // depth 2 with part "k" gives "[HKEY_USERS\\k\\k]" and a newline.
  line.reserve(line.size() + depth * (part.size() + 1) + 2);
  for (size_t i = 0; i < depth; ++i) line += "\\" + part;
  return line + "]\n";
}

long ResidentKb() {
  // Reads the VmRSS figure, in kB, from the process status; it gives 0 if the field is absent.
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
  }
  return 0;
}

struct TChildRun {
  int ExitCode = -1;  // -1: killed (the time limit, or out of memory)
  long GrowthKb = 0;  // peak resident memory above the parent's at the fork
};

// Runs `body` in a child process with a time limit, and measures what it cost.
TChildRun InChild(const std::function<int()>& body, unsigned seconds) {
  const long before = ResidentKb();
  const pid_t pid = fork();
  if (pid == 0) {
    // The alarm's default action kills the child, so a run over the time limit has no normal exit
    // and reports -1.
    alarm(seconds);
    _exit(body());
  }
  int status = 0;
  struct rusage usage {};
  TChildRun run;
  // A failed fork or wait leaves ExitCode at -1.
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // On Linux ru_maxrss is the child's peak resident size in kB, and it includes pages shared from
  // the parent, so the parent's size before the fork is subtracted.
  run.GrowthKb = usage.ru_maxrss - before;
  return run;
}

}  // namespace

TEST(RegistryParse, KeysUpToFiveHundredTwelveLevelsAndNoDeeper) {
  const std::string within = "REGEDIT4\n" + KeyLine(512, "k") + "\"v\"=\"deep\"\n";
  TRegistryData data = TRegistryData::Parse(within, "deep.reg");
  std::string path = "HKEY_USERS";
  for (int i = 0; i < 512; ++i) path += "\\K";
  ASSERT_NE(data.FindKey(path), nullptr);
  EXPECT_EQ(data.FindKey(path)->at("V").Text, "deep");
  EXPECT_NE(data.FindKey("HKEY_USERS\\k\\k"), nullptr);  // its parents exist
  // Opening a 513th level fails even though its parents exist.
  EXPECT_EQ(data.FindKey(path + "\\K"), nullptr);        // a 513th level cannot be opened

  try {
    TRegistryData::Parse("REGEDIT4\n[HKEY_USERS\\A]\n" + KeyLine(513, "k"), "deep.reg");
    FAIL() << "a key of 513 levels was accepted";
  } catch (const ERegistryException& e) {
    // The deep key line is the third line of the text.
    EXPECT_EQ(
        e.Message(),
        "deep.reg:3: the key is more than 512 levels deep, which the registry does not allow");
  }
}

TEST(RegistryParse, HostileFileCostsLinearMemoryAndTime) {
  // 512 levels of long names (a 1 MB key line whose parents, each copied whole, would
  // have cost 256 MB), a value line of 4 MB, and a million empty lines.
  const std::string longPart(2000, 'n');
  // The key line is about 512 times 2001 bytes, roughly 1 MB, followed by a 4 MB value and a
  // million blank lines.
  const std::string wide = "REGEDIT4\n" + KeyLine(512, longPart) + "\"v\"=\"" +
                           std::string(4 << 20, 'x') + "\"\n" + std::string(1000000, '\n');
  const TChildRun accepted = InChild(
      [&] {
        TRegistryData data = TRegistryData::Parse(wide, "wide.reg");
        return data.FindKey("HKEY_USERS\\" + longPart) != nullptr ? 0 : 1;
      },
      60);
  EXPECT_EQ(accepted.ExitCode, 0);
  // Memory may grow by less than 96 MB within the 60-second limit. Exit code 1 means the first
  // level below HKEY_USERS was not found.
  EXPECT_LT(accepted.GrowthKb, 96 * 1024);

  // A million levels in one line (2 MB): refused at level 513, not walked to the end.
  const std::string deep = "REGEDIT4\n" + KeyLine(1000000, "k");
  const TChildRun refused = InChild(
      [&] {
        try {
          TRegistryData::Parse(deep, "deep.reg");
        } catch (const ERegistryException& e) {
          // Exit code 2 means the raised message was not about depth, and 1 means the text was
          // accepted.
          return e.Message().find("more than 512 levels") != std::string::npos ? 0 : 2;
        }
        return 1;
      },
      60);
  EXPECT_EQ(refused.ExitCode, 0);
  EXPECT_LT(refused.GrowthKb, 64 * 1024);
}
