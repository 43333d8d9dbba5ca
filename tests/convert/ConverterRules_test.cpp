// The code converter on forms with the component library's selection panel and aligned
// grid, converted for a BIG5 interface through the real conversion library.
#include "ui/ConverterRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "convert/ConvertPlatform.h"
#include "convert/SampleForm.h"
#include "lang/CodeConverter.h"
#include "vcl/FormStream.h"

namespace {

// Only reinterprets the char8_t UTF-8 bytes as char; no conversion takes place.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
// Converts UTF-8 to code page 950 through the real conversion library, so each expected value is
// the BIG5 bytes the converter must produce.
std::string B5(const char8_t* text) { return ConvertCodePage(U8(text), 65001, 950); }

std::vector<std::string> B5Lines(std::initializer_list<const char8_t*> texts) {
  std::vector<std::string> lines;
  for (const char8_t* text : texts) lines.push_back(B5(text));
  return lines;
}

// The sample form's components, however the form was made.
struct TSampleParts {
  TForm* Form;
  TSelectPanel* DatePanel;
  TSelectPanel* PricePanel;
  TStringAlignGrid* Grid;

  // dynamic_cast gives null when a name is missing or names another type; SetUp asserts each
  // pointer before any test uses it.
  static TSampleParts Of(TForm& form) {
    return {&form, dynamic_cast<TSelectPanel*>(form.FindComponent("spDate")),
            dynamic_cast<TSelectPanel*>(form.FindComponent("spPrice")),
            dynamic_cast<TStringAlignGrid*>(form.FindComponent("agGoods"))};
  }
};

// Turns the text form into its binary stream, then reads the root component from that stream.
std::unique_ptr<TForm> ReadSampleFile() {
  TMemoryStream bytes;
  bytes.LoadFromFile(SAMPLE_FORM);
  TMemoryStream stream;
  ObjectTextToBinary(bytes.AsString(), stream);
  stream.SetPosition(0);
  std::unique_ptr<TComponent> root = ReadComponentFromStream(stream);
  auto* form = dynamic_cast<TForm*>(root.get());
  // When the root is not a TForm, returning here lets root's unique_ptr delete it.
  if (!form) return nullptr;
  // Released only after the cast has succeeded, so exactly one owner, the returned pointer,
  // deletes the form.
  root.release();
  return std::unique_ptr<TForm>(form);
}

// With convertData false, the panels and the grid's own hint still convert, but cell texts, cell
// hints and per-cell fonts keep their GB values (see GridFollowsConvertData).
void Convert(TForm& form, bool convertData) {
  auto* converter = new TCodeConverter(&form);  // owned by the form, as a form's own is
  converter->ConvertComponents(form, "", convertData);
}

void ExpectPanelsConverted(const TSampleParts& sample) {
  TSelectPanel& date = *sample.DatePanel;
  EXPECT_EQ(date.Caption(), B5(u8"進貨日期"));
  EXPECT_EQ(date.Hint(), B5(u8"日期區間"));
  EXPECT_EQ(date.HintWord(), B5(u8"區間選擇"));
  EXPECT_EQ(date.ChoiceCheckBox()->Caption(), B5(u8"區間選擇"));
  EXPECT_EQ(date.BeginWords()->Lines(), B5Lines({u8"開始", u8"從"}));
  EXPECT_EQ(date.FinalWords()->Lines(), B5Lines({u8"結束", u8"到"}));
  EXPECT_EQ(date.BeginLabel()->Caption(), B5(u8"從"));  // the user choice shows line 1
  EXPECT_EQ(date.FinalLabel()->Caption(), B5(u8"到"));
  EXPECT_EQ(date.ChildHints()->Lines(),
            B5Lines({u8"用戶自定輸入方式", u8"區間選擇-起始信息", u8"區間選擇-起始信息開窗",
                     u8"區間選擇-截止信息", u8"區間選擇-截止信息開窗", u8"多選-己選擇的信息",
                     u8"多選-信息開窗", u8"多選-刪除一筆信息", u8"多選-刪除己選信息"}));
  EXPECT_EQ(date.BeginEdit()->Hint(), B5(u8"區間選擇-起始信息"));
  EXPECT_EQ(date.ClearButton()->Hint(), B5(u8"多選-刪除己選信息"));
  EXPECT_EQ(date.Font().Charset(), CHINESEBIG5_CHARSET);

  TSelectPanel& price = *sample.PricePanel;
  EXPECT_EQ(price.Caption(), B5(u8"單價區間"));
  EXPECT_EQ(price.BeginLabel()->Caption(), B5(u8"最低"));  // the range shows line 0
  EXPECT_EQ(price.FinalLabel()->Caption(), B5(u8"最高"));
  EXPECT_EQ(price.HintWord(), B5(u8"區間選擇"));
}

void ExpectGridTextsConverted(const TStringAlignGrid& grid) {
  // Indexed [col][row] to match Cells(col, row). Column 1 is ASCII and stays as it was; in column
  // 2 only the prefix converts, so row 1's suffix stays 30 + 1 = 31.
  const std::vector<std::vector<std::string>> expected = {
      {B5(u8"品名"), B5(u8"紅茶"), B5(u8"綠茶"), B5(u8"烏龍茶")},
      {B5(u8"數量"), "12", "24", "36"},
      {B5(u8"單價"), B5(u8"每箱") + "31", B5(u8"每箱") + "32", B5(u8"每箱") + "33"},
      {B5(u8"確認"), B5(u8"是"), B5(u8"否"), B5(u8"否")},
  };
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      EXPECT_EQ(grid.Cells(col, row), expected[col][row]) << "cell " << col << ", " << row;
    }
  }
  EXPECT_EQ(grid.Hint(), B5(u8"雙擊修改"));
  EXPECT_EQ(grid.HintCell(1, 1), B5(u8"庫存數量"));
  // A cell without a hint of its own now holds the grid's, converted once.
  EXPECT_TRUE(grid.HasCellHint(2, 3));
  EXPECT_EQ(grid.HintCell(2, 3), B5(u8"雙擊修改"));
}

