// In-place editing of the aligned grid: the editor with its button and pick list,
// check-box cells, the edit lifecycle (before, validate, after, cancel), next-cell
// navigation, the clipboard keys, cell hints and clicks on fixed cells.
//
// The platform posts some of the grid's messages; this layer has no message queue, so
// they are handled when they are sent, with the editor's cell forgotten first so that
// a handler that moves the current cell does not see the old edit again.
#include "ui/AligridEdit.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "vcl/Forms.h"

namespace {

// Milliseconds from the steady clock, which never runs backwards; only the difference between two
// readings is used, by the type-ahead pause.
uint64_t SteadyMilliseconds() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// The size check makes a text shorter than the prefix fail, instead of comparing a shortened
// prefix; the compared characters go through SameText.
bool StartsWithText(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         SameText(std::string_view(text).substr(0, prefix.size()), prefix);
}

// The shown part of a pick-list line: the text before the first tab.
std::string ShownPart(const std::string& line) { return line.substr(0, line.find('\t')); }

// Milliseconds, since the times passed in come from TickCount or SteadyMilliseconds.
constexpr uint64_t kTypeAheadPause = 2000;
// Once the search text holds this many characters, further keys are not added, but each key still
// runs the search.
constexpr size_t kTypeAheadLength = 32;

// Type-ahead over a list: a new search text after a pause, the search text at most 32
// characters, else the key alone. Returns the found index or -1.
int SearchItems(const std::vector<std::string>& items, std::string& searchText,
                uint64_t& searchTime, char key, uint64_t now) {
  // Example: last key at 1000 ms and this one at 3500 ms gives 2500 > 2000, so the search starts
  // over with this key alone.
  if (now - searchTime > kTypeAheadPause) searchText.clear();
  searchTime = now;
  // Backspace only shortens the search text; it never selects an item.
  if (key == static_cast<char>(VK_BACK)) {
    if (!searchText.empty()) searchText.pop_back();
    return -1;
  }
  if (searchText.size() < kTypeAheadLength) searchText += key;
  // The first item in list order that starts with the whole search text wins.
  for (size_t i = 0; i < items.size(); ++i) {
    if (StartsWithText(items[i], searchText)) return static_cast<int>(i);
  }
  // Fallback on the key alone. For example, a search text of "ab" with no match still finds the
  // first item starting with "b", while the search text stays "ab".
  for (size_t i = 0; i < items.size(); ++i) {
    if (StartsWithText(items[i], std::string(1, key))) return static_cast<int>(i);
  }
  return -1;
}

// With no item list the result is empty, so searches find nothing and the drop-down list has no
// lines.
std::vector<std::string> ShownItems(const TControlInfo& control) {
  std::vector<std::string> shown;
  if (control.items()) {
    for (const std::string& line : control.items()->Lines()) shown.push_back(ShownPart(line));
  }
  return shown;
}

// Every item of the list is one line high: the tallest line of the shown items, so that
// a line of Chinese text (drawn from a font with other metrics) fits as a Latin one does.
int PickListItemHeight(const TFont& font, const TStringList& items) {
  // Starting from "Wg" (tall letter and descender) gives an empty list a usable line height.
  int height = MeasureText(font, "Wg").cy;
  for (const std::string& item : items.Lines())
    height = std::max(height, MeasureText(font, item).cy);
  return height;
}

}  // namespace

// ---- TPopupListbox ----

TPopupListbox::TPopupListbox(TComponent* owner) : TCustomListBox(owner) {
  // Hidden until DropDown places and shows it.
  SetVisible(false);
  // Owner-drawn fixed, so every line is ItemHeight high and Paint below draws all of them.
  SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  // Placeholder only; DropDown sets the height from the font and items each time it opens.
  SetItemHeight(14);
  // No tab stop, so Tab never moves focus into the list.
  SetTabStop(false);
}

// Uses the list's own search text and time, apart from the editor's; ClearSearch in DropDown
// resets them on each opening. Returns whether a match moved the selection.
bool TPopupListbox::SearchKey(char key, uint64_t tickMs) {
  int found = SearchItems(Items().Lines(), searchText_, searchTime_, key, tickMs);
  if (found >= 0) SetItemIndex(found);
  return found >= 0;
}

// Draws the whole list by hand: background, a frame, then each line from the top with no scroll
// offset, stopping at the first line that starts below the bottom edge.
void TPopupListbox::Paint(TCanvas& canvas) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(Rect(0, 0, Width(), Height()));
  canvas.Brush().SetColor(clWindowFrame);
  canvas.FrameRect(Rect(0, 0, Width(), Height()));
  canvas.Font().Assign(Font());
  for (int i = 0; i < Items().Count(); ++i) {
    // The 2-pixel inset keeps lines inside the frame; DropDown adds 4 to the height for the same
    // two borders.
    TRect line = Rect(2, 2 + i * ItemHeight(), Width() - 2, 2 + (i + 1) * ItemHeight());
    if (line.Top >= Height()) break;
    bool selected = i == ItemIndex();
    canvas.Brush().SetColor(selected ? clHighlight : Color());
    canvas.FillRect(line);
    canvas.Font().SetColor(selected ? clHighlightText : Font().Color());
    canvas.TextRectAligned(Rect(line.Left + 2, line.Top, line.Right, line.Bottom), Items()[i],
                           tfVerticalCenter | tfSingleLine);
  }
}

// ---- TNewInplaceEdit ----

