// TStringAlignGrid: a string grid whose cells carry attributes of their own
// (alignment, word wrap, editability, edit mask, brushes, fonts, selected colours, a
// hint and an embedded check box, edit button or pick list), set per cell, column, row,
// fixed column or fixed row and resolved through those levels down to the grid's own
// defaults. Attributes, hints and (on request) texts are kept in the form stream.
//
//   TStringAlignGrid grid(form);
//   grid.SetAlignCol(2, alRight);            // every normal cell of column 2
//   grid.SetAlignCell(2, 3, alLeft);         // wins over the column
//   grid.ControlCol(4).SetKind(2);           // column 4 holds check boxes
//   grid.ControlCol(4).SetCheckedValue("Y");
//
// The unit is split by concern: Aligrid.cpp (attributes and drawing), AligridStream.cpp
// (form-stream properties), AligridOps.cpp (rows, columns, texts, clipboard, sort) and
// AligridEdit.cpp (in-place editing, navigation, hints).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vcl/FormStream.h"
#include "vcl/Grids.h"
#include "vcl/SparseList.h"

// Ordinals are stored in form streams: the order is part of the format.
enum TMyAlign : uint8_t { alRight, alLeft, alCenter, alDefault };
enum T_Wordwrap : uint8_t { ww_none, ww_wordwrap, ww_ellipsis, ww_default };
enum T_nextcell : uint8_t {
  nc_rightdown,
  nc_downright,
  nc_leftdown,
  nc_downleft,
  nc_leftup,
  nc_upleft,
  nc_rightup,
  nc_upright
};
enum T_lastcell : uint8_t { lc_newcolrow, lc_stop, lc_first, lc_exit };
// The result of a comparison: 0 the first is greater, 1 equal, 2 the first is smaller.
enum t_relation : uint8_t { rel_greater, rel_equal, rel_smaller };

// The grid's own window messages (column in WParam, row in LParam).
inline constexpr uint32_t GM_CANCELEDIT = 3024;
inline constexpr uint32_t GM_ENDEDIT = 3025;
inline constexpr uint32_t GM_LEAVEEDIT = 3026;
inline constexpr uint32_t GM_BEFOREEDIT = 3027;
inline constexpr uint32_t GM_REOPENEDIT = 3028;
inline constexpr uint32_t GM_AFTERSHOW = 3029;

// Embedded control kinds.
inline constexpr uint8_t ckNone = 0;
inline constexpr uint8_t ckEditButton = 1;
inline constexpr uint8_t ckCheckBox = 2;
inline constexpr uint8_t ckPickList = 3;
inline constexpr uint8_t ckKindText = 4;

class TStringAlignGrid;
class TNewInplaceEdit;

// A font that remembers whether it was changed since it was copied from the grid's.
class TMyFont : public TFont {
 public:
  TMyFont();
  TMyFont(const TMyFont&) = delete;
  TMyFont& operator=(const TMyFont&) = delete;
  const char* ClassName() const noexcept override { return "TMyFont"; }
  // From a plain font: counts as a change. From another TMyFont: takes its flag too.
  void Assign(const TFont& source);
  void Assign(const TMyFont& source);
  bool modified() const noexcept { return modified_; }
  void SetModified(bool value) noexcept { modified_ = value; }
  // The owning grid repaints.
  std::function<void()> OnNotify;

 private:
  bool modified_ = false;
};

class TMyBrush : public TBrush {
 public:
  TMyBrush();
  TMyBrush(const TMyBrush&) = delete;
  TMyBrush& operator=(const TMyBrush&) = delete;
  const char* ClassName() const noexcept override { return "TMyBrush"; }
  void Assign(const TBrush& source);
  void Assign(const TMyBrush& source);
  bool modified() const noexcept { return modified_; }
  void SetModified(bool value) noexcept { modified_ = value; }
  std::function<void()> OnNotify;

 private:
  bool modified_ = false;
};

// The items of a pick list: each line is the shown text, optionally followed by a tab
// and text that is not shown.
class TGridStrings : public TStringList {
 public:
  TGridStrings() = default;
  const char* ClassName() const noexcept override { return "TGridStrings"; }
  // From another TGridStrings: lines and both fields; from any other list: the lines,
  // and the fields back to their defaults.
  void Assign(const TGridStrings& source);
  void Assign(const TStringList& source);
  bool listOnly = false;
  int dropDownCount = 8;
};