// Fixed columns and rows have fonts of their own but no control level.
void ExpectOwnBig5Font(const TCellProperties* record, const std::string& where,
                       bool withControl = true) {
  // An ASSERT in a void helper returns only from the helper, so the caller goes on checking the
  // other records.
  ASSERT_NE(record, nullptr) << where;
  ASSERT_NE(record->font, nullptr) << where;
  EXPECT_EQ(record->font->Charset(), CHINESEBIG5_CHARSET) << where;
  EXPECT_EQ(record->font->Name(), "SimSun") << where;
  if (withControl) {
    EXPECT_NE(record->control, nullptr) << where;
  }
}

// On the sample's 4 by 4 grid this checks 16 cells, 4 columns, 4 fixed columns, 4 rows and 4 fixed
// rows: 32 records in all.
void ExpectGridFontsConverted(const TStringAlignGrid& grid) {
  for (int col = 0; col < grid.ColCount(); ++col) {
    for (int row = 0; row < grid.RowCount(); ++row) {
      ExpectOwnBig5Font(grid.CellRecord(col, row),
                        "cell " + std::to_string(col) + ", " + std::to_string(row));
    }
    ExpectOwnBig5Font(grid.ColRecord(col), "column " + std::to_string(col));
    ExpectOwnBig5Font(grid.FixedColRecord(col), "fixed column " + std::to_string(col), false);
  }
  for (int row = 0; row < grid.RowCount(); ++row) {
    ExpectOwnBig5Font(grid.RowRecord(row), "row " + std::to_string(row));
    ExpectOwnBig5Font(grid.FixedRowRecord(row), "fixed row " + std::to_string(row), false);
  }
}

// ---- the sample form, made in code and read from its file ----

struct TSampleCase {
  const char* Source;
  bool ConvertData;
};

