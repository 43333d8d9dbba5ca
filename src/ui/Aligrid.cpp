/*
 * Implements a string grid whose cells take alignment, word wrap, editability, edit masks, fonts,
 * brushes, selection colours and in-cell controls from property records stored per cell, per
 * column, per row and per fixed column or row. A lookup tries the cell record first, then the
 * column, then the row, and falls back to grid-wide defaults. Fixed cells use the fixed-column and
 * fixed-row records for the attributes that have them. Fonts, brushes and control infos report
 * changes through their OnNotify or OnChange callbacks into the grid's Changed. Painting walks the
 * visible cells and resolves each cell's attributes before drawing lines, buttons, check images,
 * background tiles and text. The grid's published properties and events are registered at
 * start-up.
 */
#include "ui/Aligrid.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "ui/AligridEdit.h"
#include "vcl/Mask.h"
#include "vcl/Resources.h"
#include "vcl/TypInfo.h"

// ---- TMyFont, TMyBrush ----

TMyFont::TMyFont() {
  // Every change to the font marks it as modified and forwards to OnNotify. The grid's constructor
  // or TCellProperties::Bind points OnNotify at the grid's Changed.
  OnChange = [this](TObject*) {
    modified_ = true;
    if (OnNotify) OnNotify();
  };
}

// A plain TFont carries no modified flag, so only its attributes are copied.
void TMyFont::Assign(const TFont& source) { TFont::Assign(source); }

void TMyFont::Assign(const TMyFont& source) {
  TFont::Assign(source);
  // Copied after the base assignment, so the source's flag is what remains even if the copy raised
  // OnChange and marked this font modified.
  modified_ = source.modified_;
}

TMyBrush::TMyBrush() {
  // Same scheme as TMyFont: any change marks the brush as modified and notifies the grid through
  // OnNotify.
  OnChange = [this](TObject*) {
    modified_ = true;
    if (OnNotify) OnNotify();
  };
}

void TMyBrush::Assign(const TBrush& source) { TBrush::Assign(source); }

void TMyBrush::Assign(const TMyBrush& source) {
  TBrush::Assign(source);
  // Set last for the same reason as in TMyFont::Assign.
  modified_ = source.modified_;
}

// ---- TGridStrings ----

void TGridStrings::Assign(const TGridStrings& source) {
  // Self-assignment would otherwise clear the lines it is copying from.
  if (&source == this) return;
  TStringList::Assign(source);
  listOnly = source.listOnly;
  dropDownCount = source.dropDownCount;
}

void TGridStrings::Assign(const TStringList& source) {
  if (&source == this) return;
  TStringList lines = source;  // a plain copy of the lines only
  TStringList::Assign(lines);
  // A plain list carries no pick-list settings, so they return to their defaults: not list-only,
  // and 8 lines in the drop-down.
  listOnly = false;
  dropDownCount = 8;
}

// ---- TControlInfo ----

void TControlInfo::Changed() {
  // OnChange is set by TCellProperties::Bind or by the grid's constructor, so a change here
  // reaches the grid's Changed.
  modified_ = true;
  if (OnChange) OnChange();
}

void TControlInfo::SetKind(uint8_t kind) {
  // The same kind returns without notifying. A new kind discards data that belongs to other kinds.
  // A pick list starts with fresh, empty items and loses its text and check values. A check box
  // keeps its two values and drops the text and items. Any other kind drops the check values and
  // items, and also the text when the kind is ckNone.
  if (kind == kind_) return;
  kind_ = kind;
  switch (kind) {
    case ckPickList:
      items_ = std::make_unique<TGridStrings>();
      kindText_.clear();
      checkedValue_.clear();
      uncheckedValue_.clear();
      break;
    case ckCheckBox:
      kindText_.clear();
      items_.reset();
      break;
    default:
      checkedValue_.clear();
      uncheckedValue_.clear();
      items_.reset();
      if (kind == ckNone) kindText_.clear();
      break;
  }
  Changed();
}

void TControlInfo::SetKindText(const std::string& text) {
  // These setters do nothing unless the kind matches, so callers must set the kind first. For
  // example, setting a checked value while the kind is a pick list is silently ignored.
  if (kind_ != ckKindText || text == kindText_) return;
  kindText_ = text;
  Changed();
}

void TControlInfo::SetCheckedValue(const std::string& value) {
  if (kind_ != ckCheckBox || value == checkedValue_) return;
  checkedValue_ = value;
  Changed();
}

void TControlInfo::SetUncheckedValue(const std::string& value) {
  if (kind_ != ckCheckBox || value == uncheckedValue_) return;
  uncheckedValue_ = value;
  Changed();
}

void TControlInfo::SetItems(const TStringList& items) {
  // items_ exists only after SetKind(ckPickList). Assigning a plain string list resets list-only
  // to false and the drop-down count to 8.
  if (kind_ != ckPickList || !items_) return;
  items_->Assign(items);
  Changed();
}

void TControlInfo::SetItems(const TGridStrings& items) {
  if (kind_ != ckPickList || !items_) return;
  // A TGridStrings source also carries its list-only flag and drop-down count.
  items_->Assign(items);
  Changed();
}

void TControlInfo::Assign(const TControlInfo& source) {
  if (&source == this) return;
  kind_ = source.kind_;
  kindText_ = source.kindText_;
  checkedValue_ = source.checkedValue_;
  uncheckedValue_ = source.uncheckedValue_;
  // The items are deep-copied so the two infos never share a list. OnChange is not copied; it
  // keeps pointing at this info's own grid.
  if (source.items_) {
    items_ = std::make_unique<TGridStrings>();
    items_->Assign(*source.items_);
  } else {
    items_.reset();
  }
  modified_ = source.modified_;
  // The modified flag comes from the source rather than from Changed, yet listeners still hear of
  // the copy.
  if (OnChange) OnChange();
}

// ---- TCellProperties ----

TCellProperties::TCellProperties(TStringAlignGrid* owner) : grid(owner) {}

TCellProperties::~TCellProperties() = default;

