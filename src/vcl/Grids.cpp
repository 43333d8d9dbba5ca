/*
 * Implements the grid controls: a base grid that keeps column and row counts, fixed header cells,
 * per-column and per-row sizes, a current cell with a selection anchor, scroll offsets and an
 * in-place editor, plus a string grid that stores a text and an object per cell. Setters clamp the
 * current cell and the LeftCol/TopRow view into range, call virtual hooks (SizeChanged,
 * ColumnMoved, RowMoved) so a descendant can keep its data in step, and then invalidate. Keys and
 * clicks go through MoveCurrent, which asks SelectCell first, and then through
 * ScrollCurrentInView. Paint walks every cell through CellRect, calls DrawCell under a clip
 * limited to that cell, and draws the scroll bars last, over the cells. The in-place editor reads
 * the cell's text and mask through the grid's virtual GetEditText and GetEditMask, and writes each
 * change back through SetEditText.
 */
#include "vcl/Grids.h"

#include <fmt/format.h>

#include <algorithm>

#include "vcl/TypInfo.h"

// ---- TCustomGrid ----

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
  // A fresh grid is 320 by 120 pixels, can be reached by Tab, and paints with the window color
  // rather than its parent's.
  SetBounds(0, 0, 320, 120);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

void TCustomGrid::SetColCount(int value) {
  // Only the upper bound throws; zero and negative counts are raised to 1 on the next line.
  if (value > MaxCount) throw EInvalidOperation(fmt::format("Column count {} too large", value));
  value = std::max(value, 1);
  if (value == colCount_) return;
  int old = colCount_;
  colCount_ = value;
  // At least one column must stay scrollable, so the fixed count drops below the new count; for
  // example, a count of 1 leaves 0 fixed columns, and the current and left column both become 0.
  fixedCols_ = std::min(fixedCols_, colCount_ - 1);
  col_ = std::clamp(col_, fixedCols_, colCount_ - 1);
  leftCol_ = std::clamp(leftCol_, fixedCols_, colCount_ - 1);
  // SizeChanged runs after the count is stored, so a descendant reads the new count from
  // ColCount() and gets the old one as an argument.
  SizeChanged(old, rowCount_);
  Invalidate();
}

void TCustomGrid::SetRowCount(int value) {
  if (value > MaxCount) throw EInvalidOperation(fmt::format("Row count {} too large", value));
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
  // Unlike the counts, an out-of-range value throws here instead of being clamped, because
  // fixedCols_ must stay below colCount_.
  if (value < 0 || value >= colCount_)
    throw EInvalidOperation("Fixed column count must be less than column count");
  fixedCols_ = value;
  // The current and left columns are only raised out of the fixed area and are never lowered.
  col_ = std::max(col_, fixedCols_);
  leftCol_ = std::max(leftCol_, fixedCols_);
  Invalidate();
}

void TCustomGrid::SetFixedRows(int value) {
  if (value < 0 || value >= rowCount_)
    throw EInvalidOperation("Fixed row count must be less than row count");
  fixedRows_ = value;
  row_ = std::max(row_, fixedRows_);
  topRow_ = std::max(topRow_, fixedRows_);
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int value) {
  defaultColWidth_ = std::max(value, 0);
  // Clearing the per-column overrides puts every column back on the new default width.
  colWidths_.clear();
  Invalidate();
  ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
  defaultRowHeight_ = std::max(value, 0);
  rowHeights_.clear();
  Invalidate();
  RowHeightsChanged();
}

int TCustomGrid::ColWidths(int col) const {
  auto found = colWidths_.find(col);
  // Columns without an override read as the default width.
  return found == colWidths_.end() ? defaultColWidth_ : found->second;
}

void TCustomGrid::SetColWidths(int col, int width) {
  // Indexes outside the grid are silently ignored, and widths below -1 are stored as -1.
  if (col < 0 || col >= colCount_) return;
  colWidths_[col] = std::max(width, -1);
  Invalidate();
  ColWidthsChanged();
}

int TCustomGrid::RowHeights(int row) const {
  auto found = rowHeights_.find(row);
  return found == rowHeights_.end() ? defaultRowHeight_ : found->second;
}

