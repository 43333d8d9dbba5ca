/*
 * Checks TCodeConverter against client profiles. Each test first makes a TClientProfile with an
 * interface code page and a system code page, then builds the converter, which takes its kinds
 * from that profile. Most tests then run ConvertComponents over a TSampleForm holding GB texts and
 * compare the results with BIG5 bytes made by B5 from traditional characters. Interface 936 on
 * system 936 gives kind 0 and no change. Interface 950 gives kind 2, where design texts are
 * converted. Interface 936 on system 950 gives kind 4, where only fonts and drawing styles change.
 */
#include "lang/CodeConverter.h"

#include <gtest/gtest.h>

#include "lang/ClientProfile.h"
#include "platform/CodePage.h"
#include "vcl/ComCtrls.h"
#include "vcl/DBCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/Tabs.h"
#include "vcl/TypInfo.h"

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
// Expected values are spelled in traditional characters and turned from UTF-8 (65001) into code
// page 950 by the platform conversion, so they do not come from the converter under test.
std::string B5(const char8_t* text) { return ConvertCodePage(U8(text), 65001, 950); }

// A control with a "ButtonHint" property, as the glyph buttons of the component
// library have.
class TButtonHinted : public TGraphicControl {
 public:
  explicit TButtonHinted(TComponent* owner) : TGraphicControl(owner) {}
  const char* ClassName() const noexcept override { return "TButtonHinted"; }
  const std::string& ButtonHint() const { return buttonHint_; }
  void SetButtonHint(const std::string& value) { buttonHint_ = value; }

 private:
  std::string buttonHint_;
};

// Registering the class with a string property under TGraphicControl lets property lookup by name
// reach ButtonHint; the Big5 test expects it converted.
const TClassRegistration buttonHintedClass("TButtonHinted", "TGraphicControl", [](TClassInfo& c) {
  c.Properties<TButtonHinted>().String("ButtonHint", "string", &TButtonHinted::ButtonHint,
                                       &TButtonHinted::SetButtonHint);
});

// A form with one control of every class the converter knows, holding GB texts.
struct TSampleForm {
  // Form is declared first, so it exists when every control below is built with it as owner; the
  // converter is made in the constructor body, also owned by Form.
  TForm Form{nullptr};
  TCodeConverter* Converter = nullptr;
  TLabel* Label = new TLabel(&Form);
  TButtonHinted* Hinted = new TButtonHinted(&Form);
  TGroupBox* Group = new TGroupBox(&Form);
  TListBox* List = new TListBox(&Form);
  TMemo* Memo = new TMemo(&Form);
  TComboBox* Combo = new TComboBox(&Form);
  TStatusBar* Status = new TStatusBar(&Form);
  TListView* View = new TListView(&Form);
  TTabSet* Tabs = new TTabSet(&Form);
  TTreeView* Tree = new TTreeView(&Form);
  TStringGrid* Grid = new TStringGrid(&Form);
  TMainMenu* Menu = new TMainMenu(&Form);
  TPopupMenu* Popup = new TPopupMenu(&Form);
  TDBNavigator* Navigator = new TDBNavigator(&Form);
  TEdit* Edit = new TEdit(&Form);