void TCellProperties::Bind(TMyFont& target) const {
  // Only the grid pointer is captured, so notifications still reach the grid wherever the record
  // is copied. A record built with no grid notifies no one.
  TStringAlignGrid* owner = grid;
  target.OnNotify = [owner] {
    if (owner) owner->Changed();
  };
}

void TCellProperties::Bind(TMyBrush& target) const {
  TStringAlignGrid* owner = grid;
  target.OnNotify = [owner] {
    if (owner) owner->Changed();
  };
}

void TCellProperties::Bind(TControlInfo& target) const {
  TStringAlignGrid* owner = grid;
  target.OnChange = [owner] {
    if (owner) owner->Changed();
  };
}

namespace {

template <class T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source) {
  // A deep copy: a new object filled through Assign. A null source stays null, so attributes that
  // are unset stay unset in the copy.
  if (!source) return nullptr;
  auto copy = std::make_unique<T>();
  copy->Assign(*source);
  return copy;
}

}  // namespace

void TCellProperties::Assign(const TCellProperties* source) {
  if (source == this) return;
  // A null source resets every attribute, after which IsDefault is true.
  if (!source) {
    editState = 0;
    editMask.clear();
    wordwrap = ww_default;
    alignment = alDefault;
    brush.reset();
    selectedBrush.reset();
    font.reset();
    selectedFont.reset();
    control.reset();
    return;
  }
  editState = source->editState;
  editMask = source->editMask;
  wordwrap = source->wordwrap;
  alignment = source->alignment;
  brush = CopyOf(source->brush);
  selectedBrush = CopyOf(source->selectedBrush);
  font = CopyOf(source->font);
  selectedFont = CopyOf(source->selectedFont);
  control = CopyOf(source->control);
  // The fresh copies do not yet notify anyone, so each one is bound to this record's grid. Without
  // this, later changes to a copied font or brush would not reach the grid.
  if (brush) Bind(*brush);
  if (selectedBrush) Bind(*selectedBrush);
  if (font) Bind(*font);
  if (selectedFont) Bind(*selectedFont);
  if (control) Bind(*control);
}

std::unique_ptr<TCellProperties> TCellProperties::Clone() const {
  // The clone shares the source's grid, so its notifications go to the same grid.
  auto copy = std::make_unique<TCellProperties>(grid);
  copy->Assign(this);
  return copy;
}

bool TCellProperties::IsDefault() const noexcept {
  // True when the record sets nothing at any attribute, so that lookups would pass it over
  // entirely.
  return alignment == alDefault && wordwrap == ww_default && editState == 0 && editMask.empty() &&
         !brush && !selectedBrush && !font && !selectedFont && !control;
}

// ---- TStringAlignGrid: construction ----

TStringAlignGrid::TStringAlignGrid(TComponent* owner) : TStringGrid(owner) {
  // The fixed font starts as the grid's font and is marked unmodified. Only later changes mark it,
  // and they notify the grid.
  fixedFont_.Assign(Font());
  fixedFont_.SetModified(false);
  fixedFont_.OnNotify = [this] { Changed(); };
  fixedBrush_.SetColor(FixedColor());
  fixedBrush_.SetModified(false);
  fixedBrush_.OnNotify = [this] { Changed(); };
  // gridBrush_ gets no OnNotify; Paint resets its colour from Color() each time.
  gridBrush_.SetColor(Color());
  gridBrush_.SetModified(false);
  defaultControl_.OnChange = [this] { Changed(); };
  MakeCheckImages();
  // Sorting goes through this member pointer, which starts at the built-in sort.
  SortGrid = &TStringAlignGrid::BuiltInSort;
}

TStringAlignGrid::~TStringAlignGrid() {
  // The editor is a child component: it goes before the attribute store it reads.
  IncludeState(csDestroying);
  DestroyComponents();
}

namespace {

// The check-box pictures of check-box cells: a sunken white box, with a tick when
// checked. The margin is the transparent colour.
void PaintCheckBox(TBitmap& image, bool checked) {
  // 15 by 15 pixels. The fuchsia margin becomes transparent in MakeCheckImages, and the sunken box
  // fills 1..14.
  image.SetSize(15, 15);
  TCanvas& canvas = image.Canvas();
  canvas.Brush().SetColor(clFuchsia);
  canvas.FillRect(Rect(0, 0, 15, 15));
  TRect box = Rect(1, 1, 14, 14);
  DrawSunkenFrame(canvas, box);
  canvas.Brush().SetColor(clWindow);
  canvas.FillRect(box);
  if (checked) {
    canvas.Pen().SetColor(clWindowText);
    // Three strokes from (4,6) to (6,8) to (11,3), each one pixel lower than the last, give a tick
    // three pixels thick.
    for (int i = 0; i < 3; ++i) {
      canvas.MoveTo(4, 6 + i);
      canvas.LineTo(6, 8 + i);
      canvas.LineTo(11, 3 + i);
    }
  }
}

// The grid's module resources, registered while the program starts.
const bool checkResources = [] {
  // Runs during static initialisation, so the named resources exist before any grid is built.
  RegisterBitmapResource("CHECK", [](TBitmap& image) { PaintCheckBox(image, true); });
  RegisterBitmapResource("UNCHECK", [](TBitmap& image) { PaintCheckBox(image, false); });
  return true;
}();

}  // namespace

void TStringAlignGrid::MakeCheckImages() {
  for (auto [image, name] :
       {std::pair{&checkImage_, "CHECK"}, std::pair{&uncheckImage_, "UNCHECK"}}) {
    // When the named resource cannot be loaded, the picture is painted directly. It is checked
    // only for checkImage_, and fuchsia is made transparent in both cases.
    if (!LoadBitmapResource(*image, name)) PaintCheckBox(*image, image == &checkImage_);
    image->SetTransparentColor(clFuchsia);
    image->SetTransparent(true);
  }
}

// ---- grid-wide defaults ----

void TStringAlignGrid::SetAlignment(TMyAlign value) {
  // Equal values return early, so repeated assignments cause no repaint.
  if (value == alignment_) return;
  alignment_ = value;
  Changed();
}