TNewInplaceEdit::TNewInplaceEdit(TStringAlignGrid* grid) : TInplaceEdit(grid), grid_(grid) {
  // The clock is a replaceable function; every caller checks it for null and falls back to 0.
  TickCount = SteadyMilliseconds;
}

// editCol_ below zero means the editor is bound to no cell.
bool TNewInplaceEdit::IsCheckBox() const {
  return editCol_ >= 0 && grid_->CellControl(editCol_, editRow_).kind() == ckCheckBox;
}

// Only a pick-list style with items marked listOnly counts, so a read-only or non-editable cell
// whose style became esSimple is never list-only.
bool TNewInplaceEdit::IsListOnly() const {
  if (editStyle_ != esPickList || editCol_ < 0) return false;
  const TGridStrings* items = grid_->CellControl(editCol_, editRow_).items();
  return items && items->listOnly;
}

// Read-only, unbound and list-only editors refuse typed changes; otherwise the cell must be
// editable on its own or through AllCellsEditable.
bool TNewInplaceEdit::CanModify() const {
  if (ReadOnly() || editCol_ < 0 || IsListOnly()) return false;
  return grid_->EditCell(editCol_, editRow_) || grid_->AllCellsEditable();
}

// Loads the editor for the grid's current cell. An edit-button cell always gets the ellipsis
// style; a pick-list cell gets the drop-down button only if it has items and is editable. A
// non-editable pick-list cell falls back to esSimple and shows no button.
void TNewInplaceEdit::UpdateContents() {
  int col = grid_->Col();
  int row = grid_->Row();
  const TControlInfo& control = grid_->CellControl(col, row);
  bool editable = grid_->EditCell(col, row) || grid_->AllCellsEditable();
  editStyle_ = control.kind() == ckEditButton                                ? esEllipsis
               : control.kind() == ckPickList && control.items() && editable ? esPickList
                                                                             : esSimple;
  // A list that already exists is recoloured here; one not yet created takes its colours in
  // DropDown.
  if (editStyle_ == esPickList && pickList_) {
    pickList_->SetColor(grid_->CellBrush(col, row).Color());
    pickList_->Font().Assign(grid_->CellFont(col, row));
  }
  // The base loads the text first; the new cell is bound only after it.
  TInplaceEdit::UpdateContents();
  editCol_ = col;
  editRow_ = row;
  Font().Assign(grid_->CellFont(col, row));
  SetColor(grid_->CellBrush(col, row).Color());
  // Without SelectEditText the first key adds to the text: nothing selected, the caret
  // after the last character.
  if (!grid_->SelectEditText()) {
    // The caret goes after the last character, e.g. text "abc" gives SelStart 3 with nothing
    // selected.
    SetSelStart(static_cast<int>(EditText().size()));
    SetSelLength(0);
  }
}

// The button is the rightmost ButtonWidth pixels over the full height, and exists only for the
// ellipsis and pick-list styles.
bool TNewInplaceEdit::OverButton(int x, int y) const {
  return editStyle_ != esSimple && x >= Width() - TStringAlignGrid::ButtonWidth && x < Width() &&
         y >= 0 && y < Height();
}

// Compares the raw cell text with the checked value, so any other text, an empty cell included,
// becomes checked. Example: checked "1", unchecked "0", cell "" gives "1". The cell and the editor
// text are both written.
void TNewInplaceEdit::ToggleCheck() {
  const TControlInfo& control = grid_->CellControl(editCol_, editRow_);
  std::string current = grid_->Cells(editCol_, editRow_);
  std::string next =
      current == control.checkedValue() ? control.uncheckedValue() : control.checkedValue();
  grid_->SetCells(editCol_, editRow_, next);
  SetText(next);
}

// Type-ahead for list-only cells, where typing may not change the text freely. A match is written
// to the cell and the editor at once, OnComboBoxClick fires, and the text is selected.
void TNewInplaceEdit::TypeAhead(char key) {
  const TControlInfo& control = grid_->CellControl(editCol_, editRow_);
  std::vector<std::string> shown = ShownItems(control);
  int found = SearchItems(shown, searchText_, searchTime_, key, TickCount ? TickCount() : 0);
  if (found < 0) return;
  grid_->SetCells(editCol_, editRow_, shown[static_cast<size_t>(found)]);
  SetText(shown[static_cast<size_t>(found)]);
  if (grid_->OnComboBoxClick) grid_->OnComboBoxClick(grid_);
  SelectAll();
}

// Character handling in priority order: no bound cell, check box, Escape, Tab/Return, open list,
// list-only, then the modify check. Each branch that handles the key clears it so the base editor
// never sees it.
void TNewInplaceEdit::KeyPress(char& key) {
  if (editCol_ < 0) {
    key = 0;
    return;
  }
  if (IsCheckBox()) {
    // Only Space toggles; every other character is dropped on a check box.
    if (key == ' ') ToggleCheck();
    key = 0;
    return;
  }
  if (key == static_cast<char>(VK_ESCAPE) && !grid_->EditMultiline()) {
    SetText(startText_);
    // Perform runs CancelCellEdit at once, which clears editing_ and fires OnCancelEdit, after the
    // text has been restored from startText_.
    grid_->Perform(GM_CANCELEDIT, editCol_, editRow_);
    // Turned into Return so the next check swallows it as well.
    key = static_cast<char>(VK_RETURN);
  }
  // Tab and Return never insert text; the grid's KeyDown handles movement and ending the edit.
  if (key == static_cast<char>(VK_TAB) || key == static_cast<char>(VK_RETURN)) {
    key = 0;
    return;
  }
  // While the list is open every character goes to its search and none reaches the text.
  if (droppedDown_ && pickList_) {
    if (pickList_->SearchKey(key, TickCount ? TickCount() : 0)) {
      // the selection shows in the open list; Enter takes it
    }
    key = 0;
    return;
  }
  if (IsListOnly()) {
    TypeAhead(key);
    key = 0;
    return;
  }
  auto c = static_cast<unsigned char>(key);
  // Characters below 32 other than these, such as Ctrl+C (0x03), pass on even when the cell cannot
  // be modified.
  bool changing = c == VK_BACK || c >= 32 || key == 0x16 || key == 0x18;  // Ctrl+V, Ctrl+X
  if (changing && !CanModify()) {
    key = 0;
    return;
  }
  TInplaceEdit::KeyPress(key);
}

