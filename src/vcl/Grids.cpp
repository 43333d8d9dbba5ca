#include "vcl/Grids.h"

#include <algorithm>

#include <fmt/format.h>

#include "vcl/TypInfo.h"

// ---- TCustomGrid ----

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 320, 120);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

void TCustomGrid::SetColCount(int value) {
  value = std::max(value, 1);
  if (value == colCount_) return;
  int old = colCount_;
  colCount_ = value;
  fixedCols_ = std::min(fixedCols_, colCount_ - 1);
  col_ = std::clamp(col_, fixedCols_, colCount_ - 1);
  leftCol_ = std::clamp(leftCol_, fixedCols_, colCount_ - 1);
  SizeChanged(old, rowCount_);
  Invalidate();
}

void TCustomGrid::SetRowCount(int value) {
  value = std::max(value, 1);
  if (value == rowCount_) return;
  int old = rowCount_;
  rowCount_ = value;
  fixedRows_ = std::min(fixedRows_, rowCount_ - 1);
  row_ = std::clamp(row_, fixedRows_, rowCount_ - 1);
  topRow_ = std::clamp(topRow_, fixedRows_, rowCount_ - 1);
  SizeChanged(colCount_, old);
  Invalidate();
}

void TCustomGrid::SetFixedCols(int value) {
  if (value < 0 || value >= colCount_) throw EInvalidOperation("Fixed column count must be less than column count");
  fixedCols_ = value;
  col_ = std::max(col_, fixedCols_);
  leftCol_ = std::max(leftCol_, fixedCols_);
  Invalidate();
}

void TCustomGrid::SetFixedRows(int value) {
  if (value < 0 || value >= rowCount_) throw EInvalidOperation("Fixed row count must be less than row count");
  fixedRows_ = value;
  row_ = std::max(row_, fixedRows_);
  topRow_ = std::max(topRow_, fixedRows_);
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int value) {
  defaultColWidth_ = std::max(value, 0);
  colWidths_.clear();
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
  defaultRowHeight_ = std::max(value, 0);
  rowHeights_.clear();
  Invalidate();
}

int TCustomGrid::ColWidths(int col) const {
  auto found = colWidths_.find(col);
  return found == colWidths_.end() ? defaultColWidth_ : found->second;
}

void TCustomGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= colCount_) return;
  colWidths_[col] = std::max(width, -1);
  Invalidate();
}

int TCustomGrid::RowHeights(int row) const {
  auto found = rowHeights_.find(row);
  return found == rowHeights_.end() ? defaultRowHeight_ : found->second;
}

