#include "ui/ConverterRules.h"

#include <string>

#include "lang/CodeConverter.h"
#include "ui/Aligrid.h"
#include "ui/SelectPnl.h"

namespace {

void ConvertLinesInPlace(TCodeConverter& converter, TStringList& lines) {
  for (int i = 0; i < lines.Count(); ++i) lines.Put(i, converter.ConvertFormText(lines[i]));
}

TStringList ConvertedLines(TCodeConverter& converter, const TStringList& lines) {
  TStringList converted;
  for (const std::string& line : lines.Lines()) converted.Add(converter.ConvertFormText(line));
  return converted;
}

// A pick list as one text; check-box values too, so that a checked cell, whose text
// was just converted, still equals its checked value.
void ConvertControl(TCodeConverter& converter, TControlInfo& control) {
  if (control.kind() == ckPickList && control.items()) {
    TGridStrings& items = *control.items();
    items.SetText(converter.ConvertFormText(items.Text()));
  } else if (control.kind() == ckCheckBox) {
    control.SetCheckedValue(converter.ConvertFormText(control.checkedValue()));
    control.SetUncheckedValue(converter.ConvertFormText(control.uncheckedValue()));
  }
}

// A cell's new font of its own starts as the font the cell was drawn with, so that a
// column's or row's font keeps its colour, size and style in the cell.
TMyFont& OwnCellFont(TStringAlignGrid& grid, int col, int row) {
  const TCellProperties* record = grid.CellRecord(col, row);
  if (record && record->font) return grid.FontCell(col, row);
  TFont look;
  look.Assign(grid.CellFont(col, row));
  TMyFont& font = grid.FontCell(col, row);
  font.Assign(look);
  return font;
}

// A cell without a hint of its own shows the grid's hint, which the walk's hint step
// has already converted: it is taken as it is, not converted a second time.
std::string ConvertedCellHint(TCodeConverter& converter, const TStringAlignGrid& grid, int col,
                              int row) {
  if (!grid.HasCellHint(col, row)) return grid.Hint();
  return converter.ConvertFormText(grid.HintCell(col, row));
}

void ConvertGridCell(TCodeConverter& converter, TStringAlignGrid& grid, int col, int row) {
  grid.SetCells(col, row, converter.ConvertFormText(grid.DisplayText(col, row)));
  grid.SetHintCell(col, row, ConvertedCellHint(converter, grid, col, row));
  converter.SetFontCharset(converter.FormKind(), OwnCellFont(grid, col, row));
  ConvertControl(converter, grid.ControlCell(col, row));
}

template <class T>
bool IsA(const TComponent& component) {
  return dynamic_cast<const T*>(&component) != nullptr;
}

}  // namespace

void ConvertSelectPanel(TCodeConverter& converter, TSelectPanel& panel) {
  ConvertLinesInPlace(converter, *panel.ChildHints());
  TStringList beginWords = ConvertedLines(converter, *panel.BeginWords());
  panel.SetBeginWords(&beginWords);
  TStringList finalWords = ConvertedLines(converter, *panel.FinalWords());
  panel.SetFinalWords(&finalWords);
  panel.SetHintWord(converter.ConvertFormText(panel.HintWord()));
  ConvertListViewTexts(converter, *panel.ListView());
}

void ConvertAlignGrid(TCodeConverter& converter, TStringAlignGrid& grid) {
  uint8_t kind = converter.FormKind();
  for (int col = 0; col < grid.ColCount(); ++col) {
    for (int row = 0; row < grid.RowCount(); ++row) ConvertGridCell(converter, grid, col, row);
    converter.SetFontCharset(kind, grid.FontCol(col));
    converter.SetFontCharset(kind, grid.FontFixedCol(col));
    ConvertControl(converter, grid.ControlCol(col));
  }
  for (int row = 0; row < grid.RowCount(); ++row) {
    converter.SetFontCharset(kind, grid.FontRow(row));
    converter.SetFontCharset(kind, grid.FontFixedRow(row));
    ConvertControl(converter, grid.ControlRow(row));
  }
}

void RegisterComponentConverterRules() {
  RegisterConverterRule(TConverterRuleSlot::SelectPanel,
                        {IsA<TSelectPanel>,
                         [](TCodeConverter& converter, TComponent& component) {
                           ConvertSelectPanel(converter, static_cast<TSelectPanel&>(component));
                         },
                         false, false});
  RegisterConverterRule(TConverterRuleSlot::AlignedGrid,
                        {IsA<TStringAlignGrid>,
                         [](TCodeConverter& converter, TComponent& component) {
                           ConvertAlignGrid(converter, static_cast<TStringAlignGrid&>(component));
                         },
                         true, false});
}

namespace {
[[maybe_unused]] const bool kRulesRegistered = (RegisterComponentConverterRules(), true);
}  // namespace

// Named by the component library's link options, so that a program linking the library
// keeps this unit, and with it the registration above, even if it calls nothing here.
extern "C" void BaltroveComponentConverterRules() {}
