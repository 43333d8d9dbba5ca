// Rows, columns and texts of the aligned grid: insert, move and exchange keep every
// attribute record, hint, text and object with its cell; rectangles of cells go to and
// come from text (and the clipboard); rows or columns are sorted.
//
// Cells and hints are stored by row, so row operations move one handle per row; column
// operations touch every row, as they must.
#include <algorithm>
#include <utility>

#include "ui/Aligrid.h"
#include "ui/AligridEdit.h"
#include "vcl/Clipbrd.h"

// ---- insert ----

void TStringAlignGrid::InsertCol(int index) {
  // The index is raised to the first non-fixed column, so a new column never lands among the fixed
  // ones: with one fixed column, InsertCol(0) inserts at 1.
  index = std::max(index, FixedCols());
  TInplaceEdit* editor = InplaceEditor();
  // The editor is hidden only when it shows a column at or right of the insertion point, whose
  // cell is about to shift. It is shown again once every store has moved.
  bool hidden = editor && editor->Visible() && Col() >= index;
  if (hidden) HideEditor();
  // The count grows first, so the column that the texts are shifted into already exists.
  SetColCount(ColCount() + 1);
  InsertColTexts(index);
  colProps_.Insert(index);
  // Column stores are kept per row, so each stored row gets the same gap; rows without entries
  // need nothing.
  for (auto& [row, cells] : cellRows_) cells.Insert(index);
  for (auto& [row, hints] : hintRows_) hints.Insert(index);
  // The current column moves with its cell: at 2, an insert at 1 makes it 3. The bound check keeps
  // it inside the grid.
  if (Col() >= index && Col() + 1 < ColCount()) SetCol(Col() + 1);
  if (hidden) ShowEditor();
  Changed();
}

void TStringAlignGrid::InsertRow(int index) {
  // As with columns, the index never falls among the fixed rows, and the current row follows its
  // cell down by one.
  index = std::max(index, FixedRows());
  TInplaceEdit* editor = InplaceEditor();
  bool hidden = editor && editor->Visible() && Row() >= index;
  if (hidden) HideEditor();
  SetRowCount(RowCount() + 1);
  InsertRowTexts(index);
  rowProps_.Insert(index);
  // Each row is one entry in the cell store and one in the hint store, so one insert per store
  // shifts all later rows.
  cellRows_.Insert(index);
  hintRows_.Insert(index);
  if (Row() >= index && Row() + 1 < RowCount()) SetRow(Row() + 1);
  if (hidden) ShowEditor();
  Changed();
}

// ---- move (the standard grid's operation, extended) ----

void TStringAlignGrid::ColumnMoved(int from, int to) {
  // The base grid moves the texts first. The attribute, cell and hint stores are then moved with
  // the same from and to, so each stays with its column.
  TStringGrid::ColumnMoved(from, to);
  if (auto* editor = AlignEditor()) {
    if (editor->editCol_ == from) {
      editor->editCol_ = to;
    } else if (editor->editCol_ == to) {
      editor->editCol_ = to + 1;
    }
  }
  colProps_.Move(from, to);
  for (auto& [row, cells] : cellRows_) cells.Move(from, to);
  for (auto& [row, hints] : hintRows_) hints.Move(from, to);
}

void TStringAlignGrid::RowMoved(int from, int to) {
  // Rows are single entries of the cell and hint stores, so this moves one entry in each.
  TStringGrid::RowMoved(from, to);
  if (auto* editor = AlignEditor()) {
    if (editor->editRow_ == from) {
      editor->editRow_ = to;
    } else if (editor->editRow_ == to) {
      editor->editRow_ = to + 1;
    }
  }
  rowProps_.Move(from, to);
  cellRows_.Move(from, to);
  hintRows_.Move(from, to);
}

// ---- exchange ----

void TStringAlignGrid::ExchangeRows(int a, int b) {
  // Equal or out-of-range indices return without any change, so callers such as the sort may pass
  // any pair.
  if (a == b || a < 0 || b < 0 || a >= RowCount() || b >= RowCount()) return;
  TInplaceEdit* editor = InplaceEditor();
  bool hidden = editor && editor->Visible() && (Row() == a || Row() == b);
  if (hidden) HideEditor();
  rowProps_.Swap(a, b);
  cellRows_.Swap(a, b);
  hintRows_.Swap(a, b);
  ExchangeRowTexts(a, b);
  // The current row follows its content: if it was a it becomes b, so the selection stays on the
  // same data.
  if (Row() == a) {
    SetRow(b);
  } else if (Row() == b) {
    SetRow(a);
  }
  if (hidden) ShowEditor();
}