// Key handling while the list is open comes first, and every key is swallowed there. Otherwise,
// drop-down, button, Delete, multiline navigation and Enter are tried in turn before the base
// editor.
void TNewInplaceEdit::KeyDown(uint16_t& key, TShiftState shift) {
  if (editCol_ < 0) {
    key = 0;
    return;
  }
  bool alt = (shift & ssAlt) != 0;
  if (droppedDown_) {
    if (key == VK_RETURN || ((key == VK_UP || key == VK_DOWN) && alt)) {
      // Enter, or Alt with Up or Down, closes the list and accepts its selection.
      CloseUp(true);
    } else if (key == VK_ESCAPE) {
      CloseUp(false);
    } else if (pickList_ && key == VK_DOWN) {
      // Clamped at the last line: with 5 items at index 4, Down gives min(5, 4) = 4.
      pickList_->SetItemIndex(std::min(pickList_->ItemIndex() + 1, pickList_->Items().Count() - 1));
    } else if (pickList_ && key == VK_UP) {
      pickList_->SetItemIndex(std::max(pickList_->ItemIndex() - 1, 0));
    }
    key = 0;
    return;
  }
  // Alt+Up or Alt+Down opens a closed pick list.
  if (editStyle_ == esPickList && alt && (key == VK_UP || key == VK_DOWN)) {
    DropDown();
    key = 0;
    return;
  }
  // Alt+Enter stands in for a click on the ellipsis button, except in multiline mode.
  if (key == VK_RETURN && alt && editStyle_ == esEllipsis && !grid_->EditMultiline()) {
    if (grid_->OnEditButtonClick) grid_->OnEditButtonClick(grid_);
    key = 0;
    return;
  }
  // Delete is kept off check boxes and list-only cells unless Ctrl is the only modifier held, e.g.
  // Ctrl+Delete passes on but Ctrl+Shift+Delete does not.
  if (key == VK_DELETE && (IsCheckBox() || IsListOnly()) &&
      (shift & (ssCtrl | ssShift | ssAlt)) != ssCtrl) {
    key = 0;
    return;
  }
  // In multiline mode the navigation keys are neither cleared nor passed to the base editor.
  if (grid_->EditMultiline() &&
      (key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_LEFT ||
       key == VK_RIGHT || key == VK_UP || key == VK_DOWN)) {
    return;
  }
  // A plain Enter goes to the grid, which ends the edit or moves on; Ctrl+Enter falls through to
  // the base editor.
  if (key == VK_RETURN && !alt && !(shift & ssCtrl) && !grid_->EditMultiline()) {
    grid_->KeyDown(key, shift);
    key = 0;
    return;
  }
  if (key == VK_ESCAPE) return;  // the character does the cancelling
  TInplaceEdit::KeyDown(key, shift);
}

// A check box toggles on any button, anywhere on the editor.
void TNewInplaceEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (IsCheckBox()) {
    ToggleCheck();
    return;
  }
  bool left = button == TMouseButton::mbLeft;
  bool onButton = left && OverButton(x, y);
  bool doubleOnReadOnly = left && (shift & ssDouble) && ReadOnly() && editStyle_ != esSimple;
  // The button path is taken for a left click on the button, any left click on a list-only cell,
  // or a left double-click on a read-only editor that has a button.
  if (onButton || (left && IsListOnly()) || doubleOnReadOnly) {
    if (editStyle_ == esPickList) {
      if (droppedDown_) {
        CloseUp(false);
      } else {
        DropDown();
        pressed_ = true;
      }
    } else if (editStyle_ == esEllipsis) {
      // The ellipsis event does not fire here; MouseUp fires it if the press ends over the button.
      pressed_ = true;
      tracking_ = true;
    }
    Invalidate();
    return;
  }
  TInplaceEdit::MouseDown(button, shift, x, y);
}

// Only an ellipsis press sets tracking_, so releasing after opening a pick list fires nothing. The
// pressed state is cleared on every release.
void TNewInplaceEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  bool click = button == TMouseButton::mbLeft && tracking_ && pressed_ && OverButton(x, y);
  tracking_ = false;
  pressed_ = false;
  Invalidate();
  if (click && grid_->OnEditButtonClick) grid_->OnEditButtonClick(grid_);
  TInplaceEdit::MouseUp(button, shift, x, y);
}

