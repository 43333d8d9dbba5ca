// Grids: cells in columns and rows, the first ones fixed (headers); the string grid
// holds a text per cell.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Mask.h"
#include "vcl/SparseList.h"
#include "vcl/StdCtrls.h"

enum TGridOption : uint32_t {
  goFixedVertLine = 1 << 0,
  goFixedHorzLine = 1 << 1,
  goVertLine = 1 << 2,
  goHorzLine = 1 << 3,
  goRangeSelect = 1 << 4,
  goDrawFocusSelected = 1 << 5,
  goRowSizing = 1 << 6,
  goColSizing = 1 << 7,
  goRowMoving = 1 << 8,
  goColMoving = 1 << 9,
  goEditing = 1 << 10,
  goTabs = 1 << 11,
  goRowSelect = 1 << 12,
  goAlwaysShowEditor = 1 << 13,
  goThumbTracking = 1 << 14,
};
using TGridOptions = uint32_t;

enum TGridDrawStateFlag : uint8_t { gdSelected = 1 << 0, gdFocused = 1 << 1, gdFixed = 1 << 2 };
using TGridDrawState = uint8_t;

struct TGridCoord {
  int X = 0;
  int Y = 0;
};

// A block of cells, corners included.
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

class TCustomGrid;

// The editor a grid shows over its current cell. Its text goes to the cell as it
// changes; Escape restores the text the cell had and leaves, Enter leaves.
// The editor follows the edit mask the grid gives for its cell: typing fills the
// mask's places, and the cell gets the masked value.
class TInplaceEdit : public TCustomMaskEdit {
 public:
  explicit TInplaceEdit(TCustomGrid* grid);
  const char* ClassName() const noexcept override { return "TInplaceEdit"; }
  TCustomGrid& Grid() const noexcept { return *grid_; }
  // Places the editor over the grid's current cell with the cell's edit mask and text,
  // all of it selected.
  virtual void UpdateContents();
  void Paint(TCanvas& canvas) override;

 protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void CMTextChanged(TMessage& message) override;

 private:
  TCustomGrid* grid_;
  bool updating_ = false;
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

using TDrawCellEvent =
    std::function<void(TObject* sender, int col, int row, const TRect& rect, TGridDrawState state)>;
using TSelectCellEvent = std::function<void(TObject* sender, int col, int row, bool& canSelect)>;

class TCustomGrid : public TCustomControl {
 public:
  // Column and row counts above this raise EInvalidOperation: a grid that large is a
  // damaged form, not a table a person works in.
  static constexpr int MaxCount = 1 << 20;

  explicit TCustomGrid(TComponent* owner);
  const char* ClassName() const noexcept override { return "TCustomGrid"; }

  int ColCount() const noexcept { return colCount_; }
  virtual void SetColCount(int value);
  int RowCount() const noexcept { return rowCount_; }
  virtual void SetRowCount(int value);
  int FixedCols() const noexcept { return fixedCols_; }
  void SetFixedCols(int value);
  int FixedRows() const noexcept { return fixedRows_; }
  void SetFixedRows(int value);
  int DefaultColWidth() const noexcept { return defaultColWidth_; }
  void SetDefaultColWidth(int value);
  int DefaultRowHeight() const noexcept { return defaultRowHeight_; }
  void SetDefaultRowHeight(int value);
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  int GridLineWidth() const noexcept { return gridLineWidth_; }
  void SetGridLineWidth(int value);
  TGridOptions Options() const noexcept { return options_; }
  void SetOptions(TGridOptions value);
  TColor FixedColor() const noexcept { return fixedColor_; }
  void SetFixedColor(TColor color);
  // The scroll bars the grid may show; a bar shows only while the cells reach past the
  // client area in its direction, and takes ScrollBarSize pixels from that area.
  static constexpr int ScrollBarSize = 16;
  TScrollStyle ScrollBars() const noexcept { return scrollBars_; }
  void SetScrollBars(TScrollStyle value);
  bool VerticalScrollBarShown() const;
  bool HorizontalScrollBarShown() const;
  int ClientWidth() const override;
  int ClientHeight() const override;

  // The current cell; moving it asks OnSelectCell (SelectCell) first.
  int Col() const noexcept { return col_; }
  void SetCol(int value) { MoveCurrent(value, row_); }
  int Row() const noexcept { return row_; }
  void SetRow(int value) { MoveCurrent(col_, value); }
  int LeftCol() const noexcept { return leftCol_; }
  void SetLeftCol(int value);
  int TopRow() const noexcept { return topRow_; }
  void SetTopRow(int value);

  // The rectangle of a cell in client coordinates (empty when scrolled out of view).
  TRect CellRect(int col, int row) const;
  // The cell at a client position; -1, -1 outside every cell.
  TGridCoord MouseCoord(int x, int y) const;

