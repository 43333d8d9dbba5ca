// The aligned grid's form-stream properties: names, layouts, the older properties and
// damaged streams.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <fstream>
#include <functional>
#include <sstream>

#include "GridFixture.h"
#include "MemoryBudget.h"

namespace {

using TBytes = std::vector<uint8_t>;

// The raw characters, with no length byte and no type byte.
TBytes Bytes(std::string_view text) { return TBytes(text.begin(), text.end()); }

// Concatenates the parts in order.
TBytes Join(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A string with a one-byte length in front. The header uses this form for the class name and the
// object name, and the properties use it for their names.
TBytes Str(std::string_view text) {
  return Join({{static_cast<uint8_t>(text.size())}, Bytes(text)});
}

// The grid's defined properties as the writer lays them out.
TFormObject WrittenObject(TStringAlignGrid& grid) {
  // Rewinding is needed because writing leaves the position at the end, where reading would find
  // nothing.
  TMemoryStream stream;
  WriteComponentToStream(stream, grid);
  stream.SetPosition(0);
  return ReadFormObject(stream);
}

// Returns the first property with that name, or nullptr when the writer left it out.
const TFormValue* FindProperty(const TFormObject& object, std::string_view name) {
  for (const TFormProperty& property : object.Properties) {
    if (property.Name == name) return &property.Value;
  }
  return nullptr;
}

// Writes one parsed value back to bytes, so tests can compare the exact layout of a single
// property.
TBytes ValueBytes(const TFormValue& value) {
  TMemoryStream stream;
  TWriter writer(stream);
  WriteFormValue(writer, value);
  return stream.Bytes();
}

// A grid stream: the grid as root with the given extra properties (name, value bytes).
TBytes GridStream(std::initializer_list<std::pair<std::string_view, TBytes>> properties) {
  // TPF0, the class name and the object name head the root object. The two closing zero bytes end
  // its property list and its list of children.
  TBytes bytes = Join({Bytes("TPF0"), Str("TStringAlignGrid"), Str("Grid1")});
  for (const auto& [name, value] : properties) bytes = Join({bytes, Str(name), value});
  return Join({bytes, {0, 0}});
}

#ifndef _WIN32
// The process's address space now, from /proc/self/statm (its first field, in pages).
[[maybe_unused]] size_t AddressSpaceBytes() {
  // The first statm field is the total program size in pages. Multiplied by the page size, it
  // gives bytes.
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// A "Vm...:" line of /proc/self/status, in kilobytes.
[[maybe_unused]] long ResidentKilobytes(const std::string& field) {
  // rfind(field, 0) matches only a line that starts with the field. stol skips the spaces after
  // the colon and stops before the kB unit. A missing field gives 0.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  }
  return 0;
}
#endif

// Takes ownership of the root that was read. The result is null when the root is not a
// TStringAlignGrid.
std::unique_ptr<TStringAlignGrid> ReadGrid(const TBytes& bytes) {
  TMemoryStream stream(bytes);
  std::unique_ptr<TComponent> root = ReadComponentFromStream(stream);
  return std::unique_ptr<TStringAlignGrid>(dynamic_cast<TStringAlignGrid*>(root.release()));
}

// A fresh grid has no records, yet all five record lists are written, each as an empty list. Hints
// and texts are left out entirely.
TEST(AlignGridStream, AGridWithoutRecordsWritesFiveEmptyLists) {
  TStringAlignGrid grid(nullptr);
  TFormObject object = WrittenObject(grid);
  for (const char* name : {"PropCell", "PropCol", "PropRow", "PropFixedCol", "PropFixedRow"}) {
    const TFormValue* value = FindProperty(object, name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(ValueBytes(*value), (TBytes{vaList, vaNull})) << name;
  }
  EXPECT_EQ(FindProperty(object, "HintCell"), nullptr);
  EXPECT_EQ(FindProperty(object, "Cells"), nullptr);
  // Finds the last PropCell. The assert above guarantees that it exists, and the check below makes
  // sure four more properties follow before they are indexed.
  size_t propCell = 0;
  for (size_t i = 0; i < object.Properties.size(); ++i) {
    if (object.Properties[i].Name == "PropCell") propCell = i;
  }
  ASSERT_GE(object.Properties.size(), propCell + 5);
  EXPECT_EQ(object.Properties[propCell + 1].Name, "PropCol");
  EXPECT_EQ(object.Properties[propCell + 4].Name, "PropFixedRow");
}

// The entry holds column 2 and row 3, then tag 1 for alignment with 0, the value the writer gives
// alRight, then a closing tag 0.
TEST(AlignGridStream, ACellWithOnlyRightAlignmentIsColumnRowOneZeroZero) {
  TStringAlignGrid grid(nullptr);
  grid.SetAlignCell(2, 3, alRight);
  TFormObject object = WrittenObject(grid);
  EXPECT_EQ(ValueBytes(*FindProperty(object, "PropCell")),
            (TBytes{vaList, vaInt8, 2, vaInt8, 3, vaInt8, 1, vaInt8, 0, vaInt8, 0, vaNull}));
}

// Tags come in ascending order: 1, 2, 3, 4, 6, 8 and 9. Tags 5 and 7 are absent because nothing of
// theirs was set, and tag 0 ends the record. Small integers take vaInt8, while 0x123456 needs
// vaInt32 and is written low byte first as 56 34 12 00.
TEST(AlignGridStream, RecordsLayOutEveryTagInOrder) {
  TStringAlignGrid grid(nullptr);
  grid.SetAlignCol(1, alCenter);
  grid.SetWordwrapCol(1, ww_ellipsis);
  grid.SetEditCol(1, false);
  grid.BrushCol(1).SetColor(0x123456);
  grid.FontCol(1).Assign(TFont());
  grid.FontCol(1).SetName("Arial");
  grid.FontCol(1).SetStyle(fsBold | fsUnderline);
  grid.SetEditMaskCol(1, "99");
  grid.ControlCol(1).SetKind(ckCheckBox);
  grid.ControlCol(1).SetCheckedValue("Y");
  TFormObject object = WrittenObject(grid);
  // The font value is the colour, the height -11 in one byte, the name, a 0, and the style 5 that
  // fsBold | fsUnderline gives. The control record follows under tag 9, with Y as its checked
  // value.
  TBytes expected = Join(
      {{vaList, vaInt8, 1},
       {vaInt8, 1, vaInt8, 2},
       {vaInt8, 2, vaInt8, 2},
       {vaInt8, 3, vaInt8, 1},
       {vaInt8, 4, vaInt32, 0x56, 0x34, 0x12, 0x00, vaInt8, 0},
       {vaInt8, 6, vaInt32, 0x08, 0x00, 0x00, 0x80, vaInt8, static_cast<uint8_t>(-11), vaString},
       Str("Arial"),
       {vaInt8, 0, vaInt8, 5},
       {vaInt8, 8, vaString},
       Str("99"),
       {vaInt8, 9, vaInt8, 2, vaString, 0, vaInt8, 8, vaFalse, vaString, 0, vaString},
       Str("Y"),
       {vaString, 0},
       {vaInt8, 0, vaNull}});
  EXPECT_EQ(ValueBytes(*FindProperty(object, "PropCol")), expected);
}

TEST(AlignGridStream, DefaultRecordsAndRecordsBeyondTheCountsAreNotWritten) {
  TStringAlignGrid grid(nullptr);
  grid.SetAlignCell(1, 1, alDefault);  // a record with nothing set
  grid.SetAlignCell(7, 1, alRight);    // beyond ColCount 5
  grid.SetAlignRow(9, alRight);        // beyond RowCount 5
  TFormObject object = WrittenObject(grid);
  // Both lists come out empty, because the default record carries nothing and the other records
  // lie outside the grid.
  EXPECT_EQ(ValueBytes(*FindProperty(object, "PropCell")), (TBytes{vaList, vaNull}));
  EXPECT_EQ(ValueBytes(*FindProperty(object, "PropRow")), (TBytes{vaList, vaNull}));
}

TEST(AlignGridStream, AGridWrittenAndReadBackIsTheSameGrid) {
  TStringAlignGrid grid(nullptr);
  grid.SetName("Grid1");
  grid.SetColCount(6);
  grid.SetRowCount(7);
  grid.SetAlignCell(2, 3, alCenter);
  grid.SetWordwrapRow(4, ww_wordwrap);
  grid.SetEditCell(3, 3, false);
  grid.SetColorCol(2, clYellow);
  grid.SetSelectedColorRow(5, clMaroon);
  grid.FontFixedRow(0).SetStyle(fsItalic);
  grid.SelectedFontCol(4).SetColor(clAqua);
  grid.SetEditMaskCell(1, 1, "!99;0;_");
  grid.SetFixedAlignCol(0, alRight);
  grid.ControlCol(5).SetKind(ckPickList);
  TGridStrings items;
  items.Add("Apple\tA1");
  items.Add("Banana");
  items.listOnly = true;
  items.dropDownCount = 3;
  grid.ControlCol(5).SetItems(items);
  grid.ControlRow(6).SetKind(ckKindText);
  grid.ControlRow(6).SetKindText("lookup");
  grid.SetHintCell(2, 2, "a hint");
  grid.SetStoreCellTexts(true);
  grid.SetCells(1, 2, "text");
  grid.SetCells(4, 6, "other");
  grid.SetSelectedCellColor(clGreen);
  grid.SetNextCellEdit(nc_upleft);

  TMemoryStream stream;
  WriteComponentToStream(stream, grid);
  auto copy = ReadGrid(stream.Bytes());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ColCount(), 6);
  EXPECT_EQ(copy->AlignCell(2, 3), alCenter);
  EXPECT_EQ(copy->WordwrapCell(1, 4), ww_wordwrap);
  EXPECT_FALSE(copy->EditCell(3, 3));
  EXPECT_EQ(copy->CellBrush(2, 1).Color(), clYellow);
  EXPECT_EQ(copy->SelectedCellColorOf(1, 5), clMaroon);
  EXPECT_EQ(copy->CellFont(2, 0).Style(), fsItalic);
  EXPECT_EQ(copy->SelectedFontColorOf(4, 1), clAqua);
  EXPECT_EQ(copy->EditMaskCell(1, 1), "!99;0;_");
  EXPECT_EQ(copy->AlignCell(0, 3), alRight);
  const TControlInfo& pick = copy->CellControl(5, 1);
  ASSERT_EQ(pick.kind(), ckPickList);
  ASSERT_NE(pick.items(), nullptr);
  EXPECT_EQ(pick.items()->Lines(), items.Lines());
  EXPECT_TRUE(pick.items()->listOnly);
  EXPECT_EQ(pick.items()->dropDownCount, 3);
  EXPECT_EQ(copy->CellControl(1, 6).kindText(), "lookup");
  EXPECT_EQ(copy->HintCell(2, 2), "a hint");
  EXPECT_EQ(copy->Cells(1, 2), "text");
  EXPECT_EQ(copy->Cells(4, 6), "other");
  EXPECT_EQ(copy->SelectedCellColor(), clGreen);
  EXPECT_EQ(copy->NextCellEdit(), nc_upleft);
  // And written again it is the same stream.
  TMemoryStream again;
  WriteComponentToStream(again, *copy);
  // Equal bytes mean the reader keeps everything the writer emits, and writing the read copy gives
  // the same order as writing the original.
  EXPECT_EQ(again.Bytes(), stream.Bytes());
}

TEST(AlignGridStream, AfterLoadingCellsCellsWithoutAnEntryAreEmpty) {
  TStringAlignGrid grid(nullptr);
  grid.SetCells(1, 1, "old");
  grid.SetCells(2, 2, "kept?");
  // A Cells list with a single entry: column 2, row 2, a three-letter text.
  TBytes cells = {vaList, vaInt8, 2, vaInt8, 2, vaString, 3, 'n', 'e', 'w', vaNull};
  TMemoryStream stream(GridStream({{"Cells", cells}}));
  ReadComponentInto(grid, stream);
  // Loading Cells replaces every text. Cell 1,1 has no entry in the list, so it is cleared rather
  // than kept, and loading texts turns StoreCellTexts on.
  EXPECT_EQ(grid.Cells(1, 1), "");
  EXPECT_EQ(grid.Cells(2, 2), "new");
  EXPECT_TRUE(grid.StoreCellTexts());
}

TEST(AlignGridStream, OlderAlignColBlockSetsColumnAlignments) {
  // vaBinary, then a four-byte little-endian length of 6, then three bytes per column: a 16-bit
  // column and the alignment. Column 2 gets 2 (alCenter) and column 5 gets 0 (alRight).
  TBytes block = {vaBinary, 6, 0, 0, 0, 0x02, 0x00, 0x02, 0x05, 0x00, 0x00};
  auto grid = ReadGrid(GridStream({{"ColCount", {vaInt8, 8}}, {"AlignCol", block}}));
  EXPECT_EQ(grid->AlignCol(2), alCenter);
  EXPECT_EQ(grid->AlignCol(5), alRight);
  // Cell 5,3 has no record of its own and takes the column's alignment.
  EXPECT_EQ(grid->AlignCell(5, 3), alRight);
}

TEST(AlignGridStream, OlderCellPropertiesAreRead) {
  // Five bytes per cell: the 16-bit column 1, the 16-bit row 2, and alignment 2.
  TBytes alignCell = {vaBinary, 5, 0, 0, 0, 0x01, 0x00, 0x02, 0x00, 0x02};
  // Row 3 with value 0 makes the whole row not editable, and cell 1,3 inherits that.
  TBytes editRow = {vaBinary, 3, 0, 0, 0, 0x03, 0x00, 0x00};
  TBytes fontCell = Join(
      {{vaList, vaInt8, 1, vaInt8, 1, vaInt8, 0x0C, vaInt8, static_cast<uint8_t>(-13), vaString},
       Str("Arial"),
       {vaInt8, 1, vaInt8, 1, vaNull}});
  // Row 2 gets brush colour 0xFF and style 0.
  TBytes brushRow = {vaList, vaInt8, 2, vaInt32, 0xFF, 0x00, 0x00, 0x00, vaInt8, 0, vaNull};
  // The colour bytes 00 FF 00 00, read low byte first, give 0xFF00.
  TBytes colorCell = {vaList, vaInt8, 3, vaInt8, 3, vaInt32, 0x00, 0xFF, 0x00, 0x00, vaNull};
  // Column 4 gets the selected colour 0x800000, from the bytes 00 00 80 00.
  TBytes selected = {vaList, vaInt8, 4, vaInt32, 0x00, 0x00, 0x80, 0x00, vaNull};
  auto grid = ReadGrid(GridStream({{"AlignCell", alignCell},
                                   {"EditRow", editRow},
                                   {"FontCell", fontCell},
                                   {"BrushRow", brushRow},
                                   {"ColorCell", colorCell},
                                   {"SelectedColorCol", selected}}));
  EXPECT_EQ(grid->AlignCell(1, 2), alCenter);
  EXPECT_FALSE(grid->EditCell(1, 3));
  EXPECT_EQ(grid->CellFont(1, 1).Color(), 0x0C);
  EXPECT_EQ(grid->CellFont(1, 1).Name(), "Arial");
  EXPECT_EQ(grid->CellFont(1, 1).Style(), fsBold);
  EXPECT_EQ(grid->CellBrush(1, 2).Color(), 0xFF);
  EXPECT_EQ(grid->CellBrush(3, 3).Color(), 0xFF00);
  EXPECT_EQ(grid->SelectedCellColorOf(4, 1), 0x800000);
}

// One damaged PropCell value, with a name that becomes the test's suffix.
struct TBadCase {
  const char* Name;
  TBytes PropCell;
};

class AlignGridBadStream : public ::testing::TestWithParam<TBadCase> {};

// A grid that already holds attributes reads a damaged stream: the read fails with the
// stream error and the grid is as it was.
TEST_P(AlignGridBadStream, FailsAndLeavesTheGridAsItWas) {
  // The stream's HintCell is valid and comes before the damaged PropCell. Its hint at 2,2 must not
  // appear after the failure, so nothing read before the error may be kept.
  TStringAlignGrid grid(nullptr);
  grid.SetName("Grid1");
  grid.SetAlignCell(1, 1, alRight);
  grid.SetHintCell(1, 1, "before");
  TBytes hints = {vaList, vaInt8, 2, vaInt8, 2, vaString, 3, 'n', 'e', 'w', vaNull};
  TMemoryStream stream(GridStream({{"HintCell", hints}, {"PropCell", GetParam().PropCell}}));
  EXPECT_THROW(ReadComponentInto(grid, stream), EReadError);
  EXPECT_EQ(grid.AlignCell(1, 1), alRight);
  EXPECT_EQ(grid.HintCell(1, 1), "before");
  EXPECT_FALSE(grid.HasCellHint(2, 2));
  // The partly read record for 3,3 leaves that cell at its default alignment.
  EXPECT_EQ(grid.AlignCell(3, 3), alLeft);
}

// The cases are: tag 10 lies past the highest tag 9; 9 is not an alignment; a string stands where
// the column belongs; the value is a bare integer; tag 6 (font) is closed by 0 before any font
// field; the stream ends in the middle of a record.
INSTANTIATE_TEST_SUITE_P(
    Damage, AlignGridBadStream,
    ::testing::Values(
        TBadCase{"TagOutsideZeroToNine",
                 {vaList, vaInt8, 3, vaInt8, 3, vaInt8, 1, vaInt8, 0, vaInt8, 10, vaNull}},
        TBadCase{"AlignmentOutOfRange",
                 {vaList, vaInt8, 3, vaInt8, 3, vaInt8, 1, vaInt8, 9, vaInt8, 0, vaNull}},
        TBadCase{"StringWhereAnIntegerBelongs",
                 {vaList, vaInt8, 3, vaString, 1, 'x', vaInt8, 0, vaNull}},
        TBadCase{"NotAList", {vaInt8, 3}},
        TBadCase{"FontRecordCutShort",
                 {vaList, vaInt8, 3, vaInt8, 3, vaInt8, 6, vaInt8, 0, vaNull}},
        TBadCase{"StreamEndsInsideTheRecord", {vaList, vaInt8, 3, vaInt8, 3, vaInt8, 1}}),
    [](const ::testing::TestParamInfo<TBadCase>& paramInfo) { return paramInfo.param.Name; });

TEST(AlignGridStream, OldBinaryBlockOfTheWrongLengthIsAnError) {
  // Entries take three bytes each, as the six-byte block above holds two. A length of 4 leaves one
  // byte that makes no entry.
  TBytes block = {vaBinary, 4, 0, 0, 0, 0x02, 0x00, 0x02, 0x05};
  EXPECT_THROW(ReadGrid(GridStream({{"AlignCol", block}})), EReadError);
}

TEST(AlignGridStream, HintPositionsOutOfRangeAreAnError) {
  // Column 0x7FFFFFFF, the largest 32-bit value, lies beyond any grid.
  TBytes hints = {vaList, vaInt32, 0xFF, 0xFF, 0xFF, 0x7F, vaInt8, 2, vaString, 1, 'x', vaNull};
  EXPECT_THROW(ReadGrid(GridStream({{"HintCell", hints}})), EReadError);
}

TEST(AlignGridStream, HugeCountsAreErrorsAndScatteredRecordsAreKeptAsFewRecords) {
  // A RowCount of 0x7FFFFFFF is refused with a read error.
  EXPECT_THROW(ReadGrid(GridStream({{"RowCount", {vaInt32, 0xFF, 0xFF, 0xFF, 0x7F}}})), EReadError);
  TBytes scattered = {vaList};
  // 300 entries, one for each row from 0 to 299, all in the far column that the checks below read.
  // Each entry is an alignment record closed by tag 0.
  for (int row = 0; row < 300; ++row) {
    TBytes entry = {vaInt16,
                    0xFF,
                    0xFF,
                    vaInt16,
                    static_cast<uint8_t>(row & 0xFF),
                    static_cast<uint8_t>(row >> 8),
                    vaInt8,
                    1,
                    vaInt8,
                    0,
                    vaInt8,
                    0};
    scattered.insert(scattered.end(), entry.begin(), entry.end());
  }
  scattered.push_back(vaNull);
  TBytes counts = {vaInt32, 0x00, 0x00, 0x01, 0x00};  // 65536 columns
  // 65536 columns by 300 rows, so every entry lies inside the grid.
  std::unique_ptr<TStringAlignGrid> grid = ReadGrid(GridStream(
      {{"ColCount", counts}, {"RowCount", {vaInt16, 0x2C, 0x01}}, {"PropCell", scattered}}));
  EXPECT_EQ(grid->AlignCell(65535, 299), alRight);
  // The neighbouring column stays at the default, so the entries did not spill into other cells.
  EXPECT_EQ(grid->AlignCell(65534, 299), alLeft);
}

// ---- hostile streams: memory follows what the stream holds ----

TBytes Int(int64_t value) {
  // Lets the writer choose the integer's type byte and width, as in a real stream.
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteInteger(value);
  return stream.Bytes();
}

// Encodes the string through the writer, in the same way Int encodes integers.
TBytes Text(std::string_view text) {
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteString(text);
  return stream.Bytes();
}

// A list of one entry per row, each at the column given, with the value bytes after
// the position: the shape of HintCell, Cells, ColorCell, FontCell and the like.
TBytes ScatteredList(int64_t col, int rows, const TBytes& value) {
  // Each row from 0 to rows - 1 gets an entry in the same column.
  TBytes list = {vaList};
  for (int row = 0; row < rows; ++row) list = Join({list, Int(col), Int(row), value});
  return Join({list, {vaNull}});
}

// The older binary blocks: column and row as 16-bit numbers, then one byte.
TBytes ScatteredBlock(uint16_t col, int rows, uint8_t value) {
  // The column and the row are each written low byte first.
  TBytes block;
  for (int row = 0; row < rows; ++row) {
    block.insert(block.end(),
                 {static_cast<uint8_t>(col & 0xFF), static_cast<uint8_t>(col >> 8),
                  static_cast<uint8_t>(row & 0xFF), static_cast<uint8_t>(row >> 8), value});
  }
  // For 2,000 rows the block is 10,000 bytes long, so the length field is 10 27 00 00.
  uint32_t size = static_cast<uint32_t>(block.size());
  return Join({{vaBinary, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)},
               block});
}

// A grid as wide as the 16-bit positions reach and 2,000 rows deep, so that records at
// column 65535 lie inside it.
TBytes WideGrid(std::string_view name, const TBytes& value) {
  // Storing every cell of this grid would take 65536 × 2000 = 131,072,000 entries, while each list
  // below holds 2,000.
  return GridStream({{"ColCount", Int(65536)}, {"RowCount", Int(2000)}, {name, value}});
}

// 512 << 20 bytes is 512 MiB.
constexpr size_t kBudget = size_t{512} << 20;

#ifdef _WIN32
// Windows has no fork: the body runs in this process, and the growth of the process's
// peak private memory beyond what it has at the start stands for the limit.
std::string InChildWithMemoryBudget(const std::function<std::string()>& body) {
  // Exceptions other than the two caught below escape to the test.
  const TPrivateMemory before = PrivateMemory();
  std::string outcome;
  try {
    outcome = body();
  } catch (const EReadError& error) {
    outcome = std::string("error: ") + error.what();
  } catch (const std::bad_alloc&) {
    outcome = "out of memory";
  }
  // A body that finished still counts as out of memory when the peak passed the budget.
  if (PrivateMemory().Peak > before.Now + kBudget) outcome = "out of memory";
  return outcome;
}
#else
// Runs the body in a child process whose address space may grow by at most the budget
// beyond what it has at the start; returns what the body returned, or why it did not.
std::string InChildWithMemoryBudget(const std::function<std::string()>& body) {
  // The child reports its outcome through the pipe, and the parent reads until the pipe is closed.
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe[0]);
    std::string outcome;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves terabytes of address space: count resident memory instead.
    long before = ResidentKilobytes("VmRSS:");
#else
    // Only the soft limit is changed, set to the current address space plus the budget. An
    // allocation past it then fails as bad_alloc inside the child instead of growing the test
    // process.
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = AddressSpaceBytes() + kBudget;
    ::setrlimit(RLIMIT_AS, &limit);
#endif
    try {
      outcome = body();
    } catch (const EReadError& error) {
      outcome = std::string("error: ") + error.what();
    } catch (const std::bad_alloc&) {
      outcome = "out of memory";
    }
#if defined(__SANITIZE_ADDRESS__)
    // VmHWM is the peak resident size. Its growth over the starting VmRSS is compared with the
    // budget in kilobytes, which is 524,288.
    if (ResidentKilobytes("VmHWM:") - before > static_cast<long>(kBudget >> 10))
      outcome = "out of memory";
#endif
    // _exit ends the child without running exit handlers or test teardown in the forked copy. A
    // short write gives status 1.
    ssize_t written = ::write(pipe[1], outcome.data(), outcome.size());
    ::_exit(written == static_cast<ssize_t>(outcome.size()) ? 0 : 1);
  }
  ::close(pipe[1]);
  // With its own write end closed, the parent sees end of file once the child has written and
  // exited.
  std::string outcome;
  char buffer[512];
  for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
    outcome.append(buffer, static_cast<size_t>(got));
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A crash, a signal, an uncaught exception or a short write in the child shows up here, with the
  // raw status appended.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return outcome + " (the child died: status " + std::to_string(status) + ")";
  return outcome;
}
#endif