// The embedded control of a cell.
class TControlInfo : public TPersistent {
 public:
  TControlInfo() = default;
  TControlInfo(const TControlInfo&) = delete;
  TControlInfo& operator=(const TControlInfo&) = delete;
  const char* ClassName() const noexcept override { return "TControlInfo"; }

  uint8_t kind() const noexcept { return kind_; }
  // Clears what the new kind does not keep.
  void SetKind(uint8_t kind);
  const std::string& kindText() const noexcept { return kindText_; }
  void SetKindText(const std::string& text);  // kind 4 only
  const std::string& checkedValue() const noexcept { return checkedValue_; }
  void SetCheckedValue(const std::string& value);  // kind 2 only
  const std::string& uncheckedValue() const noexcept { return uncheckedValue_; }
  void SetUncheckedValue(const std::string& value);  // kind 2 only
  TGridStrings* items() const noexcept { return items_.get(); }
  void SetItems(const TStringList& items);  // kind 3 only
  void SetItems(const TGridStrings& items);
  bool modified() const noexcept { return modified_; }
  void SetModified(bool value) noexcept { modified_ = value; }
  void Assign(const TControlInfo& source);

  // The owning grid repaints.
  std::function<void()> OnChange;

 private:
  void Changed();

  uint8_t kind_ = ckNone;
  std::string kindText_;
  std::string checkedValue_;
  std::string uncheckedValue_;
  std::unique_ptr<TGridStrings> items_;
  bool modified_ = false;
};

// One attribute record: what a cell, column, row, fixed column or fixed row sets.
class TCellProperties {
 public:
  explicit TCellProperties(TStringAlignGrid* owner);
  ~TCellProperties();
  TCellProperties(const TCellProperties&) = delete;
  TCellProperties& operator=(const TCellProperties&) = delete;

  // Copies every field by value; from null, resets everything to not set.
  void Assign(const TCellProperties* source);
  std::unique_ptr<TCellProperties> Clone() const;
  bool IsDefault() const noexcept;
  // The tagged items and the closing tag 0.
  void WriteToWriter(TWriter& writer) const;
  // One tagged item; false at the closing tag. A tag outside 0 to 9 raises EReadError.
  bool ReadItem(TReader& reader);

  int editState = 0;  // 0 not set, 1 not editable, 2 editable
  std::string editMask;
  T_Wordwrap wordwrap = ww_default;
  TMyAlign alignment = alDefault;
  TStringAlignGrid* grid;
  std::unique_ptr<TMyBrush> brush;
  std::unique_ptr<TMyBrush> selectedBrush;
  std::unique_ptr<TMyFont> font;
  std::unique_ptr<TMyFont> selectedFont;
  std::unique_ptr<TControlInfo> control;

 private:
  friend class TStringAlignGrid;
  void Bind(TMyFont& font) const;
  void Bind(TMyBrush& brush) const;
  void Bind(TControlInfo& control) const;
};

struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint HintPos;
  std::string HintStr;
};

using TShowHintCellEvent = std::function<void(
    TObject* sender, int col, int row, std::string& hintStr, bool& canShow, THintInfo& hintInfo)>;
using TEditCellEvent = std::function<void(TObject* sender, int col, int row)>;
using TValidateEditEvent = std::function<void(TObject* sender, int col, int row, bool& result)>;
using TCompareEvent = std::function<t_relation(
    TObject* sender, int colRow, const std::string& compare1, const std::string& compare2)>;
using TFixedClickEvent = std::function<void(TObject* sender, int index)>;
using TCalcCellColorsEvent =
    std::function<void(TObject* sender, int col, int row, const TRect& rect, TGridDrawState state,
                       TFont& font, TBrush& brush)>;
using TCellAlignmentEvent = std::function<void(TStringAlignGrid& grid, int col, int row,
                                               TMyAlign& alignment, T_Wordwrap& wordwrap)>;
using TSortGridProc = std::function<void(TStringAlignGrid& grid, int colRow, int from, int to,
                                         bool sortRows, bool ascending)>;

class TStringAlignGrid : public TStringGrid, public TFilerHooks {
 public:
  // Width of the button of edit-button and pick-list cells.
  static constexpr int ButtonWidth = 16;

  explicit TStringAlignGrid(TComponent* owner);
  ~TStringAlignGrid() override;
  const char* ClassName() const noexcept override { return "TStringAlignGrid"; }