class ConvertedSample : public ::testing::TestWithParam<TSampleCase> {
 protected:
  // GTEST_SKIP in SetUp also skips the test body. profile_ is a member, so it is already built
  // when this runs.
  void SetUp() override {
    SKIP_UNLESS_PROFILE_HOLDS(profile_);
    if (std::string(GetParam().Source) == "file") {
      form_ = ReadSampleFile();
    } else {
      // made_ is declared before form_, so form_ is destroyed first; made_'s Form is empty after
      // the move, so the form is deleted only once.
      made_ = std::make_unique<TSampleForm>();
      form_ = std::move(made_->Form);
    }
    ASSERT_NE(form_, nullptr);
    sample_ = TSampleParts::Of(*form_);
    ASSERT_NE(sample_.DatePanel, nullptr);
    ASSERT_NE(sample_.PricePanel, nullptr);
    ASSERT_NE(sample_.Grid, nullptr);
    Convert(*form_, GetParam().ConvertData);
  }

  // A BIG5 interface on a 936 system: on Windows every case of this suite is skipped unless the
  // system's ANSI code page is 936.
  TConvertProfile profile_{"950", "936"};
  std::unique_ptr<TSampleForm> made_;
  std::unique_ptr<TForm> form_;
  // Value-initialized so every pointer is null until Of fills it in.
  TSampleParts sample_{};
};

TEST_P(ConvertedSample, PanelTextsAreBig5) { ExpectPanelsConverted(sample_); }

TEST_P(ConvertedSample, GridFollowsConvertData) {
  const TStringAlignGrid& grid = *sample_.Grid;
  // The hint step of the walk converts the grid's own hint either way.
  EXPECT_EQ(grid.Hint(), B5(u8"雙擊修改"));
  EXPECT_EQ(sample_.Grid->Font().Charset(), CHINESEBIG5_CHARSET);
  if (GetParam().ConvertData) {
    ExpectGridTextsConverted(grid);
    ExpectGridFontsConverted(grid);
    return;
  }
  // Without data conversion, cells and cell hints keep their GB bytes. No hint is copied into (2,
  // 3), and no cell or row record is made. Column 2's record exists only because the sample set
  // its font, and its charset stays DEFAULT_CHARSET.
  EXPECT_EQ(grid.Cells(0, 1), GB(u8"红茶"));
  EXPECT_EQ(grid.Cells(3, 1), GB(u8"是"));
  EXPECT_EQ(grid.HintCell(1, 1), GB(u8"库存数量"));
  EXPECT_FALSE(grid.HasCellHint(2, 3));
  EXPECT_EQ(grid.CellRecord(0, 1), nullptr);
  EXPECT_EQ(grid.RowRecord(1), nullptr);
  EXPECT_EQ(grid.ColRecord(2)->font->Charset(), DEFAULT_CHARSET);
}

INSTANTIATE_TEST_SUITE_P(ConverterRules, ConvertedSample,
                         ::testing::Values(TSampleCase{"code", true}, TSampleCase{"code", false},
                                           TSampleCase{"file", true}, TSampleCase{"file", false}),
                         [](const auto& paramInfo) {
                           // Yields names such as codeWithData or fileWithoutData.
                           return std::string(paramInfo.param.Source) +
                                  (paramInfo.param.ConvertData ? "WithData" : "WithoutData");
                         });

// ---- the selection panel's list ----

struct TListPanel {
  // Form is declared first, so it already exists when Panel is created with it as owner.
  TForm Form{nullptr};
  TSelectPanel* Panel = new TSelectPanel(&Form);