// Probe is null for the error cases, which never reach it.
struct THostileCase {
  const char* Name;
  TBytes Stream;
  // "kept" when the stream reads and the probe finds its far cells; else the error's text.
  std::string Expected;
  std::function<bool(TStringAlignGrid&)> Probe;
};

class AlignGridHostileStream : public ::testing::TestWithParam<THostileCase> {};

TEST_P(AlignGridHostileStream, EndsWithAClearErrorOrABoundedResult) {
  const THostileCase& c = GetParam();
  // The grid is read and probed inside the child, so only the outcome text crosses back.
  std::string outcome = InChildWithMemoryBudget([&c]() -> std::string {
    std::unique_ptr<TStringAlignGrid> grid = ReadGrid(c.Stream);
    return c.Probe && c.Probe(*grid) ? "kept" : "the far cells were lost";
  });
  if (c.Expected == "kept") {
    EXPECT_EQ(outcome, "kept");
  } else {
    EXPECT_NE(outcome.find(c.Expected), std::string::npos) << outcome;
  }
  // Keeps the inputs small, so any cost near the budget comes from how the reader stores them, not
  // from the size of the stream.
  EXPECT_LE(c.Stream.size(), 64000u) << "a hostile stream is meant to be small";
}

// Colour, height, name, a 0 and style 1, the same field order as the FontCell values read earlier.
TBytes Font() { return Join({Int(clRed), Int(-12), Text("Arial"), Int(0), Int(1)}); }
// Colour, then style 0.
TBytes Brush() { return Join({Int(clBlue), Int(0)}); }
// Tag 1 with value 0, which the probe below reads as alRight, then the closing tag 0.
TBytes Record() { return {vaInt8, 1, vaInt8, 0, vaInt8, 0}; }