void TCustomGrid::SetRowHeights(int row, int height) {
  if (row < 0 || row >= rowCount_) return;
  rowHeights_[row] = std::max(height, -1);
  Invalidate();
  RowHeightsChanged();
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

void TCustomGrid::SetScrollBars(TScrollStyle value) {
  scrollBars_ = value;
  Invalidate();
}

namespace {

// Whether the columns (rows) with their lines need more than the space; counting
// stops as soon as they do, so a grid of a million rows costs what shows.
bool Exceeds(int count, int lineWidth, int space, const std::function<int(int)>& size) {
  // The sum is kept in 64 bits so that many large sizes cannot overflow an int.
  int64_t total = 0;
  for (int i = 0; i < count; ++i) {
    // Example: five rows of 24 pixels with a 1-pixel line add 25 each, so against a space of 120
    // the fifth row brings the total to 125 and the function returns true.
    total += size(i) + lineWidth;
    if (total > space) return true;
  }
  return false;
}

}  // namespace

// Each bar shows when the cells reach past the area left by the other one.
bool TCustomGrid::VerticalScrollBarShown() const {
  // The bar's style must allow it; ssNone and ssHorizontal never show it.
  if (scrollBars_ != TScrollStyle::ssVertical && scrollBars_ != TScrollStyle::ssBoth) return false;
  auto rowsExceed = [this](int space) {
    return Exceeds(rowCount_, gridLineWidth_, space, [this](int row) { return RowHeights(row); });
  };
  // If the rows overflow the full height, the bar shows whatever the horizontal bar does.
  if (rowsExceed(Height())) return true;
  if (scrollBars_ != TScrollStyle::ssBoth) return false;
  // If the rows fit the full height but not the height left under a horizontal bar, the bar
  // depends on whether that horizontal bar shows. That happens when the columns overflow the full
  // width. Example: a height of 130 fits 125 pixels of rows, but 114 does not, so with 5 columns
  // of 65 pixels against a width of 320 the bar shows. Checking the columns directly here keeps
  // this function from calling HorizontalScrollBarShown.
  return rowsExceed(Height() - ScrollBarSize) &&
         Exceeds(colCount_, gridLineWidth_, Width(), [this](int col) { return ColWidths(col); });
}

bool TCustomGrid::HorizontalScrollBarShown() const {
  if (scrollBars_ != TScrollStyle::ssHorizontal && scrollBars_ != TScrollStyle::ssBoth)
    return false;
  auto colsExceed = [this](int space) {
    return Exceeds(colCount_, gridLineWidth_, space, [this](int col) { return ColWidths(col); });
  };
  if (colsExceed(Width())) return true;
  // Only the horizontal check calls the vertical one. For ssHorizontal, VerticalScrollBarShown is
  // false, so only a real overflow shows the bar.
  return colsExceed(Width() - ScrollBarSize) && VerticalScrollBarShown();
}

int TCustomGrid::ClientWidth() const {
  // The inherited client width shrinks by the vertical bar when it shows, and never goes below 0.
  return std::max(TCustomControl::ClientWidth() - (VerticalScrollBarShown() ? ScrollBarSize : 0),
                  0);
}

int TCustomGrid::ClientHeight() const {
  return std::max(TCustomControl::ClientHeight() - (HorizontalScrollBarShown() ? ScrollBarSize : 0),
                  0);
}

namespace {

// A raised button of the bar, with a black arrow pointing up, down, left or right.
void PaintBarButton(TCanvas& canvas, TRect rect, char direction) {
  // The face is filled first, then framed; the frames work on a copy so that rect stays whole for
  // centering the arrow.
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(rect);
  TRect edge = rect;
  Frame3D(canvas, edge, clBtnFace, cl3DDkShadow, 1);
  Frame3D(canvas, edge, clBtnHighlight, clBtnShadow, 1);
  // Direction 0 draws a plain raised button with no arrow; the scroll thumb uses this.
  if (direction == 0) return;
  int cx = (rect.Left + rect.Right) / 2;
  int cy = (rect.Top + rect.Bottom) / 2;
  TPoint points[3];
  switch (direction) {
    case 'u':
      points[0] = {cx - 4, cy + 1}, points[1] = {cx + 3, cy + 1}, points[2] = {cx - 1, cy - 3};
      break;
    case 'd':
      points[0] = {cx - 4, cy - 2}, points[1] = {cx + 3, cy - 2}, points[2] = {cx - 1, cy + 2};
      break;
    case 'l':
      points[0] = {cx + 1, cy - 4}, points[1] = {cx + 1, cy + 3}, points[2] = {cx - 3, cy - 1};
      break;
    default:
      // Any direction other than 'u', 'd' or 'l' draws the right-pointing arrow.
      points[0] = {cx - 2, cy - 4}, points[1] = {cx - 2, cy + 3}, points[2] = {cx + 2, cy - 1};
      break;
  }
  canvas.Brush().SetColor(clBlack);
  canvas.Pen().SetColor(clBlack);
  canvas.Polygon(points, 3);
}

// The track between the buttons: the platform's dither of face and highlight.
void PaintTrack(TCanvas& canvas, const TRect& rect) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(rect);
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    // The start shifts by one pixel on alternate lines, so highlight pixels form a checkerboard
    // over the face color, set one pixel at a time.
    for (int x = rect.Left + ((y + rect.Left) & 1); x < rect.Right; x += 2)
      canvas.SetPixel(x, y, clBtnHighlight);
  }
}

}  // namespace