// The list is a pop-up, as on the platform: it stands on the form in front of every
// control, so that it shows whole below (or above) the editor instead of being cut to
// the editor's bounds. The editor still owns it.
void TNewInplaceEdit::DropDown() {
  // Does nothing unless this is a pick-list editor with a bound cell and a closed list.
  if (editStyle_ != esPickList || droppedDown_ || editCol_ < 0) return;
  // Created on first use and owned by the editor, then reused; each opening reloads its items.
  if (!pickList_) pickList_ = new TPopupListbox(this);
  const TControlInfo& control = grid_->CellControl(editCol_, editRow_);
  TStringList shown;
  // Lines are stripped to their shown part, so the list, the accepted value and the IndexOf match
  // below all use text before the tab.
  for (const std::string& item : ShownItems(control)) shown.Add(item);
  pickList_->Items().Assign(shown);
  pickList_->SetColor(Color());
  pickList_->Font().Assign(Font());
  pickList_->SetItemHeight(PickListItemHeight(Font(), shown));
  int count = pickList_->Items().Count();
  // At least one line; 8 when the cell has no item list.
  int dropDownCount = control.items() ? std::max(control.items()->dropDownCount, 1) : 8;
  // Example: 20 items, dropDownCount 8, item height 16 gives 8 * 16 + 4 = 132 pixels, the 4
  // covering the 2-pixel borders.
  int height = std::min(count, dropDownCount) * pickList_->ItemHeight() + 4;
  // The line matching the editor text is selected, else the first one.
  int index = pickList_->Items().IndexOf(Text());
  pickList_->SetItemIndex(index >= 0 ? index : 0);
  // As wide as the editor or the widest item plus 8, whichever is more.
  int width = Width();
  for (const std::string& item : pickList_->Items().Lines())
    width = std::max(width, MeasureText(Font(), item).cx + 8);
  TPoint origin = ClientOrigin();
  int top = Height();
  // Opens above the editor when it would pass the screen bottom. Example: origin 700, editor 20,
  // list 132 on a 768-pixel screen: 852 > 768, so top = -132.
  if (origin.Y + Height() + height > Screen->Height()) top = -height;
  TWinControl* host = TopLevel();
  if (host && host != this) {
    pickList_->SetParent(host);
    pickList_->SetBounds(origin.X, origin.Y + top, width, height);
  } else {  // an editor on no form: the list stays within it
    pickList_->SetParent(this);
    pickList_->SetBounds(0, top, width, height);
  }
  // In front of sibling controls on its parent, then shown with a fresh type-ahead search.
  pickList_->BringToFront();
  pickList_->ClearSearch();
  pickList_->Show();
  droppedDown_ = true;
  Invalidate();
}

// Hides the list first, then writes the selected line to the cell and the editor and fires
// OnComboBoxClick, but only when accepting and the editor may change the cell.
void TNewInplaceEdit::CloseUp(bool accept) {
  if (!droppedDown_ || !pickList_) return;
  pickList_->Hide();
  droppedDown_ = false;
  pressed_ = false;
  Invalidate();
  int index = pickList_->ItemIndex();
  if (accept && index >= 0 && (CanModify() || !ReadOnly())) {
    std::string item = pickList_->Items()[index];
    grid_->SetCells(editCol_, editRow_, item);
    SetText(item);
    if (grid_->OnComboBoxClick) grid_->OnComboBoxClick(grid_);
  }
}

void TNewInplaceEdit::WndProc(TMessage& message) {
  // WParam is the control receiving focus.
  if (message.Msg == WM_KILLFOCUS) {
    auto* next = reinterpret_cast<TControl*>(message.WParam);
    // Focus moving into the list keeps it open; anywhere else closes it without accepting.
    if (next != pickList_) CloseUp(false);
    TInplaceEdit::WndProc(message);
    // The grid also learns of the focus loss, so its WMKillFocus ends the edit, unless focus only
    // moves to the grid itself or to the list.
    if (next != grid_ && next != pickList_) grid_->Perform(WM_KILLFOCUS, message.WParam);
    return;
  }
  // The open list stands on the form, not in the editor: it closes with the editor.
  if (message.Msg == CM_VISIBLECHANGED && message.WParam == 0) CloseUp(false);
  TInplaceEdit::WndProc(message);
}

// Draws the button strip: flat shadow frame and a 1-pixel glyph shift when pressed, raised frame
// otherwise. It draws the drop-down arrow for pick lists and three dots for the ellipsis.
void TNewInplaceEdit::PaintButton(TCanvas& canvas) {
  TRect strip = Rect(Width() - TStringAlignGrid::ButtonWidth, 0, Width(), Height());
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(strip);
  TRect frame = strip;
  if (pressed_) {
    canvas.Brush().SetColor(clBtnShadow);
    canvas.FrameRect(frame);
  } else {
    DrawRaisedFrame(canvas, frame);
  }
  int offset = pressed_ ? 1 : 0;
  if (editStyle_ == esPickList) {
    int cx = strip.Left + strip.Width() / 2 + offset;
    int cy = strip.Top + strip.Height() / 2 + offset;
    // The arrow is grey until the first drop-down creates the list.
    canvas.Pen().SetColor(pickList_ ? clBtnText : clGrayText);
    // Four rows, each one pixel lower and narrower at both ends, forming a downward triangle.
    for (int i = 0; i < 4; ++i) {
      canvas.MoveTo(cx - 3 + i, cy - 1 + i);
      canvas.LineTo(cx + 4 - i, cy - 1 + i);
    }
    return;
  }
  // Dot size is an eighth of the smaller of editor height and strip width, at least 2. Example: 24
  // gives side 3 and total 3 * 3 + 4 = 13 with 2-pixel gaps.
  int side = std::max(std::min(Height(), strip.Width()) / 8, 2);
  int total = side * 3 + 4;
  int left = strip.Left + (strip.Width() - total) / 2 + offset;
  int top = strip.Top + (strip.Height() - side) / 2;
  canvas.Brush().SetColor(clBlack);
  for (int i = 0; i < 3; ++i) canvas.FillRect(Bounds(left + i * (side + 2), top, side, side));
}