// The first nine cases put 2,000 records in column 65535 of the wide grid and expect them kept.
// The next two put them at column 1,000,000, past the grid but inside 0 to 1048575. Five more use
// positions outside that range and expect the read error naming the property and the position. The
// last is the largest grid, 1048576 on each side.
INSTANTIATE_TEST_SUITE_P(
    Scattered, AlignGridHostileStream,
    ::testing::Values(
        THostileCase{"HintCell", WideGrid("HintCell", ScatteredList(65535, 2000, Text("h"))),
                     "kept",
                     [](TStringAlignGrid& g) {
                       // The hint must be absent at column 65534, which shows that each record
                       // landed only in its own cell.
                       return g.HintCell(65535, 1999) == "h" && !g.HasCellHint(65534, 1999);
                     }},
        THostileCase{"Cells", WideGrid("Cells", ScatteredList(65535, 2000, Text("t"))), "kept",
                     [](TStringAlignGrid& g) {
                       // The neighbouring cell must be empty, so the texts stayed in their own
                       // column.
                       return g.Cells(65535, 1999) == "t" && g.Cells(65534, 1999).empty();
                     }},
        THostileCase{"ColorCell", WideGrid("ColorCell", ScatteredList(65535, 2000, Int(clRed))),
                     "kept",
                     [](TStringAlignGrid& g) { return g.CellBrush(65535, 1999).Color() == clRed; }},
        THostileCase{
            "SelectedColorCell",
            WideGrid("SelectedColorCell", ScatteredList(65535, 2000, Int(clRed))), "kept",
            [](TStringAlignGrid& g) { return g.SelectedCellColorOf(65535, 1999) == clRed; }},
        THostileCase{"FontCell", WideGrid("FontCell", ScatteredList(65535, 2000, Font())), "kept",
                     [](TStringAlignGrid& g) { return g.CellFont(65535, 1999).Color() == clRed; }},
        THostileCase{
            "BrushCell", WideGrid("BrushCell", ScatteredList(65535, 2000, Brush())), "kept",
            [](TStringAlignGrid& g) { return g.CellBrush(65535, 1999).Color() == clBlue; }},
        THostileCase{"PropCell", WideGrid("PropCell", ScatteredList(65535, 2000, Record())), "kept",
                     [](TStringAlignGrid& g) { return g.AlignCell(65535, 1999) == alRight; }},
        THostileCase{"EditCell", WideGrid("EditCell", ScatteredBlock(65535, 2000, 0)), "kept",
                     [](TStringAlignGrid& g) {
                       // Value 0 makes the far cell read-only while its neighbour stays editable.
                       return !g.EditCell(65535, 1999) && g.EditCell(65534, 1999);
                     }},
        THostileCase{"AlignCell", WideGrid("AlignCell", ScatteredBlock(65535, 2000, alCenter)),
                     "kept",
                     [](TStringAlignGrid& g) { return g.AlignCell(65535, 1999) == alCenter; }},
        // Scattered far beyond the grid: read and kept, costing what they hold.
        THostileCase{"HintCellBeyondTheGrid",
                     GridStream({{"HintCell", ScatteredList(1000000, 2000, Text("h"))}}), "kept",
                     [](TStringAlignGrid& g) { return g.HintCell(1000000, 1999) == "h"; }},
        THostileCase{"CellsBeyondTheGrid",
                     GridStream({{"Cells", ScatteredList(1000000, 2000, Text("t"))}}), "kept",
                     [](TStringAlignGrid& g) {
                       // The texts beyond the grid are read and StoreCellTexts turns on, yet Cells
                       // reads them back as empty.
                       return g.StoreCellTexts() && g.Cells(1000000, 1999).empty();
                     }},
        // Positions beyond every grid.
        THostileCase{"HintCellAtAHugeColumn",
                     GridStream({{"HintCell", ScatteredList(2147483647, 2, Text("h"))}}),
                     "Error reading Grid1.HintCell: Invalid property value: column 2147483647 lies "
                     "outside every grid "
                     "(columns and rows are numbered 0 to 1048575)",
                     nullptr},
        THostileCase{
            "CellsAtANegativeColumn", GridStream({{"Cells", ScatteredList(-1, 2, Text("t"))}}),
            "Error reading Grid1.Cells: Invalid property value: column -1 lies outside every grid",
            nullptr},
        THostileCase{"ColorCellAtAHugeRow",
                     GridStream({{"ColorCell",
                                  Join({{vaList}, Int(1), Int(5000000), Int(clRed), {vaNull}})}}),
                     "Error reading Grid1.ColorCell: Invalid property value: row 5000000 lies "
                     "outside every grid",
                     nullptr},
        THostileCase{"SelectedColorCellAtAHugeColumn",
                     GridStream({{"SelectedColorCell", ScatteredList(1048576, 3, Int(clRed))}}),
                     "Error reading Grid1.SelectedColorCell: Invalid property value: column "
                     "1048576 lies outside "
                     "every grid",
                     nullptr},
        THostileCase{
            "ColorColAtAHugeIndex",
            GridStream({{"ColorCol", Join({{vaList}, Int(99999999), Int(clRed), {vaNull}})}}),
            "Error reading Grid1.ColorCol: Invalid property value: index 99999999 lies outside "
            "every grid",
            nullptr},
        THostileCase{"TheLargestGrid",
                     GridStream({{"ColCount", Int(1 << 20)},
                                 {"RowCount", Int(1 << 20)},
                                 {"Cells", ScatteredList((1 << 20) - 1, 2000, Text("t"))}}),
                     "kept",
                     [](TStringAlignGrid& g) { return g.Cells((1 << 20) - 1, 1999) == "t"; }}),
    [](const ::testing::TestParamInfo<THostileCase>& paramInfo) { return paramInfo.param.Name; });

}  // namespace
