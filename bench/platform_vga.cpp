// The card's paths that every frame takes: plane-masked writes, the clear of a page, and the
// scan-out of a 320x240 page to 32-bit colours, beside a plain copy of the same number of bytes.
// Each benchmark also counts the memory allocations it makes per iteration (there should be none).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "platform/host/harness.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/scan_out.h"
#include "platform/tests/display_setup.h"
#include "platform/vga.h"
#include "testing/allocation_count.h"

namespace {

constexpr uint16_t Page_bytes = 19200;  // of one plane: 80 bytes a row, 240 rows

// A machine just switched on, in the unchained 320x240 mode.
void Power_on_unchained() {
  harness::Power_on();
  Unchained_mode();
}

void Map_mask(uint8_t mask) { Port_out_word(0x3C4, static_cast<uint16_t>(mask << 8 | 0x02)); }

void Pixel(int x, int y, uint8_t colour) {
  Map_mask(static_cast<uint8_t>(1 << (x & 3)));
  Video_write_byte(static_cast<uint16_t>(y * 80 + x / 4), colour);
}

// Colour table: 16 hues of 16 shades, as the programs load it.
void Load_shades() {
  uint8_t table[256 * 3];
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c)
      table[i * 3 + c] = static_cast<uint8_t>(((i >> 4) + c) % 3 == 0 ? (i & 15) * 63 / 15 : 0);
  Registers load;
  load.ax = 0x1012;
  load.cx = 256;
  load.es_dx = table;
  Intr(0x10, load);
}

// A frame like the programs draw: a cleared page, flat-shaded faces with slanted edges, a line of
// text-like strokes.
void Draw_scene() {
  Power_on_unchained();
  Load_shades();
  for (int face = 0; face < 24; ++face) {
    int cx = 20 + face * 53 % 280, cy = 30 + face * 37 % 180, size = 15 + face * 7 % 40;
    auto colour = static_cast<uint8_t>(face * 16 + 4 + face % 12);
    for (int y = cy - size; y < cy + size; ++y)
      for (int x = cx - size + (y - cy + size) / 2; x < cx + size; ++x)
        if (x >= 0 && x < 320 && y >= 0 && y < 240) Pixel(x, y, colour);
  }
  for (int x = 8; x < 312; ++x)
    for (int y = 4; y < 12; ++y)
      if ((x * 7 + y * 3) % 5 < 2) Pixel(x, y, 111);
}

// Every pixel a random colour: the worst case for the scan-out.
void Draw_noise() {
  Power_on_unchained();
  Load_shades();
  std::mt19937 random(7);
  Map_mask(0x0F);
  for (uint16_t a = 0; a < Page_bytes; ++a) Vga.memory[a] = random();
}

void Count_allocations(benchmark::State& state, long before) {
  state.counters["allocations"] = benchmark::Counter(
      static_cast<double>(Allocations() - before), benchmark::Counter::kAvgIterations);
}

void Write_bytes(benchmark::State& state) {
  Power_on_unchained();
  Map_mask(0x05);
  long before = Allocations();
  for (auto _ : state) {
    for (uint16_t a = 0; a < Page_bytes; ++a) Video_write_byte(a, static_cast<uint8_t>(a));
    benchmark::ClobberMemory();
  }
  Count_allocations(state, before);
  state.SetItemsProcessed(state.iterations() * Page_bytes);
}

void Write_words(benchmark::State& state) {
  Power_on_unchained();
  Map_mask(0x0F);
  long before = Allocations();
  for (auto _ : state) {
    for (uint16_t a = 0; a < Page_bytes; a += 2) Video_write_word(a, a);
    benchmark::ClobberMemory();
  }
  Count_allocations(state, before);
  state.SetItemsProcessed(state.iterations() * Page_bytes / 2);
}

void Write_dwords(benchmark::State& state) {
  Power_on_unchained();
  Map_mask(0x0F);
  long before = Allocations();
  for (auto _ : state) {
    for (uint16_t a = 0; a < Page_bytes; a += 4) Video_write_dword(a, a * 0x00010001u);
    benchmark::ClobberMemory();
  }
  Count_allocations(state, before);
  state.SetItemsProcessed(state.iterations() * Page_bytes / 4);
}

// As the display clears its drawing page: map mask 0Fh, 4800 doubleword writes of 0.
void Clear_page(benchmark::State& state) {
  Power_on_unchained();
  long before = Allocations();
  for (auto _ : state) {
    Map_mask(0x0F);
    Video_store_dwords(Page_bytes, 0, Page_bytes / 4);
    benchmark::ClobberMemory();
  }
  Count_allocations(state, before);
}

uint32_t rgb[320 * 240];

void Scan_out_page(benchmark::State& state, void (*draw)()) {
  draw();
  long before = Allocations();
  for (auto _ : state) {
    Scan_out_rgb(rgb);
    benchmark::DoNotOptimize(rgb);
  }
  Count_allocations(state, before);
}

uint8_t source[76800], target[76800];

// The yardstick of the scan-out: a plain copy of one page's 76,800 bytes.
void Copy_page_bytes(benchmark::State& state) {
  std::memset(source, 1, sizeof source);
  for (auto _ : state) {
    std::memcpy(target, source, sizeof target);
    benchmark::DoNotOptimize(target);
  }
}

BENCHMARK(Write_bytes);
BENCHMARK(Write_words);
BENCHMARK(Write_dwords);
BENCHMARK(Clear_page);
BENCHMARK_CAPTURE(Scan_out_page, scene, Draw_scene);
BENCHMARK_CAPTURE(Scan_out_page, noise, Draw_noise);
BENCHMARK(Copy_page_bytes);

}  // namespace

BENCHMARK_MAIN();