  TSampleForm() {
    Converter = new TCodeConverter(&Form);
    Form.SetCaption(GB(u8"主窗口"));
    Form.SetHint(GB(u8"窗口提示"));
    // Both menus are left out: Form is only their owner, not their parent, yet the Big5 tests
    // still expect them owner-drawn.
    for (TControl* control :
         std::initializer_list<TControl*>{Label, Hinted, Group, List, Memo, Combo, Status, View,
                                          Tabs, Tree, Grid, Navigator, Edit}) {
      control->SetParent(&Form);
    }
    Label->SetName("Label1");
    Label->SetCaption(GB(u8"后台"));
    Label->SetHint(GB(u8"简体"));
    Hinted->SetButtonHint(GB(u8"删除"));
    Group->SetCaption(GB(u8"条件"));
    // Items are separated by \r\n; reading Text back gives each item followed by \r\n, the last
    // one included.
    List->Items().SetText(GB(u8"一号\r\n二号"));
    Memo->Lines().SetText(GB(u8"说明"));
    Combo->Items().SetText(GB(u8"选项一\r\n选项二"));
    // Index 1 is set so the selection tests can see it kept after conversion.
    Combo->SetItemIndex(1);
    Status->Panels().Add().SetText(GB(u8"状态"));
    // An empty panel text checks that empty texts stay empty.
    Status->Panels().Add().SetText("");
    Tabs->Tabs().SetText(GB(u8"资料\r\n报表"));
    Tabs->SetTabIndex(1);
    TTreeNode& root = Tree->Items().AddChild(nullptr, GB(u8"总部"));
    Tree->Items().AddChild(&root, GB(u8"门市"));
    Grid->SetCells(1, 1, GB(u8"单价"));
    // Navigator hints are a line list too; the Big5 test checks the second line.
    Navigator->Hints().SetText(GB(u8"第一笔\r\n上一笔"));
    Edit->SetText(GB(u8"输入"));
  }
};

// The converter is built after the profile in each pass, inside its lifetime, so each case reads
// its own registry and profile.
TEST(CodeConverter, KindsComeFromTheClientProfile) {
  struct TCase {
    const char* UICodePage;
    const char* SysCodePage;
    int FormKind;
    bool Translator;
  };
  for (const TCase& c : {TCase{"936", "936", 0, false}, TCase{"950", "936", 2, true},
                         TCase{"950", "950", 2, true}, TCase{"936", "950", 4, true}}) {
    TClientProfile profile(c.UICodePage, c.SysCodePage);
    TCodeConverter converter(nullptr);
    EXPECT_EQ(converter.FormKind(), c.FormKind) << c.UICodePage << " on " << c.SysCodePage;
    EXPECT_EQ(converter.Translator() != nullptr, c.Translator)
        << c.UICodePage << " on " << c.SysCodePage;
    EXPECT_EQ(converter.UICodePage(), c.UICodePage);
    EXPECT_EQ(converter.SysCodePage(), c.SysCodePage);
  }
}

// DataKind is 2 for a 950 interface over a 936 database; DesignType starts as dtClient.
TEST(CodeConverter, DataKindIsCopiedFromTheProfile) {
  TClientProfile profile("950", "936", "936");
  TCodeConverter converter(nullptr);
  EXPECT_EQ(converter.DataKind(), 2);
  EXPECT_EQ(converter.DBCodePage(), "936");
  EXPECT_EQ(converter.DesignType(), TDesignType::dtClient);
}

TEST(CodeConverter, UnreadableProfileGivesTheInitialValues) {
  TClientProfile profile("936", "936");
  // BALTROVE_REGISTRY now names a file that does not exist; the converter then keeps interface
  // 936, kind 0 and no translator.
  unsetenv("BALTROVE_REGISTRY");
  setenv("BALTROVE_REGISTRY", (profile.Folder() + "missing.reg").c_str(), 1);
  TCodeConverter converter(nullptr);
  EXPECT_EQ(converter.UICodePage(), "936");
  EXPECT_EQ(converter.FormKind(), 0);
  EXPECT_EQ(converter.Translator(), nullptr);
}

// Kind 0 leaves the texts, the default MS Sans Serif font, the drop-down combo style and the
// menu's drawing as they were.
TEST(CodeConverter, GbSystemWithGbInterfaceLeavesTheFormAsDesigned) {
  TClientProfile profile("936", "936");
  TSampleForm sample;
  sample.Converter->ConvertComponents(sample.Form, "", true);
  EXPECT_EQ(sample.Label->Caption(), GB(u8"后台"));
  EXPECT_EQ(sample.Label->Font().Name(), "MS Sans Serif");
  EXPECT_EQ(sample.Combo->Style(), TComboBoxStyle::csDropDown);
  EXPECT_FALSE(sample.Menu->OwnerDraw());
}

