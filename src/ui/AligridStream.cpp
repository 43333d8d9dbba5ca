// The aligned grid's properties in the form stream: attribute records, cell hints and
// cell texts, and the older properties that are still read.
//
// Every property is read whole into temporary records first and applied only when it
// has been read to its end, so that a damaged property changes nothing.
#include <fmt/format.h>

#include <algorithm>
#include <tuple>

#include "ui/Aligrid.h"

namespace {

// Marked noreturn, so callers can end a switch default or a range check with it and need no value
// afterwards.
[[noreturn]] void InvalidValue(const std::string& what) {
  throw EReadError(fmt::format("Invalid property value: {}", what));
}

// Positions that are used as read are bounded by the largest grid there can be: the
// store keeps only the cells a stream names, so what bounds memory is the number of
// entries, and a position beyond every grid can only come from a damaged stream.
constexpr int64_t kMaxPosition = TCustomGrid::MaxCount - 1;

// Negative values and values past the last position of the largest grid throw before any cell is
// touched. For example, -1 read as a column is rejected with a message naming the column.
int PositionAsRead(int64_t value, const char* what) {
  if (value < 0 || value > kMaxPosition) {
    InvalidValue(
        fmt::format("{} {} lies outside every grid (columns and rows are numbered 0 to {})", what,
                    value, kMaxPosition));
  }
  return static_cast<int>(value);
}

// Only the low 16 bits are kept, so out-of-range values wrap instead of failing: -1 gives 65535
// and 70000 gives 4464.
int Position16(int32_t value) { return static_cast<int>(static_cast<uint32_t>(value) & 0xFFFF); }

// Accepts 0 to highest inclusive and throws on anything else, so the enum casts that follow always
// receive a listed value.
int ReadOrdinal(TReader& reader, int highest, const char* what) {
  int32_t value = reader.ReadInteger();
  if (value < 0 || value > highest) InvalidValue(fmt::format("{} {}", what, value));
  return value;
}

// Color, height, name, pitch and style are written in the order ReadFont reads them; changing one
// side breaks every stored form.
void WriteFont(TWriter& writer, const TFont& font) {
  writer.WriteInteger(font.Color());
  writer.WriteInteger(font.Height());
  writer.WriteString(font.Name());
  writer.WriteInteger(static_cast<int>(font.Pitch()));
  writer.WriteInteger(font.Style());
}

// Pitch must be 0 to 2 and style 0 to 15. All five values are read before the new font is set.
std::unique_ptr<TMyFont> ReadFont(TReader& reader) {
  auto font = std::make_unique<TMyFont>();
  TColor color = reader.ReadInteger();
  int height = reader.ReadInteger();
  std::string name = reader.ReadString();
  int pitch = ReadOrdinal(reader, 2, "font pitch");
  int style = ReadOrdinal(reader, 15, "font style");
  font->SetColor(color);
  font->SetHeight(height);
  font->SetName(name);
  font->SetPitch(static_cast<TFontPitch>(pitch));
  font->SetStyle(static_cast<TFontStyles>(style));
  return font;
}

void WriteBrush(TWriter& writer, const TBrush& brush) {
  writer.WriteInteger(brush.Color());
  writer.WriteInteger(static_cast<int>(brush.Style()));
}

// The brush style must lie between 0 and 7, or the read throws.
std::unique_ptr<TMyBrush> ReadBrush(TReader& reader) {
  auto brush = std::make_unique<TMyBrush>();
  TColor color = reader.ReadInteger();
  int style = ReadOrdinal(reader, 7, "brush style");
  brush->SetColor(color);
  brush->SetStyle(static_cast<TBrushStyle>(style));
  return brush;
}

// Only a pick list has items; the other kinds write the defaults of an empty list.
void WriteItems(TWriter& writer, const TGridStrings* items) {
  // When no list is given, a drop-down count of 8, no list-only flag and empty text are written,
  // so the reader always finds the same three values.
  writer.WriteInteger(items ? items->dropDownCount : 8);
  writer.WriteBoolean(items ? items->listOnly : false);
  writer.WriteString(items ? items->Text() : std::string());
}

// The order here (kind, kind text, items, checked value, unchecked value) is the order ReadControl
// expects.
void WriteControl(TWriter& writer, const TControlInfo& control) {
  writer.WriteInteger(control.kind());
  writer.WriteString(control.kindText());
  WriteItems(writer, control.items());
  writer.WriteString(control.checkedValue());
  writer.WriteString(control.uncheckedValue());
}

std::unique_ptr<TControlInfo> ReadControl(TReader& reader) {
  auto control = std::make_unique<TControlInfo>();
  // Any kind from 0 to 255 is accepted; only values outside a byte are rejected. The drop-down
  // count that follows is taken as read.
  control->SetKind(static_cast<uint8_t>(ReadOrdinal(reader, 255, "control kind")));
  control->SetKindText(reader.ReadString());
  TGridStrings items;
  items.dropDownCount = reader.ReadInteger();
  items.listOnly = reader.ReadBoolean();
  items.SetText(reader.ReadString());
  control->SetItems(items);
  control->SetCheckedValue(reader.ReadString());
  control->SetUncheckedValue(reader.ReadString());
  return control;
}

}  // namespace

