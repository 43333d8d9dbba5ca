/*
 * Tests how the library loader maps .dll names to .so names and where it looks for them. A bare
 * name is looked up in the executable's folder, then in the caller's folder when a caller address
 * is given, then through the system search. It also covers explicit folders, broken or missing
 * files, missing symbols, finding a module's folder from an address, and the owning TLibrary
 * handle. The probe library reports which copy of itself was loaded, and the search tests compare
 * that answer.
 */
#include "platform/DynLib.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures/TempFolder.h"
#include "platform/Paths.h"

namespace {

using TProbeWhere = const char* (*)();

// Returns the loaded copy's own answer, or a marker text when the symbol is absent, so a wrong
// library fails the comparison instead of calling through a null pointer.
std::string Where(HMODULE module) {
  auto probe = reinterpret_cast<TProbeWhere>(GetProcAddress(module, "ProbeWhere"));
  return probe ? probe() : "<no ProbeWhere>";
}

// A library loaded from a second folder, whose address stands for a calling module there.
class TCallerModule {
 public:
  // Loads by full path, so no search is involved; a failed load leaves module_ at 0, which the
  // tests check through Handle before relying on Address.
  TCallerModule() : module_(LoadLibrary(ExecutableFolder() + "dynlib-caller/DynLibAnchor.so")) {}
  // Runs even after a failed load; FreeLibrary(0) only returns false, as ProceduresAndFreeing
  // shows.
  ~TCallerModule() { FreeLibrary(module_); }
  TCallerModule(const TCallerModule&) = delete;
  TCallerModule& operator=(const TCallerModule&) = delete;
  // A symbol address inside the library; ModuleFolderOf maps it back to dynlib-caller/, and that
  // is how the folder becomes the caller's folder in the search.
  const void* Address() const { return GetProcAddress(module_, "ProbeWhere"); }
  HMODULE Handle() const noexcept { return module_; }

 private:
  HMODULE module_;
};

struct TMapCase {
  const char* name;
  const char* mapped;
};

class MapCases : public testing::TestWithParam<TMapCase> {};

// Only a trailing ".dll" in any letter case becomes ".so". Folders are kept. "dll" without a dot
// and "name.dll.bak" stay as they are, while a bare ".dll" still maps.
TEST_P(MapCases, DllBecomesSo) { EXPECT_EQ(MapLibraryName(GetParam().name), GetParam().mapped); }

INSTANTIATE_TEST_SUITE_P(DynLib, MapCases,
                         testing::Values(TMapCase{"ZENK07S.DLL", "ZENK07S.so"},
                                         TMapCase{"Ravodurura.dll", "Ravodurura.so"},
                                         TMapCase{"/opt/x/Mixed.Dll", "/opt/x/Mixed.so"},
                                         TMapCase{"libm.so.6", "libm.so.6"}, TMapCase{"dll", "dll"},
                                         TMapCase{".dll", ".so"},
                                         TMapCase{"name.dll.bak", "name.dll.bak"}));

}  // namespace

