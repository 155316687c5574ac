// A whole level played headless by the bot: what level design and the
// winnability checks pay per run.

#include <benchmark/benchmark.h>

#include "app/SimRunner.h"

namespace {

void BM_SimulateLevel(benchmark::State& state) {
    morvessa::SimOptions options;
    options.level = static_cast<int>(state.range(0));
    options.seed = 1;
    std::int64_t steps = 0;
    for (auto _ : state) {
        morvessa::SimResult result = morvessa::RunSimulation(options);
        steps = result.steps;
        benchmark::DoNotOptimize(result);
    }
    state.counters["frames"] = static_cast<double>(steps);
}
BENCHMARK(BM_SimulateLevel)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