// ---- one attribute record ----

void TCellProperties::WriteToWriter(TWriter& writer) const {
  // Only non-default attributes are written, each as a tag followed by its value, and a 0 tag ends
  // the record. A record with only an alignment writes 1, the alignment, then 0. The edit mask is
  // cut to 255 characters.
  if (alignment != alDefault) {
    writer.WriteInteger(1);
    writer.WriteInteger(alignment);
  }
  if (wordwrap != ww_default) {
    writer.WriteInteger(2);
    writer.WriteInteger(wordwrap);
  }
  if (editState != 0) {
    writer.WriteInteger(3);
    writer.WriteInteger(editState);
  }
  if (brush) {
    writer.WriteInteger(4);
    WriteBrush(writer, *brush);
  }
  if (selectedBrush) {
    writer.WriteInteger(5);
    WriteBrush(writer, *selectedBrush);
  }
  if (font) {
    writer.WriteInteger(6);
    WriteFont(writer, *font);
  }
  if (selectedFont) {
    writer.WriteInteger(7);
    WriteFont(writer, *selectedFont);
  }
  if (!editMask.empty()) {
    writer.WriteInteger(8);
    writer.WriteString(editMask.substr(0, 255));
  }
  if (control && control->kind() != ckNone) {
    writer.WriteInteger(9);
    WriteControl(writer, *control);
  }
  writer.WriteInteger(0);
}

// A tag outside 0 to 9 is an error: its value's length is unknown, so nothing after it
// could be read with any confidence.
bool TCellProperties::ReadItem(TReader& reader) {
  // Returns false only at the 0 terminator, so callers loop until it does. A tag that appears
  // twice keeps its later value, because each case assigns. Every newly read brush, font or
  // control is passed to Bind.
  int32_t tag = reader.ReadInteger();
  switch (tag) {
    case 0:
      return false;
    case 1:
      // Alignment and word wrap accept every value up to and including their default, so the
      // default itself can be read back.
      alignment = static_cast<TMyAlign>(ReadOrdinal(reader, alDefault, "alignment"));
      break;
    case 2:
      wordwrap = static_cast<T_Wordwrap>(ReadOrdinal(reader, ww_default, "word wrap"));
      break;
    case 3:
      editState = ReadOrdinal(reader, 2, "edit state");
      break;
    case 4:
      brush = ReadBrush(reader);
      Bind(*brush);
      break;
    case 5:
      selectedBrush = ReadBrush(reader);
      Bind(*selectedBrush);
      break;
    case 6:
      font = ReadFont(reader);
      Bind(*font);
      break;
    case 7:
      selectedFont = ReadFont(reader);
      Bind(*selectedFont);
      break;
    case 8:
      editMask = reader.ReadString();
      break;
    case 9:
      control = ReadControl(reader);
      Bind(*control);
      break;
    default:
      InvalidValue(fmt::format("unknown attribute tag {}", tag));
  }
  return true;
}

// ---- the grid's properties ----