// With the third argument true, tree and grid texts are converted along with the design texts.
TEST(CodeConverter, Big5InterfaceConvertsEveryText) {
  TClientProfile profile("950", "936");
  TSampleForm sample;
  sample.Converter->ConvertComponents(sample.Form, "", true);
  EXPECT_EQ(sample.Label->Caption(), B5(u8"後臺"));
  EXPECT_EQ(sample.Label->Hint(), B5(u8"簡體"));
  EXPECT_EQ(sample.Hinted->ButtonHint(), B5(u8"刪除"));
  EXPECT_EQ(sample.Form.Hint(), B5(u8"窗口提示"));
  EXPECT_EQ(sample.Group->Caption(), B5(u8"條件"));
  EXPECT_EQ(sample.List->Items().Text(), B5(u8"一號\r\n二號\r\n"));
  EXPECT_EQ(sample.Memo->Lines().Text(), B5(u8"說明\r\n"));
  EXPECT_EQ(sample.Combo->Items()[1], B5(u8"選項二"));
  EXPECT_EQ(sample.Status->Panels()[0].Text(), B5(u8"狀態"));
  EXPECT_EQ(sample.Status->Panels()[1].Text(), "");
  EXPECT_EQ(sample.Tabs->Tabs()[0], B5(u8"資料"));
  EXPECT_EQ(sample.Tree->Items()[1].Text(), B5(u8"門市"));
  EXPECT_EQ(sample.Grid->Cells(1, 1), B5(u8"單價"));
  EXPECT_EQ(sample.Navigator->Hints()[1], B5(u8"上一筆"));
  // An edit's content is the user's data, not a text of the design.
  EXPECT_EQ(sample.Edit->Text(), GB(u8"输入"));
}

// Whether the form's own caption is converted depends on the system code page: it stays GB on 936
// and becomes BIG5 on 950, here and in the next test.
TEST(CodeConverter, OnAGbSystemTheWindowCaptionStaysGb) {
  TClientProfile profile("950", "936");
  TSampleForm sample;
  sample.Converter->ConvertComponents(sample.Form, "", true);
  EXPECT_EQ(sample.Form.Caption(), GB(u8"主窗口"));
}

TEST(CodeConverter, OnABig5SystemTheWindowCaptionIsConverted) {
  TClientProfile profile("950", "950");
  TSampleForm sample;
  sample.Converter->ConvertComponents(sample.Form, "", true);
  EXPECT_EQ(sample.Form.Caption(), B5(u8"主窗口"));
}

// The popup menu has no parent but is owned by Form, and it is still made owner-drawn; a 950
// interface gives the list box and combo box the fixed owner-drawn styles.
TEST(CodeConverter, Big5InterfaceSwitchesFontsListsAndMenus) {
  TClientProfile profile("950", "936");
  TSampleForm sample;
  sample.Converter->ConvertComponents(sample.Form, "", true);
  for (TControl* control :
       std::initializer_list<TControl*>{sample.Label, sample.List, sample.Combo, sample.View}) {
    EXPECT_EQ(control->Font().Name(), "SimSun") << control->ClassName();
    EXPECT_EQ(control->Font().Charset(), CHINESEBIG5_CHARSET) << control->ClassName();
  }
  EXPECT_EQ(sample.List->Style(), TListBoxStyle::lbOwnerDrawFixed);
  EXPECT_EQ(sample.Combo->Style(), TComboBoxStyle::csOwnerDrawFixed);
  EXPECT_TRUE(sample.Menu->OwnerDraw());
  EXPECT_TRUE(sample.Popup->OwnerDraw());
}

TEST(CodeConverter, ScreenFontsAndHintWindowFollowTheKind) {
  TClientProfile profile("950", "936");
  TSampleForm sample;
  // ShowHint is read before the run so the check below can show that the converter leaves it as it
  // found it.
  bool showHint = Application->ShowHint();
  sample.Converter->ConvertComponents(sample.Form, "", false);
  for (TFont* font : {&Screen->IconFont(), &Screen->HintFont(), &Screen->MenuFont()}) {
    EXPECT_EQ(font->Name(), "SimSun");
    EXPECT_EQ(font->Charset(), CHINESEBIG5_CHARSET);
  }
  EXPECT_EQ(Application->ShowHint(), showHint);
  // The hint window must exist after the run because its font is read next; the assertion stops
  // the test otherwise.
  ASSERT_TRUE(Application->HasHintWindow());
  EXPECT_EQ(Application->HintWindowFont()->Charset(), CHINESEBIG5_CHARSET);
}

