/*
 * Tests TZVForm: the design it is created with, and ConvertOnce, which converts the texts of its
 * controls at most once, as chosen by the code pages TClientProfile sets. B5 turns a UTF-8 literal
 * into code page 950 bytes, so captions can be compared byte for byte.
 */
#include "lang/ZVForm.h"

#include <gtest/gtest.h>

#include "lang/ClientProfile.h"
#include "platform/CodePage.h"
#include "vcl/StdCtrls.h"

namespace {

std::string B5(const char8_t* text) {
  return ConvertCodePage(reinterpret_cast<const char*>(text), 65001, 950);
}

// These are the base form's design values: font "宋体" at height -13, not yet converted, and an
// owned ZvConverter that can be found by name.
TEST(ZVForm, CreatedWithTheBaseFormDesign) {
  TClientProfile profile("936", "936");
  TZVForm form(nullptr);
  EXPECT_EQ(form.Caption(), "ZVForm");
  EXPECT_EQ(form.Width(), 400);
  EXPECT_EQ(form.Height(), 191);
  EXPECT_TRUE(form.KeyPreview());
  EXPECT_TRUE(form.ShowHint());
  EXPECT_FALSE(form.Scaled());
  EXPECT_EQ(form.Position(), TPosition::poScreenCenter);
  EXPECT_EQ(form.Font().Name(), GB(u8"宋体"));
  EXPECT_EQ(form.Font().Height(), -13);
  EXPECT_EQ(form.TextHeight(), 13);
  EXPECT_FALSE(form.Converted());
  ASSERT_NE(form.ZvConverter(), nullptr);
  EXPECT_EQ(form.ZvConverter()->Owner(), &form);
  EXPECT_EQ(form.FindComponent("ZvConverter"), form.ZvConverter());
}

// The caption starts in GB. The second ConvertOnce must change nothing, because running GB-to-BIG5
// again on BIG5 bytes would no longer give "後臺". A BIG5 interface gives kind 2.
TEST(ZVForm, ConvertOnceConvertsOnce) {
  TClientProfile profile("950", "936");
  TZVForm form(nullptr);
  TLabel* label = new TLabel(&form);
  label->SetParent(&form);
  label->SetCaption(GB(u8"后台"));
  form.ConvertOnce();
  EXPECT_TRUE(form.Converted());
  form.ConvertOnce();
  EXPECT_EQ(label->Caption(), B5(u8"後臺"));
  EXPECT_EQ(form.FormConvertKind(), 2);
}

// Here the label has no parent. Kind 0 still marks the form as converted but leaves the GB caption
// as it is.
TEST(ZVForm, ConvertOnceOnAGbSystemLeavesTheForm) {
  TClientProfile profile("936", "936");
  TZVForm form(nullptr);
  TLabel* label = new TLabel(&form);
  label->SetCaption(GB(u8"后台"));
  form.ConvertOnce();
  EXPECT_TRUE(form.Converted());
  EXPECT_EQ(label->Caption(), GB(u8"后台"));
  EXPECT_EQ(form.FormConvertKind(), 0);
}

}  // namespace