void TStringAlignGrid::DefineProperties(TFiler& filer) {
  // Hints and texts are written only when their flags are set, which ReadHints and ReadTexts do.
  // Attribute records are always offered.
  filer.DefineProperty(
      "HintCell", [this](TReader& r) { ReadHints(r); }, [this](TWriter& w) { WriteHints(w); },
      hasHints_);
  filer.DefineProperty(
      "Cells", [this](TReader& r) { ReadTexts(r); }, [this](TWriter& w) { WriteTexts(w); },
      storeTexts_);
  filer.DefineProperty(
      "PropCell", [this](TReader& r) { ReadPropCells(r); },
      [this](TWriter& w) { WritePropCells(w); }, true);
  // The four row and column levels share one reader and one writer and differ only in their list
  // and count.
  struct TLevel {
    const char* Name;
    TRecordList* List;
    int Count;
  };
  for (const TLevel& level :
       {TLevel{"PropCol", &colProps_, ColCount()}, TLevel{"PropRow", &rowProps_, RowCount()},
        TLevel{"PropFixedCol", &fixedColProps_, ColCount()},
        TLevel{"PropFixedRow", &fixedRowProps_, RowCount()}}) {
    TRecordList* list = level.List;
    // The count is captured when the properties are defined. The writer then stops at the grid
    // size of that moment, not the size at write time.
    int count = level.Count;
    filer.DefineProperty(
        level.Name, [this, list](TReader& r) { ReadLevel(r, *list); },
        [this, list, count](TWriter& w) { WriteLevel(w, *list, count); }, true);
  }

  // Older properties: read, never written.
  auto alignCell = [this](int col, int row, uint8_t value) {
    SetAlignCell(col, row, static_cast<TMyAlign>(value));
  };
  // The older properties pass a null writer and false, so they are read from old forms but never
  // written back. AlignCell entries carry two indices and a byte of at most alDefault.
  filer.DefineBinaryProperty(
      "AlignCell", [this, alignCell](TStream& s) { ReadOldBinary(s, 2, alDefault, alignCell); },
      nullptr, false);
  // Builds the reader for a one-index alignment property. The unused second index from
  // ReadOldBinary is dropped, and the setter is chosen by member pointer.
  auto oldAlign = [this](void (TStringAlignGrid::*set)(int, TMyAlign)) {
    return [this, set](TStream& s) {
      ReadOldBinary(s, 1, alDefault, [this, set](int index, int, uint8_t value) {
        (this->*set)(index, static_cast<TMyAlign>(value));
      });
    };
  };
  filer.DefineBinaryProperty("AlignCol", oldAlign(&TStringAlignGrid::SetAlignCol), nullptr, false);
  filer.DefineBinaryProperty("FixedAlignCol", oldAlign(&TStringAlignGrid::SetFixedAlignCol),
                             nullptr, false);
  filer.DefineBinaryProperty("AlignRow", oldAlign(&TStringAlignGrid::SetAlignRow), nullptr, false);
  filer.DefineBinaryProperty("FixedAlignRow", oldAlign(&TStringAlignGrid::SetFixedAlignRow),
                             nullptr, false);
  filer.DefineBinaryProperty(
      "EditCell",
      [this](TStream& s) {
        // An edit byte may be 0 or 1, and any non-zero value becomes true.
        ReadOldBinary(s, 2, 1,
                      [this](int col, int row, uint8_t v) { SetEditCell(col, row, v != 0); });
      },
      nullptr, false);
  filer.DefineBinaryProperty(
      "EditCol",
      [this](TStream& s) {
        ReadOldBinary(s, 1, 1, [this](int col, int, uint8_t v) { SetEditCol(col, v != 0); });
      },
      nullptr, false);
  filer.DefineBinaryProperty(
      "EditRow",
      [this](TStream& s) {
        ReadOldBinary(s, 1, 1, [this](int row, int, uint8_t v) { SetEditRow(row, v != 0); });
      },
      nullptr, false);

  filer.DefineProperty(
      "FontCell",
      [this](TReader& r) {
        // The cell-level font reads two positions per entry. Each read font is copied into the
        // target's font with Assign, after the whole list has been read.
        ReadOldFonts(r, true, [this](int c, int w) -> TMyFont& { return FontCell(c, w); });
      },
      nullptr, false);
  filer.DefineProperty(
      "FontCol",
      [this](TReader& r) {
        ReadOldFonts(r, false, [this](int i, int) -> TMyFont& { return FontCol(i); });
      },
      nullptr, false);
  filer.DefineProperty(
      "FontFixedCol",
      [this](TReader& r) {
        ReadOldFonts(r, false, [this](int i, int) -> TMyFont& { return FontFixedCol(i); });
      },
      nullptr, false);
  filer.DefineProperty(
      "FontRow",
      [this](TReader& r) {
        ReadOldFonts(r, false, [this](int i, int) -> TMyFont& { return FontRow(i); });
      },
      nullptr, false);
  filer.DefineProperty(
      "FontFixedRow",
      [this](TReader& r) {
        ReadOldFonts(r, false, [this](int i, int) -> TMyFont& { return FontFixedRow(i); });
      },
      nullptr, false);
  filer.DefineProperty(
      "BrushCell",
      [this](TReader& r) {
        ReadOldBrushes(r, true, [this](int c, int w) -> TMyBrush& { return BrushCell(c, w); });
      },
      nullptr, false);
  filer.DefineProperty(
      "BrushCol",
      [this](TReader& r) {
        ReadOldBrushes(r, false, [this](int i, int) -> TMyBrush& { return BrushCol(i); });
      },
      nullptr, false);
  filer.DefineProperty(
      "BrushFixedCol",
      [this](TReader& r) {
        ReadOldBrushes(r, false, [this](int i, int) -> TMyBrush& { return BrushFixedCol(i); });
      },
      nullptr, false);
  filer.DefineProperty(
      "BrushRow",
      [this](TReader& r) {
        ReadOldBrushes(r, false, [this](int i, int) -> TMyBrush& { return BrushRow(i); });
      },
      nullptr, false);
  filer.DefineProperty(
      "BrushFixedRow",
      [this](TReader& r) {
        ReadOldBrushes(r, false, [this](int i, int) -> TMyBrush& { return BrushFixedRow(i); });
      },
      nullptr, false);

  using TColorSetter = void (TStringAlignGrid::*)(int, TColor);
  // Builds a reader for a one-index color property, with exact position checks because wrap16 is
  // false.
  auto oldColors = [this](TColorSetter set) {
    return [this, set](TReader& r) {
      ReadOldColors(r, false, false,
                    [this, set](int index, int, TColor color) { (this->*set)(index, color); });
    };
  };
  filer.DefineProperty(
      "ColorCell",
      [this](TReader& r) {
        // The cell-level color reads column and row, both checked by PositionAsRead.
        ReadOldColors(r, true, false,
                      [this](int c, int w, TColor color) { SetColorCell(c, w, color); });
      },
      nullptr, false);
  filer.DefineProperty("ColorCol", oldColors(&TStringAlignGrid::SetColorCol), nullptr, false);
  filer.DefineProperty("ColorFixedCol", oldColors(&TStringAlignGrid::SetColorFixedCol), nullptr,
                       false);
  filer.DefineProperty("ColorRow", oldColors(&TStringAlignGrid::SetColorRow), nullptr, false);
  filer.DefineProperty("ColorFixedRow", oldColors(&TStringAlignGrid::SetColorFixedRow), nullptr,
                       false);
  filer.DefineProperty(
      "SelectedColorCell",
      [this](TReader& r) {
        ReadOldColors(r, true, false,
                      [this](int c, int w, TColor color) { SetSelectedColorCell(c, w, color); });
      },
      nullptr, false);
  filer.DefineProperty("SelectedColorCol", oldColors(&TStringAlignGrid::SetSelectedColorCol),
                       nullptr, false);
  filer.DefineProperty("SelectedColorRow", oldColors(&TStringAlignGrid::SetSelectedColorRow),
                       nullptr, false);
}