void TCustomGrid::PaintScrollBars(TCanvas& canvas) {
  bool vertical = VerticalScrollBarShown();
  bool horizontal = HorizontalScrollBarShown();
  const int size = ScrollBarSize;
  if (vertical) {
    // The vertical bar runs down the right edge and stops short of the bottom when a horizontal
    // bar takes that corner.
    TRect bar = Rect(Width() - size, 0, Width(), Height() - (horizontal ? size : 0));
    // The track is what lies between the two arrow buttons, each one bar-size square.
    int track = bar.Height() - 2 * size;
    PaintBarButton(canvas, Rect(bar.Left, bar.Top, bar.Right, bar.Top + size), 'u');
    PaintBarButton(canvas, Rect(bar.Left, bar.Bottom - size, bar.Right, bar.Bottom), 'd');
    if (track > 0) {
      PaintTrack(canvas, Rect(bar.Left, bar.Top + size, bar.Right, bar.Bottom - size));
      // The thumb stands for the scrollable rows: where TopRow is among them.
      int scrollable = std::max(rowCount_ - fixedRows_, 1);
      // Example: with both bars shown on a 120-pixel-high grid, the bar is 104 pixels and the
      // track 72. Five rows with one fixed leave 4 scrollable, so the thumb is 72 / 4 = 18 pixels,
      // never less than 8.
      int thumb = std::clamp(track / scrollable, 8, track);
      // The thumb's offset is proportional to TopRow among the scrollable rows. Example: TopRow 3
      // with 1 fixed row gives 2 * (72 - 18) / 3 = 36. The divisor is kept at least 1 for a single
      // scrollable row.
      int position = (topRow_ - fixedRows_) * (track - thumb) / std::max(scrollable - 1, 1);
      // When the thumb would fill the whole track, only the track is drawn.
      if (thumb < track) {
        PaintBarButton(
            canvas,
            Rect(bar.Left, bar.Top + size + position, bar.Right, bar.Top + size + position + thumb),
            0);
      }
    }
  }
  if (horizontal) {
    // The horizontal bar mirrors the vertical one along the bottom edge, shortened by the vertical
    // bar's width when both show.
    TRect bar = Rect(0, Height() - size, Width() - (vertical ? size : 0), Height());
    int track = bar.Width() - 2 * size;
    PaintBarButton(canvas, Rect(bar.Left, bar.Top, bar.Left + size, bar.Bottom), 'l');
    PaintBarButton(canvas, Rect(bar.Right - size, bar.Top, bar.Right, bar.Bottom), 'r');
    if (track > 0) {
      PaintTrack(canvas, Rect(bar.Left + size, bar.Top, bar.Right - size, bar.Bottom));
      int scrollable = std::max(colCount_ - fixedCols_, 1);
      int thumb = std::clamp(track / scrollable, 8, track);
      int position = (leftCol_ - fixedCols_) * (track - thumb) / std::max(scrollable - 1, 1);
      if (thumb < track) {
        PaintBarButton(canvas,
                       Rect(bar.Left + size + position, bar.Top, bar.Left + size + position + thumb,
                            bar.Bottom),
                       0);
      }
    }
  }
  // The square where the two bars meet belongs to neither, so it is filled separately.
  if (vertical && horizontal) {
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(Rect(Width() - size, Height() - size, Width(), Height()));
  }
}