  // ---- grid-wide defaults ----
  TMyAlign Alignment() const noexcept { return alignment_; }
  void SetAlignment(TMyAlign value);
  T_Wordwrap Wordwrap() const noexcept { return wordwrap_; }
  void SetWordwrap(T_Wordwrap value);
  bool Editable() const noexcept { return editable_; }
  void SetEditable(bool value) { editable_ = value; }
  const std::string& EditMask() const noexcept { return editMask_; }
  void SetEditMask(const std::string& value);
  void SetFixedColor(TColor color);
  TColor SelectedCellColor() const noexcept { return selectedCellColor_; }
  void SetSelectedCellColor(TColor color);
  TColor SelectedFontColor() const noexcept { return selectedFontColor_; }
  void SetSelectedFontColor(TColor color);
  TColor GridLineColor() const noexcept { return gridLineColor_; }
  void SetGridLineColor(TColor color);
  void SetGridLineWidth(int value);
  bool ShowCellHints() const noexcept { return showCellHints_; }
  void SetShowCellHints(bool value) { showCellHints_ = value; }
  bool SelectEditText() const noexcept { return selectEditText_; }
  void SetSelectEditText(bool value) { selectEditText_ = value; }
  bool EditMultiline() const noexcept { return editMultiline_; }
  void SetEditMultiline(bool value) { editMultiline_ = value; }
  int ImeMode() const noexcept { return imeMode_; }
  void SetImeMode(int value) { imeMode_ = value; }
  const std::string& ImeName() const noexcept { return imeName_; }
  void SetImeName(const std::string& value) { imeName_ = value; }
  bool AutoEditNextCell() const noexcept { return autoEditNextCell_; }
  void SetAutoEditNextCell(bool value) { autoEditNextCell_ = value; }
  T_nextcell NextCellEdit() const noexcept { return nextCellEdit_; }
  void SetNextCellEdit(T_nextcell value) { nextCellEdit_ = value; }
  T_nextcell NextCellTab() const noexcept { return nextCellTab_; }
  void SetNextCellTab(T_nextcell value) { nextCellTab_ = value; }
  T_lastcell AfterLastCellEdit() const noexcept { return afterLastCellEdit_; }
  void SetAfterLastCellEdit(T_lastcell value) { afterLastCellEdit_ = value; }
  T_lastcell AfterLastCellTab() const noexcept { return afterLastCellTab_; }
  void SetAfterLastCellTab(T_lastcell value) { afterLastCellTab_ = value; }
  bool DrawSelection() const noexcept { return drawSelection_; }
  void SetDrawSelection(bool value);
  bool AutoAdjustLastCol() const noexcept { return autoAdjustLastCol_; }
  void SetAutoAdjustLastCol(bool value);
  bool RedrawWhileScroll() const noexcept { return redrawWhileScroll_; }
  void SetRedrawWhileScroll(bool value) { redrawWhileScroll_ = value; }
  bool DefaultDrawing() const noexcept { return defaultDrawing_; }
  void SetDefaultDrawing(bool value);
  // Every cell may be edited, whatever its attributes say.
  bool AllCellsEditable() const noexcept { return allCellsEditable_; }
  void SetAllCellsEditable(bool value) { allCellsEditable_ = value; }
  // Whether the cell texts go into the form stream ("Cells"); reading them sets it.
  bool StoreCellTexts() const noexcept { return storeTexts_; }
  void SetStoreCellTexts(bool value) { storeTexts_ = value; }
  TMyFont& FixedFont() noexcept { return fixedFont_; }
  TMyBrush& FixedBrush() noexcept { return fixedBrush_; }
  // The grid's own brush: its colour.
  TMyBrush& GridBrush() noexcept { return gridBrush_; }
  TControlInfo& DefaultControl() noexcept { return defaultControl_; }
  TBitmap& BackgroundBitmap() noexcept { return background_; }
  const TBitmap& CheckImage() const noexcept { return checkImage_; }
  const TBitmap& UncheckImage() const noexcept { return uncheckImage_; }
  TFont* FontPtrForStream() noexcept { return FontPtr(); }

  // ---- attributes by level (setters create the level's record) ----
  TMyAlign AlignCell(int col, int row) const;  // effective
  void SetAlignCell(int col, int row, TMyAlign value);
  TMyAlign AlignCol(int col) const;
  void SetAlignCol(int col, TMyAlign value);
  TMyAlign AlignRow(int row) const;
  void SetAlignRow(int row, TMyAlign value);
  TMyAlign FixedAlignCol(int col) const;
  void SetFixedAlignCol(int col, TMyAlign value);
  TMyAlign FixedAlignRow(int row) const;
  void SetFixedAlignRow(int row, TMyAlign value);