// ---- hints and texts ----

namespace {

// The (column, row) positions of a row-by-row store that lie within the grid, in the
// stream's order: the column in the outer loop and the row in the inner one. Only the
// entries that exist are visited, whatever the grid's size.
template <class TRow, class TKeep>
std::vector<std::pair<int, int>> StoredPositions(const TSparseList<TRow>& rows, int colCount,
                                                 int rowCount, TKeep keep) {
  // Stops at the first row at or past rowCount, and within a row at the first column at or past
  // colCount. Entries beyond those points are never looked at.
  std::vector<std::pair<int, int>> positions;
  for (const auto& [row, cells] : rows) {
    if (row >= rowCount) break;
    for (const auto& [col, value] : cells) {
      if (col >= colCount) break;
      if (keep(value)) positions.emplace_back(col, row);
    }
  }
  // Pairs sort by column, then row, so (1,0) and (0,2) become (0,2), (1,0).
  std::sort(positions.begin(), positions.end());
  return positions;
}

}  // namespace

// Each hint is written as column, row, text. Cells with an empty hint are skipped.
void TStringAlignGrid::WriteHints(TWriter& writer) const {
  writer.WriteListBegin();
  auto hasHint = [](const std::string& hint) { return !hint.empty(); };
  for (auto [col, row] : StoredPositions(hintRows_, ColCount(), RowCount(), hasHint)) {
    writer.WriteInteger(col);
    writer.WriteInteger(row);
    writer.WriteString(*CellHint(col, row));
  }
  writer.WriteListEnd();
}

