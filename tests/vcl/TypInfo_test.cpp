/*
 * Checks runtime type information for components: finding published properties by name, reading
 * and writing them by kind, listing them, and finding classes by name to test ancestry or create
 * instances. GetPropInfo returns a descriptor or null; the Get and Set functions take an object
 * and that descriptor and raise EPropertyError when the kind or the class does not match.
 */
#include "vcl/TypInfo.h"

#include <gtest/gtest.h>

#include <memory>

#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Gauges.h"
#include "vcl/StdCtrls.h"

namespace {

// Names are matched without regard to case ("caption"), and each property reports its declared
// type name apart from its kind, so Caption is a TCaption of string kind.
TEST(TypInfo, FindsPublishedPropertiesByNameWithTheirTypeName) {
  TLabel label(nullptr);
  struct TCase {
    const char* Name;
    const char* TypeName;
    TTypeKind Kind;
  };
  for (const TCase& c :
       {TCase{"Font", "TFont", TTypeKind::Class}, TCase{"caption", "TCaption", TTypeKind::String},
        TCase{"Hint", "string", TTypeKind::String},
        TCase{"Name", "TComponentName", TTypeKind::String},
        TCase{"Alignment", "TAlignment", TTypeKind::Enumeration},
        TCase{"OnClick", "TNotifyEvent", TTypeKind::Method}}) {
    const TPropInfo* prop = GetPropInfo(label, c.Name);
    ASSERT_NE(prop, nullptr) << c.Name;
    EXPECT_EQ(prop->TypeName, c.TypeName) << c.Name;
    EXPECT_EQ(prop->Kind, c.Kind) << c.Name;
  }
}

// Only chosen properties are published: a bevel has no Caption or Font, and a bare component has
// Name but not Hint.
TEST(TypInfo, UnpublishedPropertyIsNotFound) {
  TBevel bevel(nullptr);
  EXPECT_EQ(GetPropInfo(bevel, "Caption"), nullptr);
  EXPECT_EQ(GetPropInfo(bevel, "Font"), nullptr);
  TComponent plain(nullptr);
  EXPECT_NE(GetPropInfo(plain, "Name"), nullptr);
  EXPECT_EQ(GetPropInfo(plain, "Hint"), nullptr);
}

// Properties with the same name on different classes report distinct types.
TEST(TypInfo, ItemsOfListsAndListViewsHaveTheirOwnTypes) {
  TListBox list(nullptr);
  TListView view(nullptr);
  TComboBox combo(nullptr);
  EXPECT_EQ(GetPropInfo(list, "Items")->TypeName, "TStrings");
  EXPECT_EQ(GetPropInfo(view, "Items")->TypeName, "TListItems");
  EXPECT_EQ(GetPropInfo(combo, "Style")->TypeName, "TComboBoxStyle");
  EXPECT_EQ(GetPropInfo(list, "Style")->TypeName, "TListBoxStyle");
}

// Ordinal properties take enumeration values looked up by name, and an unknown name yields -1. The
// Font property returns the label's own font object.
TEST(TypInfo, ReadsAndWritesThroughTheProperty) {
  TLabel label(nullptr);
  const TPropInfo* caption = GetPropInfo(label, "Caption");
  SetStrProp(label, *caption, "Total");
  EXPECT_EQ(label.Caption(), "Total");
  EXPECT_EQ(GetStrProp(label, *caption), "Total");
  const TPropInfo* font = GetPropInfo(label, "Font");
  EXPECT_EQ(GetObjectProp(label, *font), &label.Font());
  TComboBox combo(nullptr);
  const TPropInfo* style = GetPropInfo(combo, "Style");
  SetOrdProp(combo, *style, GetEnumValue(*style, "csOwnerDrawFixed"));
  EXPECT_EQ(combo.Style(), TComboBoxStyle::csOwnerDrawFixed);
  EXPECT_EQ(GetEnumName(*style, GetOrdProp(combo, *style)), "csOwnerDrawFixed");
  EXPECT_EQ(GetEnumValue(*style, "csNoSuchStyle"), -1);
}

// Objects that are not components have properties too; a set property is written as the OR of its
// members.
TEST(TypInfo, PropertiesOfFontsAreFoundToo) {
  TFont font;
  const TPropInfo* charset = GetPropInfo(font, "Charset");
  ASSERT_NE(charset, nullptr);
  SetOrdProp(font, *charset, CHINESEBIG5_CHARSET);
  EXPECT_EQ(font.Charset(), CHINESEBIG5_CHARSET);
  const TPropInfo* style = GetPropInfo(font, "Style");
  EXPECT_EQ(style->Kind, TTypeKind::Set);
  SetOrdProp(font, *style, fsBold | fsItalic);
  EXPECT_EQ(font.Style(), fsBold | fsItalic);
}

// Reading a string property as an ordinal, or writing a string into a class property, raises.
TEST(TypInfo, WrongKindOfAccessRaises) {
  TLabel label(nullptr);
  const TPropInfo* caption = GetPropInfo(label, "Caption");
  EXPECT_THROW(GetOrdProp(label, *caption), EPropertyError);
  const TPropInfo* font = GetPropInfo(label, "Font");
  EXPECT_THROW(SetStrProp(label, *font, "x"), EPropertyError);
}

// A descriptor from one class used on an object of another raises instead of reading from the
// wrong object.
TEST(TypInfo, PropertyOfAnotherClassRaisesInsteadOfMisreading) {
  TLabel label(nullptr);
  TBevel bevel(nullptr);
  const TPropInfo* caption = GetPropInfo(label, "Caption");
  EXPECT_THROW(GetStrProp(bevel, *caption), EPropertyError);
}

// IsAssigned follows whether the event handler has been set.
TEST(TypInfo, EventPropertyTellsWhetherAHandlerIsAssigned) {
  TLabel label(nullptr);
  const TPropInfo* onClick = GetPropInfo(label, "OnClick");
  EXPECT_FALSE(onClick->IsAssigned(label));
  label.OnClick = [](TObject*) {};
  EXPECT_TRUE(onClick->IsAssigned(label));
}

// Ancestors' properties come first, so Name heads the list, and each name appears only once.
TEST(TypInfo, PropListPutsAncestorsFirstAndNamesOnce) {
  TGauge gauge(nullptr);
  auto list = GetPropList(gauge);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.front()->Name, "Name");
  int progress = 0;
  for (const TPropInfo* prop : list) progress += prop->Name == "Progress" ? 1 : 0;
  EXPECT_EQ(progress, 1);
}

// Ancestry checks ignore case; TLabel is a TControl but not a TWinControl. The factory builds a
// component of the named class with the given owner.
TEST(TypInfo, ClassesKnowTheirAncestorsAndCanBeCreatedByName) {
  TLabel label(nullptr);
  EXPECT_TRUE(InheritsFrom(label, "TControl"));
  EXPECT_TRUE(InheritsFrom(label, "tcustomlabel"));
  EXPECT_FALSE(InheritsFrom(label, "TWinControl"));
  const TClassInfo* info = FindClassInfo("TGauge");
  ASSERT_NE(info, nullptr);
  TForm owner(nullptr);
  TComponent* created = info->Factory()(&owner);
  ASSERT_NE(created, nullptr);
  EXPECT_STREQ(created->ClassName(), "TGauge");
  EXPECT_EQ(created->Owner(), &owner);
}

}  // namespace
