// One second of FM synthesis: the chip alone with nine voices sounding, and
// a song played by the music driver through the library on the virtual clock.
#include <benchmark/benchmark.h>

#include "gfxlib/driver.h"
#include "gfxlib/music.h"
#include "platform/clock.h"
#include "platform/fm.h"
#include "platform/musdrv.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {
// Times the FM chip's rendering in two ways: from registers written directly, and from a song that
// the music driver plays. Both rebuild their machine state inside PauseTiming for each iteration,
// so no run starts from the previous one's voices or capture. Handing the capture to DoNotOptimize
// keeps the timed work from being dropped.
void BM_OplSecond(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ResetMachineForTest();
    FmResetForTest();
    FmCaptureStart();
    for (int c = 0; c < 9; ++c) {
      // Operator offsets come in groups of three, eight apart: channel 4 gives 4 % 3 + 8 * 1 = 9,
      // so its two operators use 0x29 and 0x2C here.
      const uint8_t op = static_cast<uint8_t>(c % 3 + 8 * (c / 3));
      FmWriteReg(static_cast<uint8_t>(0x20 + op), 0x21, 0);
      FmWriteReg(static_cast<uint8_t>(0x23 + op), 0x21, 0);
      FmWriteReg(static_cast<uint8_t>(0x60 + op), 0xF2, 0);
      FmWriteReg(static_cast<uint8_t>(0x63 + op), 0xF2, 0);
      FmWriteReg(static_cast<uint8_t>(0x43 + op), 0x00, 0);
      FmWriteReg(static_cast<uint8_t>(0xC0 + c), 0x0C, 0);
      FmWriteReg(static_cast<uint8_t>(0xA0 + c), static_cast<uint8_t>(0x50 + 13 * c), 0);
      FmWriteReg(static_cast<uint8_t>(0xB0 + c), 0x31, 0);
    }
    state.ResumeTiming();
    FmRenderTo(1000000);
    benchmark::DoNotOptimize(FmCapture().data());
  }
  FmResetForTest();
}
BENCHMARK(BM_OplSecond)->Unit(benchmark::kMillisecond);

void BM_SongSecond(benchmark::State& state) {
  TempDir dir;
  DrvDesc d;
  d.kind = "MD";
  d.id = 0xF1;
  d.entries = kMusDrvListEntries;
  WriteDrvFile("ADLIB.DRV", d);
  MusDesc m;
  m.table12 = {{0x01, 0x1A, 0xF2, 0x54, 0x00, 0x01, 0x00, 0xF2, 0x56, 0x00, 0x06, 0}};
  MusSongDesc s;
  s.stepFp = MusStepFp(150);
  s.list12 = {0};
  for (int v = 0; v < 6; ++v) {
    std::string voice = MusInstrument(0);
    // Voices start four notes apart: voice 0 runs over 48 to 54, voice 5 over 68 to 74.
    for (int k = 0; k < 32; ++k) voice += MusNote(static_cast<uint8_t>(48 + v * 4 + k % 7), 6);
    s.voices.push_back(voice);
  }
  m.songs = {s};
  WriteMusFile("B.MUS", m);
  for (auto _ : state) {
    state.PauseTiming();
    ResetMachineForTest();
    FmResetForTest();
    MusDrvReset();
    ResetDriversForTest();
    ResetMusicForTest();
    FmCaptureStart();
    LoadMusDrv(1);
    OpenMus("B");
    PlayMus(0, 1);
    state.ResumeTiming();
    const uint32_t t0 = GetTick();
    // The unsigned difference stays right if the counter wraps; with an empty body, the loop ends
    // only because time moves on while GetTick is polled.
    while (GetTick() - t0 < 1165) {
    }
    FmRenderTo(ClockNowUs());
    benchmark::DoNotOptimize(FmCapture().data());
  }
  ResetMusicForTest();
  ResetDriversForTest();
  FmResetForTest();
}
BENCHMARK(BM_SongSecond)->Unit(benchmark::kMillisecond);
}  // namespace