  explicit TListPanel(bool withItems) {
    Panel->SetParent(&Form);
    Panel->SetStyle(sp_Discrete);
    TStringList captions = TSampleForm::Lines({u8"编号", u8"名称", u8"颜色"});
    Panel->SetColumnCaptions(&captions);
    // Without items only the column captions are set, which lets the second list test check that
    // they convert on their own.
    if (!withItems) return;
    TListItem& first = Panel->Items()->Add();
    first.SetCaption(GB(u8"红茶"));
    first.SubItems().Add(GB(u8"红色"));
    first.SubItems().Add(GB(u8"浓"));
    TListItem& second = Panel->Items()->Add();
    second.SetCaption(GB(u8"绿茶"));
    second.SubItems().Add(GB(u8"绿色"));
  }

  std::vector<std::string> ColumnCaptions() const {
    std::vector<std::string> captions;
    for (int c = 0; c < Panel->Columns()->Count(); ++c)
      captions.push_back((*Panel->Columns())[c].Caption());
    return captions;
  }
};

TEST(ConverterRules, PanelListColumnsItemsAndSubItemsAreBig5) {
  TConvertProfile profile("950", "936");
  SKIP_UNLESS_PROFILE_HOLDS(profile);
  TListPanel list(true);
  // convertData is false, yet the test expects columns, items and sub-items all converted.
  Convert(list.Form, false);
  EXPECT_EQ(list.ColumnCaptions(), B5Lines({u8"編號", u8"名稱", u8"顏色"}));
  TListItems& items = *list.Panel->Items();
  EXPECT_EQ(items[0].Caption(), B5(u8"紅茶"));
  EXPECT_EQ(items[0].SubItems().Lines(), B5Lines({u8"紅色", u8"濃"}));
  EXPECT_EQ(items[1].Caption(), B5(u8"綠茶"));
  EXPECT_EQ(items[1].SubItems().Lines(),
            B5Lines({u8"綠色"}));  // the missing sub-item stays missing
}

TEST(ConverterRules, PanelListWithoutItemsStillGetsItsColumnCaptions) {
  TConvertProfile profile("950", "936");
  SKIP_UNLESS_PROFILE_HOLDS(profile);
  TListPanel list(false);
  // Converting data on an empty list must not add items: the count stays 0.
  Convert(list.Form, true);
  EXPECT_EQ(list.ColumnCaptions(), B5Lines({u8"編號", u8"名稱", u8"顏色"}));
  EXPECT_EQ(list.Panel->Items()->Count(), 0);
}

// ---- the aligned grid's details ----

TEST(ConverterRules, CheckBoxCellsKeepTheirStateWithConvertedValues) {
  TConvertProfile profile("950", "936");
  SKIP_UNLESS_PROFILE_HOLDS(profile);
  TSampleForm sample;
  Convert(*sample.Form, true);
  const TStringAlignGrid& grid = *sample.Grid;
  // Column 3 was made a check-box column with ControlCol(3), so this cell's control carries that
  // column's values.
  const TControlInfo& control = grid.CellControl(3, 1);
  EXPECT_EQ(control.checkedValue(), B5(u8"是"));
  EXPECT_EQ(control.uncheckedValue(), B5(u8"否"));
  EXPECT_EQ(grid.DisplayText(3, 1), control.checkedValue());  // checked before, checked after
  EXPECT_EQ(grid.DisplayText(3, 2), control.uncheckedValue());
  // A cell whose text was neither value stores the unchecked value it showed.
  EXPECT_EQ(grid.Cells(3, 3), B5(u8"否"));
}

TEST(ConverterRules, CellsKeepTheLookOfTheirColumnFont) {
  TConvertProfile profile("950", "936");
  SKIP_UNLESS_PROFILE_HOLDS(profile);
  TSampleForm sample;
  Convert(*sample.Form, true);
  // Column 2 got a blue bold font through FontCol(2). Each of its data rows 1 to 3 must keep that
  // look while its charset becomes BIG5.
  for (int row = 1; row < 4; ++row) {
    const TFont& font = sample.Grid->CellFont(2, row);
    EXPECT_EQ(font.Color(), clBlue) << "row " << row;
    EXPECT_EQ(font.Style(), fsBold) << "row " << row;
    EXPECT_EQ(font.Charset(), CHINESEBIG5_CHARSET) << "row " << row;
  }
  // Column 1 has no font of its own, so its cells show the grid's color.
  EXPECT_EQ(sample.Grid->CellFont(1, 1).Color(), sample.Grid->Font().Color());
}