// With false, tree nodes and grid cells keep their GB texts, while design texts such as the label
// caption are still converted.
TEST(CodeConverter, WithoutConvertDataTreesAndGridsKeepTheirTexts) {
  TClientProfile profile("950", "936");
  TSampleForm sample;
  sample.Converter->ConvertComponents(sample.Form, "", false);
  EXPECT_EQ(sample.Tree->Items()[0].Text(), GB(u8"总部"));
  EXPECT_EQ(sample.Grid->Cells(1, 1), GB(u8"单价"));
  EXPECT_EQ(sample.Label->Caption(), B5(u8"後臺"));
}

// The items are replaced by their BIG5 forms, yet the index 1 set by the sample form survives.
TEST(CodeConverter, ComboBoxKeepsItsSelection) {
  TClientProfile profile("950", "936");
  TSampleForm sample;
  sample.Converter->ConvertComponents(sample.Form, "", true);
  EXPECT_EQ(sample.Combo->ItemIndex(), 1);
}

// After conversion, a combo box with items and no selection gets index 0, one without items stays
// at -1, csSimple keeps its style and csDropDownList turns owner-drawn fixed.
TEST(CodeConverter, ComboBoxWithoutSelectionGetsTheFirstItem) {
  TClientProfile profile("950", "936");
  TSampleForm sample;
  sample.Combo->SetItemIndex(-1);
  TComboBox* empty = new TComboBox(&sample.Form);
  TComboBox* simple = new TComboBox(&sample.Form);
  simple->SetStyle(TComboBoxStyle::csSimple);
  TComboBox* dropDownList = new TComboBox(&sample.Form);
  dropDownList->SetStyle(TComboBoxStyle::csDropDownList);
  sample.Converter->ConvertComponents(sample.Form, "", true);
  EXPECT_EQ(sample.Combo->ItemIndex(), 0);
  EXPECT_EQ(empty->ItemIndex(), -1);
  EXPECT_EQ(simple->Style(), TComboBoxStyle::csSimple);
  EXPECT_EQ(dropDownList->Style(), TComboBoxStyle::csOwnerDrawFixed);
}

TEST(CodeConverter, TabSetKeepsItsTabIndex) {
  TClientProfile profile("950", "936");
  TSampleForm sample;
  sample.Converter->ConvertComponents(sample.Form, "", true);
  EXPECT_EQ(sample.Tabs->TabIndex(), 1);
  EXPECT_EQ(sample.Tabs->Tabs()[1], B5(u8"報表"));
}

// Only sub-items that already exist are converted; the second item gets none added.
TEST(CodeConverter, ListViewConvertsColumnsItemsAndExistingSubItems) {
  TClientProfile profile("950", "936");
  TSampleForm sample;
  for (const char8_t* caption : {u8"编号", u8"名称", u8"备注"})
    sample.View->Columns().Add().SetCaption(GB(caption));
  TListItem& item = sample.View->Items().Add();
  item.SetCaption(GB(u8"货品"));
  item.SubItems().Add(GB(u8"螺丝"));
  TListItem& second = sample.View->Items().Add();
  second.SetCaption(GB(u8"仓库"));
  sample.Converter->ConvertComponents(sample.Form, "", true);
  EXPECT_EQ(sample.View->Columns()[0].Caption(), B5(u8"編號"));
  EXPECT_EQ(sample.View->Columns()[1].Caption(), B5(u8"名稱"));
  EXPECT_EQ(sample.View->Columns()[2].Caption(), B5(u8"備註"));
  EXPECT_EQ(item.Caption(), B5(u8"貨品"));
  EXPECT_EQ(second.Caption(), B5(u8"倉庫"));
  ASSERT_EQ(item.SubItems().Count(), 1);
  EXPECT_EQ(item.SubItems()[0], B5(u8"螺絲"));
  EXPECT_EQ(second.SubItems().Count(), 0);
}

