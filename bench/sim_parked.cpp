// The cost of one cycle while entities wait in a queue: a resource without units holds n
// entities in its SEIZE queue, and one clock entity re-delays itself by 1 for ever. Parked
// entities are out of the active list, so the cost must not grow with n.
#include <benchmark/benchmark.h>

#include "platform/dos.h"
#include "sim/sim.h"

namespace {

constexpr int Cycles = 100000;

void Parked(benchmark::State& state) {
  Assign_output("/dev/null");  // the banner and the report
  const auto parked = state.range(0);
  for (auto _ : state) {
    Sim.Init();
    Resource closed(0);
    SeizeBlock* seize = Seize(closed);
    for (int64_t i = 0; i < parked; ++i) new Entity(0, seize);
    DelayBlock* tick = Delay(Constant, 1, 0, 0);
    tick->Set_next(tick);
    new Entity(0, tick);
    Sim.Run(Cycles - 1);  // cycles at 0, 1, ... Cycles - 1
    if (seize->queue->length != static_cast<Real>(parked)) state.SkipWithError("not parked");
    Sim.Init();
  }
  state.SetItemsProcessed(state.iterations() * Cycles);
}

}  // namespace

BENCHMARK(Parked)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