void TCustomGrid::SetLeftCol(int value) {
  // The left column stays within the scrollable columns. OnTopLeftChanged fires only when the
  // value actually changes.
  value = std::clamp(value, fixedCols_, colCount_ - 1);
  if (value == leftCol_) return;
  leftCol_ = value;
  Invalidate();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomGrid::SetTopRow(int value) {
  // Same as SetLeftCol, for rows.
  value = std::clamp(value, fixedRows_, rowCount_ - 1);
  if (value == topRow_) return;
  topRow_ = value;
  Invalidate();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

bool TCustomGrid::SelectCell(int col, int row) {
  // The move is allowed unless an OnSelectCell handler clears the flag.
  bool canSelect = true;
  if (OnSelectCell) OnSelectCell(this, col, row, canSelect);
  return canSelect;
}

namespace {

// The first scrollable column (row) from which the one at index still ends inside the
// space, its grid line included; the index itself when it alone needs more.
int FirstToShow(int index, int first, int64_t space, int lineWidth,
                const std::function<int(int)>& size) {
  // Starting with the target column alone, earlier columns are added while the running total still
  // fits. Example: a space of 255, columns of 64 plus a 1-pixel line, target 4, first 1: the
  // totals are 130 and 195 (index 2), then 260 does not fit, so 2 is returned.
  int64_t used = int64_t{size(index)} + lineWidth;
  // If the target alone needs more than the space, including a space of zero or less, the loop
  // never runs and the target itself is returned.
  while (index > first && used + size(index - 1) + lineWidth <= space) {
    --index;
    used += int64_t{size(index)} + lineWidth;
  }
  return index;
}

// The width taken by the fixed columns (or height of the fixed rows), each with its line, summed
// in 64 bits.
int64_t FixedExtent(int count, int lineWidth, const std::function<int(int)>& size) {
  int64_t extent = 0;
  for (int i = 0; i < count; ++i) extent += int64_t{size(i)} + lineWidth;
  return extent;
}

}  // namespace

// As the platform's grid does for a move by key: the current cell is scrolled into
// full view, so that moving past the last visible row or column keeps it in sight.
void TCustomGrid::ScrollCurrentInView() {
  auto width = [this](int col) { return ColWidths(col); };
  auto height = [this](int row) { return RowHeights(row); };
  if (col_ < leftCol_) {
    // A current column left of the view simply becomes the left column.
    SetLeftCol(col_);
  } else if (ClientWidth() > 0) {  // a grid that is not laid out yet shows nothing to keep in view
    // The fixed columns always show, so only the width after them is available to scrollable
    // columns.
    int64_t space = ClientWidth() - FixedExtent(fixedCols_, gridLineWidth_, width);
    int first = FirstToShow(col_, fixedCols_, space, gridLineWidth_, width);
    // The view only moves forward here; moving backward is handled by the branch above.
    if (first > leftCol_) SetLeftCol(first);
  }
  if (row_ < topRow_) {
    SetTopRow(row_);
  } else if (ClientHeight() > 0) {
    int64_t space = ClientHeight() - FixedExtent(fixedRows_, gridLineWidth_, height);
    int first = FirstToShow(row_, fixedRows_, space, gridLineWidth_, height);
    if (first > topRow_) SetTopRow(first);
  }
  // Scrolling changes the cell's rectangle, so a visible editor is moved to stay over the current
  // cell.
  if (editor_ && editor_->Visible()) {
    TRect rect = CellRect(col_, row_);
    editor_->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  }
}

void TCustomGrid::MoveCurrent(int col, int row) {
  // Targets are clamped into the scrollable cells, so stepping past an edge stays on the edge
  // cell, and that counts as no move.
  col = std::clamp(col, fixedCols_, colCount_ - 1);
  row = std::clamp(row, fixedRows_, rowCount_ - 1);
  if (col == col_ && row == row_) return;
  // A veto from OnSelectCell leaves the current cell, anchor and view unchanged.
  if (!SelectCell(col, row)) return;
  col_ = col;
  row_ = row;
  // Moving the current cell collapses the selection to that single cell.
  anchorCol_ = col;
  anchorRow_ = row;
  // Only scrolling back is done here; callers such as KeyDown call ScrollCurrentInView to bring a
  // cell past the right or bottom edge into view.
  if (col_ < leftCol_) SetLeftCol(col_);
  if (row_ < topRow_) SetTopRow(row_);
  // In editor mode, ShowEditor reloads the editor from the new cell.
  if (editorMode_) ShowEditor();
  Invalidate();
}

TGridRect TCustomGrid::Selection() const noexcept {
  // With goRowSelect the selection spans every scrollable column of the rows between anchor and
  // current; the anchor's column plays no part.
  if (options_ & goRowSelect)
    return TGridRect{fixedCols_, std::min(row_, anchorRow_), colCount_ - 1,
                     std::max(row_, anchorRow_)};
  return TGridRect{std::min(col_, anchorCol_), std::min(row_, anchorRow_),
                   std::max(col_, anchorCol_), std::max(row_, anchorRow_)};
}

// The current cell goes to the bottom-right corner, the anchor to the top-left.
void TCustomGrid::SetSelection(const TGridRect& rect) {
  // Corners may come in either order and are clamped into the scrollable area. Example: {3, 4, 1,
  // 2} becomes left 1, top 2, right 3, bottom 4, with current (3, 4) and anchor (1, 2).
  int left = std::clamp(std::min(rect.Left, rect.Right), fixedCols_, colCount_ - 1);
  int right = std::clamp(std::max(rect.Left, rect.Right), fixedCols_, colCount_ - 1);
  int top = std::clamp(std::min(rect.Top, rect.Bottom), fixedRows_, rowCount_ - 1);
  int bottom = std::clamp(std::max(rect.Top, rect.Bottom), fixedRows_, rowCount_ - 1);
  MoveCurrent(right, bottom);
  // If OnSelectCell refused the move, the anchor is left as MoveCurrent last set it and the
  // selection is unchanged.
  if (col_ != right || row_ != bottom) return;
  anchorCol_ = left;
  anchorRow_ = top;
  Invalidate();
}

void TCustomGrid::MoveColumn(int from, int to) {
  // Moving a column onto itself or using an index outside the grid does nothing; otherwise the
  // base grid leaves the data move to ColumnMoved.
  if (from == to || from < 0 || to < 0 || from >= colCount_ || to >= colCount_) return;
  ColumnMoved(from, to);
  Invalidate();
}

void TCustomGrid::MoveRow(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= rowCount_ || to >= rowCount_) return;
  RowMoved(from, to);
  Invalidate();
}

// ---- the in-place editor ----

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

bool TCustomGrid::CanEditShow() {
  // The editor needs goEditing, is never shown while whole rows are selected, and never sits on a
  // fixed cell.
  return (options_ & goEditing) && !(options_ & goRowSelect) && col_ >= fixedCols_ &&
         row_ >= fixedRows_;
}

// The base grid holds no texts, so the editor starts empty unless a descendant overrides this.
std::string TCustomGrid::GetEditText(int, int) { return std::string(); }

// The base grid discards edits; TStringGrid overrides this to store them.
void TCustomGrid::SetEditText(int, int, const std::string&) {}

void TCustomGrid::ShowEditor() {
  // The editor is created the first time it is needed and then reused.
  if (!editor_) editor_ = CreateEditor();
  if (!CanEditShow()) {
    // With goAlwaysShowEditor, editor mode survives a cell that cannot be edited, so the editor
    // shows again once the current cell allows it.
    if (!(options_ & goAlwaysShowEditor)) editorMode_ = false;
    HideEditor();
    return;
  }
  editorMode_ = true;
  editor_->UpdateContents();
  editor_->Show();
  // The editor only takes focus if the grid had it, so showing it does not pull focus from another
  // control.
  if (Focused()) editor_->SetFocus();
}

void TCustomGrid::HideEditor() {
  if (!editor_ || !editor_->Visible()) return;
  bool hadFocus = editor_->Focused();
  editor_->Hide();
  // Focus goes back to the grid only when the editor held it, so the grid keeps receiving keys.
  if (hadFocus && CanFocus()) SetFocus();
}

void TCustomGrid::SetEditorMode(bool value) {
  if (value == editorMode_) return;
  if (value) {
    // ShowEditor may leave editor mode off if CanEditShow refuses the current cell.
    ShowEditor();
  } else {
    editorMode_ = false;
    HideEditor();
  }
}

void TCustomGrid::KeyPress(char& key) {
  TCustomControl::KeyPress(key);
  // Nothing happens if an earlier handler consumed the key, editing is off, or the editor is
  // already active and receives its keys itself.
  if (key == 0 || !(options_ & goEditing) || editorMode_) return;
  auto c = static_cast<unsigned char>(key);
  // Control characters other than Backspace do not open the editor.
  if (c != VK_BACK && c < 32) return;
  // The editor was just filled and selected as its UpdateContents decides; the key
  // goes to it as typed there.
  ShowEditor();
  // ShowEditor may have refused the cell, and then the key stays with the grid.
  if (!editorMode_ || !editor_) return;
  editor_->Perform(WM_CHAR, c);
  // Clearing the key stops the grid from also treating it as its own.
  key = 0;
}

TInplaceEdit::TInplaceEdit(TCustomGrid* grid) : TCustomMaskEdit(grid), grid_(grid) {
  // The editor stays hidden until ShowEditor. As a child of the grid, its bounds use the grid's
  // client coordinates, the same ones CellRect returns.
  SetVisible(false);
  SetParent(grid);
  SetBorderStyle(TBorderStyle::bsNone);
  // The editor is not a tab stop of its own.
  SetTabStop(false);
}

void TInplaceEdit::UpdateContents() {
  // This flag stops CMTextChanged from writing the texts set below back into the cell.
  updating_ = true;
  TRect rect = grid_->CellRect(grid_->Col(), grid_->Row());
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  // The old text must not be laid out in the new mask: empty first.
  SetEditText(std::string());
  SetEditMask(grid_->GetEditMask(grid_->Col(), grid_->Row()));
  SetText(grid_->GetEditText(grid_->Col(), grid_->Row()));
  // Everything is selected, so the first typed character replaces the whole text.
  SelectAll();
  updating_ = false;
}

void TInplaceEdit::CMTextChanged(TMessage& message) {
  TCustomMaskEdit::CMTextChanged(message);
  // Each change made by the user goes straight to the grid's current cell; nothing waits for the
  // editor to close.
  if (!updating_) grid_->SetEditText(grid_->Col(), grid_->Row(), Text());
}

void TInplaceEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomMaskEdit::KeyDown(key, shift);
  switch (key) {
    case VK_ESCAPE:
    case VK_RETURN:
      // Escape and Enter both end editor mode and consume the key.
      grid_->SetEditorMode(false);
      key = 0;
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_TAB:
      // These keys go to the grid; of them, the grid's KeyDown moves only on Up and Down, which
      // reloads the editor at the new cell. Left and Right are not forwarded, so they stay with
      // the editor.
      grid_->KeyDown(key, shift);
      break;
    default:
      break;
  }
}

