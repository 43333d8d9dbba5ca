// formtool gallery DIR: pictures of the component library's controls in their states,
// so that a form developer can see them: the selection panel in each style and shape,
// the bitmap check box in each state enabled and disabled, the glyph and lookup
// buttons with pictures and with numbers, the glyph library and the glyph selector, and
// the aligned grid where its drawing has something to show.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "platform/CodePage.h"
#include "ui/Aligrid.h"
#include "ui/AligridEdit.h"
#include "ui/BtChkBox.h"
#include "ui/F2Button.h"
#include "ui/GSpdBtn.h"
#include "ui/Gselect.h"
#include "ui/SelectPnl.h"
#include "vcl/Forms.h"
#include "vcl/Resources.h"
#include "vcl/Snapshot.h"

namespace {

// Space left of and above each control (callers pass it to Add) and added past the right and
// bottom edges in Save, so every picture has a border.
constexpr int kMargin = 8;

struct TGalleryOptions {
  std::string folder;
};

// Every stage uses this font, so all pictures share one face, size and charset.
void SetFormFont(TFont& font) {
  font.SetName(GB(u8"宋体"));
  font.SetHeight(-12);
  font.SetCharset(GB2312_CHARSET);
  font.SetColor(clWindowText);
}

// A frameless form that holds the pictured controls; the picture is cut to them.
class TStage {
 public:
  // Frameless, so the picture holds only the form's client area in the button face colour.
  TStage() : form_(std::make_unique<TForm>(nullptr)) {
    form_->SetBorderStyle(TFormBorderStyle::bsNone);
    form_->SetColor(clBtnFace);
    SetFormFont(form_->Font());
  }
  TForm& Form() { return *form_; }
  // The controls are created with the form as owner and parent.
  template <class T>
  T* Add(int left, int top) {
    auto* control = new T(form_.get());  // the form owns its controls and frees them
    control->SetParent(form_.get());
    // Moves the control but keeps its default size; callers that want another size call SetBounds
    // again.
    control->SetBounds(left, top, control->Width(), control->Height());
    return control;
  }
  // Sizes the form to the visible controls' extent as they stand now. For example, a control at
  // left 8 with width 100 ends at 108, giving a form 116 wide. Hidden controls are ignored, and
  // the written path is printed.
  void Save(const std::filesystem::path& folder, const std::string& name) {
    int right = 0;
    int bottom = 0;
    for (int i = 0; i < form_->ControlCount(); ++i) {
      TControl* control = form_->Controls(i);
      if (!control->Visible()) continue;
      right = std::max(right, control->Left() + control->Width());
      bottom = std::max(bottom, control->Top() + control->Height());
    }
    form_->SetBounds(0, 0, right + kMargin, bottom + kMargin);
    std::filesystem::path file = folder / (name + ".png");
    SaveFormToPng(*form_, file.string());
    std::cout << file.string() << "\n";
  }