void TStringAlignGrid::ExchangeCols(int a, int b) {
  // Columns are exchanged like rows, except that each stored row of cells and hints must swap its
  // own two entries.
  if (a == b || a < 0 || b < 0 || a >= ColCount() || b >= ColCount()) return;
  TInplaceEdit* editor = InplaceEditor();
  bool hidden = editor && editor->Visible() && (Col() == a || Col() == b);
  if (hidden) HideEditor();
  colProps_.Swap(a, b);
  for (auto& [row, cells] : cellRows_) cells.Swap(a, b);
  for (auto& [row, hints] : hintRows_) hints.Swap(a, b);
  ExchangeColTexts(a, b);
  if (Col() == a) {
    SetCol(b);
  } else if (Col() == b) {
    SetCol(a);
  }
  if (hidden) ShowEditor();
}

// ---- text ----

std::unique_ptr<TMemoryStream> TStringAlignGrid::CopyToStream(TGridRect rect, char separator,
                                                              TMemoryStream* target) const {
  // Missing or reversed bounds mean the whole extent, so a rect of -1 everywhere covers the grid
  // from 0,0 to its last column and row. Oversized bounds are then cut to the grid.
  if (rect.Right < rect.Left || rect.Right < 0) rect.Right = ColCount() - 1;
  if (rect.Left < 0) rect.Left = 0;
  if (rect.Bottom < rect.Top || rect.Bottom < 0) rect.Bottom = RowCount() - 1;
  if (rect.Top < 0) rect.Top = 0;
  rect.Right = std::min(rect.Right, ColCount() - 1);
  rect.Bottom = std::min(rect.Bottom, RowCount() - 1);
  std::string text;
  for (int row = rect.Top; row <= rect.Bottom; ++row) {
    // Each cell is followed by the separator, the last cell included, and each row ends with CR
    // LF. Cells a and b with a tab separator give a, tab, b, tab, CR LF.
    for (int col = rect.Left; col <= rect.Right; ++col) {
      text += DisplayText(col, row);
      text += separator;
    }
    text += "\r\n";
  }
  // A stream is created only when the caller gives none; the caller then owns it through the
  // returned pointer. Otherwise the result is empty.
  std::unique_ptr<TMemoryStream> created;
  if (!target) {
    created = std::make_unique<TMemoryStream>();
    target = created.get();
  }
  target->WriteText(text);
  return created;
}

void TStringAlignGrid::ReadFromStream(TStream& stream, TGridRect rect, char separator) {
  rect.Left = std::max(rect.Left, 0);
  rect.Top = std::max(rect.Top, 0);
  // A right or bottom bound below its left or top removes that limit, and the grid then grows to
  // fit the text.
  bool colLimit = rect.Right >= rect.Left;
  bool rowLimit = rect.Bottom >= rect.Top;
  std::string content(static_cast<size_t>(std::max<int64_t>(stream.Remaining(), 0)), '\0');
  stream.ReadBuffer(content.data(), content.size());
  TStringList lines;
  lines.SetText(content);
  int row = rect.Top;
  for (int i = 0; i < lines.Count() && (!rowLimit || row <= rect.Bottom); ++i, ++row) {
    // Rows and columns are added on demand, one past the position being written.
    if (row >= RowCount()) SetRowCount(row + 1);
    // The appended separator makes every field end with one. The size test stops when only a
    // separator is left, so the trailing separator that CopyToStream writes adds no empty column:
    // x tab becomes x tab tab, x is read, a lone tab remains, and the line ends.
    std::string line = lines[i] + separator;
    for (int col = rect.Left; (!colLimit || col <= rect.Right) && line.size() > 1; ++col) {
      if (col >= ColCount()) SetColCount(col + 1);
      size_t end = line.find(separator);
      // When ClipboardEditableOnly is set, non-editable cells keep their text, but their field is
      // still consumed, so later fields keep their columns.
      if (!ClipboardEditableOnly || EditCell(col, row)) SetCells(col, row, line.substr(0, end));
      line.erase(0, end + 1);
    }
  }
}

