/*
 * Drives CreateOleObject against a registry file that maps identifiers to plugin files, then
 * checks invocation, error messages and object lifetimes through the probe library's own
 * live-object counter. Each fixture test installs ProbeRegistry through TRegistryFile for as long
 * as the fixture lives, and the last test builds its own registry setting instead. The lifetime
 * tests read the counter before and after copies are dropped, so they depend on a TVariant keeping
 * the server object alive while any copy of it exists.
 */
#include "platform/Automation.h"

#include <gtest/gtest.h>

#include "AutomationCases.h"
#include "RegistryFixture.h"
#include "platform/DynLib.h"

namespace {

// Each key tests one path of CreateOleObject: a loadable server, a factory that returns null, a
// missing plugin file, a library without the factory export, a key with no InprocServer32 subkey,
// and an empty server path.
const char* const ProbeRegistry =
    "Windows Registry Editor Version 5.00\n"
    "[HKEY_CLASSES_ROOT\\Probe.Class1\\InprocServer32]\n"
    "@=\"AutomationProbe.dll\"\n"
    "[HKEY_CLASSES_ROOT\\Probe.Refuse\\InprocServer32]\n"
    "@=\"AutomationProbe.so\"\n"
    "[HKEY_CLASSES_ROOT\\Probe.Missing\\InprocServer32]\n"
    "@=\"NoSuchPlugin.dll\"\n"
    "[HKEY_CLASSES_ROOT\\Probe.NoFactory\\InprocServer32]\n"
    "@=\"DynLibProbe.so\"\n"
    "[HKEY_CLASSES_ROOT\\Probe.NoServer]\n"
    "@=\"Probe\"\n"
    "[HKEY_CLASSES_ROOT\\Probe.EmptyServer\\InprocServer32]\n"
    "@=\"\"\n";

class AutomationTest : public testing::Test {
 protected:
  AutomationTest() : registry_(ProbeRegistry) {}

  // The probe's own count of objects not yet freed.
  int LiveObjects() {
    // Loads the probe library by name only to read its counter. Returns -1 when the export is not
    // found, so the caller's comparison fails instead of crashing.
    HMODULE plugin = LoadLibrary("AutomationProbe.so");
    auto count = reinterpret_cast<int (*)()>(GetProcAddress(plugin, "LiveAutomationObjects"));
    int live = count ? count() : -1;
    FreeLibrary(plugin);
    return live;
  }

 private:
  TRegistryFile registry_;
};

// Fails the test when call returns normally, and checks only how the message starts, since these
// tests do not fix the text after the colon.
template <typename TCall>
void ExpectOleError(TCall call, const std::string& start) {
  try {
    call();
    ADD_FAILURE() << "no error, expected " << start;
  } catch (const EOleSysError& e) {
    EXPECT_TRUE(e.Message().starts_with(start)) << e.Message();
  }
}

}  // namespace

TEST_F(AutomationTest, CreatesAndInvokesAndReleasesWithTheLastCopy) {
  {
    // The identifier and the method name are given in lower case, so both lookups must ignore
    // case.
    TVariant object = CreateOleObject("probe.class1");
    ASSERT_EQ(object.VarType(), TVarType::Dispatch);
    EXPECT_EQ(LiveObjects(), 1);
    EXPECT_EQ(object.Invoke("add", {2, 40}).AsInteger(), 42);
    EXPECT_EQ(object.Invoke("Echo", {"text"}).AsString(), "text");
    TVariant table = object.Invoke("Table", {});
    EXPECT_EQ(table.HighBound(2), 1);
    EXPECT_EQ(table.At({1, 1}).AsInteger(), 7);

    TVariant copy = object;
    object.Clear();
    EXPECT_EQ(LiveObjects(), 1);  // the copy still holds it
    EXPECT_EQ(copy.Invoke("Add", {1, 1}).AsInteger(), 2);
    copy = TVariant();
    EXPECT_EQ(LiveObjects(), 0);
  }
  EXPECT_EQ(LiveObjects(), 0);
}

TEST_F(AutomationTest, ObjectsInsideArraysAndResultsAreReleasedToo) {
  {
    TVariant list =
        TVariant::ArrayOf({CreateOleObject("Probe.Class1"), CreateOleObject("Probe.Class1")});
    TVariant child = list[0].Invoke("Child", {});
    // Three objects: the two in the array plus the one that Child created.
    EXPECT_EQ(LiveObjects(), 3);
    TVariant listCopy = list;
    list.Redim(0);
    EXPECT_EQ(LiveObjects(), 3);
    listCopy.Clear();
    // Clearing the last copy of the original array drops the count to 2, leaving alive only what
    // list and child still hold.
    EXPECT_EQ(LiveObjects(), 2);
    EXPECT_EQ(child.Invoke("Echo", {5}).AsInteger(), 5);
  }
  EXPECT_EQ(LiveObjects(), 0);
}

TEST_F(AutomationTest, MethodFailuresReachTheCaller) {
  TVariant object = CreateOleObject("Probe.Class1");
  try {
    object.Invoke("Fail", {});
    FAIL() << "no error from Fail";
  } catch (const EOleError& e) {
    EXPECT_EQ(e.Message(), "Probe failure");
  }
  EXPECT_THROW(object.Invoke("NoSuchMethod", {}), EOleError);
}

TEST_F(AutomationTest, ValuesReachTheServerAndComeBackUnchanged) {
  TVariant object = CreateOleObject("Probe.Class1");
  // Echo returns its first argument, so any difference can only come from passing the value into
  // the server and back.
  for (const auto& c : AutomationValueCases())
    ExpectSameValue(object.Invoke("Echo", {c.value}), c.value, c.label);
}

TEST_F(AutomationTest, UnknownIdentifiersAreInvalidClassStrings) {
  std::vector<std::string> identifiers = NotAClassIdentifiers();
  // Keys of the registry file without a usable server.
  identifiers.insert(identifiers.end(), {"Probe.NoServer", "Probe.EmptyServer"});
  for (const std::string& progId : identifiers) {
    try {
      CreateOleObject(progId);
      ADD_FAILURE() << "created " << progId;
    } catch (const EOleSysError& e) {
      EXPECT_EQ(e.Message(), "Invalid class string") << progId;
    }
  }
}

TEST_F(AutomationTest, FailingPluginsRaiseNamingThem) {
  ExpectOleError([] { CreateOleObject("Probe.Missing"); },
                 "Cannot load the automation server NoSuchPlugin.dll for Probe.Missing: ");
  ExpectOleError(
      [] { CreateOleObject("Probe.NoFactory"); },
      "The automation server DynLibProbe.so for Probe.NoFactory has no CreateAutomationObject");
  ExpectOleError([] { CreateOleObject("Probe.Refuse"); },
                 "The automation server AutomationProbe.so did not create Probe.Refuse");
  // None of the failed creations leaves an object alive, not even the one where the factory ran
  // and returned null.
  EXPECT_EQ(LiveObjects(), 0);
}

TEST(Automation, WithoutARegistryEveryIdentifierIsUnknown) {
  TTempFolder folder;
  TRegistryFile file("REGEDIT4\n");
  // Points the registry at a file that is never created in the temporary folder, so no identifier
  // resolves.
  setenv("BALTROVE_REGISTRY", folder.File("none.reg").c_str(), 1);
  ExpectOleError([] { CreateOleObject("Probe.Class1"); }, "Invalid class string");
}
