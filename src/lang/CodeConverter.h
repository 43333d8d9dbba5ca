// The code converter: adapts a form designed in GB text to the user interface's
// code page. It takes the code pages from the client profile, decides the conversion
// kinds, and converts a form with all the components it owns: texts through the
// conversion library, fonts to a GB or BIG5 character set, lists, combo boxes and
// menus to owner drawing.
//
// Conversion kinds (a byte): 0 none, 1 BIG5 to GB, 2 GB to BIG5, 3 BIG5 fonts only,
// 4 GB fonts only (GB interface on a BIG5 system).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lang/TranslatorU.h"
#include "platform/Classes.h"
#include "platform/Variant.h"
#include "vcl/Graphics.h"

class TControl;
class TCodeConverter;
class TCustomListView;

enum class TDesignType { dtClient, dtServer };

// Class-specific rules, tested in this order after the property steps; the first rule
// whose class matches applies. The selection panel and the aligned string grid belong
// to the component library above this layer, which fills their slots when it is
// linked in (RegisterConverterRule); an empty slot matches nothing.
enum class TConverterRuleSlot {
  ListView,
  TabSet,
  SelectPanel,  // filled by the component library (TSelectPanel)
  ComboBox,
  Menu,
  DBNavigator,
  TreeView,
  AlignedGrid,  // filled by the component library (TStringAlignGrid)
  StringGrid,
};

struct TConverterClassRule {
  std::function<bool(const TComponent& component)> Matches;
  // Called with the converter and the component; converts in the form kind's direction
  // (use TCodeConverter::ConvertFormText and SetFontCharset).
  std::function<void(TCodeConverter& converter, TComponent& component)> Apply;
  bool NeedsConvertData = false;  // acts only when ConvertComponents gets ConvertData
  bool AnyFormKind = false;       // acts whatever the form kind (menus); else only for 1 and 2
};

// Puts a rule in its slot, replacing what was there.
void RegisterConverterRule(TConverterRuleSlot slot, TConverterClassRule rule);
// The list-view rule, for components that hold a list view of their own.
void ConvertListViewTexts(TCodeConverter& converter, TCustomListView& view);

class TCodeConverter : public TComponent {
 public:
  // Reads the client profile; when the form kind is not 0, loads the conversion
  // library, whose exception (Part of TTranslator) leaves the constructor.
  explicit TCodeConverter(TComponent* owner);
  ~TCodeConverter() override;
  const char* ClassName() const noexcept override { return "TCodeConverter"; }

  TTranslator* Translator() const noexcept { return translator_.get(); }
  const std::string& SysCodePage() const noexcept { return sysCodePage_; }
  const std::string& UICodePage() const noexcept { return uiCodePage_; }
  const std::string& DBCodePage() const noexcept { return dbCodePage_; }
  uint8_t FormKind() const noexcept { return formKind_; }
  uint8_t DataKind() const noexcept { return dataKind_; }
  TDesignType DesignType() const noexcept { return designType_; }
  void SetDesignType(TDesignType value) { designType_ = value; }
  // Lines "name" + char 3 + property names: components (and properties) to leave alone
  // when ConvertComponents is called with a non-empty ExceptSwitch.
  TStringList& ExceptList() noexcept { return exceptList_; }

  // Takes the code pages and kinds from the profile of the design type.
  void LoadSettings();

  // A converted copy of the value: texts, and arrays of texts element by element.
  TVariant ConvertValue(uint8_t kind, const TVariant& value) const;
  TVariant ConvertText(const TVariant& value) const { return ConvertValue(formKind_, value); }
  // On a BIG5 system the window caption is drawn in BIG5: it is converted from GB.
  void ConvertControlText(TControl& control) const;
  void SetFontCharset(uint8_t kind, TFont& font) const;
  // Converts root (a form) and the components it owns; ConvertData enables the
  // data-bearing classes (tree views and grids).
  void ConvertComponents(TComponent& root, const std::string& exceptSwitch, bool convertData);

  // The text in the form kind's direction (1: BIG5 to GB, 2: GB to BIG5); an empty
  // text, or any other kind, gives the text unchanged without calling the library.
  std::string ConvertFormText(const std::string& text) const;

 private:
  TVariant ConvertScalar(uint8_t kind, const TVariant& value) const;
  TVariant ConvertArray(uint8_t kind, const TVariant& value) const;
  void RunPropertyStep(TComponent& component, const std::string& step) const;
  bool RunExceptionList(TComponent& component) const;
  void ApplyClassRule(TComponent& component, bool convertData);

  std::unique_ptr<TTranslator> translator_;
  std::string sysCodePage_ = "936";
  std::string uiCodePage_ = "936";
  std::string dbCodePage_ = "936";
  uint8_t formKind_ = 0;
  uint8_t dataKind_ = 0;
  TDesignType designType_ = TDesignType::dtClient;
  TStringList exceptList_;
};