// Entries are collected first and applied after the list end, so a bad position throws before any
// hint changes. Setting hasHints_ makes the hints be written again.
void TStringAlignGrid::ReadHints(TReader& reader) {
  struct TEntry {
    int Col, Row;
    std::string Hint;
  };
  std::vector<TEntry> entries;
  reader.ReadListBegin();
  while (!reader.EndOfList()) {
    int col = PositionAsRead(reader.ReadInteger(), "column");
    int row = PositionAsRead(reader.ReadInteger(), "row");
    entries.push_back(TEntry{col, row, reader.ReadString()});
  }
  reader.ReadListEnd();
  for (const TEntry& entry : entries) SetHintCell(entry.Col, entry.Row, entry.Hint);
  hasHints_ = true;
}

// The cells whose display text may be other than empty: those holding a text, and the
// check-box cells, which show their unchecked value even without one. Only when the
// grid's own default control is a check box is that every cell.
std::vector<std::pair<int, int>> TStringAlignGrid::TextPositions() const {
  // With a check-box default control, every cell is listed: a 3 by 2 grid gives 6 positions.
  std::vector<std::pair<int, int>> positions;
  if (defaultControl_.kind() == ckCheckBox) {
    for (int col = 0; col < ColCount(); ++col) {
      for (int row = 0; row < RowCount(); ++row) positions.emplace_back(col, row);
    }
    return positions;
  }
  // Cells with a text come first, then cell-level check boxes, then whole columns and rows whose
  // record is a check box.
  for (TGridCoord cell : TextCells()) positions.emplace_back(cell.X, cell.Y);
  auto isCheckBox = [](const TRecord& record) {
    return record && record->control && record->control->kind() == ckCheckBox;
  };
  for (auto position : StoredPositions(cellRows_, ColCount(), RowCount(), isCheckBox))
    positions.push_back(position);
  for (const auto& [col, record] : colProps_) {
    if (col >= ColCount()) break;
    if (!isCheckBox(record)) continue;
    for (int row = 0; row < RowCount(); ++row) positions.emplace_back(col, row);
  }
  for (const auto& [row, record] : rowProps_) {
    if (row >= RowCount()) break;
    if (!isCheckBox(record)) continue;
    for (int col = 0; col < ColCount(); ++col) positions.emplace_back(col, row);
  }
  std::sort(positions.begin(), positions.end());
  // A cell can be listed more than once, for example when it has a text and its column is a check
  // box. Sorting and removing neighbours leaves one entry each.
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions;
}