// A check box cell shows only its image, chosen by comparing the display text with the checked
// value.
void TNewInplaceEdit::Paint(TCanvas& canvas) {
  if (IsCheckBox()) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(Rect(0, 0, Width(), Height()));
    const TControlInfo& control = grid_->CellControl(editCol_, editRow_);
    const TBitmap& image = grid_->DisplayText(editCol_, editRow_) == control.checkedValue()
                               ? grid_->CheckImage()
                               : grid_->UncheckImage();
    // Centred, then moved 2 right and 1 down, with a 1-pixel frame drawn around the image.
    int x = (Width() - image.Width()) / 2 + 2;
    int y = (Height() - image.Height()) / 2 + 1;
    canvas.Draw(x, y, image);
    canvas.Brush().SetColor(clWindowFrame);
    canvas.FrameRect(Rect(x - 1, y - 1, x + image.Width() + 1, y + image.Height() + 1));
    return;
  }
  // The text stops short of the button strip when there is one.
  int textRight = editStyle_ == esSimple ? Width() : Width() - TStringAlignGrid::ButtonWidth;
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(Rect(0, 0, textRight, Height()));
  canvas.Font().Assign(Font());
  canvas.TextRectAligned(Rect(2, 2, textRight - 2, Height()), EditText(), tfSingleLine);
  if (editStyle_ != esSimple) PaintButton(canvas);
}

// ---- the grid's side of editing ----

TInplaceEdit* TStringAlignGrid::CreateEditor() { return new TNewInplaceEdit(this); }

// Null when there is no editor or it is of another type; every caller checks.
TNewInplaceEdit* TStringAlignGrid::AlignEditor() const noexcept {
  return dynamic_cast<TNewInplaceEdit*>(InplaceEditor());
}

bool TStringAlignGrid::ValidCell(int col, int row) const noexcept {
  return col >= 0 && row >= 0 && col < ColCount() && row < RowCount();
}

// Decides whether the editor may show on the current cell and runs the edit lifecycle. It ends the
// edit on a cell the current cell has left, refuses non-editable cells, and begins an edit once
// per cell.
bool TStringAlignGrid::CanEditShow() {
  bool result =
      TStringGrid::CanEditShow() || ((Options() & goAlwaysShowEditor) && (Options() & goEditing));
  TNewInplaceEdit* editor = AlignEditor();
  // The editor is still bound to another cell, so the current cell has moved without the edit
  // ending; that edit ends as a leave without Enter.
  if (editor && editor->editCol_ != -1 &&
      (editor->editCol_ != Col() || editor->editRow_ != Row())) {
    int col = editor->editCol_;
    int row = editor->editRow_;
    editor->ForgetCell();
    editor->editBegun_ = false;
    Perform(GM_LEAVEEDIT, col, row);
  }
  // At design time cell editability is not checked.
  if (!Designing()) result = result && (EditCell(Col(), Row()) || allCellsEditable_);
  if (!result) {
    // A refused editor is unbound, so its key handlers drop input.
    if (editor) editor->ForgetCell();
    return false;
  }
  // editBegun_ makes BeforeEdit fire once per cell however often this is called. startText_ is
  // what Escape restores.
  if (editor && !editor->editBegun_) {
    editor->editBegun_ = true;
    editor->editCol_ = Col();
    editor->editRow_ = Row();
    editor->startText_ = DisplayText(Col(), Row());
    Perform(GM_BEFOREEDIT, Col(), Row());
  }
  return true;
}

void TStringAlignGrid::BeginCellEdit(int col, int row) {
  // editing_ is set even when the cell is out of range and no handler runs.
  if (ValidCell(col, row) && OnBeforeEdit) OnBeforeEdit(this, col, row);
  editing_ = true;
}

void TStringAlignGrid::CancelCellEdit(int col, int row) {
  editing_ = false;
  if (ValidCell(col, row) && OnCancelEdit) OnCancelEdit(this, col, row);
}

// A failed validation returns to the cell with the editor open.
void TStringAlignGrid::ReopenEditor(int col, int row) {
  // Binding the editor and marking the edit begun keeps CanEditShow, when MoveCurrent and
  // ShowEditor call it, from sending a leave or a second BeforeEdit. editing_ true stops
  // EndCellEdit from moving on.
  editing_ = true;
  if (TNewInplaceEdit* editor = AlignEditor()) {
    editor->editCol_ = col;
    editor->editRow_ = row;
    editor->editBegun_ = true;
  }
  MoveCurrent(col, row);
  ShowEditor();
}

