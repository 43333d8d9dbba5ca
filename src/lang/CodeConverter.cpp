/*
 * Converts the texts and fonts of a form's components between Big5 and GB text, in the direction
 * the profile's form kind selects. The constructor loads the code pages and kinds from the client
 * or server profile, and makes a translator only for a nonzero form kind; without one, each
 * conversion returns its input unchanged. ConvertComponents walks the root's owned components.
 * Each component is checked against the exception list, then run through the table of property
 * steps, which find their properties by run-time property information, then given the first class
 * rule whose test matches. Class rules live in a process-wide array of fixed slots, filled with
 * the built-in rules on first use and replaceable through RegisterConverterRule.
 */
#include "lang/CodeConverter.h"

#include <array>

#include "config/BaltroveINI.h"
#include "vcl/ComCtrls.h"
#include "vcl/Controls.h"
#include "vcl/DBCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/Tabs.h"
#include "vcl/TypInfo.h"

namespace {

// Separates a component name from its property list in each exception line.
constexpr char kExceptSeparator = '\x03';
// One slot per TConverterRuleSlot value, StringGrid being the last.
constexpr size_t kSlotCount = static_cast<size_t>(TConverterRuleSlot::StringGrid) + 1;

std::array<TConverterClassRule, kSlotCount>& Rules();

// ---- built-in class rules ----

void ConvertListView(TCodeConverter& converter, TComponent& component) {
  auto& view = static_cast<TCustomListView&>(component);
  TListColumns& columns = view.Columns();
  TListItems& items = view.Items();
  // Each column caption is converted once: before the item loop when there are no items, otherwise
  // on the first item. Column 0 converts each item's caption and column c its subitem c-1; a
  // subitem missing from a short item is skipped. With 3 columns and an item holding one subitem,
  // only its caption and that subitem change.
  for (int c = 0; c < columns.Count(); ++c) {
    TListColumn& column = columns[c];
    if (items.Count() == 0) column.SetCaption(converter.ConvertFormText(column.Caption()));
    for (int r = 0; r < items.Count(); ++r) {
      TListItem& item = items[r];
      if (r == 0) column.SetCaption(converter.ConvertFormText(column.Caption()));
      if (c == 0) {
        item.SetCaption(converter.ConvertFormText(item.Caption()));
      } else if (c - 1 < item.SubItems().Count()) {
        item.SubItems().Put(c - 1, converter.ConvertFormText(item.SubItems()[c - 1]));
      }
    }
  }
}

void ConvertTabSet(TCodeConverter& converter, TComponent& component) {
  auto& tabs = static_cast<TTabSet&>(component);
  // The selected tab index is read before the tab texts are replaced and set again afterwards.
  int index = tabs.TabIndex();
  tabs.Tabs().SetText(converter.ConvertFormText(tabs.Tabs().Text()));
  tabs.SetTabIndex(index);
}

void ConvertComboBox(TCodeConverter&, TComponent& component) {
  auto& combo = static_cast<TCustomComboBox&>(component);
  // Simple combo boxes keep their style; any other style becomes owner-drawn fixed, whatever the
  // Style step set before.
  if (combo.Style() != TComboBoxStyle::csSimple) combo.SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  // Selecting the first item needs one; an empty list keeps no selection.
  if (combo.ItemIndex() < 0 && combo.Items().Count() > 0) combo.SetItemIndex(0);
}

void ConvertMenu(TCodeConverter&, TComponent& component) {
  // Only turns owner drawing on; the menu's item texts are left as they are.
  static_cast<TMenu&>(component).SetOwnerDraw(true);
}

void ConvertNavigator(TCodeConverter& converter, TComponent& component) {
  TStringList& hints = static_cast<TDBNavigator&>(component).Hints();
  // Each hint is converted in place, one line at a time.
  for (int i = 0; i < hints.Count(); ++i) hints.Put(i, converter.ConvertFormText(hints[i]));
}

void ConvertTreeView(TCodeConverter& converter, TComponent& component) {
  TTreeNodes& nodes = static_cast<TCustomTreeView&>(component).Items();
  for (int i = 0; i < nodes.Count(); ++i)
    nodes[i].SetText(converter.ConvertFormText(nodes[i].Text()));
}

void ConvertStringGrid(TCodeConverter& converter, TComponent& component) {
  auto& grid = static_cast<TStringGrid&>(component);
  // Every cell is converted, fixed rows and columns included.
  for (int c = 0; c < grid.ColCount(); ++c) {
    for (int r = 0; r < grid.RowCount(); ++r)
      grid.SetCells(c, r, converter.ConvertFormText(grid.Cells(c, r)));
  }
}

template <class T>
std::function<bool(const TComponent&)> IsA() {
  return [](const TComponent& component) { return dynamic_cast<const T*>(&component) != nullptr; };
}

std::array<TConverterClassRule, kSlotCount> BuiltInRules() {
  std::array<TConverterClassRule, kSlotCount> rules;
  auto at = [&](TConverterRuleSlot slot) -> TConverterClassRule& {
    return rules[static_cast<size_t>(slot)];
  };
  // Slot order is the order in which ApplyClassRule tries the rules; the two flags after the
  // function gate a rule on a text form kind and on convertData.
  at(TConverterRuleSlot::ListView) = {IsA<TCustomListView>(), ConvertListView, false, false};
  at(TConverterRuleSlot::TabSet) = {IsA<TTabSet>(), ConvertTabSet, false, false};
  at(TConverterRuleSlot::ComboBox) = {IsA<TCustomComboBox>(), ConvertComboBox, false, false};
  at(TConverterRuleSlot::Menu) = {IsA<TMenu>(), ConvertMenu, false, true};
  at(TConverterRuleSlot::DBNavigator) = {IsA<TDBNavigator>(), ConvertNavigator, false, false};
  at(TConverterRuleSlot::TreeView) = {IsA<TCustomTreeView>(), ConvertTreeView, true, false};
  at(TConverterRuleSlot::StringGrid) = {IsA<TStringGrid>(), ConvertStringGrid, true, false};
  return rules;
}

std::array<TConverterClassRule, kSlotCount>& Rules() {
  // Built on the first call and shared by the whole process; RegisterConverterRule writes into
  // this same array.
  static std::array<TConverterClassRule, kSlotCount> rules = BuiltInRules();
  return rules;
}

// ---- property steps ----

const TPropInfo* FindProp(const TComponent& component, const char* name, const char* typeName) {
  // A null typeName accepts a property of any type; otherwise the type name is compared without
  // case.
  const TPropInfo* prop = GetPropInfo(component, name);
  if (!prop) return nullptr;
  if (typeName && !SameText(prop->TypeName, typeName)) return nullptr;
  return prop;
}

const TPropInfo* FindStringProp(const TComponent& component, const char* name) {
  const TPropInfo* prop = GetPropInfo(component, name);
  // A string property without a setter counts as absent, since the text step writes it back.
  return prop && prop->Kind == TTypeKind::String && prop->SetStr ? prop : nullptr;
}

TCustomComboBox* AsComboWithItems(TComponent& component) {
  auto* combo = dynamic_cast<TCustomComboBox*>(&component);
  // An empty combo box yields null as well, so callers keep no selection for it.
  return combo && combo->Items().Count() > 0 ? combo : nullptr;
}

}  // namespace