 private:
  std::unique_ptr<TForm> form_;
};

// "state" is returned for any value outside the three named ones.
const char* StateName(TCheckBoxState state) {
  switch (state) {
    case TCheckBoxState::cbUnchecked:
      return "unchecked";
    case TCheckBoxState::cbChecked:
      return "checked";
    case TCheckBoxState::cbGrayed:
      return "grayed";
  }
  return "state";
}

// Three states, each enabled and disabled, give six pictures such as checkbox-grayed-disabled;
// then one left-justified and one focused picture follow.
void CheckBoxes(const std::filesystem::path& folder) {
  for (TCheckBoxState state :
       {TCheckBoxState::cbUnchecked, TCheckBoxState::cbChecked, TCheckBoxState::cbGrayed}) {
    for (bool enabled : {true, false}) {
      // A new stage for each picture, so each PNG shows one control and no state carries over
      // between pictures.
      TStage stage;
      auto* box = stage.Add<TBitCheckBox>(kMargin, kMargin);
      box->SetCaption(GB(u8"区间选择"));
      box->SetState(state);
      box->SetEnabled(enabled);
      stage.Save(folder, std::string("checkbox-") + StateName(state) +
                             (enabled ? "-enabled" : "-disabled"));
    }
  }
  TStage left;
  auto* box = left.Add<TBitCheckBox>(kMargin, kMargin);
  box->SetCaption(GB(u8"区间选择"));
  box->SetAlignment(TAlignment::taLeftJustify);
  box->SetChecked(true);
  left.Save(folder, "checkbox-left-justified");

  TStage focused;
  auto* accel = focused.Add<TBitCheckBox>(kMargin, kMargin);
  // The & marks R as the caption's accelerator character.
  accel->SetCaption("&Range");
  accel->SetChecked(true);
  accel->SetFocus();
  focused.Save(folder, "checkbox-focused-accelerator");
}

// Four glyph indexes, each enabled and disabled, give eight pictures such as speedbutton-glyph-4
// and speedbutton-glyph-4-disabled.
void SpeedButtons(const std::filesystem::path& folder) {
  for (int index : {1, 4, 8, 47}) {
    for (bool enabled : {true, false}) {
      TStage stage;
      auto* button = stage.Add<TGSpeedButton>(kMargin, kMargin);
      // Replaces the default size from Add with a 23 by 23 button.
      button->SetBounds(kMargin, kMargin, 23, 23);
      button->SetGlyphIndex(index);
      button->SetEnabled(enabled);
      stage.Save(folder,
                 "speedbutton-glyph-" + std::to_string(index) + (enabled ? "" : "-disabled"));
    }
  }
  // Two pictures, speedbutton-number-0 and speedbutton-number-150, on a button 35 pixels wide.
  for (int index : {0, 150}) {
    TStage stage;
    auto* button = stage.Add<TGSpeedButton>(kMargin, kMargin);
    button->SetBounds(kMargin, kMargin, 35, 23);
    button->SetGlyphIndex(index == 0 ? 150 : index);
    button->SetGlyphIndex(index);
    stage.Save(folder, "speedbutton-number-" + std::to_string(index));
  }
  TStage lookup;
  auto* edit = lookup.Add<TEdit>(kMargin, kMargin);
  edit->SetBounds(kMargin, kMargin, 120, 21);
  edit->SetText("A0001");
  // Placed at 0,0; Save measures the button wherever it stands after SetF2Control, so that
  // position decides the picture's size.
  auto* button = lookup.Add<TF2Button>(0, 0);
  button->SetF2Control(edit);
  lookup.Save(folder, "f2button-beside-edit");
}

// Three items, with the item at index 1 selected.
void AddItems(TSelectPanel& panel) {
  for (const char8_t* value : {u8"A0001 台北", u8"A0002 上海", u8"B0100 北京"})
    panel.Items()->Add().SetCaption(GB(value));
  (*panel.Items())[1].SetSelected(true);
}

// Each entry is a picture name and the setup applied to a fresh panel; the empty setup pictures
// the default panel. The caption is set before the setup runs, so a setup can change it.
void Panels(const std::filesystem::path& folder) {
  struct TShape {
    const char* Name;
    std::function<void(TSelectPanel&)> Set;
  };
  const TShape shapes[] = {
      {"panel-range", [](TSelectPanel&) {}},
      {"panel-range-vertical", [](TSelectPanel& p) { p.SetUseVertical(true); }},
      {"panel-discrete",
       [](TSelectPanel& p) {
         p.SetStyle(sp_Discrete);
         AddItems(p);
       }},
      {"panel-userchoice-range", [](TSelectPanel& p) { p.SetStyle(sp_UserChoice); }},
      {"panel-userchoice-list",
       [](TSelectPanel& p) {
         p.SetStyle(sp_UserChoice);
         p.SetUserChoice(false);
         AddItems(p);
       }},
      {"panel-range-without-lookup", [](TSelectPanel& p) { p.SetCanOpenWin(false); }},
      {"panel-range-disabled", [](TSelectPanel& p) { p.SetEnabled(false); }},
      {"panel-range-date-mask",
       [](TSelectPanel& p) {
         p.SetValueType(vt_Date);
         p.SetDateType(dt_YYYYMMDD);
         p.SetEditMask("!9999/99/99;1;_");
         p.FinalEdit()->SetText("2001/05/31");
       }},
  };
  for (const TShape& shape : shapes) {
    TStage stage;
    auto* panel = stage.Add<TSelectPanel>(kMargin, kMargin);
    panel->SetCaption(GB(u8"客户编号"));
    shape.Set(*panel);
    stage.Save(folder, shape.Name);
  }
}

// Every picture of the glyph library with its number, twelve to a row.
void GlyphSheet(const std::filesystem::path& folder) {
  TStage stage;
  // If the library reports no pictures, the loop adds nothing and Save writes an empty 8 by 8
  // form.
  int last = GlyphLibrary().GetMaxBmpID();
  for (int index = 1; index <= last; ++index) {
    // For example, index 13 lands in row 1, column 0, which puts its button at 8,38 and its label
    // at 32,43.
    int row = (index - 1) / 12;
    int col = (index - 1) % 12;
    auto* button = stage.Add<TGSpeedButton>(kMargin + col * 40, kMargin + row * 30);
    // Keeps the position from Add and sets a 23 by 23 size, so a label placed 24 pixels right
    // starts just past the button.
    button->SetBounds(button->Left(), button->Top(), 23, 23);
    button->SetGlyphIndex(index);
    auto* label = stage.Add<TLabel>(button->Left() + 24, button->Top() + 5);
    label->SetCaption(std::to_string(index));
  }
  stage.Save(folder, "glyph-library");
}

void Selector(const std::filesystem::path& folder) {
  // The selector is saved as a form of its own, not through a stage, so it keeps its own size.
  TfrmGlyphSelector selector(nullptr);
  selector.SetGlyphIndex(8);
  std::filesystem::path file = folder / "glyph-selector.png";
  SaveFormToPng(selector, file.string());
  std::cout << file.string() << "\n";

  TBitmap icon;
  // The bitmap resource is written as it is, with no stage around it.
  LoadBitmapResource(icon, "TSELECTPANEL");
  std::filesystem::path iconFile = folder / "selectpanel-icon.png";
  icon.SaveToPngFile(iconFile.string());
  std::cout << iconFile.string() << "\n";
}

// A grid of the given size on the stage, its fixed column numbering the rows.
TStringAlignGrid* AddGrid(TStage& stage, int cols, int rows, int width, int height) {
  auto* grid = stage.Add<TStringAlignGrid>(kMargin, kMargin);
  grid->SetColCount(cols);
  grid->SetRowCount(rows);
  grid->SetDefaultColWidth(96);
  grid->SetDefaultRowHeight(22);
  grid->SetColWidths(0, 40);
  grid->SetBounds(kMargin, kMargin, width, height);
  // Row 0 is the header row, so rows 1 to rows-1 are numbered.
  for (int row = 1; row < rows; ++row) grid->SetCells(0, row, std::to_string(row));
  grid->SetFixedAlignCol(0, alCenter);
  return grid;
}

void PressKey(TControl& control, uint16_t key, TShiftState shift = 0) {
  // The key is handled at once through Perform, without going through a message queue.
  control.Perform(WM_KEYDOWN, MakeKeyParam(key, shift));
}

// The pick list open in front of the cells below its editor.
void GridPickList(const std::filesystem::path& folder) {
  TStage stage;
  stage.Form().SetVisible(true);  // so that the grid can take the focus
  TStringAlignGrid* grid = AddGrid(stage, 3, 6, 236 + 3, 5 * 23 + 22 + 1);
  // Editing must be allowed for F2 to open the cell editor.
  grid->SetOptions(grid->Options() | goEditing);
  grid->SetCells(1, 0, "Item");
  grid->SetCells(2, 0, "Kind");
  const char* const items[][2] = {
      {"Apples", "Fruit"}, {"Lemons", "Citrus"}, {"Walnuts", "Nut"}, {"Plums", "Fruit"}};
  for (int row = 1; row <= 4; ++row) {
    grid->SetCells(1, row, items[row - 1][0]);
    grid->SetCells(2, row, items[row - 1][1]);
  }
  // Column 2 gets a pick list offering the choices below.
  TControlInfo& kind = grid->ControlCol(2);
  kind.SetKind(ckPickList);
  TGridStrings choices;
  for (const char* choice : {"Fruit", "Citrus", "Nut", "Berry", GB(u8"其他").c_str()})
    choices.Add(choice);
  kind.SetItems(choices);
  // The grid is focused and the current cell set to column 2, row 2 (Citrus) before F2 opens its
  // editor; Alt+Down then opens the list. Without an editor, the picture shows the grid with no
  // list open.
  grid->SetFocus();
  grid->SetCol(2);
  grid->SetRow(2);
  PressKey(*grid, VK_F2);
  if (TNewInplaceEdit* editor = grid->AlignEditor()) PressKey(*editor, VK_DOWN, ssAlt);
  stage.Save(folder, "grid-picklist-open");
}

// Texts with line breaks: without word wrap every line shows; with an ellipsis the
// first line shows, and an ellipsis says that more follows.
void GridLineBreaks(const std::filesystem::path& folder) {
  TStage stage;
  // The header row stays 22 pixels high while the data rows are 40, leaving room for a second
  // line.
  TStringAlignGrid* grid = AddGrid(stage, 3, 4, 236 + 3, 22 + 3 * 41 + 1);
  grid->SetDefaultRowHeight(40);
  grid->SetRowHeights(0, 22);
  grid->SetCells(1, 0, "ww_none");
  grid->SetCells(2, 0, "ww_ellipsis");
  grid->SetWordwrapCol(2, ww_ellipsis);
  // The first text breaks with CR LF and the third with a bare LF, so both kinds of line break are
  // shown; the second has no break, for comparison.
  const char* const texts[] = {"First line\r\nsecond", "One line only",
                               "A first line too long\nsecond"};
  for (int row = 1; row <= 3; ++row) {
    grid->SetCells(1, row, texts[row - 1]);
    grid->SetCells(2, row, texts[row - 1]);
  }
  grid->SetCol(1);
  grid->SetRow(3);
  stage.Save(folder, "grid-ellipsis-line-breaks");
}

// Down past the last visible row: the grid scrolls so that the current row shows whole.
void GridScrolledByKeys(const std::filesystem::path& folder) {
  TStage stage;
  stage.Form().SetVisible(true);
  // Thirty rows in a grid only 6*23 pixels high, so most rows start out of view.
  TStringAlignGrid* grid = AddGrid(stage, 3, 30, 236 + 3 + 16, 6 * 23);
  grid->SetOptions(grid->Options() |
                   goDrawFocusSelected);  // the current cell in the selected colours
  grid->SetCells(1, 0, "Item");
  grid->SetCells(2, 0, "Amount");
  for (int row = 1; row < 30; ++row) {
    grid->SetCells(1, row, "Item " + std::to_string(row));
    // The amount is the row number times 12; for example, row 5 shows 60.
    grid->SetCells(2, row, std::to_string(row * 12));
  }
  grid->SetFocus();
  // Eleven Down presses carry the current row well past the rows the grid shows at first.
  for (int i = 0; i < 11; ++i) PressKey(*grid, VK_DOWN);
  stage.Save(folder, "grid-scrolled-by-keys");
}

void RunGallery(const TGalleryOptions& options) {
  std::filesystem::path folder(options.folder);
  // Creates any missing parent folders and leaves an existing folder as it is.
  std::filesystem::create_directories(folder);
  // The pictures are written in this order, each path printed as it is saved; an exception stops
  // the run and reaches main's handler.
  CheckBoxes(folder);
  SpeedButtons(folder);
  Panels(folder);
  GlyphSheet(folder);
  Selector(folder);
  GridPickList(folder);
  GridLineBreaks(folder);
  GridScrolledByKeys(folder);
}

}  // namespace

void RegisterGalleryCommand(CLI::App& app) {
  // Shared so the options outlive this function: CLI11 fills them while parsing, and the callback
  // reads them later.
  auto options = std::make_shared<TGalleryOptions>();
  CLI::App* command =
      app.add_subcommand("gallery", "Render the component library's controls as PNG files");
  command->add_option("DIR", options->folder, "Folder for the pictures (created when missing)")
      ->required();
  command->callback([options] { RunGallery(*options); });
}