void TStringAlignGrid::SetWordwrap(T_Wordwrap value) {
  if (value == wordwrap_) return;
  wordwrap_ = value;
  Changed();
}

void TStringAlignGrid::SetEditMask(const std::string& value) {
  if (value == editMask_) return;
  editMask_ = value;
  Changed();
}

void TStringAlignGrid::SetFixedColor(TColor color) {
  // fixedBrush_ follows the colour because fixed cells without a brush of their own paint with it.
  TStringGrid::SetFixedColor(color);
  fixedBrush_.SetColor(color);
  Changed();
}

void TStringAlignGrid::SetSelectedCellColor(TColor color) {
  selectedCellColor_ = color;
  Changed();
}

void TStringAlignGrid::SetSelectedFontColor(TColor color) {
  selectedFontColor_ = color;
  Changed();
}

void TStringAlignGrid::SetGridLineColor(TColor color) {
  gridLineColor_ = color;
  Changed();
}

void TStringAlignGrid::SetGridLineWidth(int value) {
  TStringGrid::SetGridLineWidth(value);
  // The line width enters the allowance in AdjustLastCol, so the last column is refitted.
  if (autoAdjustLastCol_) AdjustLastCol();
}

void TStringAlignGrid::SetDrawSelection(bool value) {
  drawSelection_ = value;
  Changed();
}

void TStringAlignGrid::SetDefaultDrawing(bool value) {
  defaultDrawing_ = value;
  Changed();
}

void TStringAlignGrid::SetAutoAdjustLastCol(bool value) {
  autoAdjustLastCol_ = value;
  if (value) AdjustLastCol();
}

void TStringAlignGrid::AdjustLastCol() {
  if (ColCount() < 1) return;
  int sum = 0;
  // The last column takes the width the others leave. For example, with three columns of widths
  // 64, 64 and any, a client width of 300 and vertical lines of width 1, the sum is 128, the
  // allowance is 3, and the last column becomes 169. When the other columns already fill the
  // client area, nothing changes.
  for (int col = 0; col < ColCount() - 1; ++col) sum += ColWidths(col);
  // The allowance counts one line per column, the last one included.
  int allowance = (Options() & (goVertLine | goFixedVertLine)) ? ColCount() * GridLineWidth() : 0;
  if (sum < ClientWidth()) SetColWidths(ColCount() - 1, ClientWidth() - sum - allowance);
}

void TStringAlignGrid::WMSize(TMessage& message) {
  TStringGrid::WMSize(message);
  if (autoAdjustLastCol_) AdjustLastCol();
}

void TStringAlignGrid::ColWidthsChanged() {
  if (OnColWidthsChanged) OnColWidthsChanged(this);
}

void TStringAlignGrid::RowHeightsChanged() {
  if (OnRowHeightsChanged) OnRowHeightsChanged(this);
}

// ---- record store ----

const TCellProperties* TStringAlignGrid::At(const TRecordList& list, int index) {
  // Missing slot and empty slot both read as no record.
  const TRecord* slot = list.Find(index);
  return slot ? slot->get() : nullptr;
}

TCellProperties& TStringAlignGrid::Ensure(TRecordList& list, int index) {
  // Records are created on demand, so a negative index is refused here and never reaches the list.
  if (index < 0) throw EInvalidOperation("Grid index out of range");
  TRecord& slot = list.At(index);
  // The record is owned by its list slot and reports to this grid.
  if (!slot) slot = std::make_unique<TCellProperties>(this);
  return *slot;
}

TCellProperties& TStringAlignGrid::EnsureCell(int col, int row) {
  // The row is checked here; the column is checked by Ensure.
  if (row < 0) throw EInvalidOperation("Grid index out of range");
  return Ensure(cellRows_.At(row), col);
}

const TCellProperties* TStringAlignGrid::CellRecord(int col, int row) const {
  const TCellRow* cells = cellRows_.Find(row);
  return cells ? At(*cells, col) : nullptr;
}

const TCellProperties* TStringAlignGrid::ColRecord(int col) const { return At(colProps_, col); }
const TCellProperties* TStringAlignGrid::RowRecord(int row) const { return At(rowProps_, row); }
const TCellProperties* TStringAlignGrid::FixedColRecord(int col) const {
  return At(fixedColProps_, col);
}
const TCellProperties* TStringAlignGrid::FixedRowRecord(int row) const {
  return At(fixedRowProps_, row);
}

bool TStringAlignGrid::IsFixedCell(int col, int row) const noexcept {
  // Fixed when inside the base grid's fixed columns or rows, or inside the extra fixed ranges.
  // With FixedCols 1 and extraFixedCols_ 2, columns 0 and 1 are fixed.
  return col < FixedCols() || row < FixedRows() || col < extraFixedCols_ || row < extraFixedRows_;
}

// The column level always comes before the row level; fixed cells look at the fixed
// levels instead where the attribute has them.
template <class TPredicate>
const TCellProperties* TStringAlignGrid::Resolve(int col, int row, bool fixedOrder,
                                                 TPredicate isSet) const {
  // The predicate decides whether a record sets the attribute; a record that exists but leaves it
  // unset is passed over. For example, in cell (2,5) with no cell record, column 2 at alDefault
  // and row 5 at alRight, the row record is returned.
  const TCellProperties* levels[3] = {CellRecord(col, row),
                                      fixedOrder ? At(fixedColProps_, col) : At(colProps_, col),
                                      fixedOrder ? At(fixedRowProps_, row) : At(rowProps_, row)};
  for (const TCellProperties* record : levels) {
    if (record && isSet(*record)) return record;
  }
  return nullptr;
}

// ---- alignment, word wrap, editability, mask ----

TMyAlign TStringAlignGrid::AlignCell(int col, int row) const {
  auto* found = Resolve(col, row, IsFixedCell(col, row),
                        [](const TCellProperties& r) { return r.alignment != alDefault; });
  if (found) return found->alignment;
  // alDefault never comes out of the lookup; without any setting the cell is left-aligned.
  return alignment_ == alDefault ? alLeft : alignment_;
}

