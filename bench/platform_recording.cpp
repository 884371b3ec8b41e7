// The recording's encoder: frames a second that it takes, for MP4 and for the lossless Matroska
// file, at the window's default scale and at scale 1. The pictures are a flat-shaded scene in
// motion like the programs' own: rings of coloured wedges, each ring turning at its own speed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/host/video_file.h"

namespace {

constexpr int Width = 320, Height = 240;
constexpr int Pictures = 36;

// Frame `n` of the scene, as palette indices: 8 shades (index 8 * ring + 1 + shade) of red,
// green or blue by ring, and 0, black, outside.
std::vector<uint8_t> Picture(int n) {
  std::vector<uint8_t> pixels(Width * Height);
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      double dx = x - Width / 2.0, dy = y - Height / 2.0;
      int ring = static_cast<int>(std::hypot(dx, dy) / 24);
      double turn = std::atan2(dy, dx) / (2 * std::numbers::pi) + n * (ring + 1) / 72.0;
      int wedge = static_cast<int>(std::floor(turn * 12)) & 7;
      pixels[y * Width + x] = static_cast<uint8_t>(ring > 4 ? 0 : 8 * ring + 1 + wedge);
    }
  }
  return pixels;
}

const std::vector<uint32_t>& Colours() {
  static const auto colours = [] {
    std::vector<uint32_t> table(256, 0xFF000000u);
    for (int ring = 0; ring <= 4; ++ring) {
      for (int wedge = 0; wedge < 8; ++wedge) {
        uint32_t shade = static_cast<uint32_t>(40 + 25 * wedge);
        uint32_t colour = ring % 3 == 0 ? shade << 16 : ring % 3 == 1 ? shade << 8 : shade;
        table[8 * ring + 1 + wedge] = 0xFF000000u | colour;
      }
    }
    return table;
  }();
  return colours;
}

const std::vector<std::vector<uint8_t>>& Scene() {
  static const auto pictures = [] {
    std::vector<std::vector<uint8_t>> all;
    for (int n = 0; n < Pictures; ++n) all.push_back(Picture(n));
    return all;
  }();
  return pictures;
}

// Each iteration adds one frame; the file is completed after the timed loop. The encoder works
// on threads of its own, so the time per frame is its throughput once its threads are busy.
void Encode(benchmark::State& state, bool lossless) {
  const auto& pictures = Scene();
  int scale = static_cast<int>(state.range(0));
  Video_format format;
  format.lossless = lossless;
  format.width = Width * scale;
  format.height = Height * scale;
  std::string path =
      (std::filesystem::temp_directory_path() / ("bench_recording." + std::to_string(getpid()) +
                                                 (lossless ? ".mkv" : ".mp4")))
          .string();
  std::string error;
  const Video_encoder* encoder = Open_video_encoder(error);
  std::unique_ptr<Video_file> file = encoder ? encoder->create(path, format, error) : nullptr;
  if (!file) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::size_t n = 0;
  for (auto _ : state) {
    if (!file->Add(pictures[n++ % Pictures].data(), Colours().data(), Width, Height, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  if (!file->Finish(error)) state.SkipWithError(error.c_str());
  std::filesystem::remove(path);
}

void BM_Encode_mp4(benchmark::State& state) { Encode(state, false); }
BENCHMARK(BM_Encode_mp4)->Arg(3)->Arg(1)->UseRealTime();

void BM_Encode_lossless(benchmark::State& state) { Encode(state, true); }
BENCHMARK(BM_Encode_lossless)->Arg(3)->Arg(1)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