void TCustomGrid::SetRowHeights(int row, int height) {
  if (row < 0 || row >= rowCount_) return;
  rowHeights_[row] = std::max(height, -1);
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(int value) {
  gridLineWidth_ = std::max(value, 0);
  Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions value) {
  options_ = value;
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor color) {
  fixedColor_ = color;
  Invalidate();
}

void TCustomGrid::SetLeftCol(int value) {
  value = std::clamp(value, fixedCols_, colCount_ - 1);
  if (value == leftCol_) return;
  leftCol_ = value;
  Invalidate();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomGrid::SetTopRow(int value) {
  value = std::clamp(value, fixedRows_, rowCount_ - 1);
  if (value == topRow_) return;
  topRow_ = value;
  Invalidate();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

bool TCustomGrid::SelectCell(int col, int row) {
  bool canSelect = true;
  if (OnSelectCell) OnSelectCell(this, col, row, canSelect);
  return canSelect;
}

void TCustomGrid::MoveCurrent(int col, int row) {
  col = std::clamp(col, fixedCols_, colCount_ - 1);
  row = std::clamp(row, fixedRows_, rowCount_ - 1);
  if (col == col_ && row == row_) return;
  if (!SelectCell(col, row)) return;
  col_ = col;
  row_ = row;
  if (col_ < leftCol_) SetLeftCol(col_);
  if (row_ < topRow_) SetTopRow(row_);
  Invalidate();
}

// Visible columns: the fixed ones, then from LeftCol on.
TRect TCustomGrid::CellRect(int col, int row) const {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return TRect{};
  if ((col >= fixedCols_ && col < leftCol_) || (row >= fixedRows_ && row < topRow_)) return TRect{};
  int x = 0;
  for (int c = 0; c < col; ++c) {
    if (c >= fixedCols_ && c < leftCol_) continue;
    x += ColWidths(c) + gridLineWidth_;
  }
  int y = 0;
  for (int r = 0; r < row; ++r) {
    if (r >= fixedRows_ && r < topRow_) continue;
    y += RowHeights(r) + gridLineWidth_;
  }
  return Bounds(x, y, ColWidths(col), RowHeights(row));
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
  for (int row = 0; row < rowCount_; ++row) {
    for (int col = 0; col < colCount_; ++col) {
      TRect rect = CellRect(col, row);
      if (rect.Width() > 0 && x >= rect.Left && x < rect.Right + gridLineWidth_ && y >= rect.Top &&
          y < rect.Bottom + gridLineWidth_) {
        return TGridCoord{col, row};
      }
    }
  }
  return TGridCoord{-1, -1};
}

void TCustomGrid::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  switch (key) {
    case VK_LEFT: MoveCurrent(col_ - 1, row_); break;
    case VK_RIGHT: MoveCurrent(col_ + 1, row_); break;
    case VK_UP: MoveCurrent(col_, row_ - 1); break;
    case VK_DOWN: MoveCurrent(col_, row_ + 1); break;
    case VK_HOME: MoveCurrent(fixedCols_, row_); break;
    case VK_END: MoveCurrent(colCount_ - 1, row_); break;
    default: break;
  }
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (CanFocus()) SetFocus();
  TGridCoord cell = MouseCoord(x, y);
  if (button == TMouseButton::mbLeft && cell.X >= fixedCols_ && cell.Y >= fixedRows_) MoveCurrent(cell.X, cell.Y);
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::DrawCell(TCanvas&, int col, int row, const TRect& rect, TGridDrawState state) {
  if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}

void TCustomGrid::Paint(TCanvas& canvas) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(Rect(0, 0, Width(), Height()));
  canvas.Font().Assign(Font());
  for (int row = 0; row < rowCount_; ++row) {
    for (int col = 0; col < colCount_; ++col) {
      TRect rect = CellRect(col, row);
      if (rect.Width() <= 0 || rect.Left >= Width() || rect.Top >= Height()) continue;
      bool fixed = col < fixedCols_ || row < fixedRows_;
      TGridDrawState state = fixed ? gdFixed : 0;
      if (!fixed && col == col_ && row == row_) state |= gdSelected | (Focused() ? gdFocused : 0);
      bool lines = fixed ? (options_ & (goFixedVertLine | goFixedHorzLine)) != 0 : (options_ & (goVertLine | goHorzLine)) != 0;
      if (lines && gridLineWidth_ > 0) {
        canvas.Brush().SetColor(fixed ? clBlack : clSilver);
        canvas.FillRect(Rect(rect.Left, rect.Top, rect.Right + gridLineWidth_, rect.Bottom + gridLineWidth_));
      }
      canvas.Brush().SetColor(fixed ? fixedColor_ : ((state & gdSelected) ? clHighlight : Color()));
      canvas.FillRect(rect);
      if (fixed) {
        TRect edge = rect;
        Frame3D(canvas, edge, clBtnHighlight, clBtnShadow, 1);
      }
      canvas.Font().Assign(Font());
      if (state & gdSelected) canvas.Font().SetColor(clHighlightText);
      TRect saved = canvas.ClipRect();
      canvas.SetClipRect(Rect(std::max(saved.Left, rect.Left), std::max(saved.Top, rect.Top),
                              std::min(saved.Right, rect.Right), std::min(saved.Bottom, rect.Bottom)));
      DrawCell(canvas, col, row, rect, state);
      canvas.SetClipRect(saved);
    }
  }
}

// ---- TStringGrid ----

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) {}

void TStringGrid::CheckCell(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) {
    throw EInvalidOperation(fmt::format("Grid index out of range ({}, {})", col, row));
  }
}