void RegisterConverterRule(TConverterRuleSlot slot, TConverterClassRule rule) {
  // Replaces the slot's rule, built-in or registered earlier; a rule without Matches leaves the
  // slot inactive, because ApplyClassRule skips it.
  Rules()[static_cast<size_t>(slot)] = std::move(rule);
}

void ConvertListViewTexts(TCodeConverter& converter, TCustomListView& view) {
  // Public entry to the list view rule, for a list view handled outside the component walk.
  ConvertListView(converter, view);
}

// ---- TCodeConverter ----

TCodeConverter::TCodeConverter(TComponent* owner) : TComponent(owner) {
  // LoadSettings must run first: the form kind it reads decides whether a translator is made.
  LoadSettings();
  if (formKind_ != 0) translator_ = std::make_unique<TTranslator>();
}

TCodeConverter::~TCodeConverter() = default;

void TCodeConverter::LoadSettings() {
  auto take = [this](const auto& profile) {
    sysCodePage_ = profile.SysCodePage;
    uiCodePage_ = profile.UICodePage;
    dbCodePage_ = profile.DBCodePage;
    formKind_ = profile.FormKind;
    dataKind_ = profile.DataKind;
  };
  // With any design type other than client or server, the code pages and kinds keep the values
  // they already had.
  if (designType_ == TDesignType::dtClient) {
    take(TBaltroveIniC());
  } else if (designType_ == TDesignType::dtServer) {
    take(TBaltroveIniS());
  }
}