  T_Wordwrap WordwrapCell(int col, int row) const;  // effective
  void SetWordwrapCell(int col, int row, T_Wordwrap value);
  void SetWordwrapCol(int col, T_Wordwrap value);
  void SetWordwrapRow(int row, T_Wordwrap value);
  void SetFixedWordwrapCol(int col, T_Wordwrap value);
  void SetFixedWordwrapRow(int row, T_Wordwrap value);

  bool EditCell(int col, int row) const;  // effective
  void SetEditCell(int col, int row, bool value);
  bool EditCol(int col) const;
  void SetEditCol(int col, bool value);
  bool EditRow(int row) const;
  void SetEditRow(int row, bool value);

  std::string EditMaskCell(int col, int row) const;  // effective
  void SetEditMaskCell(int col, int row, const std::string& mask);
  void SetEditMaskCol(int col, const std::string& mask);
  void SetEditMaskRow(int row, const std::string& mask);

  // Level objects, created on first access as copies of the grid's own.
  TMyFont& FontCell(int col, int row);
  TMyFont& FontCol(int col);
  TMyFont& FontRow(int row);
  TMyFont& FontFixedCol(int col);
  TMyFont& FontFixedRow(int row);
  TMyBrush& BrushCell(int col, int row);
  TMyBrush& BrushCol(int col);
  TMyBrush& BrushRow(int row);
  TMyBrush& BrushFixedCol(int col);
  TMyBrush& BrushFixedRow(int row);
  TMyFont& SelectedFontCell(int col, int row);
  TMyFont& SelectedFontCol(int col);
  TMyFont& SelectedFontRow(int row);
  TControlInfo& ControlCell(int col, int row);
  TControlInfo& ControlCol(int col);
  TControlInfo& ControlRow(int row);

  TColor ColorCell(int col, int row) { return BrushCell(col, row).Color(); }
  void SetColorCell(int col, int row, TColor color) { BrushCell(col, row).SetColor(color); }
  TColor ColorCol(int col) { return BrushCol(col).Color(); }
  void SetColorCol(int col, TColor color) { BrushCol(col).SetColor(color); }
  TColor ColorRow(int row) { return BrushRow(row).Color(); }
  void SetColorRow(int row, TColor color) { BrushRow(row).SetColor(color); }
  TColor ColorFixedCol(int col) { return BrushFixedCol(col).Color(); }
  void SetColorFixedCol(int col, TColor color) { BrushFixedCol(col).SetColor(color); }
  TColor ColorFixedRow(int row) { return BrushFixedRow(row).Color(); }
  void SetColorFixedRow(int row, TColor color) { BrushFixedRow(row).SetColor(color); }
  // Replace the level's selected brush by one of that colour.
  void SetSelectedColorCell(int col, int row, TColor color);
  void SetSelectedColorCol(int col, TColor color);
  void SetSelectedColorRow(int row, TColor color);

  // The cell's own hint, or the grid's hint when it has none.
  std::string HintCell(int col, int row) const;
  void SetHintCell(int col, int row, const std::string& hint);

  // ---- effective values ----
  bool IsFixedCell(int col, int row) const noexcept;
  const TFont& CellFont(int col, int row) const;
  const TBrush& CellBrush(int col, int row) const;
  TColor SelectedCellColorOf(int col, int row) const;
  TColor SelectedFontColorOf(int col, int row) const;
  const TControlInfo& CellControl(int col, int row) const;
  // What is drawn, copied, sorted and stored: a check-box cell shows its checked or
  // unchecked value.
  std::string DisplayText(int col, int row) const;
  // The records themselves, null where a level has none (for tests and tools).
  const TCellProperties* CellRecord(int col, int row) const;
  const TCellProperties* ColRecord(int col) const;
  const TCellProperties* RowRecord(int row) const;
  const TCellProperties* FixedColRecord(int col) const;
  const TCellProperties* FixedRowRecord(int row) const;
  bool HasCellHint(int col, int row) const;