TEST(CodeConverter, ListViewWithoutItemsStillConvertsColumnCaptions) {
  TClientProfile profile("950", "936");
  TSampleForm sample;
  sample.View->Columns().Add().SetCaption(GB(u8"编号"));
  sample.Converter->ConvertComponents(sample.Form, "", true);
  EXPECT_EQ(sample.View->Columns()[0].Caption(), B5(u8"編號"));
}

// Kind 4 keeps every GB text but uses SimSun with the GB2312 charset and the owner-drawn styles.
TEST(CodeConverter, GbInterfaceOnABig5SystemSwitchesFontsOnly) {
  TClientProfile profile("936", "950");
  TSampleForm sample;
  sample.Converter->ConvertComponents(sample.Form, "", true);
  EXPECT_EQ(sample.Converter->FormKind(), 4);
  EXPECT_EQ(sample.Label->Caption(), GB(u8"后台"));
  EXPECT_EQ(sample.List->Items()[0], GB(u8"一号"));
  EXPECT_EQ(sample.Tree->Items()[0].Text(), GB(u8"总部"));
  EXPECT_EQ(sample.Label->Font().Name(), "SimSun");
  EXPECT_EQ(sample.Label->Font().Charset(), GB2312_CHARSET);
  EXPECT_TRUE(sample.Menu->OwnerDraw());
  EXPECT_EQ(sample.List->Style(), TListBoxStyle::lbOwnerDrawFixed);
  // The combo box rule converts only for kinds 1 and 2; its style step still acts.
  EXPECT_EQ(sample.Combo->Style(), TComboBoxStyle::csOwnerDrawVariable);
  // The title bar is drawn in the system's BIG5: the caption is converted.
  EXPECT_EQ(sample.Form.Caption(), B5(u8"主窗口"));
}

// This is a 950 interface on a 936 system, and ConvertControlText changes nothing.
TEST(CodeConverter, ConvertControlTextActsOnlyOnABig5System) {
  TClientProfile profile("950", "936");
  TCodeConverter converter(nullptr);
  TLabel label(nullptr);
  label.SetCaption(GB(u8"后台"));
  converter.ConvertControlText(label);
  EXPECT_EQ(label.Caption(), GB(u8"后台"));
}

TEST(CodeConverter, SetFontCharsetFollowsTheKindTable) {
  TClientProfile profile("936", "936");
  // The profile's own kind plays no part here, because the kind is passed to each call.
  TCodeConverter converter(nullptr);
  struct TCase {
    int Kind;
    const char* Name;
    TFontCharset Charset;
  };
  // Kinds 0, 1 and 4 give SimSun with GB2312, kinds 2 and 3 give SimSun with BIG5, and kind 9
  // leaves the font as it was set before the call.
  for (const TCase& c :
       {TCase{0, "SimSun", GB2312_CHARSET}, TCase{1, "SimSun", GB2312_CHARSET},
        TCase{2, "SimSun", CHINESEBIG5_CHARSET}, TCase{3, "SimSun", CHINESEBIG5_CHARSET},
        TCase{4, "SimSun", GB2312_CHARSET}, TCase{9, "Arial", ANSI_CHARSET}}) {
    TFont font;
    font.SetName("Arial");
    font.SetCharset(ANSI_CHARSET);
    converter.SetFontCharset(static_cast<uint8_t>(c.Kind), font);
    EXPECT_EQ(font.Name(), c.Name) << c.Kind;
    EXPECT_EQ(font.Charset(), c.Charset) << c.Kind;
  }
}

class ConvertValue : public ::testing::Test {
 protected:
  // profile_ is declared before converter_, so the environment is set before the converter is
  // built and restored only after it is destroyed.
  TClientProfile profile_{"950", "936"};
  TCodeConverter converter_{nullptr};
};