std::string TCodeConverter::ConvertFormText(const std::string& text) const {
  // Empty text, no translator, or a form kind other than 1 or 2 returns the text unchanged; kind 1
  // calls Big5ToGb and kind 2 calls GbToBig5.
  if (text.empty() || !translator_) return text;
  std::string result;
  if (formKind_ == 1) {
    translator_->Big5ToGb(text, result);
  } else if (formKind_ == 2) {
    translator_->GbToBig5(text, result);
  } else {
    return text;
  }
  return result;
}

// Expects a translator, which ConvertValue checks first; a kind other than 1 or 2 returns the
// value itself, and a converted value comes back as text.
TVariant TCodeConverter::ConvertScalar(uint8_t kind, const TVariant& value) const {
  std::string result;
  if (kind == 1) {
    translator_->Big5ToGb(value.AsString(), result);
  } else if (kind == 2) {
    translator_->GbToBig5(value.AsString(), result);
  } else {
    return value;
  }
  return TVariant(result);
}

TVariant TCodeConverter::ConvertArray(uint8_t kind, const TVariant& value) const {
  // Reads from value and writes into copy; arrays of more than two dimensions come back
  // unconverted.
  TVariant copy = value;
  int dims = value.DimCount();
  if (dims == 1) {
    for (int i = value.LowBound(1); i <= value.HighBound(1); ++i) {
      const TVariant& element = value.At({i});
      // A null element stays null: it is no text, and making it one would invent data.
      if (element.IsArray()) {
        copy.At({i}) = ConvertArray(kind, element);
      } else if (!element.IsNull()) {
        // An empty element is converted as the empty text, so it comes back as text rather than as
        // empty.
        copy.At({i}) = ConvertScalar(kind, element.IsEmpty() ? TVariant(std::string()) : element);
      }
    }
  } else if (dims == 2) {
    for (int i = value.LowBound(1); i <= value.HighBound(1); ++i) {
      for (int j = value.LowBound(2); j <= value.HighBound(2); ++j) {
        // Each element of a two-dimensional array goes through ConvertValue, which leaves empty
        // and null elements as they are and recurses into nested arrays.
        copy.At({i, j}) = ConvertValue(kind, value.At({i, j}));
      }
    }
  }
  return copy;
}

TVariant TCodeConverter::ConvertValue(uint8_t kind, const TVariant& value) const {
  // Kind 0, no translator, or an empty or null value returns the value itself.
  if (kind == 0 || !translator_ || value.IsEmptyOrNull()) return value;
  if (value.IsArray()) return ConvertArray(kind, value);
  return ConvertScalar(kind, value);
}

void TCodeConverter::ConvertControlText(TControl& control) const {
  // Only a system code page of "950" converts the control's own text, and then always in direction
  // 2.
  if (sysCodePage_ != "950") return;
  control.SetText(ConvertValue(2, TVariant(control.Text())).AsString());
}

