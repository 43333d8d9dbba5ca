// The aligned grid's own stream properties from anywhere: the first byte picks the
// property, the next two give the grid's column and row counts, and the rest is the
// property's value as it stands in the stream. Reading must end in a stream error or a
// grid, never a crash, and memory must follow what the value holds (the fuzzer's
// memory limit catches a reader that allocates by the largest position).
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "ui/Aligrid.h"
#include "vcl/FormStream.h"

namespace {

const char* const kProperties[] = {
    "HintCell",        "Cells",         "PropCell",          "PropCol",
    "PropRow",         "PropFixedCol",  "PropFixedRow",      "AlignCell",
    "AlignCol",        "FixedAlignCol", "AlignRow",          "FixedAlignRow",
    "EditCell",        "EditCol",       "EditRow",           "FontCell",
    "FontCol",         "FontFixedCol",  "FontRow",           "FontFixedRow",
    "BrushCell",       "BrushCol",      "BrushFixedCol",     "BrushRow",
    "BrushFixedRow",   "ColorCell",     "ColorCol",          "ColorFixedCol",
    "ColorRow",        "ColorFixedRow", "SelectedColorCell", "SelectedColorCol",
    "SelectedColorRow"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const char* property = kProperties[data[0] % std::size(kProperties)];
  // Counts up to 65536 columns and rows reach every 16-bit position.
  int colCount = 1 + (data[1] << 8);
  int rowCount = 1 + (data[2] << 8);

  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteSignature();
  writer.WriteStr("TStringAlignGrid");
  writer.WriteStr("Grid1");
  writer.WriteStr("ColCount");
  writer.WriteInteger(colCount);
  writer.WriteStr("RowCount");
  writer.WriteInteger(rowCount);
  writer.WriteStr(property);
  stream.WriteBuffer(data + 3, size - 3);
  writer.WriteListEnd();  // the grid's properties
  writer.WriteListEnd();  // its children
  stream.SetPosition(0);
  try {
    std::unique_ptr<TComponent> grid = ReadComponentFromStream(stream);
    // What was read must write again.
    TMemoryStream again;
    WriteComponentToStream(again, *grid);
  } catch (const Exception&) {
  }
  return 0;
}