void TStringAlignGrid::EndCellEdit(int col, int row, bool byEnter) {
  editing_ = false;
  if (!ValidCell(col, row)) return;
  TNewInplaceEdit* editor = AlignEditor();
  // Only an Enter ending copies the editor text to the cell, and only when it differs from the
  // display text.
  if (byEnter && editor && editor->Text() != DisplayText(col, row))
    SetCells(col, row, editor->Text());
  bool valid = true;
  // valid starts true, so with no handler every edit passes.
  if (OnValidateEdit) OnValidateEdit(this, col, row, valid);
  if (!valid) {
    ReopenEditor(col, row);
    return;
  }
  if (OnAfterEdit) OnAfterEdit(this, col, row);
  // Moves on only after Enter with auto-edit on, and not when a handler has begun editing again,
  // since that sets editing_.
  if (!byEnter || !autoEditNextCell_ || editing_) return;
  TGridCoord next = NextEditableCell(col, row);
  // No next cell, when the last-cell rule stops or leaves the grid.
  if (next.X < 0) return;
  if (editor) {
    // Unbinding first lets CanEditShow treat the new cell as a fresh edit and send BeforeEdit for
    // it.
    editor->ForgetCell();
    editor->editBegun_ = false;
  }
  MoveCurrent(next.X, next.Y);
  ScrollCurrentInView();
  SetEditorMode(true);
  ShowEditor();
}

void TStringAlignGrid::WndProc(TMessage& message) {
  // For the GM_ messages WParam carries the column and LParam the row; other messages ignore these
  // casts.
  auto col = static_cast<int>(message.WParam);
  auto row = static_cast<int>(message.LParam);
  switch (message.Msg) {
    // Edit-lifecycle messages are handled here alone and never reach the base grid.
    case GM_BEFOREEDIT:
      BeginCellEdit(col, row);
      return;
    case GM_CANCELEDIT:
      CancelCellEdit(col, row);
      return;
    case GM_LEAVEEDIT:
      EndCellEdit(col, row, false);
      return;
    case GM_ENDEDIT:
      EndCellEdit(col, row, true);
      return;
    case GM_REOPENEDIT:
      ShowEditor();
      if (TNewInplaceEdit* editor = AlignEditor()) {
        // Restores the selection saved when focus left; a negative saved length selects all.
        editor->SetSelStart(savedSelStart_);
        if (savedSelLength_ < 0) {
          editor->SelectAll();
        } else {
          editor->SetSelLength(savedSelLength_);
        }
      }
      return;
    case GM_AFTERSHOW:
      return;
    // Clipboard messages run the grid's clipboard methods and then still go on to the base grid.
    case WM_CUT:
      CutToClipboard();
      break;
    case WM_COPY:
      CopyToClipboard();
      break;
    case WM_PASTE:
      PasteFromClipboard();
      break;
    case CM_COLORCHANGED:
      gridBrush_.SetColor(Color());
      break;
    default:
      break;
  }
  TStringGrid::WndProc(message);
}

// ---- navigation ----

namespace {

// One direction of next-cell navigation: a step along the first axis, and a step along
// the other axis when the first one runs past its last cell. The eight directions
// differ only in these three values.
struct TNextCellRule {
  bool ColumnsFirst;  // across the row first (right, left), else down the column
  int ColStep;        // +1 to the right, -1 to the left
  int RowStep;        // +1 down, -1 up
};

// Indexed by the T_nextcell value, so the order follows that type; all eight combinations of axis
// and signs appear once.
constexpr TNextCellRule kNextCellRules[] = {
    {true, +1, +1},   // nc_rightdown
    {false, +1, +1},  // nc_downright
    {true, -1, +1},   // nc_leftdown
    {false, -1, +1},  // nc_downleft
    {true, -1, -1},   // nc_leftup
    {false, -1, -1},  // nc_upleft
    {true, +1, -1},   // nc_rightup
    {false, +1, -1},  // nc_upright
};

// A value outside the table gives null, and callers then return the input unchanged or -1
// coordinates.
const TNextCellRule* RuleOf(T_nextcell direction) {
  auto index = static_cast<size_t>(direction);
  return index < std::size(kNextCellRules) ? &kNextCellRules[index] : nullptr;
}

T_nextcell DirectionOf(bool columnsFirst, int colStep, int rowStep) {
  for (size_t i = 0; i < std::size(kNextCellRules); ++i) {
    const TNextCellRule& rule = kNextCellRules[i];
    if (rule.ColumnsFirst == columnsFirst && rule.ColStep == colStep && rule.RowStep == rowStep) {
      return static_cast<T_nextcell>(i);
    }
  }
  // Reached only for a combination not in the table; every rule with its steps negated is in it.
  return nc_rightdown;
}

// The first and last index of an axis in the order a step walks it.
struct TAxis {
  int First;
  int Last;
  // Where a walk along this axis begins: the first non-fixed index going forward, the last going
  // back.
  int Start(int step) const { return step > 0 ? First : Last; }
  // Only the side the step moves towards counts: a position before the start (a fixed
  // cell) is not past the end.
  bool Beyond(int index, int step) const { return step > 0 ? index > Last : index < First; }
};

}  // namespace

// Keeps the axis order and negates both steps, e.g. nc_rightdown {true, +1, +1} becomes {true, -1,
// -1}, nc_leftup.
T_nextcell TStringAlignGrid::Reversed(T_nextcell direction) {
  const TNextCellRule* rule = RuleOf(direction);
  return rule ? DirectionOf(rule->ColumnsFirst, -rule->ColStep, -rule->RowStep) : direction;
}

