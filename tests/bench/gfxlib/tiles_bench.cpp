// Drawing speed of a whole screen of tiles, as the walk draws them.
#include <benchmark/benchmark.h>

#include <vector>

#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "tests/support/fixtures/gfx_testenv.h"

namespace {

// Times filling the 320 x 200 screen with tiles, through the transparent draw at two sizes and the
// opaque one at 16. Each benchmark builds its own Screen first, keeping setup out of the timing.
struct Screen {
  GfxEnv env;
  Screen() {
    env.Mode19();
    VdTraceOn(false);
    SetTransp(255);
  }
};

void BM_TileScreen(benchmark::State& state) {
  Screen s;
  const int16_t n = static_cast<int16_t>(state.range(0));
  std::vector<uint8_t> tile(n * n);
  // Every fifth pixel is the transparent index 255; in a 32 x 32 tile, pixel 511 also wraps to
  // 255.
  for (size_t i = 0; i < tile.size(); ++i) tile[i] = static_cast<uint8_t>(i % 5 ? i : 255);
  SetTileSize(n, n);
  for (auto _ : state) {
    // Only whole rows are drawn: size 16 gives 12 x 20 = 240 tiles, size 32 gives 6 x 10 = 60.
    for (int16_t y = 0; y + n <= 200; y += n)
      for (int16_t x = 0; x < 320; x += n) PutTileT(x, y, tile.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TileScreen)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_OpaqueTileScreen(benchmark::State& state) {
  Screen s;
  std::vector<uint8_t> tile(16 * 16, 3);
  SetTileSize(16, 16);
  for (auto _ : state) {
    for (int16_t y = 0; y + 16 <= 200; y += 16)
      for (int16_t x = 0; x < 320; x += 16) PutTile(x, y, tile.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OpaqueTileScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
