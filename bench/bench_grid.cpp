// The aligned grid's operations grow as they must: work per row for row operations
// (inserting rows at the top, sorting rows), whatever the number of columns; work per
// cell for filling attributes and for writing and reading the form stream.
//
//   bench_grid --benchmark_filter=Grid
#include <benchmark/benchmark.h>

#include <memory>

#include "ui/Aligrid.h"

namespace {

// A grid of cols x rows with an attribute record on every cell and a text in column 1.
std::unique_ptr<TStringAlignGrid> AttributedGrid(int cols, int rows) {
  auto grid = std::make_unique<TStringAlignGrid>(nullptr);
  grid->SetColCount(cols);
  grid->SetRowCount(rows);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col)
      grid->SetAlignCell(col, row, static_cast<TMyAlign>((col + row) % 3));
    grid->SetCells(1, row, std::to_string((row * 7919) % rows));
  }
  return grid;
}

void BM_GridFillAttributes(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto grid = AttributedGrid(size, size);
    benchmark::DoNotOptimize(grid.get());
  }
  state.counters["cells"] = static_cast<double>(size) * size;
}
BENCHMARK(BM_GridFillAttributes)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 1,000 rows inserted at the top of a grid of 1,000 rows with the given column count.
void BM_GridInsertRowsAtTop(benchmark::State& state) {
  const int cols = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto grid = AttributedGrid(cols, 1000);
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) grid->InsertRow(1);
    benchmark::DoNotOptimize(grid->RowCount());
    state.PauseTiming();
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GridInsertRowsAtTop)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// 1,000 rows sorted by column 1 with the given column count.
void BM_GridSortRows(benchmark::State& state) {
  const int cols = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto grid = AttributedGrid(cols, 1001);
    state.ResumeTiming();
    grid->Sort(1, 1, 1000, true, true);
    benchmark::DoNotOptimize(grid->Cells(1, 1));
    state.PauseTiming();
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GridSortRows)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_GridWriteStream(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  auto grid = AttributedGrid(size, size);
  size_t bytes = 0;
  for (auto _ : state) {
    TMemoryStream stream;
    WriteComponentToStream(stream, *grid);
    bytes = stream.Bytes().size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GridWriteStream)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_GridReadStream(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  TMemoryStream stream;
  WriteComponentToStream(stream, *AttributedGrid(size, size));
  for (auto _ : state) {
    stream.SetPosition(0);
    auto copy = ReadComponentFromStream(stream);
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_GridReadStream)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