// Past the last cell with lc_newcolrow: a row (directions across the rows) or a column
// (directions down the columns) is added at the end the step walks towards, and the
// step goes on at the start of it.
TGridCoord TStringAlignGrid::AddForDirection(T_nextcell direction) {
  // The returned cell reads ColCount and RowCount after the insert, so it names the cell in the
  // added row or column.
  const TNextCellRule* rule = RuleOf(direction);
  if (!rule) return {-1, -1};
  const int firstCol = FixedCols();
  const int firstRow = FixedRows();
  if (rule->ColumnsFirst) {
    // Going down, the row is appended after the last one; going up it goes in at the first
    // non-fixed row.
    InsertRow(rule->RowStep > 0 ? RowCount() : firstRow);
    return {rule->ColStep > 0 ? firstCol : ColCount() - 1,
            rule->RowStep > 0 ? RowCount() - 1 : firstRow};
  }
  InsertCol(rule->ColStep > 0 ? ColCount() : firstCol);
  return {rule->ColStep > 0 ? ColCount() - 1 : firstCol,
          rule->RowStep > 0 ? firstRow : RowCount() - 1};
}

// The first non-fixed cell of the walk, e.g. nc_leftup starts at the last column and last row.
TGridCoord TStringAlignGrid::FirstForDirection(T_nextcell direction) const {
  const TNextCellRule* rule = RuleOf(direction);
  if (!rule) return {-1, -1};
  TAxis cols{FixedCols(), ColCount() - 1};
  TAxis rows{FixedRows(), RowCount() - 1};
  return {cols.Start(rule->ColStep), rows.Start(rule->RowStep)};
}

TGridCoord TStringAlignGrid::NextCell(int col, int row, T_nextcell direction, T_lastcell lastRule,
                                      bool* added) {
  if (added) *added = false;
  const TNextCellRule* rule = RuleOf(direction);
  if (!rule) return {col, row};
  TAxis cols{FixedCols(), ColCount() - 1};
  TAxis rows{FixedRows(), RowCount() - 1};
  // The first axis moves; when it runs off its end it starts again and the other
  // axis moves on, and only running off the other axis's end is past the last cell.
  int& inner = rule->ColumnsFirst ? col : row;
  int& outer = rule->ColumnsFirst ? row : col;
  const TAxis& innerAxis = rule->ColumnsFirst ? cols : rows;
  const TAxis& outerAxis = rule->ColumnsFirst ? rows : cols;
  const int innerStep = rule->ColumnsFirst ? rule->ColStep : rule->RowStep;
  const int outerStep = rule->ColumnsFirst ? rule->RowStep : rule->ColStep;
  // Example, nc_rightdown with one fixed column and row, 4 columns, 3 rows: (3,1) gives column 4,
  // past 3, so (1,2). From (3,2) the row becomes 3, past the last, and the last-cell rule decides.
  inner += innerStep;
  if (innerAxis.Beyond(inner, innerStep)) {
    inner = innerAxis.Start(innerStep);
    outer += outerStep;
  }
  // Still inside the grid: the stepped cell is returned as is.
  if (!outerAxis.Beyond(outer, outerStep)) return {col, row};
  switch (lastRule) {
    case lc_newcolrow:
      if (added) *added = true;
      return AddForDirection(direction);
    case lc_stop:
      return {-1, -1};
    case lc_first:
      return FirstForDirection(direction);
    case lc_exit:
      // lc_exit hands focus on and reports no cell, so callers stay put.
      FocusNextControl();
      return {-1, -1};
  }
  return {-1, -1};
}

// The form moves the focus on to the next control in tab order.
void TStringAlignGrid::FocusNextControl() {
  // Only a grid placed in some form moves focus on.
  TWinControl* top = TopLevel();
  if (!top || top == this) return;
  std::vector<TWinControl*> order = top->TabList();
  auto self = std::find(order.begin(), order.end(), this);
  if (self == order.end()) return;
  for (auto it = std::next(self); it != order.end(); ++it) {
    // Skips controls inside the grid, such as its editor. Only controls after the grid in tab
    // order are tried; there is no wrap to the start.
    if ((*it)->CanFocus() && !ContainsControl(*it)) {
      (*it)->SetFocus();
      return;
    }
  }
}

TGridCoord TStringAlignGrid::NextEditableCell(int col, int row) {
  TGridCoord position{col, row};
  // Bounds the walk to one pass over every cell plus two, so a grid with no editable cell ends
  // here and returns -1.
  const int limit = ColCount() * RowCount() + 2;
  for (int step = 0; step < limit; ++step) {
    bool added = false;
    position = NextCell(position.X, position.Y, nextCellEdit_, afterLastCellEdit_, &added);
    // An added row or column is returned without checking its editability.
    if (position.X < 0 || added) return position;
    // Coming back round to the start cell (e.g. with lc_first) stops the search at that cell.
    if (position.X == col && position.Y == row) return position;
    if (EditCell(position.X, position.Y) || allCellsEditable_) return position;
  }
  return {-1, -1};
}

void TStringAlignGrid::StepTab(TShiftState shift) {
  // Shift reverses both steps of the Tab direction.
  T_nextcell direction = (shift & ssShift) ? Reversed(nextCellTab_) : nextCellTab_;
  TGridCoord start{Col(), Row()};
  TGridCoord position = NextCell(start.X, start.Y, direction, afterLastCellTab_);
  // Stop or exit leaves the current cell unchanged.
  if (position.X < 0) position = start;
  if (position.X == Col() && position.Y == Row()) return;
  MoveCurrent(position.X, position.Y);
  ScrollCurrentInView();
}

// ---- keys, focus, mouse ----

