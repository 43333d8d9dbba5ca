#include "ui/StatusForm.h"

#include <gtest/gtest.h>

#include "lang/ClientProfile.h"
#include "platform/CodePage.h"

namespace {

std::string Big5(const char8_t* utf8) { return ConvertCodePage(reinterpret_cast<const char*>(utf8), 65001, 950); }

TEST(StatusForm, CreatedHiddenWithTheDesignedLayout) {
  TClientProfile profile("936", "936");
  TfrmStatus form(nullptr);
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.Caption(), GB(u8"批处理进度显示"));
  EXPECT_EQ(form.ClientWidth(), 424);
  EXPECT_EQ(form.ClientHeight(), 55);
  EXPECT_EQ(form.Label1->Caption(), GB(u8"批处理处理进度"));
  EXPECT_EQ(form.StatusBar->Progress(), 0);
  EXPECT_EQ(form.StatusBar->ForeColor(), clBlue);
  EXPECT_EQ(form.ComponentCount(), 4);  // converter, bevel, gauge, label
}

TEST(StatusForm, ShowProgressOnAGbSystemConvertsNothing) {
  TClientProfile profile("936", "936");
  TfrmStatus form(nullptr);
  form.ShowProgress("B", "Q1", 0, 0);
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.ZvConverter()->Translator(), nullptr);
  EXPECT_EQ(form.Caption(), GB(u8"批处理进度显示"));
  EXPECT_EQ(form.Label1->Caption(), GB(u8"批处理处理进度-[Q1]"));
  EXPECT_EQ(form.StatusBar->MinValue(), 0);
  EXPECT_EQ(form.StatusBar->MaxValue(), 0);
}

TEST(StatusForm, ShowProgressWithABig5InterfaceShowsBig5Texts) {
  TClientProfile profile("950", "950");
  TfrmStatus form(nullptr);
  form.ShowProgress("B", "Q1", 10, 0);
  EXPECT_EQ(form.Caption(), Big5(u8"批處理進度顯示"));
  EXPECT_EQ(form.Label1->Caption(), Big5(u8"批處理處理進度-[Q1]"));
  EXPECT_EQ(form.Label1->Font().Charset(), CHINESEBIG5_CHARSET);
}

TEST(StatusForm, StepsStopAtTheUpperBound) {
  TClientProfile profile("936", "936");
  TfrmStatus form(nullptr);
  form.ShowProgress("B", "Q1", 10, 0);
  for (int i = 0; i < 10; ++i) form.StepProgress();
  EXPECT_EQ(form.StatusBar->PercentDone(), 100);
  form.StepProgress();
  EXPECT_EQ(form.StatusBar->Progress(), 10);
  EXPECT_EQ(form.StatusBar->PercentDone(), 100);
}

}  // namespace