void TStringAlignGrid::CopyToClipboard() {
  if (!EnableClipboard) return;
  // The selected cells are copied as tab-separated lines.
  Clipboard().SetAsText(CopyToStream(Selection(), '\t')->AsString());
}

void TStringAlignGrid::CutToClipboard() {
  if (!EnableClipboard) return;
  TGridRect selection = Selection();
  Clipboard().SetAsText(CopyToStream(selection, '\t')->AsString());
  // After copying, the selected cells are emptied under the same editable-only rule that pasting
  // uses.
  for (int row = selection.Top; row <= selection.Bottom; ++row) {
    for (int col = selection.Left; col <= selection.Right; ++col) {
      if (!ClipboardEditableOnly || EditCell(col, row)) SetCells(col, row, std::string());
    }
  }
}

void TStringAlignGrid::PasteFromClipboard() {
  if (!EnableClipboard || !Clipboard().HasText()) return;
  TMemoryStream stream(Clipboard().AsText());
  TGridRect selection = Selection();
  // The paste starts at the selection's top-left cell. Right and bottom of -1 lift both limits, so
  // the whole clipboard text is placed and the grid grows as needed.
  ReadFromStream(stream, TGridRect{selection.Left, selection.Top, -1, -1}, '\t');
}

// ---- sort ----

t_relation TStringAlignGrid::CompareCells(bool sortRows, int colRow, int index1, int index2) {
  // When rows are sorted, colRow is the key column and the indices are rows; when columns are
  // sorted, colRow is the key row.
  std::string first = sortRows ? DisplayText(colRow, index1) : DisplayText(index1, colRow);
  std::string second = sortRows ? DisplayText(colRow, index2) : DisplayText(index2, colRow);
  // A row sort uses OnCompareCol and a column sort uses OnCompareRow. Without a handler, the texts
  // are compared directly.
  const TCompareEvent& compare = sortRows ? OnCompareCol : OnCompareRow;
  if (compare) return compare(this, colRow, first, second);
  int order = first.compare(second);  // bytes, as unsigned characters
  return order < 0 ? rel_smaller : order == 0 ? rel_equal : rel_greater;
}

// A partition sort with the last element as pivot; elements are exchanged as whole rows
// or columns, so attributes, hints, texts and objects move with them. The smaller part
// is sorted first by recursion and the larger by the loop, which keeps the recursion
// shallow and gives the same order.
void TStringAlignGrid::BuiltInSort(TStringAlignGrid& grid, int colRow, int from, int to,
                                   bool sortRows, bool ascending) {
  // A descending sort reverses the wanted relation, so the same scans put greater keys first.
  const t_relation wanted = ascending ? rel_smaller : rel_greater;
  auto exchange = [&](int a, int b) {
    if (sortRows) {
      grid.ExchangeRows(a, b);
    } else {
      grid.ExchangeCols(a, b);
    }
  };
  // A range of one element or none is already sorted. For example, ascending b, c, a at 0 to 2:
  // the pivot a stops i at 0, and j runs down to 0. Exchanging a with b gives a, c, b. The left
  // part is empty, so from becomes 1, and the next pass exchanges c with b, giving a, b, c.
  while (to - from > 0) {
    int i = from;
    int j = to - 1;
    for (;;) {
      while (grid.CompareCells(sortRows, colRow, i, to) == wanted) ++i;
      while (j > from && grid.CompareCells(sortRows, colRow, to, j) == wanted) --j;
      // When the scans meet, the elements left of i belong before the pivot and those right of j
      // belong after it.
      if (j <= i) break;
      exchange(i, j);
      ++i;
      --j;
    }
    // The pivot moves into its final place at i.
    exchange(i, to);
    if (i - from < to - i) {
      BuiltInSort(grid, colRow, from, i - 1, sortRows, ascending);
      from = i + 1;
    } else {
      BuiltInSort(grid, colRow, i + 1, to, sortRows, ascending);
      to = i - 1;
    }
  }
}