void TStringAlignGrid::KeyDown(uint16_t& key, TShiftState shift) {
  // Enter ends the edit through GM_ENDEDIT, which runs EndCellEdit with the Enter path at once.
  // Shift reverses the direction for this one move; it is restored afterwards.
  if (key == VK_RETURN && autoEditNextCell_ && !editMultiline_) {
    T_nextcell saved = nextCellEdit_;
    if (shift & ssShift) nextCellEdit_ = Reversed(nextCellEdit_);
    Perform(GM_ENDEDIT, Col(), Row());
    nextCellEdit_ = saved;
    key = 0;
    return;
  }
  // Tab moves cells only with goTabs and without Alt.
  if (key == VK_TAB && !(shift & ssAlt) && (Options() & goTabs)) {
    StepTab(shift);
    key = 0;
    return;
  }
  // Shift+Insert paste, Ctrl+Insert copy and Shift+Delete cut go through WndProc like the
  // clipboard messages.
  if (key == VK_INSERT && (shift & ssShift)) {
    Perform(WM_PASTE);
    key = 0;
    return;
  }
  if (key == VK_INSERT && (shift & ssCtrl)) {
    Perform(WM_COPY);
    key = 0;
    return;
  }
  if (key == VK_DELETE && (shift & ssShift)) {
    Perform(WM_CUT);
    key = 0;
    return;
  }
  TStringGrid::KeyDown(key, shift);
}

void TStringAlignGrid::KeyPress(char& key) {
  // In multiline mode the grid drops Return as a character.
  if (key == static_cast<char>(VK_RETURN) && editMultiline_) {
    key = 0;
    return;
  }
  TStringGrid::KeyPress(key);
}

void TStringAlignGrid::WMKillFocus(TMessage& message) {
  // The base runs first; the edit ends only if the editor is showing and focus is not moving into
  // it.
  TStringGrid::WMKillFocus(message);
  auto* next = reinterpret_cast<TControl*>(message.WParam);
  TNewInplaceEdit* editor = AlignEditor();
  if (!editor || !editor->Visible() || next == editor) return;
  // The selection is saved for GM_REOPENEDIT when focus returns.
  savedSelStart_ = editor->SelStart();
  savedSelLength_ = editor->SelLength();
  editorWasOpen_ = true;
  editor->Hide();
  int col = editor->editCol_ >= 0 ? editor->editCol_ : Col();
  int row = editor->editRow_ >= 0 ? editor->editRow_ : Row();
  // Unbound before EndCellEdit so a later CanEditShow does not end this edit again; the edit ends
  // without Enter, so the editor text is not copied.
  editor->ForgetCell();
  editor->editBegun_ = false;
  EndCellEdit(col, row, false);
  // A failed validation has reopened the editor and set editing_, so the grid takes focus back.
  if (editing_ && CanFocus()) SetFocus();
}

void TStringAlignGrid::WMSetFocus(TMessage& message) {
  TStringGrid::WMSetFocus(message);
  // The flag is cleared only when goAlwaysShowEditor is set, so it stays set until a focus gain
  // with that option.
  if (editorWasOpen_ && (Options() & goAlwaysShowEditor)) {
    editorWasOpen_ = false;
    Perform(GM_REOPENEDIT, Col(), Row());
  }
}

void TStringAlignGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    TGridCoord cell = MouseCoord(x, y);
    // A fixed-column cell in a data row reports its row; a fixed-row cell in a data column reports
    // its column; fixed corner cells report neither. The base handling always follows.
    if (cell.X >= 0 && cell.X < FixedCols() && cell.Y >= FixedRows()) {
      if (OnFixedRowClick) OnFixedRowClick(this, cell.Y);
    } else if (cell.Y >= 0 && cell.Y < FixedRows() && cell.X >= FixedCols()) {
      if (OnFixedColClick) OnFixedColClick(this, cell.X);
    }
  }
  TStringGrid::MouseDown(button, shift, x, y);
}

void TStringAlignGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TStringGrid::MouseUp(button, shift, x, y);
  // Runs after the base handling, so the last column is fitted after any column resize by
  // dragging.
  if (autoAdjustLastCol_) AdjustLastCol();
}

// ---- hints ----

bool TStringAlignGrid::CellHintAt(int x, int y, THintInfo& info) {
  // Hints are off unless showCellHints_ is set; positions off the cells give none.
  if (!showCellHints_) return false;
  TGridCoord cell = MouseCoord(x, y);
  if (cell.X < 0) return false;
  // The remembered cell lets MouseMoveHint notice when the mouse leaves it.
  hintCell_ = cell;
  TRect rect = CellRect(cell.X, cell.Y);
  TPoint origin = ClientOrigin();
  info.HintControl = this;
  // The hint is placed at the cell's top-left corner, the client origin plus the cell rectangle.
  info.HintPos = TPoint{origin.X + rect.Left, origin.Y + rect.Top};
  std::string hint = HintCell(cell.X, cell.Y);
  bool canShow = true;
  // The handler may change the text, suppress the hint through canShow, or adjust info.
  if (OnShowHintCell) OnShowHintCell(this, cell.X, cell.Y, hint, canShow, info);
  info.HintStr = hint;
  // An empty hint text never shows.
  return canShow && !hint.empty();
}

void TStringAlignGrid::MouseMoveHint(int x, int y) {
  TGridCoord cell = MouseCoord(x, y);
  // Leaving the hint cell resets the remembered cell to -1, -1; moves within it keep it.
  if (cell.X != hintCell_.X || cell.Y != hintCell_.Y) hintCell_ = TGridCoord{-1, -1};
}