  // ---- rows, columns and texts (AligridOps.cpp) ----
  void InsertCol(int index);
  void InsertRow(int index);
  void ExchangeCols(int a, int b);
  void ExchangeRows(int a, int b);
  // The rectangle's display texts, each followed by the separator, rows ended by CR LF,
  // into the stream given or a new one.
  std::unique_ptr<TMemoryStream> CopyToStream(TGridRect rect, char separator,
                                              TMemoryStream* target = nullptr) const;
  // Lines of the stream into the cells from the rectangle's top-left corner on.
  void ReadFromStream(TStream& stream, TGridRect rect, char separator);
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool EnableClipboard = true;
  bool ClipboardEditableOnly = false;
  // The sort in use; the built-in partition sort unless replaced.
  TSortGridProc SortGrid;
  void Sort(int colRow, int from, int to, bool sortRows, bool ascending) {
    if (SortGrid) SortGrid(*this, colRow, from, to, sortRows, ascending);
  }
  static void BuiltInSort(TStringAlignGrid& grid, int colRow, int from, int to, bool sortRows,
                          bool ascending);
  t_relation CompareCells(bool sortRows, int colRow, int index1, int index2);

  // ---- editing (AligridEdit.cpp) ----
  // One step of next-cell navigation from (col, row); -1, -1 past the end (after the
  // end rule). added is set when the step added a row or column.
  TGridCoord NextCell(int col, int row, T_nextcell direction, T_lastcell lastRule,
                      bool* added = nullptr);
  // The next editable cell after Enter, or -1, -1.
  TGridCoord NextEditableCell(int col, int row);
  bool Editing() const noexcept { return editing_; }
  TNewInplaceEdit* AlignEditor() const noexcept;
  void WndProc(TMessage& message) override;
  // The hint the grid shows for the cell under (x, y), as a hint window would ask.
  bool CellHintAt(int x, int y, THintInfo& info);
  void MouseMoveHint(int x, int y);

  // ---- drawing ----
  void Paint(TCanvas& canvas) override;
  TCellAlignmentEvent OnCellAlignment;

  // ---- events ----
  TShowHintCellEvent OnShowHintCell;
  TEditCellEvent OnAfterEdit;
  TEditCellEvent OnCancelEdit;
  TEditCellEvent OnBeforeEdit;
  TValidateEditEvent OnValidateEdit;
  TCompareEvent OnCompareRow;
  TCompareEvent OnCompareCol;
  TNotifyEvent OnColWidthsChanged;
  TNotifyEvent OnRowHeightsChanged;
  TFixedClickEvent OnFixedColClick;
  TFixedClickEvent OnFixedRowClick;
  TNotifyEvent OnEditButtonClick;
  TNotifyEvent OnComboBoxClick;
  TCalcCellColorsEvent OnCalcCellColors;

  // ---- streaming (AligridStream.cpp) ----
  void DefineProperties(TFiler& filer) override;
  void Loaded() override;