void TStringAlignGrid::WriteTexts(TWriter& writer) const {
  writer.WriteListBegin();
  // The display text is stored, so a check-box cell without a text keeps its shown value. Cells
  // that display nothing are skipped.
  for (auto [col, row] : TextPositions()) {
    if (col >= ColCount() || row >= RowCount()) continue;
    std::string text = DisplayText(col, row);
    if (text.empty()) continue;
    writer.WriteInteger(col);
    writer.WriteInteger(row);
    writer.WriteString(text);
  }
  writer.WriteListEnd();
}

// Texts go into a temporary store and are placed only in Loaded. A position given twice keeps its
// last text.
void TStringAlignGrid::ReadTexts(TReader& reader) {
  TSparseList<THintRow> texts;
  reader.ReadListBegin();
  while (!reader.EndOfList()) {
    int col = PositionAsRead(reader.ReadInteger(), "column");
    int row = PositionAsRead(reader.ReadInteger(), "row");
    texts.At(row).At(col) = reader.ReadString();
  }
  reader.ReadListEnd();
  loadedTexts_ = std::move(texts);
  storeTexts_ = true;
}

// ---- attribute records ----

void TStringAlignGrid::WritePropCells(TWriter& writer) const {
  // Cells without a record, or whose record holds only defaults, are not written.
  writer.WriteListBegin();
  auto isSet = [](const TRecord& record) { return record && !record->IsDefault(); };
  for (auto [col, row] : StoredPositions(cellRows_, ColCount(), RowCount(), isSet)) {
    writer.WriteInteger(col);
    writer.WriteInteger(row);
    CellRecord(col, row)->WriteToWriter(writer);
  }
  writer.WriteListEnd();
}

// Cell positions wrap to 16 bits rather than being rejected. Each record reads tag items until its
// terminator, and all records replace the stored ones only after the list end, followed by a
// single Changed.
void TStringAlignGrid::ReadPropCells(TReader& reader) {
  struct TEntry {
    int Col, Row;
    TRecord Record;
  };
  std::vector<TEntry> entries;
  reader.ReadListBegin();
  while (!reader.EndOfList()) {
    int col = Position16(reader.ReadInteger());
    int row = Position16(reader.ReadInteger());
    auto record = std::make_unique<TCellProperties>(this);
    while (record->ReadItem(reader)) {
    }
    entries.push_back(TEntry{col, row, std::move(record)});
  }
  reader.ReadListEnd();
  for (TEntry& entry : entries) cellRows_.At(entry.Row).At(entry.Col) = std::move(entry.Record);
  Changed();
}

// Indices at or past the captured count end the list. Empty and default records are skipped.
void TStringAlignGrid::WriteLevel(TWriter& writer, const TRecordList& list, int count) const {
  writer.WriteListBegin();
  for (const auto& [index, record] : list) {
    if (index >= count) break;
    if (!record || record->IsDefault()) continue;
    writer.WriteInteger(index);
    record->WriteToWriter(writer);
  }
  writer.WriteListEnd();
}

// Level indices wrap to 16 bits like cell positions, and the records are stored into the list only
// after the whole list has been read.
void TStringAlignGrid::ReadLevel(TReader& reader, TRecordList& list) {
  std::vector<std::pair<int, TRecord>> entries;
  reader.ReadListBegin();
  while (!reader.EndOfList()) {
    int index = Position16(reader.ReadInteger());
    auto record = std::make_unique<TCellProperties>(this);
    while (record->ReadItem(reader)) {
    }
    entries.emplace_back(index, std::move(record));
  }
  reader.ReadListEnd();
  for (auto& [index, record] : entries) list.At(index) = std::move(record);
  Changed();
}

// ---- older properties ----