void TStringAlignGrid::SetAlignCell(int col, int row, TMyAlign value) {
  EnsureCell(col, row).alignment = value;
  Changed();
}

TMyAlign TStringAlignGrid::AlignCol(int col) const {
  // The raw stored column value, with no fallback to the grid default.
  auto* record = At(colProps_, col);
  return record ? record->alignment : alDefault;
}

void TStringAlignGrid::SetAlignCol(int col, TMyAlign value) {
  Ensure(colProps_, col).alignment = value;
  Changed();
}

TMyAlign TStringAlignGrid::AlignRow(int row) const {
  auto* record = At(rowProps_, row);
  return record ? record->alignment : alDefault;
}

void TStringAlignGrid::SetAlignRow(int row, TMyAlign value) {
  Ensure(rowProps_, row).alignment = value;
  Changed();
}

TMyAlign TStringAlignGrid::FixedAlignCol(int col) const {
  auto* record = At(fixedColProps_, col);
  return record ? record->alignment : alDefault;
}

void TStringAlignGrid::SetFixedAlignCol(int col, TMyAlign value) {
  Ensure(fixedColProps_, col).alignment = value;
  Changed();
}

TMyAlign TStringAlignGrid::FixedAlignRow(int row) const {
  auto* record = At(fixedRowProps_, row);
  return record ? record->alignment : alDefault;
}

void TStringAlignGrid::SetFixedAlignRow(int row, TMyAlign value) {
  Ensure(fixedRowProps_, row).alignment = value;
  Changed();
}

T_Wordwrap TStringAlignGrid::WordwrapCell(int col, int row) const {
  auto* found = Resolve(col, row, IsFixedCell(col, row),
                        [](const TCellProperties& r) { return r.wordwrap != ww_default; });
  if (found) return found->wordwrap;
  // Without any setting the text does not wrap.
  return wordwrap_ == ww_default ? ww_none : wordwrap_;
}

void TStringAlignGrid::SetWordwrapCell(int col, int row, T_Wordwrap value) {
  EnsureCell(col, row).wordwrap = value;
  Changed();
}

void TStringAlignGrid::SetWordwrapCol(int col, T_Wordwrap value) {
  Ensure(colProps_, col).wordwrap = value;
  Changed();
}

void TStringAlignGrid::SetWordwrapRow(int row, T_Wordwrap value) {
  Ensure(rowProps_, row).wordwrap = value;
  Changed();
}

void TStringAlignGrid::SetFixedWordwrapCol(int col, T_Wordwrap value) {
  Ensure(fixedColProps_, col).wordwrap = value;
  Changed();
}

void TStringAlignGrid::SetFixedWordwrapRow(int row, T_Wordwrap value) {
  Ensure(fixedRowProps_, row).wordwrap = value;
  Changed();
}

bool TStringAlignGrid::EditCell(int col, int row) const {
  auto* found = Resolve(col, row, IsFixedCell(col, row),
                        [](const TCellProperties& r) { return r.editState != 0; });
  return found ? found->editState == 2 : editable_;
}

void TStringAlignGrid::SetEditCell(int col, int row, bool value) {
  EnsureCell(col, row).editState = value ? 2 : 1;
  Changed();
}

bool TStringAlignGrid::EditCol(int col) const {
  auto* record = At(colProps_, col);
  // Only the column record is checked before editable_; a row setting does not count here.
  return record && record->editState != 0 ? record->editState == 2 : editable_;
}

void TStringAlignGrid::SetEditCol(int col, bool value) {
  Ensure(colProps_, col).editState = value ? 2 : 1;
  Changed();
}

bool TStringAlignGrid::EditRow(int row) const {
  auto* record = At(rowProps_, row);
  return record && record->editState != 0 ? record->editState == 2 : editable_;
}

void TStringAlignGrid::SetEditRow(int row, bool value) {
  Ensure(rowProps_, row).editState = value ? 2 : 1;
  Changed();
}

std::string TStringAlignGrid::EditMaskCell(int col, int row) const {
  auto* found =
      Resolve(col, row, false, [](const TCellProperties& r) { return !r.editMask.empty(); });
  return found ? found->editMask : editMask_;
}

void TStringAlignGrid::SetEditMaskCell(int col, int row, const std::string& mask) {
  EnsureCell(col, row).editMask = mask;
  Changed();
}

void TStringAlignGrid::SetEditMaskCol(int col, const std::string& mask) {
  Ensure(colProps_, col).editMask = mask;
  Changed();
}

void TStringAlignGrid::SetEditMaskRow(int row, const std::string& mask) {
  Ensure(rowProps_, row).editMask = mask;
  Changed();
}

// ---- fonts, brushes, controls ----

TMyFont& TStringAlignGrid::LevelFont(TCellProperties& record) {
  // Created on first access as a copy of the grid's font, marked unmodified and bound. Merely
  // calling FontCell makes that cell use its own font from then on, ahead of its column and row,
  // because the lookup tests only for presence.
  if (!record.font) {
    record.font = std::make_unique<TMyFont>();
    record.font->Assign(Font());
    record.font->SetModified(false);
    record.Bind(*record.font);
  }
  return *record.font;
}

TMyFont& TStringAlignGrid::LevelSelectedFont(TCellProperties& record) {
  if (!record.selectedFont) {
    record.selectedFont = std::make_unique<TMyFont>();
    record.selectedFont->Assign(Font());
    record.selectedFont->SetModified(false);
    record.Bind(*record.selectedFont);
  }
  return *record.selectedFont;
}

TMyBrush& TStringAlignGrid::LevelBrush(TCellProperties& record) {
  if (!record.brush) {
    record.brush = std::make_unique<TMyBrush>();
    // Copied from gridBrush_, whose colour is the grid colour as of the last Paint.
    record.brush->Assign(static_cast<const TBrush&>(gridBrush_));
    record.brush->SetModified(false);
    record.Bind(*record.brush);
  }
  return *record.brush;
}

TControlInfo& TStringAlignGrid::LevelControl(TCellProperties& record) {
  if (!record.control) {
    record.control = std::make_unique<TControlInfo>();
    // A new control starts from defaultControl_.
    record.control->Assign(defaultControl_);
    record.control->SetModified(false);
    record.Bind(*record.control);
  }
  return *record.control;
}