void TCodeConverter::SetFontCharset(uint8_t kind, TFont& font) const {
  // Kinds 0, 1 and 4 select SimSun with GB2312, kinds 2 and 3 select SimSun with Big5; any other
  // kind leaves the font untouched.
  switch (kind) {
    case 0:
    case 1:
    case 4:
      font.SetName("SimSun");
      font.SetCharset(GB2312_CHARSET);
      break;
    case 2:
    case 3:
      font.SetName("SimSun");
      font.SetCharset(CHINESEBIG5_CHARSET);
      break;
    default:
      break;
  }
}

namespace {

// The property steps of the walk. Each converts one kind of property of a component in
// the direction of a conversion kind; a component without the property is left alone.
using TPropertyStepProc = void (*)(const TCodeConverter& converter, uint8_t kind,
                                   TComponent& component, const char* property);

void ConvertFontStep(const TCodeConverter& converter, uint8_t kind, TComponent& component,
                     const char* property) {
  // A font changes only when the property's type is named TFont and its object really is a TFont.
  if (const TPropInfo* prop = FindProp(component, property, "TFont")) {
    if (auto* font = dynamic_cast<TFont*>(GetObjectProp(component, *prop)))
      converter.SetFontCharset(kind, *font);
  }
}

void ConvertTextStep(const TCodeConverter& converter, uint8_t kind, TComponent& component,
                     const char* property) {
  const TPropInfo* prop = FindStringProp(component, property);
  if (!prop) return;
  std::string text = GetStrProp(component, *prop);
  // Empty text is not written back, so a property with no text never has its setter called.
  if (!text.empty())
    SetStrProp(component, *prop, converter.ConvertValue(kind, TVariant(text)).AsString());
}

// A lookup button keeps the hint of its button apart: the hint step converts both.
void ConvertHintStep(const TCodeConverter& converter, uint8_t kind, TComponent& component,
                     const char* property) {
  ConvertTextStep(converter, kind, component, property);
  ConvertTextStep(converter, kind, component, "ButtonHint");
}

TStringList* StringsOf(TComponent& component, const char* property) {
  const TPropInfo* prop = FindProp(component, property, "TStrings");
  // The object must be a TStringList, not just any TStrings; otherwise the step does nothing.
  return prop ? dynamic_cast<TStringList*>(GetObjectProp(component, *prop)) : nullptr;
}

void ConvertLines(const TCodeConverter& converter, uint8_t kind, TStringList& list) {
  // All lines are converted as one text, so a list of any length takes one translator call.
  list.SetText(converter.ConvertValue(kind, TVariant(list.Text())).AsString());
}

void ConvertLinesStep(const TCodeConverter& converter, uint8_t kind, TComponent& component,
                      const char* property) {
  if (TStringList* list = StringsOf(component, property)) ConvertLines(converter, kind, *list);
}

// Setting a combo box's items drops its selection: the selected index is kept.
void ConvertItemsStep(const TCodeConverter& converter, uint8_t kind, TComponent& component,
                      const char* property) {
  TStringList* list = StringsOf(component, property);
  if (!list) return;
  TCustomComboBox* combo = AsComboWithItems(component);
  // -1 when there is no combo box or its list is empty; the index is restored only for a combo
  // box.
  int index = combo ? combo->ItemIndex() : -1;
  ConvertLines(converter, kind, *list);
  if (combo) combo->SetItemIndex(index);
}

// Lists and combo boxes are drawn by their owner, so that the converted texts show in
// the right character set.
void OwnerDrawStep(const TCodeConverter&, uint8_t, TComponent& component, const char* property) {
  const TPropInfo* prop = GetPropInfo(component, property);
  // Both an ordinal getter and an ordinal setter are needed; otherwise the component is left
  // alone.
  if (!prop || !prop->GetOrd || !prop->SetOrd) return;
  if (SameText(prop->TypeName, "TComboBoxStyle")) {
    TCustomComboBox* combo = AsComboWithItems(component);
    int index = combo ? combo->ItemIndex() : -1;
    int64_t style = GetOrdProp(component, *prop);
    // csDropDown becomes csOwnerDrawVariable and csDropDownList becomes csOwnerDrawFixed; csSimple
    // and owner-drawn styles stay as they are.
    if (style == static_cast<int64_t>(TComboBoxStyle::csDropDown)) {
      SetOrdProp(component, *prop, static_cast<int64_t>(TComboBoxStyle::csOwnerDrawVariable));
    } else if (style == static_cast<int64_t>(TComboBoxStyle::csDropDownList)) {
      SetOrdProp(component, *prop, static_cast<int64_t>(TComboBoxStyle::csOwnerDrawFixed));
    }
    // The index is restored only when the style change lost it, so a selection the control kept is
    // not overwritten.
    if (combo && combo->ItemIndex() < 0) combo->SetItemIndex(index);
  } else if (SameText(prop->TypeName, "TListBoxStyle")) {
    // Only lbStandard changes; list boxes that are already owner-drawn keep their style.
    if (GetOrdProp(component, *prop) == static_cast<int64_t>(TListBoxStyle::lbStandard)) {
      SetOrdProp(component, *prop, static_cast<int64_t>(TListBoxStyle::lbOwnerDrawFixed));
    }
  }
}

void ConvertPanelsStep(const TCodeConverter& converter, uint8_t kind, TComponent& component,
                       const char* property) {
  const TPropInfo* prop = FindProp(component, property, "TStatusPanels");
  if (!prop) return;
  auto* panels = dynamic_cast<TStatusPanels*>(GetObjectProp(component, *prop));
  if (!panels) return;
  // Each panel's text is converted separately; a Panels property whose object is not TStatusPanels
  // is skipped.
  for (int i = 0; i < panels->Count(); ++i) {
    TStatusPanel& panel = (*panels)[i];
    panel.SetText(converter.ConvertValue(kind, TVariant(panel.Text())).AsString());
  }
}

struct TPropertyStep {
  const char* Property;
  TPropertyStepProc Run;  // null: a step that changes nothing
};

// RunPropertyStep looks steps up by exact, case-sensitive name; a name missing from the table does
// nothing, just like Text.
constexpr TPropertyStep kPropertySteps[] = {
    {"Font", ConvertFontStep},
    {"TitleFont", ConvertFontStep},
    {"Caption", ConvertTextStep},
    {"Hint", ConvertHintStep},
    {"ButtonHint", ConvertTextStep},
    {"Items", ConvertItemsStep},
    {"Lines", ConvertLinesStep},
    {"Style", OwnerDrawStep},
    {"Panels", ConvertPanelsStep},
    // An edit's content is the user's data, not a text of the form's design.
    {"Text", nullptr},
};

}  // namespace

