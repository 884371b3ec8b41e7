// The fixed-point product, quotient and sine/cosine look-up over a spread of operands.
#include <benchmark/benchmark.h>

#include <vector>

#include "geometry/fixed.h"

namespace {

constexpr int Count = 4096;

// Values lie from 0 up to just under 40 * Fixed_one: the shift leaves 24 bits, dropping the
// generator's low bits, whose periods are short. Anything under `lowest` is lifted to `lowest`
// plus its own low 16 bits, so a 0 with `lowest` 1 becomes 1.
std::vector<Fixed> Operands(uint32_t seed, Fixed lowest) {
  std::vector<Fixed> values(Count);
  for (Fixed& v : values) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<Fixed>(seed >> 8) % (40 * Fixed_one);
    if (v < lowest) v = lowest + (v & 0xFFFF);
  }
  return values;
}

void BM_Fixed_mul(benchmark::State& state) {
  const std::vector<Fixed> a = Operands(1, INT32_MIN), b = Operands(2, INT32_MIN);
  for (auto _ : state)
    for (int i = 0; i < Count; ++i) benchmark::DoNotOptimize(Fixed_mul(a[i], b[i]));
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_Fixed_mul);

void BM_Fixed_div(benchmark::State& state) {
  // A vector component by the vector's length, as the normal computation divides.
  const std::vector<Fixed> a = Operands(3, INT32_MIN), b = Operands(4, 1);
  std::vector<Fixed> length(Count);
  // b is at least 1, so the divisor is never zero and always exceeds |a|, which keeps the quotient
  // below one.
  for (int i = 0; i < Count; ++i) length[i] = (a[i] < 0 ? -a[i] : a[i]) + b[i];
  for (auto _ : state)
    for (int i = 0; i < Count; ++i) benchmark::DoNotOptimize(Fixed_div(a[i], length[i]));
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_Fixed_div);

void BM_Sin_cos(benchmark::State& state) {
  std::vector<int16_t> angles(Count);
  // 2711 shares no factor with 14400, so all 4096 angles differ: -7200, -4489, -1778 and so on,
  // never above 7199.
  for (int i = 0; i < Count; ++i) angles[i] = static_cast<int16_t>((i * 2711) % 14400 - 7200);
  for (auto _ : state)
    for (int16_t angle : angles) {
      Fixed c, s;
      Sin_cos(angle, c, s);
      benchmark::DoNotOptimize(c);
      benchmark::DoNotOptimize(s);
    }
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_Sin_cos);

}  // namespace

BENCHMARK_MAIN();