void TStringAlignGrid::ReplaceSelectedBrush(TCellProperties& record, TColor color) {
  // Each call replaces the previous selected brush. The colour is set before Bind, so no
  // notification fires from it, and the grid is told once through the explicit Changed.
  auto brush = std::make_unique<TMyBrush>();
  brush->SetColor(color);
  record.Bind(*brush);
  record.selectedBrush = std::move(brush);
  Changed();
}

// The accessors return live objects: changing them notifies the grid through the binding made at
// creation.
TMyFont& TStringAlignGrid::FontCell(int col, int row) { return LevelFont(EnsureCell(col, row)); }
TMyFont& TStringAlignGrid::FontCol(int col) { return LevelFont(Ensure(colProps_, col)); }
TMyFont& TStringAlignGrid::FontRow(int row) { return LevelFont(Ensure(rowProps_, row)); }
TMyFont& TStringAlignGrid::FontFixedCol(int col) { return LevelFont(Ensure(fixedColProps_, col)); }
TMyFont& TStringAlignGrid::FontFixedRow(int row) { return LevelFont(Ensure(fixedRowProps_, row)); }
TMyBrush& TStringAlignGrid::BrushCell(int col, int row) { return LevelBrush(EnsureCell(col, row)); }
TMyBrush& TStringAlignGrid::BrushCol(int col) { return LevelBrush(Ensure(colProps_, col)); }
TMyBrush& TStringAlignGrid::BrushRow(int row) { return LevelBrush(Ensure(rowProps_, row)); }
TMyBrush& TStringAlignGrid::BrushFixedCol(int col) {
  return LevelBrush(Ensure(fixedColProps_, col));
}
TMyBrush& TStringAlignGrid::BrushFixedRow(int row) {
  return LevelBrush(Ensure(fixedRowProps_, row));
}
TMyFont& TStringAlignGrid::SelectedFontCell(int col, int row) {
  return LevelSelectedFont(EnsureCell(col, row));
}
TMyFont& TStringAlignGrid::SelectedFontCol(int col) {
  return LevelSelectedFont(Ensure(colProps_, col));
}
TMyFont& TStringAlignGrid::SelectedFontRow(int row) {
  return LevelSelectedFont(Ensure(rowProps_, row));
}
TControlInfo& TStringAlignGrid::ControlCell(int col, int row) {
  return LevelControl(EnsureCell(col, row));
}
TControlInfo& TStringAlignGrid::ControlCol(int col) { return LevelControl(Ensure(colProps_, col)); }
TControlInfo& TStringAlignGrid::ControlRow(int row) { return LevelControl(Ensure(rowProps_, row)); }

void TStringAlignGrid::SetSelectedColorCell(int col, int row, TColor color) {
  ReplaceSelectedBrush(EnsureCell(col, row), color);
}
void TStringAlignGrid::SetSelectedColorCol(int col, TColor color) {
  ReplaceSelectedBrush(Ensure(colProps_, col), color);
}
void TStringAlignGrid::SetSelectedColorRow(int row, TColor color) {
  ReplaceSelectedBrush(Ensure(rowProps_, row), color);
}

const TFont& TStringAlignGrid::CellFont(int col, int row) const {
  bool fixed = IsFixedCell(col, row);
  auto* found =
      Resolve(col, row, fixed, [](const TCellProperties& r) { return r.font != nullptr; });
  if (found) return *found->font;
  // With no record setting a font, fixed cells use fixedFont_ and other cells the grid's font.
  return fixed ? static_cast<const TFont&>(fixedFont_) : Font();
}

const TBrush& TStringAlignGrid::CellBrush(int col, int row) const {
  bool fixed = IsFixedCell(col, row);
  auto* found =
      Resolve(col, row, fixed, [](const TCellProperties& r) { return r.brush != nullptr; });
  if (found) return *found->brush;
  // Unset cells paint with fixedBrush_ when fixed and gridBrush_ otherwise.
  return fixed ? static_cast<const TBrush&>(fixedBrush_) : static_cast<const TBrush&>(gridBrush_);
}

TColor TStringAlignGrid::SelectedCellColorOf(int col, int row) const {
  // Normal order even for fixed cells, though Paint never marks fixed cells as selected.
  auto* found =
      Resolve(col, row, false, [](const TCellProperties& r) { return r.selectedBrush != nullptr; });
  return found ? found->selectedBrush->Color() : selectedCellColor_;
}

TColor TStringAlignGrid::SelectedFontColorOf(int col, int row) const {
  auto* found =
      Resolve(col, row, false, [](const TCellProperties& r) { return r.selectedFont != nullptr; });
  return found ? found->selectedFont->Color() : selectedFontColor_;
}

const TControlInfo& TStringAlignGrid::CellControl(int col, int row) const {
  // A control record of kind ckNone does not stop the search, so a cell can reset its kind without
  // hiding the column's control.
  auto* found = Resolve(col, row, false, [](const TCellProperties& r) {
    return r.control != nullptr && r.control->kind() != ckNone;
  });
  return found ? *found->control : defaultControl_;
}

std::string TStringAlignGrid::DisplayText(int col, int row) const {
  std::string text = Cells(col, row);
  if (IsFixedCell(col, row)) return text;
  const TControlInfo& control = CellControl(col, row);
  // A check-box cell shows the checked value only on an exact match. With values "Y" and "N", a
  // cell text of "yes" shows "N".
  if (control.kind() == ckCheckBox)
    return text == control.checkedValue() ? control.checkedValue() : control.uncheckedValue();
  return text;
}

// ---- hints ----

const std::string* TStringAlignGrid::CellHint(int col, int row) const {
  const THintRow* hints = hintRows_.Find(row);
  const std::string* hint = hints ? hints->Find(col) : nullptr;
  // An empty stored hint counts as none, so HintCell falls back to the grid's Hint.
  return hint && !hint->empty() ? hint : nullptr;
}