// One property step of the walk, named by its property ("Font", "Hint", ...).
void TCodeConverter::RunPropertyStep(TComponent& component, const std::string& step) const {
  for (const TPropertyStep& entry : kPropertySteps) {
    if (step != entry.Property) continue;
    // Every step runs in the direction of the profile's form kind.
    if (entry.Run) entry.Run(*this, formKind_, component, entry.Property);
    return;
  }
}

// The exception list: true when the component is named there (and so handled here).
bool TCodeConverter::RunExceptionList(TComponent& component) const {
  // Names compare without case: both the component name and each line's part before the separator
  // are upper-cased.
  std::string name = UpperCase(component.Name());
  for (const std::string& line : exceptList_.Lines()) {
    size_t separator = line.find(kExceptSeparator);
    std::string lineName = UpperCase(line.substr(0, separator));
    if (lineName != name) continue;
    // A listed component stops following its parent's font, so it keeps its own.
    if (const TPropInfo* prop = GetPropInfo(component, "ParentFont"); prop && prop->SetOrd) {
      SetOrdProp(component, *prop, 0);
    }
    std::string properties =
        separator == std::string::npos ? std::string() : UpperCase(line.substr(separator + 1));
    // A line holding only a name, or nothing after the separator, excludes the component from
    // every step and from its class rule.
    if (properties.empty()) return true;
    // Steps not named in the list still run: for a list "CAPTION,HINT", the Font, TitleFont,
    // Items, Lines, Style and Panels steps run.
    for (const char* step :
         {"Caption", "Hint", "Font", "TitleFont", "Items", "Lines", "Style", "Panels"}) {
      // Only the property list is searched, so that a component whose own name holds a
      // property name ("HintPanel") keeps that property's conversion.
      if (properties.find(UpperCase(step)) == std::string::npos) RunPropertyStep(component, step);
    }
    // The first matching line decides; later lines for the same name are not read.
    return true;
  }
  return false;
}