TEST(ConverterRules, PickListsAreConvertedWholeAndKeepTheirSettings) {
  TConvertProfile profile("950", "936");
  SKIP_UNLESS_PROFILE_HOLDS(profile);
  TSampleForm sample;
  // listOnly and dropDownCount are set before conversion so the test can check that rebuilding the
  // list keeps them.
  TControlInfo& column = sample.Grid->ControlCol(0);
  column.items()->listOnly = true;
  column.items()->dropDownCount = 5;
  // Replaces the third item with a name, a tab and an ASCII code; only the name is expected to
  // change.
  column.items()->Put(2, GB(u8"乌龙茶") + "\t" + "T03");
  // A row-level and a cell-level pick list are added so that lists at all three levels, column,
  // row and cell, are checked.
  TControlInfo& row = sample.Grid->ControlRow(2);
  row.SetKind(ckPickList);
  TStringList sizes = TSampleForm::Lines({u8"大杯", u8"中杯"});
  row.SetItems(sizes);
  TControlInfo& cell = sample.Grid->ControlCell(2, 3);
  cell.SetKind(ckPickList);
  TStringList boxes = TSampleForm::Lines({u8"纸箱"});
  cell.SetItems(boxes);
  Convert(*sample.Form, true);
  EXPECT_EQ(column.items()->Lines(),
            (std::vector<std::string>{B5(u8"紅茶"), B5(u8"綠茶"), B5(u8"烏龍茶") + "\t" + "T03"}));
  EXPECT_TRUE(column.items()->listOnly);
  EXPECT_EQ(column.items()->dropDownCount, 5);
  EXPECT_EQ(row.items()->Lines(), B5Lines({u8"大杯", u8"中杯"}));
  EXPECT_EQ(cell.items()->Lines(), B5Lines({u8"紙箱"}));
}

// On a BIG5 system with a GB interface (form kind 4) only fonts change: both rules
// act only when texts are converted.
TEST(ConverterRules, GbInterfaceLeavesPanelAndGridAlone) {
  // A GB interface on a 950 system, so on Windows this case runs only in the BIG5-locale run.
  TConvertProfile profile("936", "950");
  SKIP_UNLESS_PROFILE_HOLDS(profile);
  TSampleForm sample;
  Convert(*sample.Form, true);
  EXPECT_EQ(sample.DatePanel->HintWord(), GB(u8"区间选择"));
  EXPECT_EQ(sample.DatePanel->BeginWords()->Lines(),
            (std::vector<std::string>{GB(u8"开始"), GB(u8"从")}));
  EXPECT_EQ(sample.DatePanel->ChildHints()->Lines()[0], GB(u8"用户自定输入方式"));
  EXPECT_EQ(sample.DatePanel->Font().Charset(), GB2312_CHARSET);
  EXPECT_EQ(sample.Grid->Cells(0, 1), GB(u8"红茶"));
  EXPECT_EQ(sample.Grid->CellRecord(0, 1), nullptr);
  EXPECT_EQ(sample.Grid->Font().Charset(), GB2312_CHARSET);
}

TEST(ConverterRules, RegisteringAgainConvertsOnce) {
  TConvertProfile profile("950", "936");
  SKIP_UNLESS_PROFILE_HOLDS(profile);
  // Registers the rules again. The expected values are a single conversion of each text, so a rule
  // that ran twice would convert BIG5 bytes again and fail these checks.
  RegisterComponentConverterRules();
  TSampleForm sample;
  Convert(*sample.Form, true);
  EXPECT_EQ(sample.DatePanel->HintWord(), B5(u8"區間選擇"));
  EXPECT_EQ(sample.Grid->Cells(0, 1), B5(u8"紅茶"));
}

}  // namespace
