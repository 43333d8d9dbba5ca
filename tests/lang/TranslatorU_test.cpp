/*
 * Tests TTranslator, which loads the conversion library and converts text between GB and BIG5.
 * Failures while loading are checked in a process of their own: TProbeFolder copies the probe next
 * to a chosen library, or next to none, and returns the probe's first output line. The conversion
 * tests run in this process and use whatever library is found here. TClientProfile takes two code
 * pages, which the test names read as the interface and then the system.
 */
#include "lang/TranslatorU.h"

#include <gtest/gtest.h>

#include "lang/ClientProfile.h"
#include "lang/ProbeFolder.h"
#include "platform/CodePage.h"

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// An empty argument leaves the probe alone in its folder, so the load fails; the expected text
// names the .dll even on this build.
TEST(Translator, MissingLibraryRaisesLoadError) {
  TProbeFolder folder("");
  EXPECT_EQ(folder.Run("translator"), "Load Library Ravodurura.dll Error!");
}

TEST(Translator, LibraryWithoutBig5ToGbRaisesProcedureError) {
  TProbeFolder folder(BROKEN_PLUGIN);
  EXPECT_EQ(folder.Run("translator"), "Get Library Procedure Address Error!");
}

// "loaded=1" comes from the probe's dl_iterate_phdr check that a file named Ravodurura.so is
// mapped in its process.
TEST(Translator, LibraryWithOnlyTheTwoConversionsIsEnough) {
  TProbeFolder folder(REAL_PLUGIN);
  EXPECT_EQ(folder.Run("translator"), "OK loaded=1");
}

// A GB interface on a GB system needs no conversion: kind 0, and the library is not loaded even
// though a working one sits beside the probe.
TEST(Translator, FormOfAGbInterfaceOnAGbSystemLoadsNoLibrary) {
  TClientProfile profile("936", "936");
  TProbeFolder folder(REAL_PLUGIN);
  EXPECT_EQ(folder.Run("form"), "OK kind=0 loaded=0");
}

TEST(Translator, FormOfABig5InterfaceNeedsTheLibrary) {
  TClientProfile profile("950", "936");
  TProbeFolder folder("");
  EXPECT_EQ(folder.Run("form"), "Load Library Ravodurura.dll Error!");
}

TEST(Translator, FormOfABig5InterfaceWithABrokenLibraryRaisesProcedureError) {
  TClientProfile profile("950", "936");
  TProbeFolder folder(BROKEN_PLUGIN);
  EXPECT_EQ(folder.Run("form"), "Get Library Procedure Address Error!");
}

// "后台" becomes "後臺", as in kConversionCases; converting the BIG5 result back must give the GB
// bytes again, and converting "" clears what big5 held before.
TEST(Translator, ConvertsBothWays) {
  TTranslator translator;
  std::string big5;
  translator.GbToBig5(GB(u8"后台作业"), big5);
  EXPECT_EQ(big5, ConvertCodePage(U8(u8"後臺作業"), 65001, 950));
  std::string gb;
  translator.Big5ToGb(big5, gb);
  EXPECT_EQ(gb, GB(u8"后台作业"));
  translator.GbToBig5("", big5);
  EXPECT_EQ(big5, "");
}

// Loading a second time keeps the handle it already has; with this library, all three Has...
// checks stay false.
TEST(Translator, SecondLoadKeepsTheHandle) {
  TTranslator translator;
  HMODULE handle = translator.Handle();
  ASSERT_NE(handle, 0u);
  translator.LoadLanguageLibrary();
  EXPECT_EQ(translator.Handle(), handle);
  EXPECT_FALSE(translator.HasGetBIG5Data());
  EXPECT_FALSE(translator.HasGetGBData());
  EXPECT_FALSE(translator.HasSaveOrder());
}

// With the library freed, the handle is 0 and both directions copy the input unchanged instead of
// failing.
TEST(Translator, WithoutEntryPointsTextsPassUnchanged) {
  TTranslator translator;
  translator.FreeLanguageLibrary();
  EXPECT_EQ(translator.Handle(), 0u);
  std::string result;
  translator.GbToBig5(GB(u8"后台"), result);
  EXPECT_EQ(result, GB(u8"后台"));
  translator.Big5ToGb("abc", result);
  EXPECT_EQ(result, "abc");
}

}  // namespace