std::string TStringGrid::Cells(int col, int row) const {
  auto found = cells_.find({col, row});
  return found == cells_.end() ? std::string() : found->second;
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
  CheckCell(col, row);
  if (text.empty()) {
    cells_.erase({col, row});
  } else {
    cells_[{col, row}] = text;
  }
  Invalidate();
}

TObject* TStringGrid::Objects(int col, int row) const {
  auto found = objects_.find({col, row});
  return found == objects_.end() ? nullptr : found->second;
}

void TStringGrid::SetObjects(int col, int row, TObject* object) {
  CheckCell(col, row);
  objects_[{col, row}] = object;
}

std::vector<std::string> TStringGrid::Cols(int col) const {
  std::vector<std::string> texts;
  for (int row = 0; row < RowCount(); ++row) texts.push_back(Cells(col, row));
  return texts;
}

std::vector<std::string> TStringGrid::Rows(int row) const {
  std::vector<std::string> texts;
  for (int col = 0; col < ColCount(); ++col) texts.push_back(Cells(col, row));
  return texts;
}

void TStringGrid::DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, TGridDrawState state) {
  if (OnDrawCell) {
    TDrawGrid::DrawCell(canvas, col, row, rect, state);
    return;
  }
  canvas.TextRectAligned(Rect(rect.Left + 2, rect.Top + 2, rect.Right, rect.Bottom), Cells(col, row), tfSingleLine);
}

namespace {

const TClassRegistration customGridClass("TCustomGrid", "TCustomControl", nullptr);
const TClassRegistration drawGridClass("TDrawGrid", "TCustomGrid", nullptr);
const TClassRegistration stringGridClass("TStringGrid", "TDrawGrid", [](TClassInfo& c) {
  c.Properties<TStringGrid>()
      .Integer("ColCount", "Longint", &TStringGrid::ColCount, &TStringGrid::SetColCount, 5)
      .Integer("Color", "TColor", &TStringGrid::Color, &TStringGrid::SetColor, clWindow)
      .Integer("DefaultColWidth", "Integer", &TStringGrid::DefaultColWidth, &TStringGrid::SetDefaultColWidth, 64)
      .Integer("DefaultRowHeight", "Integer", &TStringGrid::DefaultRowHeight, &TStringGrid::SetDefaultRowHeight, 24)
      .Boolean("Enabled", &TStringGrid::Enabled, &TStringGrid::SetEnabled, true)
      .Integer("FixedColor", "TColor", &TStringGrid::FixedColor, &TStringGrid::SetFixedColor, clBtnFace)
      .Integer("FixedCols", "Integer", &TStringGrid::FixedCols, &TStringGrid::SetFixedCols, 1)
      .Integer("FixedRows", "Integer", &TStringGrid::FixedRows, &TStringGrid::SetFixedRows, 1)
      .Object("Font", "TFont", &TStringGrid::FontPtr)
      .Integer("GridLineWidth", "Integer", &TStringGrid::GridLineWidth, &TStringGrid::SetGridLineWidth, 1)
      .Set("Options", "TGridOptions",
           {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect", "goDrawFocusSelected",
            "goRowSizing", "goColSizing", "goRowMoving", "goColMoving", "goEditing", "goTabs", "goRowSelect",
            "goAlwaysShowEditor", "goThumbTracking"},
           &TStringGrid::Options, &TStringGrid::SetOptions,
           goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect)
      .Boolean("ParentFont", &TStringGrid::ParentFont, &TStringGrid::SetParentFont, true)
      .Integer("RowCount", "Longint", &TStringGrid::RowCount, &TStringGrid::SetRowCount, 5)
      .Boolean("ShowHint", &TStringGrid::ShowHint, &TStringGrid::SetShowHint)
      .Integer("TabOrder", "TTabOrder", &TStringGrid::TabOrder, &TStringGrid::SetTabOrder, -1)
      .Boolean("Visible", &TStringGrid::Visible, &TStringGrid::SetVisible, true)
      .Event("OnDrawCell", "TDrawCellEvent", &TStringGrid::OnDrawCell)
      .Event("OnSelectCell", "TSelectCellEvent", &TStringGrid::OnSelectCell);
  SetComponentFactory<TStringGrid>(c);
});

}  // namespace
