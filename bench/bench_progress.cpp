// A run steps its progress window once per row: a million steps must cost little,
// whether nobody watches, a live bar is drawn on a terminal, or plain lines are written.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ui/StatusForm.h"
#include "vcl/Presenter.h"

namespace {

constexpr int kSteps = 1000000;

// What a terminal costs: every drawn line is written and flushed to a real file.
TTextSink NullDeviceSink() {
  static std::FILE* device = std::fopen("/dev/null", "w");
  return [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), device);
    std::fflush(device);
  };
}

void RunSteps(benchmark::State& state, std::unique_ptr<TFormPresenter> (*makePresenter)()) {
  // No profile: the window is not converted and no library is loaded.
  setenv("BALTROVE_REGISTRY", "/nonexistent/registry.reg", 1);
  setenv("BALTROVE_PROGRESS", "none", 1);
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<TfrmStatus>(nullptr);
    form->ShowProgress("B", "Q1", kSteps, 0);
    if (makePresenter) form->SetPresenter(makePresenter());
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) form->StepProgress();
    benchmark::DoNotOptimize(form->StatusBar->Progress());
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_MillionStepsNothingDrawn(benchmark::State& state) { RunSteps(state, nullptr); }

void BM_MillionStepsLiveBar(benchmark::State& state) {
  RunSteps(state, [] { return MakeBarPresenter(NullDeviceSink(), 65001); });
}

void BM_MillionStepsPlainLines(benchmark::State& state) {
  RunSteps(state, [] { return MakePlainPresenter(NullDeviceSink(), 65001); });
}

}  // namespace

BENCHMARK(BM_MillionStepsNothingDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillionStepsLiveBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillionStepsPlainLines)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