void TInplaceEdit::Paint(TCanvas& canvas) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(Rect(0, 0, Width(), Height()));
  canvas.Font().Assign(Font());
  // The masked edit text is drawn with a 2-pixel inset, on one line, vertically centered.
  canvas.TextRectAligned(Rect(2, 0, Width() - 2, Height()), EditText(),
                         tfVerticalCenter | tfSingleLine);
}

// Visible columns: the fixed ones, then from LeftCol on.
TRect TCustomGrid::CellRect(int col, int row) const {
  // Indexes outside the grid give an empty rectangle.
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return TRect{};
  // Scrollable cells before LeftCol or TopRow are out of view and also give an empty rectangle;
  // callers detect this by its zero width.
  if ((col >= fixedCols_ && col < leftCol_) || (row >= fixedRows_ && row < topRow_)) return TRect{};
  int x = 0;
  for (int c = 0; c < col; ++c) {
    // Only visible columns take space: the fixed ones, then those from LeftCol on. Example: 1
    // fixed column, LeftCol 3, and columns of 64 plus a 1-pixel line give column 4 an x of 65 + 65
    // = 130.
    if (c >= fixedCols_ && c < leftCol_) continue;
    x += ColWidths(c) + gridLineWidth_;
  }
  int y = 0;
  for (int r = 0; r < row; ++r) {
    if (r >= fixedRows_ && r < topRow_) continue;
    y += RowHeights(r) + gridLineWidth_;
  }
  // The rectangle leaves out the grid line, which lies just to its right and below it.
  return Bounds(x, y, ColWidths(col), RowHeights(row));
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
  // Every cell is tested, so the cost grows with rows times columns; the first hit wins.
  for (int row = 0; row < rowCount_; ++row) {
    for (int col = 0; col < colCount_; ++col) {
      TRect rect = CellRect(col, row);
      // Out-of-view cells are skipped by their zero width. Each hit area includes the line to the
      // right of and below the cell.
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
    case VK_LEFT:
      MoveCurrent(col_ - 1, row_);
      break;
    case VK_RIGHT:
      MoveCurrent(col_ + 1, row_);
      break;
    case VK_UP:
      MoveCurrent(col_, row_ - 1);
      break;
    case VK_DOWN:
      MoveCurrent(col_, row_ + 1);
      break;
    case VK_HOME:
      // Home and End go to the first scrollable column and the last column of the current row.
      MoveCurrent(fixedCols_, row_);
      break;
    case VK_END:
      MoveCurrent(colCount_ - 1, row_);
      break;
    case VK_F2:
      // F2 opens the editor and returns before the scrolling step, since the current cell does not
      // move.
      SetEditorMode(true);
      return;
    default:
      // Keys the grid does not handle return here without scrolling.
      return;
  }
  // After a move the current cell is scrolled into full view, so moving past the last visible row
  // brings it into sight.
  ScrollCurrentInView();
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Focus is taken first, so the grid is focused before the cell moves.
  if (CanFocus()) SetFocus();
  TGridCoord cell = MouseCoord(x, y);
  // Only the left button moves the current cell, and only onto a scrollable cell; fixed cells and
  // the -1 result for a click outside every cell are ignored.
  if (button == TMouseButton::mbLeft && cell.X >= fixedCols_ && cell.Y >= fixedRows_)
    MoveCurrent(cell.X, cell.Y);
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::DrawCell(TCanvas&, int col, int row, const TRect& rect, TGridDrawState state) {
  // The base grid draws no contents itself and leaves that to OnDrawCell.
  if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}

void TCustomGrid::Paint(TCanvas& canvas) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  // The whole control is filled first, so areas past the last cell show the grid's color.
  canvas.FillRect(Rect(0, 0, Width(), Height()));
  canvas.Font().Assign(Font());
  for (int row = 0; row < rowCount_; ++row) {
    for (int col = 0; col < colCount_; ++col) {
      TRect rect = CellRect(col, row);
      // Cells scrolled out of view, or starting past the right or bottom edge, are skipped.
      if (rect.Width() <= 0 || rect.Left >= Width() || rect.Top >= Height()) continue;
      bool fixed = col < fixedCols_ || row < fixedRows_;
      TGridDrawState state = fixed ? gdFixed : 0;
      TGridRect selection = Selection();
      if (!fixed && col >= selection.Left && col <= selection.Right && row >= selection.Top &&
          row <= selection.Bottom) {
        state |= gdSelected;
      }
      if (!fixed && col == col_ && row == row_ && Focused()) state |= gdFocused;
      // Either line option of a kind turns on both the vertical and horizontal lines for that kind
      // of cell.
      bool lines = fixed ? (options_ & (goFixedVertLine | goFixedHorzLine)) != 0
                         : (options_ & (goVertLine | goHorzLine)) != 0;
      if (lines && gridLineWidth_ > 0) {
        canvas.Brush().SetColor(fixed ? clBlack : clSilver);
        // The line color fills the cell plus its line strip; the cell fill below covers all but
        // the right and bottom strips, which then read as the grid lines.
        canvas.FillRect(
            Rect(rect.Left, rect.Top, rect.Right + gridLineWidth_, rect.Bottom + gridLineWidth_));
      }
      // Fixed cells use FixedColor; selected scrollable cells use the highlight color; the rest
      // use the grid's color.
      canvas.Brush().SetColor(fixed ? fixedColor_ : ((state & gdSelected) ? clHighlight : Color()));
      canvas.FillRect(rect);
      if (fixed) {
        TRect edge = rect;
        Frame3D(canvas, edge, clBtnHighlight, clBtnShadow, 1);
      }
      canvas.Font().Assign(Font());
      if (state & gdSelected) canvas.Font().SetColor(clHighlightText);
      TRect saved = canvas.ClipRect();
      // The clip is the current clip narrowed to the cell, so whatever DrawCell draws stays inside
      // the cell; it is restored afterwards.
      canvas.SetClipRect(Rect(std::max(saved.Left, rect.Left), std::max(saved.Top, rect.Top),
                              std::min(saved.Right, rect.Right),
                              std::min(saved.Bottom, rect.Bottom)));
      DrawCell(canvas, col, row, rect, state);
      canvas.SetClipRect(saved);
    }
  }
  // The scroll bars are painted last, over any cells beneath them.
  PaintScrollBars(canvas);
}

// ---- TStringGrid ----

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) {}