bool TStringAlignGrid::HasCellHint(int col, int row) const { return CellHint(col, row) != nullptr; }

std::string TStringAlignGrid::HintCell(int col, int row) const {
  const std::string* hint = CellHint(col, row);
  return hint ? *hint : Hint();
}

void TStringAlignGrid::SetHintCell(int col, int row, const std::string& hint) {
  if (col < 0 || row < 0) throw EInvalidOperation("Grid index out of range");
  // Storing an empty hint still sets hasHints_, though CellHint ignores it.
  hintRows_.At(row).At(col) = hint;
  hasHints_ = true;
}

// ---- drawing ----

void TStringAlignGrid::Paint(TCanvas& canvas) {
  // Keeps gridBrush_ in step with the current colour, which LevelBrush and CellBrush rely on.
  gridBrush_.SetColor(Color());
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(Rect(0, 0, Width(), Height()));
  const int lineWidth = GridLineWidth();
  TGridRect selection = Selection();
  int y = 0;
  for (int row = 0; row < RowCount() && y < Height(); ++row) {
    // Fixed rows are always drawn; scrolled rows before TopRow are skipped without taking space.
    // The loop stops once y passes the control's height.
    if (row >= FixedRows() && row < TopRow()) continue;
    int x = 0;
    for (int col = 0; col < ColCount() && x < Width(); ++col) {
      if (col >= FixedCols() && col < LeftCol()) continue;
      TRect rect = Bounds(x, y, ColWidths(col), RowHeights(row));
      // x advances before the width test, so a zero-width column still takes its grid line.
      x += ColWidths(col) + lineWidth;
      if (rect.Width() <= 0) continue;
      bool fixed = IsFixedCell(col, row);
      // Fixed cells are never marked selected or focused.
      TGridDrawState state = fixed ? gdFixed : 0;
      if (!fixed && col >= selection.Left && col <= selection.Right && row >= selection.Top &&
          row <= selection.Bottom) {
        state |= gdSelected;
      }
      if (!fixed && col == Col() && row == Row() &&
          (Focused() || (InplaceEditor() && InplaceEditor()->Focused()))) {
        state |= gdFocused;
      }
      TGridOptions lines = fixed ? (Options() & (goFixedVertLine | goFixedHorzLine))
                                 : (Options() & (goVertLine | goHorzLine));
      // The cell rectangle widened by the line width is filled with the line colour. The cell
      // painted over it leaves the line showing at the right and bottom. Fixed cells use black.
      if (lines && lineWidth > 0) {
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.Brush().SetColor(fixed ? clBlack : gridLineColor_);
        canvas.FillRect(Rect(rect.Left, rect.Top, rect.Right + lineWidth, rect.Bottom + lineWidth));
      }
      TRect saved = canvas.ClipRect();
      // Clips to the cell plus its line strip, within any clip already set, so drawing cannot
      // spill into neighbours. The saved clip is restored afterwards.
      canvas.SetClipRect(Rect(std::max(saved.Left, rect.Left), std::max(saved.Top, rect.Top),
                              std::min(saved.Right, rect.Right + lineWidth),
                              std::min(saved.Bottom, rect.Bottom + lineWidth)));
      DrawCell(canvas, col, row, rect, state);
      if (fixed && defaultDrawing_) {
        TRect edge = rect;
        Frame3D(canvas, edge, clBtnHighlight, clBtnShadow, 1);
      }
      canvas.SetClipRect(saved);
    }
    y += RowHeights(row) + lineWidth;
  }
  PaintScrollBars(canvas);
}

void TStringAlignGrid::PaintCellButton(TCanvas& canvas, int col, int row, TRect& rect,
                                       uint8_t kind) {
  // The button sits at the right edge, and rect is narrowed at the end so the text does not run
  // under it.
  TRect button = Rect(rect.Right - ButtonWidth, rect.Top, rect.Right, rect.Bottom);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(button);
  TRect frame = button;
  Frame3D(canvas, frame, cl3DLight, cl3DDkShadow, 1);
  Frame3D(canvas, frame, clBtnHighlight, clBtnShadow, 1);
  int cy = (rect.Top + rect.Bottom) / 2;
  if (kind == ckPickList) {
    int cx = rect.Right - 8;
    auto triangle = [&](int dx, int dy, TColor color) {
      TPoint points[3] = {
          {cx - 4 + dx, cy - 2 + dy}, {cx + 2 + dx, cy - 2 + dy}, {cx - 1 + dx, cy + 1 + dy}};
      canvas.Pen().SetColor(color);
      canvas.Brush().SetColor(color);
      canvas.Polygon(points, 3);
    };
    // A disabled or read-only cell gets an embossed triangle: highlight offset by (2,1), then
    // shadow on top.
    if (!Enabled() || !EditCell(col, row)) {
      triangle(2, 1, clBtnHighlight);
      triangle(0, 0, clBtnShadow);
    } else {
      triangle(0, 0, clBtnText);
    }
  } else {
    canvas.Brush().SetColor(Enabled() && EditCell(col, row) ? clBlack : clBtnShadow);
    // Three 2-pixel dots four pixels apart span 10 pixels, so subtracting 10 centres them in the
    // button.
    int left = button.Left + (ButtonWidth - 10) / 2;
    for (int i = 0; i < 3; ++i) canvas.FillRect(Bounds(left + i * 4, cy - 2, 2, 2));
  }
  rect.Right -= ButtonWidth;
}