 protected:
  void DrawCell(TCanvas& canvas, int col, int row, const TRect& rect,
                TGridDrawState state) override;
  void SizeChanged(int oldColCount, int oldRowCount) override;
  void ColumnMoved(int from, int to) override;
  void RowMoved(int from, int to) override;
  void ColWidthsChanged() override;
  void RowHeightsChanged() override;
  void WMSize(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  TInplaceEdit* CreateEditor() override;
  bool CanEditShow() override;
  std::string GetEditText(int col, int row) override { return DisplayText(col, row); }
  std::string GetEditMask(int col, int row) override { return EditMaskCell(col, row); }
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void WMKillFocus(TMessage& message) override;
  void WMSetFocus(TMessage& message) override;

 private:
  friend class TNewInplaceEdit;
  friend class TCellProperties;
  using TRecord = std::unique_ptr<TCellProperties>;
  using TRecordList = TSparseList<TRecord>;

  // Record access: null when the level has none; Ensure creates it.
  static const TCellProperties* At(const TRecordList& list, int index);
  TCellProperties& Ensure(TRecordList& list, int index);
  TCellProperties& EnsureCell(int col, int row);
  // The first record in the cell's level order for which isSet holds.
  template <class TPredicate>
  const TCellProperties* Resolve(int col, int row, bool fixedOrder, TPredicate isSet) const;
  const std::string* CellHint(int col, int row) const;  // null when the cell has none
  TMyFont& LevelFont(TCellProperties& record);
  TMyBrush& LevelBrush(TCellProperties& record);
  TMyFont& LevelSelectedFont(TCellProperties& record);
  TControlInfo& LevelControl(TCellProperties& record);
  void ReplaceSelectedBrush(TCellProperties& record, TColor color);
  void Changed() { Invalidate(); }
  void MakeCheckImages();
  void AdjustLastCol();

  // Drawing steps.
  void PaintCellButton(TCanvas& canvas, int col, int row, TRect& rect, uint8_t kind);
  void PaintBackground(TCanvas& canvas, const TRect& rect, TGridDrawState state);
  void PaintCellText(TCanvas& canvas, int col, int row, const TRect& rect);

  // Stream properties.
  void WriteHints(TWriter& writer) const;
  void ReadHints(TReader& reader);
  std::vector<std::pair<int, int>> TextPositions() const;
  void WriteTexts(TWriter& writer) const;
  void ReadTexts(TReader& reader);
  void WritePropCells(TWriter& writer) const;
  void ReadPropCells(TReader& reader);
  void WriteLevel(TWriter& writer, const TRecordList& list, int count) const;
  void ReadLevel(TReader& reader, TRecordList& list);
  void ReadOldBinary(TStream& stream, int indices, int highest,
                     const std::function<void(int, int, uint8_t)>& apply);
  void ReadOldFonts(TReader& reader, bool cellLevel,
                    const std::function<TMyFont&(int, int)>& target);
  void ReadOldBrushes(TReader& reader, bool cellLevel,
                      const std::function<TMyBrush&(int, int)>& target);
  void ReadOldColors(TReader& reader, bool cellLevel, bool wrap16,
                     const std::function<void(int, int, TColor)>& apply);

  // Editing.
  void BeginCellEdit(int col, int row);
  void EndCellEdit(int col, int row, bool byEnter);
  void CancelCellEdit(int col, int row);
  void ReopenEditor(int col, int row);
  bool ValidCell(int col, int row) const noexcept;
  void StepTab(TShiftState shift);
  static T_nextcell Reversed(T_nextcell direction);
  TGridCoord AddForDirection(T_nextcell direction);
  TGridCoord FirstForDirection(T_nextcell direction) const;
  void FocusNextControl();

  // Attribute store. Cells and hints are kept by row, each row a list of columns, so
  // that inserting, moving or exchanging rows moves one handle per row. Both lists hold
  // only what was set: a form stream may scatter a few cells over far columns and rows,
  // and they must cost memory as a few cells do.
  using TCellRow = TRecordList;
  using THintRow = TSparseList<std::string>;
  TSparseList<TCellRow> cellRows_;
  TRecordList colProps_;
  TRecordList rowProps_;
  TRecordList fixedColProps_;
  TRecordList fixedRowProps_;
  TSparseList<THintRow> hintRows_;
  // Texts read from the stream, by row, until loading ends.
  std::optional<TSparseList<THintRow>> loadedTexts_;
  bool hasHints_ = false;
  bool storeTexts_ = false;

  TMyAlign alignment_ = alLeft;
  T_Wordwrap wordwrap_ = ww_none;
  bool editable_ = true;
  std::string editMask_;
  TColor selectedCellColor_ = clActiveCaption;
  TColor selectedFontColor_ = clWhite;
  TColor gridLineColor_ = clSilver;
  bool showCellHints_ = true;
  bool selectEditText_ = true;
  bool editMultiline_ = false;
  int imeMode_ = 3;  // imDontCare
  std::string imeName_;
  bool autoEditNextCell_ = false;
  T_nextcell nextCellEdit_ = nc_rightdown;
  T_nextcell nextCellTab_ = nc_rightdown;
  T_lastcell afterLastCellEdit_ = lc_newcolrow;
  T_lastcell afterLastCellTab_ = lc_first;
  bool drawSelection_ = true;
  bool autoAdjustLastCol_ = false;
  bool redrawWhileScroll_ = false;
  bool defaultDrawing_ = true;
  bool allCellsEditable_ = false;
  int extraFixedCols_ = 0;
  int extraFixedRows_ = 0;

  TMyFont fixedFont_;
  TMyBrush fixedBrush_;
  TMyBrush gridBrush_;
  TControlInfo defaultControl_;
  TBitmap checkImage_;
  TBitmap uncheckImage_;
  TBitmap background_;

  // Editing state.
  bool editing_ = false;
  bool editorWasOpen_ = false;
  int savedSelStart_ = 0;
  int savedSelLength_ = 0;
  TGridCoord hintCell_{-1, -1};
};