void TStringGrid::CheckCell(int col, int row) const {
  // Writes outside the grid throw with the offending column and row.
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) {
    throw EInvalidOperation(fmt::format("Grid index out of range ({}, {})", col, row));
  }
}

std::string TStringGrid::Cells(int col, int row) const {
  const TRowCells* cells = rows_.Find(row);
  const std::string* text = cells ? cells->Texts.Find(col) : nullptr;
  // A missing row or column entry reads as an empty string, including for indexes outside the
  // grid.
  return text ? *text : std::string();
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
  CheckCell(col, row);
  // An empty text removes the entry, so storage only ever holds non-empty texts.
  if (text.empty()) {
    if (TRowCells* cells = rows_.Find(row)) cells->Texts.Erase(col);
  } else {
    rows_.At(row).Texts.At(col) = text;
  }
  Invalidate();
}

void TStringGrid::SetEditText(int col, int row, const std::string& text) {
  // Edits for a cell outside the grid are dropped instead of raising EInvalidOperation as SetCells
  // would.
  if (col >= 0 && row >= 0 && col < ColCount() && row < RowCount()) SetCells(col, row, text);
}

TObject* TStringGrid::Objects(int col, int row) const {
  const TRowCells* cells = rows_.Find(row);
  TObject* const* object = cells ? cells->Objects.Find(col) : nullptr;
  // A cell without an object reads as null.
  return object ? *object : nullptr;
}