// Entries of (index, [index,] byte), little-endian 16-bit indices, to the end of the block.
void TStringAlignGrid::ReadOldBinary(TStream& stream, int indices, int highest,
                                     const std::function<void(int, int, uint8_t)>& apply) {
  // An entry takes 3 bytes with one index and 5 with two. With one index, the bytes 02 01 01 give
  // index 258 and value 1, which EditCol accepts because its highest value is 1.
  const size_t entrySize = static_cast<size_t>(indices) * 2 + 1;
  std::vector<uint8_t> bytes(static_cast<size_t>(stream.Remaining()));
  stream.ReadBuffer(bytes.data(), bytes.size());
  // A block that is not a whole number of entries throws before anything is applied.
  if (bytes.size() % entrySize != 0) throw EReadError("Stream read error");
  // Every value byte is checked before the first apply, so one bad byte leaves all cells
  // unchanged.
  for (size_t at = 0; at < bytes.size(); at += entrySize) {
    if (bytes[at + entrySize - 1] > highest)
      InvalidValue(fmt::format("{}", bytes[at + entrySize - 1]));
  }
  for (size_t at = 0; at < bytes.size(); at += entrySize) {
    int first = bytes[at] | (bytes[at + 1] << 8);
    int second = indices == 2 ? (bytes[at + 2] | (bytes[at + 3] << 8)) : 0;
    apply(first, second, bytes[at + entrySize - 1]);
  }
}

void TStringAlignGrid::ReadOldFonts(TReader& reader, bool cellLevel,
                                    const std::function<TMyFont&(int, int)>& target) {
  std::vector<std::tuple<int, int, std::unique_ptr<TMyFont>>> entries;
  reader.ReadListBegin();
  while (!reader.EndOfList()) {
    // Positions wrap to 16 bits. At column or row level the second position is 0, and the target
    // ignores it.
    int first = Position16(reader.ReadInteger());
    int second = cellLevel ? Position16(reader.ReadInteger()) : 0;
    entries.emplace_back(first, second, ReadFont(reader));
  }
  reader.ReadListEnd();
  for (auto& [first, second, font] : entries) target(first, second).Assign(*font);
}

void TStringAlignGrid::ReadOldBrushes(TReader& reader, bool cellLevel,
                                      const std::function<TMyBrush&(int, int)>& target) {
  std::vector<std::tuple<int, int, std::unique_ptr<TMyBrush>>> entries;
  reader.ReadListBegin();
  while (!reader.EndOfList()) {
    // Brushes follow the same steps as fonts: read all, then Assign each to its target.
    int first = Position16(reader.ReadInteger());
    int second = cellLevel ? Position16(reader.ReadInteger()) : 0;
    entries.emplace_back(first, second, ReadBrush(reader));
  }
  reader.ReadListEnd();
  for (auto& [first, second, brush] : entries) target(first, second).Assign(*brush);
}

void TStringAlignGrid::ReadOldColors(TReader& reader, bool cellLevel, bool wrap16,
                                     const std::function<void(int, int, TColor)>& apply) {
  std::vector<std::tuple<int, int, TColor>> entries;
  reader.ReadListBegin();
  while (!reader.EndOfList()) {
    int32_t first = reader.ReadInteger();
    int32_t second = cellLevel ? reader.ReadInteger() : 0;
    TColor color = reader.ReadInteger();
    // With wrap16 the positions keep their low 16 bits; without it, they must lie within the grid
    // limits or the read throws.
    entries.emplace_back(
        wrap16 ? Position16(first) : PositionAsRead(first, cellLevel ? "column" : "index"),
        wrap16 ? Position16(second) : PositionAsRead(second, "row"), color);
  }
  reader.ReadListEnd();
  for (auto& [first, second, color] : entries) apply(first, second, color);
}

// ---- end of loading ----

void TStringAlignGrid::Loaded() {
  // Texts read from the form are placed only now, after loading ends. Cells or rows beyond the
  // grid's current size are dropped.
  if (loadedTexts_) {
    // Every cell gets its stored text or none: clear all, then set what was stored.
    ClearTexts();
    for (const auto& [row, line] : *loadedTexts_) {
      if (row >= RowCount()) break;
      for (const auto& [col, text] : line) {
        if (col >= ColCount()) break;
        if (!text.empty()) SetCells(col, row, text);
      }
    }
    // The loaded texts are kept only while designing; at run time they are released.
    if (!Designing()) loadedTexts_.reset();
  }
  // With goAlwaysShowEditor, the editor is marked as open with a selection start of 0. The length
  // is -1 when selectEditText_ is set, otherwise 0.
  if (Options() & goAlwaysShowEditor) {
    editorWasOpen_ = true;
    savedSelStart_ = 0;
    savedSelLength_ = selectEditText_ ? -1 : 0;
  }
}