// Kind 2 turns GB into BIG5 and kind 1 does the reverse; kinds 0 and 3 return the text as is, and
// ConvertText acts as kind 2 under this profile.
TEST_F(ConvertValue, TextAndKinds) {
  TVariant text(GB(u8"后台"));
  EXPECT_EQ(converter_.ConvertValue(2, text).AsString(), B5(u8"後臺"));
  EXPECT_EQ(converter_.ConvertValue(1, TVariant(B5(u8"後臺"))).AsString(), GB(u8"后台"));
  EXPECT_EQ(converter_.ConvertValue(0, text).AsString(), GB(u8"后台"));
  EXPECT_EQ(converter_.ConvertValue(3, text).AsString(), GB(u8"后台"));
  EXPECT_EQ(converter_.ConvertText(text).AsString(), B5(u8"後臺"));
  // Empty and null values pass through, while a number comes back as a string: 12 becomes "12".
  EXPECT_TRUE(converter_.ConvertValue(2, TVariant()).IsEmpty());
  EXPECT_TRUE(converter_.ConvertValue(2, TVariant::Null()).IsNull());
  TVariant number(12);
  TVariant converted = converter_.ConvertValue(2, number);
  EXPECT_EQ(converted.VarType(), TVarType::String);
  EXPECT_EQ(converted.AsString(), "12");
}

TEST_F(ConvertValue, OneDimensionalArrayIsConvertedElementByElement) {
  TVariant nested = TVariant::ArrayOf({TVariant(GB(u8"门市"))});
  TVariant value =
      TVariant::ArrayOf({TVariant(GB(u8"后台")), TVariant(), nested, TVariant::Null()});
  // Elements are converted one by one, and nested arrays in turn; an empty element becomes an
  // empty string, a null stays null, and the source array is left as it was.
  TVariant result = converter_.ConvertValue(2, value);
  EXPECT_EQ(result[0].AsString(), B5(u8"後臺"));
  EXPECT_EQ(result[1].VarType(), TVarType::String);
  EXPECT_EQ(result[1].AsString(), "");
  EXPECT_EQ(result[2][0].AsString(), B5(u8"門市"));
  EXPECT_TRUE(result[3].IsNull());
  EXPECT_EQ(value[0].AsString(), GB(u8"后台"));  // the value itself is not changed
}

TEST_F(ConvertValue, TwoDimensionalArrayKeepsUnassignedElements) {
  // Bounds 0..1 by 1..2 give four elements; in two dimensions the unassigned ones stay empty
  // instead of becoming strings.
  TVariant value = TVariant::Array({{0, 1}, {1, 2}});
  value.At({0, 1}) = TVariant(GB(u8"单价"));
  value.At({1, 2}) = TVariant::Null();
  TVariant result = converter_.ConvertValue(2, value);
  EXPECT_EQ(result.At({0, 1}).AsString(), B5(u8"單價"));
  EXPECT_TRUE(result.At({0, 2}).IsEmpty());
  EXPECT_TRUE(result.At({1, 1}).IsEmpty());
  EXPECT_TRUE(result.At({1, 2}).IsNull());
}

TEST_F(ConvertValue, ThreeDimensionalArrayIsReturnedUnchanged) {
  TVariant value = TVariant::Array({{0, 0}, {0, 0}, {0, 0}});
  value.At({0, 0, 0}) = TVariant(GB(u8"单价"));
  // An array of three dimensions comes back with its GB text untouched.
  EXPECT_EQ(converter_.ConvertValue(2, value).At({0, 0, 0}).AsString(), GB(u8"单价"));
}

// Without a translator, ConvertValue and ConvertFormText return their input.
TEST(CodeConverter, WithoutTranslatorValuesPassUnchanged) {
  TClientProfile profile("936", "936");
  TCodeConverter converter(nullptr);
  EXPECT_EQ(converter.ConvertValue(2, TVariant(GB(u8"后台"))).AsString(), GB(u8"后台"));
  EXPECT_EQ(converter.ConvertFormText(GB(u8"后台")), GB(u8"后台"));
}