void TStringGrid::SetObjects(int col, int row, TObject* object) {
  CheckCell(col, row);
  // Storing null removes the entry. No repaint follows, since objects are not drawn.
  if (!object) {
    if (TRowCells* cells = rows_.Find(row)) cells->Objects.Erase(col);
  } else {
    rows_.At(row).Objects.At(col) = object;
  }
}

// Cells beyond the new bounds are dropped, as the platform's grid drops them.
void TStringGrid::SizeChanged(int oldColCount, int) {
  // Rows past the new row count are always cut. Columns are only cut when the count shrank, since
  // growth needs no change to sparse storage.
  rows_.Truncate(RowCount());
  if (ColCount() < oldColCount) {
    for (auto& [row, cells] : rows_) {
      cells.Texts.Truncate(ColCount());
      cells.Objects.Truncate(ColCount());
    }
  }
}

void TStringGrid::ColumnMoved(int from, int to) {
  for (auto& [row, cells] : rows_) {
    // Each stored row moves its texts and objects together, so each object stays with its text.
    cells.Texts.Move(from, to);
    cells.Objects.Move(from, to);
  }
}

// A row move shifts the row entries in one step, without touching their cells.
void TStringGrid::RowMoved(int from, int to) { rows_.Move(from, to); }

void TStringGrid::InsertRowTexts(int row) {
  if (row < 0 || row >= RowCount()) return;
  // The new empty row pushes later rows one further, and Truncate then drops the row pushed past
  // RowCount.
  rows_.Insert(row);
  rows_.Truncate(RowCount());
  Invalidate();
}

void TStringGrid::InsertColTexts(int col) {
  if (col < 0) return;
  for (auto& [row, cells] : rows_) {
    // The column is inserted into the texts and objects of every stored row; the entry pushed past
    // ColCount is dropped.
    cells.Texts.Insert(col);
    cells.Objects.Insert(col);
    cells.Texts.Truncate(ColCount());
    cells.Objects.Truncate(ColCount());
  }
  Invalidate();
}

void TStringGrid::ExchangeRowTexts(int a, int b) {
  if (a < 0 || b < 0 || a >= RowCount() || b >= RowCount()) return;
  // Whole row entries trade places, texts and objects together.
  rows_.Swap(a, b);
  Invalidate();
}

void TStringGrid::ClearTexts() {
  // This empties every text and object at once.
  rows_.Clear();
  Invalidate();
}

