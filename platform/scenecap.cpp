#include "platform/scenecap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "platform/vga.h"

namespace {

enum : int { kSceneRows = 180 };  // rows compared: above the caption strip

struct ScenePic {
  uint8_t px[kVgaBytes];
  uint8_t dac[768];
  bool on;
  uint64_t sinceUs, heldUs;  // when it came up, how long it stayed
};

struct SceneCapRec {
  std::string dir;      // where the pictures go
  int line = 0;         // the hand-over log's line of this program
  int written = 0;      // pictures written so far
  uint32_t serial = 0;  // the display's change count last looked at
  uint64_t lookUs = 0;  // the clock at the last look
  bool haveCur = false;
  ScenePic cur;  // the picture up now
  bool runOpen = false;
  uint8_t runFirst[kVgaBytes];  // the first step of the run
  ScenePic runBest;             // its step that stayed up longest
  uint64_t runStartUs = 0, runHeldUs = 0;
  // The runs too short to count since the last one that counted.
  ScenePic burstBest;
  uint64_t burstStartUs = 0, burstHeldUs = 0;
};
SceneCapRec* g_cap = nullptr;  // made when armed with a folder
bool g_looked = false;         // the environment looked at

bool SamePic(const ScenePic& a) {
  const MachineState& m = Machine();
  return a.on == (m.displayOn != 0) && memcmp(a.px, m.vram, kVgaBytes) == 0 && memcmp(a.dac, m.dac, 768) == 0;
}

// Blank, or every pixel nearly black (a fade's end).
bool Dark(const ScenePic& p) {
  if (!p.on) return true;
  bool used[256] = {};
  for (int i = 0; i < kVgaBytes; ++i) used[p.px[i]] = true;
  for (int c = 0; c < 256; ++c)
    if (used[c] && (p.dac[3 * c] > 6 || p.dac[3 * c + 1] > 6 || p.dac[3 * c + 2] > 6)) return false;
  return true;
}

bool SameRun(const uint8_t* first, const ScenePic& p) {
  const int n = static_cast<int>(kVgaW) * kSceneRows;
  const int limit = n * static_cast<int>(kSceneChangeShare) / 1000;
  int differ = 0;
  for (int i = 0; i < n; ++i)
    if (first[i] != p.px[i] && ++differ > limit) return false;
  return true;
}

void Write(SceneCapRec& c, const ScenePic& p, uint64_t startUs) {
  ++c.written;
  char name[64];
  snprintf(name, sizeof name, "/%03d-%03d.png", c.line, c.written);
  static const uint8_t kBlack[768] = {};
  WritePalettedPng(c.dir + name, p.px, kVgaW, kVgaH, p.on ? p.dac : kBlack);
  if (FILE* f = fopen((c.dir + "/scenes.log").c_str(), "a")) {
    fprintf(f, "%d %d %llu %llu\n", c.line, c.written, static_cast<unsigned long long>(startUs / 1000),
            static_cast<unsigned long long>(p.sinceUs / 1000));
    fclose(f);
  }
}

void EndBurst(SceneCapRec& c) {
  if (c.burstHeldUs >= uint64_t{kSceneMinBurstMs} * 1000) Write(c, c.burstBest, c.burstStartUs);
  c.burstHeldUs = 0;
}

// The open run ends: written when it stayed up long enough (after the burst
// before it), else one more run of the burst.
void EndRun(SceneCapRec& c) {
  if (!c.runOpen) return;
  c.runOpen = false;
  if (c.runHeldUs >= uint64_t{kSceneMinRunMs} * 1000) {
    EndBurst(c);
    Write(c, c.runBest, c.runStartUs);
    return;
  }
  if (c.burstHeldUs == 0) {
    c.burstStartUs = c.runStartUs;
    c.burstBest.heldUs = 0;
  }
  if (c.runBest.heldUs >= c.burstBest.heldUs) c.burstBest = c.runBest;
  c.burstHeldUs += c.runHeldUs;
}

// A picture is over: a step of the open run, the first of a new one, or
// nothing (too short; dark, which ends the run).
void PicOver(SceneCapRec& c, const ScenePic& p) {
  if (p.heldUs < uint64_t{kSceneMinHoldMs} * 1000) return;
  if (Dark(p)) {
    EndRun(c);
    EndBurst(c);
    return;
  }
  if (!c.runOpen || !SameRun(c.runFirst, p)) {
    EndRun(c);
    c.runOpen = true;
    memcpy(c.runFirst, p.px, kVgaBytes);
    c.runStartUs = p.sinceUs;
    c.runHeldUs = 0;
    c.runBest.heldUs = 0;
  }
  if (p.heldUs >= c.runBest.heldUs) c.runBest = p;
  c.runHeldUs += p.heldUs;
}

// After a wait: the display shows what was drawn before it, for the whole
// wait (nothing draws while a program waits).
void Look() {
  SceneCapRec& c = *g_cap;
  MachineState& m = Machine();
  const uint64_t now = ClockNowUs();
  const uint64_t waited = now - c.lookUs;
  c.lookUs = now;
  const uint32_t serial = m.frameSerial.load();
  if (c.haveCur && (serial == c.serial || SamePic(c.cur))) {
    c.serial = serial;
    c.cur.heldUs += waited;
    return;
  }
  c.serial = serial;
  if (c.haveCur) PicOver(c, c.cur);
  c.haveCur = m.mode == 0x13;  // the text screen shows no scene
  if (!c.haveCur) return;
  memcpy(c.cur.px, m.vram, kVgaBytes);
  memcpy(c.cur.dac, m.dac, 768);
  c.cur.on = m.displayOn != 0;
  c.cur.sinceUs = now - waited;
  c.cur.heldUs = waited;
}

}  // namespace

void SceneCaptureArm() {
  if (g_looked) return;
  g_looked = true;
  const char* dir = getenv("MIREL_CAPTURE_SCENES");
  if (!dir || !*dir) return;
  g_cap = new SceneCapRec;
  g_cap->dir = dir;
  g_cap->line = ChainLogLine();
  g_cap->lookUs = ClockNowUs();
  if (!ClockAddWaitHook(Look)) fprintf(stderr, "MIREL_CAPTURE_SCENES: no room for the capture's clock hook\n");
  if (!DosAddBeforeExec(SceneCaptureFlush))
    fprintf(stderr, "MIREL_CAPTURE_SCENES: no room for the capture's hand-over hook\n");
}

void SceneCaptureFlush() {
  if (!g_cap) return;
  SceneCapRec& c = *g_cap;
  Look();
  if (c.haveCur) PicOver(c, c.cur);
  c.haveCur = false;
  EndRun(c);
  EndBurst(c);
}

void SceneCaptureResetForTest() {
  if (g_cap) ClockRemoveWaitHook(Look);
  delete g_cap;
  g_cap = nullptr;
  g_looked = false;
}
