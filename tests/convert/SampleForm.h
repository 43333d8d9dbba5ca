// A query form as a designer leaves it, with GB texts: a selection panel for a date
// range with the user's choice, one for a price range, and an aligned grid with a
// check-box column, a pick-list column and a blue bold column. Its file,
// data/ConvertSample.txt, is the form of docs/images/convert-*.png.
#pragma once

#include <memory>
#include <string>

#include "platform/CodePage.h"
#include "ui/Aligrid.h"
#include "ui/SelectPnl.h"
#include "vcl/Forms.h"

struct TSampleForm {
  // Declared first, so the form exists when the members below are created with Form.get() as their
  // owner.
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TSelectPanel* DatePanel = new TSelectPanel(Form.get());
  TSelectPanel* PricePanel = new TSelectPanel(Form.get());
  TStringAlignGrid* Grid = new TStringAlignGrid(Form.get());

  static TStringList Lines(std::initializer_list<const char8_t*> texts) {
    TStringList lines;
    // Each text goes through GB, so every line holds GB bytes, as the designer would leave them.
    for (const char8_t* text : texts) lines.Add(GB(text));
    return lines;
  }

  TSampleForm() {
    Form->SetName("frmSample");
    Form->SetCaption(GB(u8"进货查询"));
    Form->SetBounds(0, 0, 556, 300);
    MakeDatePanel();
    MakePricePanel();
    MakeGrid();
  }

  void MakeDatePanel() {
    DatePanel->SetName("spDate");
    DatePanel->SetParent(Form.get());
    DatePanel->SetCaption(GB(u8"进货日期"));
    DatePanel->SetHint(GB(u8"日期区间"));
    DatePanel->SetStyle(sp_UserChoice);
    DatePanel->SetBounds(8, 8, 260, 110);
    TStringList begin = Lines({u8"开始", u8"从"});
    DatePanel->SetBeginWords(&begin);
    TStringList final = Lines({u8"结束", u8"到"});
    DatePanel->SetFinalWords(&final);
    DatePanel->SetHintWord(GB(u8"区间选择"));
  }

  void MakePricePanel() {
    PricePanel->SetName("spPrice");
    PricePanel->SetParent(Form.get());
    PricePanel->SetCaption(GB(u8"单价区间"));
    PricePanel->SetBounds(280, 8, 260, 45);
    TStringList begin = Lines({u8"最低", u8"最低"});
    PricePanel->SetBeginWords(&begin);
    TStringList final = Lines({u8"最高", u8"最高"});
    PricePanel->SetFinalWords(&final);
  }

  void MakeGrid() {
    Grid->SetName("agGoods");
    Grid->SetParent(Form.get());
    Grid->SetBounds(8, 128, 532, 130);
    Grid->SetColCount(4);
    Grid->SetRowCount(4);
    Grid->SetDefaultColWidth(120);
    Grid->SetDefaultRowHeight(24);
    Grid->SetStoreCellTexts(true);
    Grid->SetHint(GB(u8"双击修改"));
    const char8_t* titles[] = {u8"品名", u8"数量", u8"单价", u8"确认"};
    // Row 0 holds the column titles. Rows 1 to 3 below hold the data.
    for (int col = 0; col < 4; ++col) Grid->SetCells(col, 0, GB(titles[col]));
    const char8_t* names[] = {u8"红茶", u8"绿茶", u8"乌龙茶"};
    for (int row = 1; row < 4; ++row) {
      Grid->SetCells(0, row, GB(names[row - 1]));
      // Column 1 holds 12, 24 and 36: ASCII only, so conversion leaves it unchanged.
      Grid->SetCells(1, row, std::to_string(row * 12));
      // Row 1 gives the prefix followed by 30 + 1 = 31.
      Grid->SetCells(2, row, GB(u8"每箱") + std::to_string(30 + row));
    }
    Grid->SetHintCell(1, 1, GB(u8"库存数量"));
    TControlInfo& check = Grid->ControlCol(3);
    check.SetKind(ckCheckBox);
    check.SetCheckedValue(GB(u8"是"));
    check.SetUncheckedValue(GB(u8"否"));
    // Only rows 1 and 2 of the check-box column get a value; (3, 3) stays empty, neither the
    // checked nor the unchecked value.
    Grid->SetCells(3, 1, GB(u8"是"));
    Grid->SetCells(3, 2, GB(u8"否"));
    TControlInfo& pick = Grid->ControlCol(0);
    pick.SetKind(ckPickList);
    TStringList teas = Lines({u8"红茶", u8"绿茶", u8"乌龙茶"});
    pick.SetItems(teas);
    // Only column 2 gets a font of its own; its cells must keep this color and style after
    // conversion.
    Grid->FontCol(2).SetColor(clBlue);
    Grid->FontCol(2).SetStyle(fsBold);
  }
};
