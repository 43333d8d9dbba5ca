// Dynamic libraries over LoadLibrary: the same search order as on Linux, with the real
// DLLs of the probe beside the test program and in a second folder.
#include <gtest/gtest.h>

#include "WinTestSupport.h"
#include "platform/DynLib.h"
#include "platform/Paths.h"

namespace {

using TProbeWhere = const char* (*)();

// Each copy of the probe DLL answers ProbeWhere with the folder it was built for, so this text
// tells which copy the loader picked. A module without that export gives a marker text instead of
// a call through a null pointer.
std::string Where(HMODULE module) {
  auto probe = reinterpret_cast<TProbeWhere>(GetProcAddress(module, "ProbeWhere"));
  return probe ? probe() : "<no ProbeWhere>";
}

// A library loaded from a second folder, whose address stands for a calling module there.
class TCallerModule {
 public:
  // The DLL is loaded by full path from the dynlib-caller subfolder. If that load fails, Handle()
  // is 0, and each test asserts on it before going on.
  TCallerModule() : module_(LoadLibrary(ExecutableFolder() + "dynlib-caller\\DynLibAnchor.dll")) {}
  // This is the address of an export inside the anchor DLL. Passed to LoadLibrary as the caller's
  // address, it makes dynlib-caller the calling module's folder.
  const void* Address() const { return module_.Symbol("ProbeWhere"); }
  HMODULE Handle() const noexcept { return module_.Handle(); }

 private:
  TLibrary module_;
};

}  // namespace

// Names that already end in .dll, with or without a folder, come back exactly as given, case
// included.
TEST(DynLibOnWindows, NamesKeepTheirDll) {
  EXPECT_EQ(MapLibraryName("ZENK07S.DLL"), "ZENK07S.DLL");
  EXPECT_EQ(MapLibraryName("C:\\x\\Ravodurura.dll"), "C:\\x\\Ravodurura.dll");
}

// The probe exists both beside the executable and in dynlib-caller. The executable's copy wins,
// which shows that the executable folder is searched before the caller's folder, and that the
// upper-case name still matches.
TEST(DynLibOnWindows, BareNameIsFoundBesideTheExecutableFirst) {
  TCallerModule caller;
  ASSERT_NE(caller.Handle(), 0u) << LastLibraryError();
  TLibrary module(LoadLibrary("DYNLIBPROBE.DLL", caller.Address()));
  ASSERT_TRUE(module) << LastLibraryError();
  EXPECT_EQ(Where(module.Handle()), "executable folder");
}

// CallerOnly.dll lies only in dynlib-caller, so it loads only when a caller address adds that
// folder to the search.
TEST(DynLibOnWindows, BareNameIsFoundInTheCallingModulesFolderNext) {
  TCallerModule caller;
  ASSERT_NE(caller.Handle(), 0u) << LastLibraryError();
  EXPECT_EQ(ModuleFolderOf(caller.Address()), ExecutableFolder() + "dynlib-caller\\");
  {
    TLibrary module(LoadLibrary("CallerOnly.dll", caller.Address()));
    ASSERT_TRUE(module) << LastLibraryError();
    EXPECT_EQ(Where(module.Handle()), "caller folder only");
  }
  // Without the caller's address that folder is not searched.
  EXPECT_EQ(LoadLibrary("CallerOnly.dll"), 0u);
  // The failure message names the library that was asked for.
  EXPECT_NE(LastLibraryError().find("CallerOnly.dll"), std::string::npos) << LastLibraryError();
}

// kernel32.dll is in neither test folder, so only the system search finds it. Finding GetACP in it
// shows the real module was loaded.
TEST(DynLibOnWindows, BareNameFallsBackToTheSystemSearch) {
  TLibrary kernel(LoadLibrary("kernel32.dll"));
  ASSERT_TRUE(kernel) << LastLibraryError();
  EXPECT_NE(kernel.Symbol("GetACP"), nullptr);
}

TEST(DynLibOnWindows, NameWithAFolderLoadsFromThereOnly) {
  // Both delimiters are accepted. The copy in dynlib-caller answers even though another copy lies
  // beside the executable, because a name with a folder skips the bare-name search.
  for (const char* delimiter : {"\\", "/"}) {
    TLibrary module(
        LoadLibrary(ExecutableFolder() + "dynlib-caller" + delimiter + "DynLibProbe.dll"));
    ASSERT_TRUE(module) << LastLibraryError();
    EXPECT_EQ(Where(module.Handle()), "caller folder");
  }
  TWinTempFolder empty("dynlib");
  // A folder that lacks the DLL gives 0. There is no fallback to the copies elsewhere.
  EXPECT_EQ(LoadLibrary(empty.Path() + "DynLibProbe.dll"), 0u);
  EXPECT_EQ(LoadLibrary(".\\no-such-folder\\DynLibProbe.dll"), 0u);
}

TEST(DynLibOnWindows, BrokenOrMissingLibrariesFailWithAReason) {
  TWinTempFolder folder("broken");
  folder.Write("Broken.dll", "this is not a library");
  EXPECT_EQ(LoadLibrary(folder.Path() + "Broken.dll"), 0u);
  // The message begins with the file name followed by ": ", and a reason comes after it.
  EXPECT_NE(LastLibraryError().find("Broken.dll: "), std::string::npos) << LastLibraryError();
  EXPECT_EQ(LoadLibrary("NoSuchLibrary.dll"), 0u);
  // The message must be longer than "name: ", so some reason follows the name.
  EXPECT_GT(LastLibraryError().size(), std::string("NoSuchLibrary.dll: ").size())
      << LastLibraryError();
  // An empty name fails too, and it still leaves an error text.
  EXPECT_EQ(LoadLibrary(""), 0u);
  EXPECT_FALSE(LastLibraryError().empty());
}

TEST(DynLibOnWindows, ProceduresAndFreeing) {
  // There is no caller address here, so the bare name resolves to the copy beside the executable.
  HMODULE module = LoadLibrary("DynLibProbe.dll");
  ASSERT_NE(module, 0u) << LastLibraryError();
  EXPECT_EQ(GetProcAddress(module, "NoSuchProcedure"), nullptr);
  EXPECT_NE(LastLibraryError().find("NoSuchProcedure"), std::string::npos) << LastLibraryError();
  // A null handle and a null procedure name both give nullptr.
  EXPECT_EQ(GetProcAddress(0, "ProbeWhere"), nullptr);
  EXPECT_EQ(GetProcAddress(module, nullptr), nullptr);
  // FreeLibrary reports true for a loaded module and false for handle 0.
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(FreeLibrary(0));
}

TEST(DynLibOnWindows, ModuleFolderOfTheProgramAndOfNothing) {
  // An address inside the test program maps to the executable's folder, and a null address maps to
  // an empty string.
  EXPECT_EQ(ModuleFolderOf(reinterpret_cast<const void*>(&Where)), ExecutableFolder());
  EXPECT_EQ(ModuleFolderOf(nullptr), "");
}