TEST(CodeConverter, ExceptionListLeavesNamedPropertiesAlone) {
  TClientProfile profile("950", "936");
  TSampleForm sample;
  TLabel* untouched = new TLabel(&sample.Form);
  untouched->SetName("Untouched");
  untouched->SetCaption(GB(u8"后台"));
  TLabel* hintLabel = new TLabel(&sample.Form);
  hintLabel->SetName("HintLabel");
  hintLabel->SetCaption(GB(u8"后台"));
  hintLabel->SetHint(GB(u8"简体"));
  // Each entry is a component name, the byte 0x03 and a property name; names match regardless of
  // case, so label1 matches Label1.
  sample.Converter->ExceptList().Add(
      "label1\x03"
      "Caption");
  // An entry with nothing after the separator excludes the whole component, so its caption and
  // even its font stay as designed.
  sample.Converter->ExceptList().Add("UNTOUCHED\x03");
  // Only Caption is excluded here, so the label's Hint is still converted.
  sample.Converter->ExceptList().Add(
      "HintLabel\x03"
      "Caption");
  // The non-empty second argument turns the exception list on; the next test shows that an empty
  // one ignores it.
  sample.Converter->ConvertComponents(sample.Form, "X", true);
  EXPECT_EQ(sample.Label->Caption(), GB(u8"后台"));
  EXPECT_EQ(sample.Label->Hint(), B5(u8"簡體"));
  EXPECT_EQ(sample.Label->Font().Charset(), CHINESEBIG5_CHARSET);
  EXPECT_EQ(untouched->Caption(), GB(u8"后台"));
  EXPECT_FALSE(untouched->ParentFont());
  EXPECT_EQ(untouched->Font().Name(), "MS Sans Serif");
  EXPECT_EQ(hintLabel->Hint(), B5(u8"簡體"));
  EXPECT_EQ(hintLabel->Caption(), GB(u8"后台"));
}

TEST(CodeConverter, ExceptionListCountsOnlyWithTheSwitch) {
  TClientProfile profile("950", "936");
  TSampleForm sample;
  sample.Converter->ExceptList().Add(
      "Label1\x03"
      "Caption");
  sample.Converter->ConvertComponents(sample.Form, "", true);
  EXPECT_EQ(sample.Label->Caption(), B5(u8"後臺"));
}

TEST(CodeConverter, RegisteredRuleTakesItsPlaceInTheOrder) {
  TClientProfile profile("950", "936");
  TSampleForm sample;
  sample.Combo->SetName("Special");
  // A rule in the selection panel's slot is tested before the combo box rule.
  RegisterConverterRule(TConverterRuleSlot::SelectPanel,
                        {[](const TComponent& c) { return c.Name() == "Special"; },
                         [](TCodeConverter& converter, TComponent& c) {
                           // The cast holds only because the predicate matches the one combo box
                           // named Special.
                           auto& combo = static_cast<TComboBox&>(c);
                           combo.SetText(converter.ConvertFormText(GB(u8"后台")));
                         },
                         false, false});
  sample.Converter->ConvertComponents(sample.Form, "", true);
  // Registering an empty rule clears the slot right after the run, before the checks, so the rule
  // does not reach later tests.
  RegisterConverterRule(TConverterRuleSlot::SelectPanel, {});
  EXPECT_EQ(sample.Combo->Text(), B5(u8"後臺"));
  // The combo box rule did not run: the style step's owner-drawn variable style stays.
  EXPECT_EQ(sample.Combo->Style(), TComboBoxStyle::csOwnerDrawVariable);
}

TEST(CodeConverter, DesignTypeIsAPublishedProperty) {
  TClientProfile profile("936", "936");
  TCodeConverter converter(nullptr);
  const TPropInfo* prop = GetPropInfo(converter, "DesignType");
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->TypeName, "TDesignType");
  // Ordinal 1 maps to dtServer, both through the property setter and back through the enumeration
  // name.
  SetOrdProp(converter, *prop, 1);
  EXPECT_EQ(converter.DesignType(), TDesignType::dtServer);
  EXPECT_EQ(GetEnumName(*prop, GetOrdProp(converter, *prop)), "dtServer");
}

}  // namespace