  void Paint(TCanvas& canvas) override;

  // The selected block: from the anchor to the current cell.
  TGridRect Selection() const noexcept;
  void SetSelection(const TGridRect& rect);
  // The in-place editor (null until it is first shown).
  TInplaceEdit* InplaceEditor() const noexcept { return editor_; }
  bool EditorMode() const noexcept { return editorMode_; }
  void SetEditorMode(bool value);
  // Moves a column or row (with its contents) to another index.
  void MoveColumn(int from, int to);
  void MoveRow(int from, int to);

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnTopLeftChanged;

 protected:
  friend class TInplaceEdit;
  virtual TInplaceEdit* CreateEditor();
  // Whether the editor may show on the current cell now.
  virtual bool CanEditShow();
  virtual std::string GetEditText(int col, int row);
  // The edit mask of the cell's editor; none unless a descendant gives one.
  virtual std::string GetEditMask(int /*col*/, int /*row*/) { return std::string(); }
  virtual void SetEditText(int col, int row, const std::string& text);
  void ShowEditor();
  void HideEditor();
  // Descendants keep their data in step with moved columns and rows, and hear of
  // changed widths and heights.
  virtual void ColumnMoved(int /*from*/, int /*to*/) {}
  virtual void RowMoved(int /*from*/, int /*to*/) {}
  virtual void ColWidthsChanged() {}
  virtual void RowHeightsChanged() {}
  void KeyPress(char& key) override;
  virtual void DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, TGridDrawState state);
  virtual bool SelectCell(int col, int row);
  // Columns or rows are about to change in number (descendants keep their data in step).
  virtual void SizeChanged(int /*oldColCount*/, int /*oldRowCount*/) {}
  void MoveCurrent(int col, int row);
  // Scrolls so that the current cell shows whole (or starts the view when it is larger).
  void ScrollCurrentInView();
  // The bars that show, over the cells, at the right and bottom edges.
  void PaintScrollBars(TCanvas& canvas);
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  int colCount_ = 5;
  int rowCount_ = 5;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  int defaultColWidth_ = 64;
  int defaultRowHeight_ = 24;
  int gridLineWidth_ = 1;
  TGridOptions options_ =
      goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
  TColor fixedColor_ = clBtnFace;
  TScrollStyle scrollBars_ = TScrollStyle::ssBoth;
  std::map<int, int> colWidths_;
  std::map<int, int> rowHeights_;
  int col_ = 1;
  int row_ = 1;
  int leftCol_ = 1;
  int topRow_ = 1;
  int anchorCol_ = 1;
  int anchorRow_ = 1;
  TInplaceEdit* editor_ = nullptr;
  bool editorMode_ = false;
};

class TDrawGrid : public TCustomGrid {
 public:
  explicit TDrawGrid(TComponent* owner) : TCustomGrid(owner) {}
  const char* ClassName() const noexcept override { return "TDrawGrid"; }
};

// A grid with a text (and an object) per cell.
class TStringGrid : public TDrawGrid {
 public:
  explicit TStringGrid(TComponent* owner);
  const char* ClassName() const noexcept override { return "TStringGrid"; }
  // Cells outside the grid read as empty; writing one raises EInvalidOperation.
  std::string Cells(int col, int row) const;
  virtual void SetCells(int col, int row, const std::string& text);
  TObject* Objects(int col, int row) const;
  void SetObjects(int col, int row, TObject* object);
  std::vector<std::string> Cols(int col) const;
  std::vector<std::string> Rows(int row) const;
  // The cells that hold a text, row by row: what a writer visits instead of every cell.
  std::vector<TGridCoord> TextCells() const;

 protected:
  void DrawCell(TCanvas& canvas, int col, int row, const TRect& rect,
                TGridDrawState state) override;
  std::string GetEditText(int col, int row) override { return Cells(col, row); }
  void SetEditText(int col, int row, const std::string& text) override;
  void SizeChanged(int oldColCount, int oldRowCount) override;
  void ColumnMoved(int from, int to) override;
  void RowMoved(int from, int to) override;
  // An empty row or column at the index, the rest one further (the last one falls off:
  // the count has grown already). Work per row, not per cell.
  void InsertRowTexts(int row);
  void InsertColTexts(int col);
  void ExchangeRowTexts(int a, int b);
  void ExchangeColTexts(int a, int b);
  // Every cell empty, without visiting cells one by one.
  void ClearTexts();

 private:
  // Rows holding the texts and objects of the cells that have one: memory follows the
  // cells that are set, not the grid's size, and moving rows moves handles, not texts.
  struct TRowCells {
    TSparseList<std::string> Texts;
    TSparseList<TObject*> Objects;
  };
  void CheckCell(int col, int row) const;
  TSparseList<TRowCells> rows_;
};