void TStringAlignGrid::DrawCell(TCanvas& canvas, int col, int row, const TRect& cellRect,
                                TGridDrawState state) {
  TRect rect = cellRect;
  bool fixed = IsFixedCell(col, row);
  const TControlInfo& control = CellControl(col, row);
  uint8_t kind = fixed ? ckNone : control.kind();
  // A button appears only with default drawing, editing on and row select off, on a selected or
  // focused cell whose kind is an edit button or a pick list.
  if (defaultDrawing_ && (Options() & goEditing) && !(Options() & goRowSelect) &&
      (state & (gdSelected | gdFocused)) && (kind == ckEditButton || kind == ckPickList)) {
    PaintCellButton(canvas, col, row, rect, kind);
  }
  // Resolved font and brush first, then selection colours, and the OnCalcCellColors event sees and
  // may change the result.
  canvas.Font().Assign(CellFont(col, row));
  canvas.Brush().Assign(CellBrush(col, row));
  bool selected = (state & gdSelected) != 0;
  // A selected cell gets the selection colours, except for the focused cell unless
  // goDrawFocusSelected or goRowSelect is set.
  if (drawSelection_ && selected &&
      (!(state & gdFocused) || (Options() & (goDrawFocusSelected | goRowSelect)))) {
    canvas.Brush().SetColor(SelectedCellColorOf(col, row));
    canvas.Font().SetColor(SelectedFontColorOf(col, row));
  }
  if (OnCalcCellColors)
    OnCalcCellColors(this, col, row, rect, state, canvas.Font(), canvas.Brush());
  // Without default drawing nothing is painted and OnDrawCell is not raised either.
  if (!defaultDrawing_) return;
  PaintBackground(canvas, rect, state);
  if (fixed) {
    // the fixed cells' 3D edge is drawn by Paint
  } else if (kind == ckCheckBox) {
    const TBitmap& image =
        DisplayText(col, row) == control.checkedValue() ? checkImage_ : uncheckImage_;
    canvas.Draw(rect.Left + (rect.Width() - image.Width()) / 2 + 2,
                rect.Top + (rect.Height() - image.Height()) / 2 + 1, image);
    return;
  }
  PaintCellText(canvas, col, row, rect);
  if (OnDrawCell) OnDrawCell(this, col, row, cellRect, state);
}

void TStringAlignGrid::PaintBackground(TCanvas& canvas, const TRect& cellRect,
                                       TGridDrawState state) {
  TRect rect = cellRect;
  bool fixed = (state & gdFixed) != 0;
  TGridOptions vertical = fixed ? goFixedVertLine : goVertLine;
  TGridOptions horizontal = fixed ? goFixedHorzLine : goHorzLine;
  // Where lines are switched off, the fill also covers the strip the line would take.
  if (!(Options() & vertical)) rect.Right += GridLineWidth();
  if (!(Options() & horizontal)) rect.Bottom += GridLineWidth();
  canvas.FillRect(rect);
  // Tiles appear only in non-fixed cells and only with a non-empty background bitmap.
  if (background_.Width() < 1 || background_.Height() < 1 || fixed) return;
  // Tiles anchored at the client area's top-left corner; the cell shows its part.
  int w = background_.Width();
  int h = background_.Height();
  TRect saved = canvas.ClipRect();
  canvas.SetClipRect(Rect(std::max(saved.Left, rect.Left), std::max(saved.Top, rect.Top),
                          std::min(saved.Right, rect.Right), std::min(saved.Bottom, rect.Bottom)));
  // The start snaps down to a tile boundary: with tiles 32 high and a cell top of 70, tiling
  // starts at 64.
  for (int ty = (rect.Top / h) * h; ty < rect.Bottom; ty += h) {
    for (int tx = (rect.Left / w) * w; tx < rect.Right; tx += w) canvas.Draw(tx, ty, background_);
  }
  if (state & gdSelected) canvas.InvertRect(rect);
  canvas.SetClipRect(saved);
  // After tiling, the brush is cleared so text draws over the tiles. Selected or focused cells
  // switch to the highlight text colour.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  if (state & (gdSelected | gdFocused)) canvas.Font().SetColor(clHighlightText);
}

namespace {

// An ellipsis cell shows one line: the text up to its first line break (CR or LF), and
// an ellipsis after it when more text follows, just as the ellipsis marks a line cut
// at the cell's edge. The ellipsis is written in the font's code page, so it is the
// same character the canvas draws where a line does not fit.
std::string FirstLineShown(const std::string& text, TFontCharset charset) {
  // Examples: "abc\r\ndef" becomes "abc" followed by an ellipsis, "abc\r\n" becomes "abc", and
  // text without a break is returned unchanged.
  size_t end = text.find_first_of("\r\n");
  if (end == std::string::npos) return text;
  size_t rest = text.find_first_not_of("\r\n", end);
  if (rest == std::string::npos) return text.substr(0, end);
  static const char kEllipsis[] = "\xE2\x80\xA6";  // U+2026 in UTF-8
  std::string ellipsis = ConvertCodePage(kEllipsis, 65001, CharsetCodePage(charset));
  // A '?' means the font's code page lacks the ellipsis, so three dots take its place.
  if (ellipsis.find('?') != std::string::npos) ellipsis = "...";
  return text.substr(0, end) + ellipsis;
}

}  // namespace

void TStringAlignGrid::PaintCellText(TCanvas& canvas, int col, int row, const TRect& rect) {
  TMyAlign alignment = AlignCell(col, row);
  T_Wordwrap wordwrap = WordwrapCell(col, row);
  // The event may override alignment and word wrap for this drawing only.
  if (OnCellAlignment) OnCellAlignment(*this, col, row, alignment, wordwrap);
  std::string text = DisplayText(col, row);
  std::string mask = EditMaskCell(col, row);
  if (!mask.empty()) {
    std::string formatted = FormatMaskText(mask, text);
    // Text whose formatting equals that of an empty text shows nothing, so an empty cell does not
    // display the mask's bare literals.
    text = formatted == FormatMaskText(mask, std::string()) ? std::string() : formatted;
  }
  uint32_t flags = 0;
  if (alignment == alRight) flags |= tfRight;
  if (alignment == alCenter) flags |= tfCenter;
  if (wordwrap == ww_wordwrap) flags |= tfWordBreak;
  if (wordwrap == ww_ellipsis) {
    flags |= tfEndEllipsis | tfSingleLine;
    // Only the first line is drawn, so the canvas's end ellipsis and this one never both appear.
    text = FirstLineShown(text, canvas.Font().Charset());
  }
  // Without word wrap the text still breaks at its own line breaks, as the platform
  // draws it; with an ellipsis it stays on one line.
  canvas.TextRectAligned(Rect(rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2), text,
                         flags);
}

