// Entities through Create -> Seize -> Delay -> Release with one server: one arrival a time unit,
// 0.9 of a unit of service (the model of bench/sim_vs_simpy.sh's SimPy anchor), so every entity
// passes three cycles (arrival, the seize after it settles, the end of the service).
#include <benchmark/benchmark.h>

#include "platform/dos.h"
#include "sim/sim.h"

namespace {

// The model alone, as the anchor runs it: 200,000 customers, no cycle hook, no event procedure.
void One_server(benchmark::State& state) {
  Assign_output("/dev/null");  // the banner and the report
  const auto entities = state.range(0);
  for (auto _ : state) {
    Sim.Init();
    Resource server(1);
    CreateBlock* arrivals = Create(Constant, 1, 0, 0, static_cast<Real>(entities));
    SeizeBlock* seize = Seize(server);
    DelayBlock* service = Delay(Constant, 0.9, 0, 0);
    arrivals->Set_next(seize);
    seize->Set_next(service);
    service->Set_next(Release(server));
    Sim.Run(Never);
    Sim.Init();
  }
  state.SetItemsProcessed(state.iterations() * entities);
}

}  // namespace

// Customers per second of wall time, as the anchor counts them.
BENCHMARK(One_server)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