void TStringGrid::ExchangeColTexts(int a, int b) {
  if (a < 0 || b < 0) return;
  for (auto& [row, cells] : rows_) {
    // Texts and objects swap columns in every stored row.
    cells.Texts.Swap(a, b);
    cells.Objects.Swap(a, b);
  }
  Invalidate();
}

std::vector<TGridCoord> TStringGrid::TextCells() const {
  std::vector<TGridCoord> cells;
  for (const auto& [row, line] : rows_) {
    // Only cells that hold a text are listed, since cells with only an object are not included.
    for (const auto& [col, text] : line.Texts) cells.push_back(TGridCoord{col, row});
  }
  return cells;
}

std::vector<std::string> TStringGrid::Cols(int col) const {
  std::vector<std::string> texts;
  // There is one entry per row, empty where no text is set.
  for (int row = 0; row < RowCount(); ++row) texts.push_back(Cells(col, row));
  return texts;
}

std::vector<std::string> TStringGrid::Rows(int row) const {
  std::vector<std::string> texts;
  // There is one entry per column, empty where no text is set.
  for (int col = 0; col < ColCount(); ++col) texts.push_back(Cells(col, row));
  return texts;
}

void TStringGrid::DrawCell(TCanvas& canvas, int col, int row, const TRect& rect,
                           TGridDrawState state) {
  // When OnDrawCell is assigned, the handler draws the whole cell and the stored text is not
  // drawn.
  if (OnDrawCell) {
    TDrawGrid::DrawCell(canvas, col, row, rect, state);
    return;
  }
  // The text is inset 2 pixels from the cell's top-left and drawn on one line; Paint has already
  // clipped drawing to the cell.
  canvas.TextRectAligned(Rect(rect.Left + 2, rect.Top + 2, rect.Right, rect.Bottom),
                         Cells(col, row), tfSingleLine);
}

namespace {

// Registers the class name with its parent name; the base grid and the draw grid get no
// properties.
const TClassRegistration customGridClass("TCustomGrid", "TCustomControl", nullptr);
const TClassRegistration drawGridClass("TDrawGrid", "TCustomGrid", nullptr);
const TClassRegistration stringGridClass("TStringGrid", "TDrawGrid", [](TClassInfo& c) {
  // The last argument of each property is its default; these match the member initialisers in the
  // header and the color set by the constructor.
  c.Properties<TStringGrid>()
      .Integer("ColCount", "Longint", &TStringGrid::ColCount, &TStringGrid::SetColCount, 5)
      .Integer("Color", "TColor", &TStringGrid::Color, &TStringGrid::SetColor, clWindow)
      .Integer("DefaultColWidth", "Integer", &TStringGrid::DefaultColWidth,
               &TStringGrid::SetDefaultColWidth, 64)
      .Integer("DefaultRowHeight", "Integer", &TStringGrid::DefaultRowHeight,
               &TStringGrid::SetDefaultRowHeight, 24)
      .Boolean("Enabled", &TStringGrid::Enabled, &TStringGrid::SetEnabled, true)
      .Integer("FixedColor", "TColor", &TStringGrid::FixedColor, &TStringGrid::SetFixedColor,
               clBtnFace)
      .Integer("FixedCols", "Integer", &TStringGrid::FixedCols, &TStringGrid::SetFixedCols, 1)
      .Integer("FixedRows", "Integer", &TStringGrid::FixedRows, &TStringGrid::SetFixedRows, 1)
      .Object("Font", "TFont", &TStringGrid::FontPtr)
      .Integer("GridLineWidth", "Integer", &TStringGrid::GridLineWidth,
               &TStringGrid::SetGridLineWidth, 1)
      .Set("Options", "TGridOptions",
           {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
            "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving",
            "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"},
           &TStringGrid::Options, &TStringGrid::SetOptions,
           goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect)
      .Boolean("ParentFont", &TStringGrid::ParentFont, &TStringGrid::SetParentFont, true)
      .Integer("RowCount", "Longint", &TStringGrid::RowCount, &TStringGrid::SetRowCount, 5)
      .Enum("ScrollBars", "TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"},
            &TStringGrid::ScrollBars, &TStringGrid::SetScrollBars,
            static_cast<int64_t>(TScrollStyle::ssBoth))
      .Boolean("ShowHint", &TStringGrid::ShowHint, &TStringGrid::SetShowHint)
      .Integer("TabOrder", "TTabOrder", &TStringGrid::TabOrder, &TStringGrid::SetTabOrder, -1)
      .Boolean("Visible", &TStringGrid::Visible, &TStringGrid::SetVisible, true)
      .Event("OnDrawCell", "TDrawCellEvent", &TStringGrid::OnDrawCell)
      .Event("OnSelectCell", "TSelectCellEvent", &TStringGrid::OnSelectCell);
  // Only TStringGrid among the three registrations gets a factory.
  SetComponentFactory<TStringGrid>(c);
});

}  // namespace