// ---- published properties ----

namespace {

const std::vector<std::string> kAlignNames = {"alRight", "alLeft", "alCenter", "alDefault"};
const std::vector<std::string> kWordwrapNames = {"ww_none", "ww_wordwrap", "ww_ellipsis",
                                                 "ww_default"};
const std::vector<std::string> kNextCellNames = {"nc_rightdown", "nc_downright", "nc_leftdown",
                                                 "nc_downleft",  "nc_leftup",    "nc_upleft",
                                                 "nc_rightup",   "nc_upright"};
const std::vector<std::string> kLastCellNames = {"lc_newcolrow", "lc_stop", "lc_first", "lc_exit"};
const std::vector<std::string> kImeModeNames = {
    "imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha",   "imAlpha",
    "imHira",    "imSKata", "imKata", "imChinese",  "imSHanguel", "imHanguel"};

using G = TStringAlignGrid;

// The helper classes are registered under their base class names with no properties of their own.
const TClassRegistration myFontClass("TMyFont", "TFont", nullptr);
const TClassRegistration myBrushClass("TMyBrush", "TBrush", nullptr);
const TClassRegistration gridStringsClass("TGridStrings", "TStringList", nullptr);
const TClassRegistration controlInfoClass("TControlInfo", "TPersistent", nullptr);
const TClassRegistration alignGridClass("TStringAlignGrid", "TStringGrid", [](TClassInfo& c) {
  // Registers each published property with its type name, getter, setter and a trailing value, and
  // each event by name and type.
  c.Properties<G>()
      .String("EditMask", "string", &G::EditMask, &G::SetEditMask)
      .Enum("Alignment", "TMyAlign", kAlignNames, &G::Alignment, &G::SetAlignment, alLeft)
      .Enum("Wordwrap", "T_Wordwrap", kWordwrapNames, &G::Wordwrap, &G::SetWordwrap, ww_none)
      .Boolean("Editable", &G::Editable, &G::SetEditable, true)
      .Integer("FixedColor", "TColor", &G::FixedColor, &G::SetFixedColor, clBtnFace)
      .Integer("SelectedCellColor", "TColor", &G::SelectedCellColor, &G::SetSelectedCellColor,
               clActiveCaption)
      .Integer("SelectedFontColor", "TColor", &G::SelectedFontColor, &G::SetSelectedFontColor,
               clWhite)
      .Boolean("ShowCellHints", &G::ShowCellHints, &G::SetShowCellHints, true)
      .Event("OnShowHintCell", "TShowHintCellEvent", &G::OnShowHintCell)
      .Event("OnAfterEdit", "TEndEditEvent", &G::OnAfterEdit)
      .Event("OnCancelEdit", "TEndEditEvent", &G::OnCancelEdit)
      .Event("OnBeforeEdit", "TEndEditEvent", &G::OnBeforeEdit)
      .Event("OnValidateEdit", "TValidateEditEvent", &G::OnValidateEdit)
      .Boolean("SelectEditText", &G::SelectEditText, &G::SetSelectEditText, true)
      .Boolean("EditMultiline", &G::EditMultiline, &G::SetEditMultiline, false)
      .Enum("ImeMode", "TImeMode", kImeModeNames, &G::ImeMode, &G::SetImeMode, 3)
      .String("ImeName", "TImeName", &G::ImeName, &G::SetImeName)
      .Boolean("AutoEditNextCell", &G::AutoEditNextCell, &G::SetAutoEditNextCell, false)
      .Enum("NextCellEdit", "T_nextcell", kNextCellNames, &G::NextCellEdit, &G::SetNextCellEdit,
            nc_rightdown)
      .Enum("NextCellTab", "T_nextcell", kNextCellNames, &G::NextCellTab, &G::SetNextCellTab,
            nc_rightdown)
      .Enum("AfterLastCellEdit", "T_lastcell", kLastCellNames, &G::AfterLastCellEdit,
            &G::SetAfterLastCellEdit, lc_newcolrow)
      .Enum("AfterLastCellTab", "T_lastcell", kLastCellNames, &G::AfterLastCellTab,
            &G::SetAfterLastCellTab, lc_first)
      .Boolean("DrawSelection", &G::DrawSelection, &G::SetDrawSelection, true)
      .Event("OnCompareRow", "TCompareEvent", &G::OnCompareRow)
      .Event("OnCompareCol", "TCompareEvent", &G::OnCompareCol)
      .Event("OnColWidthsChanged", "TNotifyEvent", &G::OnColWidthsChanged)
      .Event("OnRowHeightsChanged", "TNotifyEvent", &G::OnRowHeightsChanged)
      .Boolean("AutoAdjustLastCol", &G::AutoAdjustLastCol, &G::SetAutoAdjustLastCol, false)
      .Integer("GridLineWidth", "Integer", &G::GridLineWidth, &G::SetGridLineWidth, 1)
      .Event("OnFixedColClick", "TFixedClickEvent", &G::OnFixedColClick)
      .Event("OnFixedRowClick", "TFixedClickEvent", &G::OnFixedRowClick)
      .Boolean("RedrawWhileScroll", &G::RedrawWhileScroll, &G::SetRedrawWhileScroll, false)
      .Integer("GridLineColor", "TColor", &G::GridLineColor, &G::SetGridLineColor, clSilver)
      .Event("OnEditButtonClick", "TNotifyEvent", &G::OnEditButtonClick)
      .Event("OnComboBoxClick", "TNotifyEvent", &G::OnComboBoxClick)
      .Event("OnCalcCellColors", "TCalcCellColorsEvent", &G::OnCalcCellColors)
      .Boolean("DefaultDrawing", &G::DefaultDrawing, &G::SetDefaultDrawing, true);
  // Attaches a factory for the grid to its class information.
  SetComponentFactory<G>(c);
});

}  // namespace

// Records beyond the new bounds stay in their slots: they are not written, and come
// back into use when the grid grows again.
void TStringAlignGrid::SizeChanged(int oldColCount, int oldRowCount) {
  TStringGrid::SizeChanged(oldColCount, oldRowCount);
}