void TCodeConverter::ApplyClassRule(TComponent& component, bool convertData) {
  // Text form kinds are 1 and 2, the ones ConvertFormText converts.
  bool textKind = formKind_ == 1 || formKind_ == 2;
  // Rules are tried in slot order, and the first whose test matches ends the search even when a
  // flag then stops it, so a later rule that would also match never runs.
  for (const TConverterClassRule& rule : Rules()) {
    if (!rule.Matches || !rule.Matches(component)) continue;
    if (!rule.AnyFormKind && !textKind) return;
    if (rule.NeedsConvertData && !convertData) return;
    if (rule.Apply) rule.Apply(*this, component);
    return;
  }
}

void TCodeConverter::ConvertComponents(TComponent& root, const std::string& exceptSwitch,
                                       bool convertData) {
  // Without a translator nothing changes, fonts included.
  if (!translator_) return;
  if (auto* control = dynamic_cast<TControl*>(&root)) ConvertControlText(*control);
  RunPropertyStep(root, "Hint");
  // The screen's shared fonts follow the form kind before the kind-0 return, so they change even
  // when no component does.
  SetFontCharset(formKind_, Screen->IconFont());
  SetFontCharset(formKind_, Screen->HintFont());
  SetFontCharset(formKind_, Screen->MenuFont());
  // Switching hints over twice makes the hint window anew, with the new hint font.
  Application->SetShowHint(!Application->ShowHint());
  Application->SetShowHint(!Application->ShowHint());
  if (formKind_ == 0) return;
  // Only components the root owns are visited; components owned by those are not reached.
  for (int i = 0; i < root.ComponentCount(); ++i) {
    TComponent& component = *root.Components(i);
    // An empty exceptSwitch skips the exception list; a listed component gets no further step and
    // no class rule.
    if (!exceptSwitch.empty() && RunExceptionList(component)) continue;
    for (const char* step :
         {"Font", "TitleFont", "Caption", "Hint", "Items", "Lines", "Text", "Style", "Panels"}) {
      // Style runs after Items, so an item list is converted before its combo box becomes
      // owner-drawn.
      RunPropertyStep(component, step);
    }
    // The class rule runs after the steps, so its changes, such as the combo box style, override
    // theirs.
    ApplyClassRule(component, convertData);
  }
}

namespace {

const TClassRegistration codeConverterClass("TCodeConverter", "TComponent", [](TClassInfo& c) {
  // Publishes DesignType as an enum property with its two values, read and set by name, and
  // registers a factory for the class.
  c.Properties<TCodeConverter>().Enum("DesignType", "TDesignType", {"dtClient", "dtServer"},
                                      &TCodeConverter::DesignType, &TCodeConverter::SetDesignType);
  SetComponentFactory<TCodeConverter>(c);
});

}  // namespace