TEST(DynLib, BareNameIsFoundBesideTheExecutableFirst) {
  TCallerModule caller;
  ASSERT_NE(caller.Handle(), 0u) << LastLibraryError();
  // dynlib-caller holds a DynLibProbe of its own, so getting the executable folder's copy shows
  // that folder is searched first; the upper-case extension is still mapped.
  HMODULE module = LoadLibrary("DynLibProbe.DLL", caller.Address());
  ASSERT_NE(module, 0u) << LastLibraryError();
  // The handle must be above 32, not merely non-zero.
  EXPECT_GT(module, 32u);
  EXPECT_EQ(Where(module), "executable folder");
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(DynLib, BareNameIsFoundInTheCallingModulesFolderNext) {
  TCallerModule caller;
  ASSERT_NE(caller.Handle(), 0u) << LastLibraryError();
  EXPECT_EQ(ModuleFolderOf(caller.Address()), ExecutableFolder() + "dynlib-caller/");
  HMODULE module = LoadLibrary("CallerOnly.dll", caller.Address());
  ASSERT_NE(module, 0u) << LastLibraryError();
  EXPECT_EQ(Where(module), "caller folder only");
  FreeLibrary(module);
  // Without the caller's address that folder is not searched.
  EXPECT_EQ(LoadLibrary("CallerOnly.dll"), 0u);
  // The reason names the mapped .so file, so mapping happens before the search fails.
  EXPECT_NE(LastLibraryError().find("CallerOnly.so"), std::string::npos) << LastLibraryError();
}

TEST(DynLib, BareNameFallsBackToTheSystemSearch) {
  HMODULE module = LoadLibrary("libm.so.6");
  ASSERT_NE(module, 0u) << LastLibraryError();
  EXPECT_NE(GetProcAddress(module, "cos"), nullptr);
  FreeLibrary(module);
}

TEST(DynLib, NameWithAFolderLoadsFromThereOnly) {
  // A name with a folder loads that copy, even though the executable folder holds one of the same
  // name.
  HMODULE module = LoadLibrary(ExecutableFolder() + "dynlib-caller/DynLibProbe.dll");
  ASSERT_NE(module, 0u) << LastLibraryError();
  EXPECT_EQ(Where(module), "caller folder");
  FreeLibrary(module);
  TTempFolder empty;
  // A folder that lacks the file gives no fallback to the bare-name search, and a relative folder
  // that does not exist fails as well.
  EXPECT_EQ(LoadLibrary(empty.Path() + "DynLibProbe.dll"), 0u);
  EXPECT_EQ(LoadLibrary("./no-such-folder/DynLibProbe.dll"), 0u);
}

TEST(DynLib, BrokenOrMissingLibrariesFailWithAReason) {
  TTempFolder folder;
  // Broken.so holds plain text, so the mapped name is found but the loader rejects the file, and
  // the reason must name it.
  std::string broken = folder.Write("Broken.so", "this is not a shared object");
  EXPECT_EQ(LoadLibrary(folder.Path() + "Broken.dll"), 0u);
  EXPECT_NE(LastLibraryError().find("Broken.so"), std::string::npos) << LastLibraryError();
  EXPECT_EQ(LoadLibrary("NoSuchLibrary.dll"), 0u);
  EXPECT_FALSE(LastLibraryError().empty());
  EXPECT_EQ(LoadLibrary(""), 0u);
  EXPECT_FALSE(LastLibraryError().empty());
}

TEST(DynLib, ProceduresAndFreeing) {
  HMODULE module = LoadLibrary("DynLibProbe.dll");
  ASSERT_NE(module, 0u) << LastLibraryError();
  // A missing symbol gives null and puts its name into the error text; a null handle or a null
  // name also gives null.
  EXPECT_EQ(GetProcAddress(module, "NoSuchProcedure"), nullptr);
  EXPECT_NE(LastLibraryError().find("NoSuchProcedure"), std::string::npos) << LastLibraryError();
  EXPECT_EQ(GetProcAddress(0, "ProbeWhere"), nullptr);
  EXPECT_EQ(GetProcAddress(module, nullptr), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(FreeLibrary(0));
}

TEST(DynLib, ModuleFolderOfTheProgramAndOfNothing) {
  // A function of the test program lies in the executable, so its folder is ExecutableFolder(); a
  // null address belongs to no module and gives an empty folder.
  EXPECT_EQ(ModuleFolderOf(reinterpret_cast<const void*>(&Where)), ExecutableFolder());
  EXPECT_EQ(ModuleFolderOf(nullptr), "");
}

namespace {

// Whether the probe library is still mapped into the process.
bool ProbeLoaded() {
  // RTLD_NOLOAD returns a handle only if the library is already mapped and never maps it, so
  // checking does not keep the probe loaded; dlclose drops the reference the successful lookup
  // added.
  void* handle = dlopen((ExecutableFolder() + "DynLibProbe.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

TEST(DynLib, LibraryHandleFreesOnceWhateverWayItsOwnerGoes) {
  // Requires every earlier test to have freed its probe handles.
  ASSERT_FALSE(ProbeLoaded());
  {
    TLibrary first(LoadLibrary("DynLibProbe.dll"));
    ASSERT_TRUE(first);
    // The move leaves the source empty, so it converts to false and finds no symbols, while second
    // owns the handle.
    TLibrary second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(first.Symbol("ProbeWhere"), nullptr);
    EXPECT_NE(second.Symbol("ProbeWhere"), nullptr);
    TLibrary third;
    // Move assignment into an empty holder; only third owns the handle when the block ends.
    third = std::move(second);
    EXPECT_TRUE(ProbeLoaded());
  }
  EXPECT_FALSE(ProbeLoaded());
  // Left by an exception.
  try {
    TLibrary held(LoadLibrary("DynLibProbe.dll"));
    ASSERT_TRUE(ProbeLoaded());
    // The holder's destructor runs during unwinding, which the check after the catch sees as the
    // probe no longer mapped.
    throw std::runtime_error("on the way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(ProbeLoaded());
  EXPECT_FALSE(TLibrary(LoadLibrary("NoSuchLibrary.dll")));
}

}  // namespace
