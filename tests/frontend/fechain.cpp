// A tiny chain for the front end's tests: it draws a picture in mode 19,
// takes keys from the BIOS keyboard buffer, and starts itself again by EXEC
// with the next stage, so a test can see that picture, palette and mode
// survive EXEC and that input reaches whichever program runs.
//   FECHAIN.bin a            sets mode 19, a block pattern and a palette;
//                            a key paints the top bar; EXECs stage b
//   FECHAIN.bin b            needs mode 19 still set (else exit 4); a key
//                            paints the bottom bar; exit 0
//   FECHAIN.bin ab           both in one program, no EXEC: the frame a
//                            headless run of the same keys ends on
//   FECHAIN.bin bench MS [P] waits on the clock for MS ms, changing a colour
//                            every P ms (default 50; 0 = a still picture)
//   FECHAIN.bin hold MS [silent] a talk scene holding its picture for MS ms:
//                            song 0 of MIREL.MUS playing (ADLIB.DRV and
//                            MIREL.MUS in the folder), holds of 9 units one
//                            after another; prints on stderr the ticks that
//                            100 x WaitTick64, 100 x Delay64(2),
//                            100 x Delay64(0) and 100 x WaitFrame took
//   FECHAIN.bin menu MS      a menu waiting for input for MS ms: polls the
//                            keyboard and the mouse, a still picture
//   FECHAIN.bin clicks N     counts the clicks of each button that polls
//                            of the mouse 100 ms apart see, until N or
//                            20 s have passed; writes READY once it polls
//                            and "<left> <right>" to CLICKS.TXT at the end
//   FECHAIN.bin tone MS [W...] plays a tone on the FM card for MS ms (exit 7
//                            without a card), then EXECs FECHAIN.bin W...
//                            when words follow
//   FECHAIN.bin slowwrite F  writes F (10 x 1000 bytes, 150 ms apart) as one
//                            state write, then waits for keys until killed
//   FECHAIN.bin fail         a picture, then it stops for a failure it says
//                            on the error stream (SayWhy), exit code 3
//   FECHAIN.bin killed       a picture, then it is killed (SIGKILL)
//   FECHAIN.bin churn F      overwrites F in place over and over until
//                            killed, each time 10 x 1000 bytes of the next
//                            letter as one state write (20 ms between the
//                            pieces, 50 ms between the writes); once the
//                            first is on disk, writes its pid to CHURN.PID
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/scene/pace.h"
#include "gfxlib/music.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/fm.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mousedrv.h"
#include "platform/program.h"
#include "platform/vga.h"

namespace {
void DrawPattern() {
  VgaBiosSetMode(0x13);
  uint8_t pal[768];
  for (int i = 0; i < 256; ++i) {
    pal[i * 3] = static_cast<uint8_t>(i & 63);
    pal[i * 3 + 1] = static_cast<uint8_t>((i * 5) & 63);
    pal[i * 3 + 2] = static_cast<uint8_t>((255 - i) >> 2);
  }
  VgaSetDac(0, 256, pal);
  uint8_t* v = VgaMem();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) v[y * 320 + x] = static_cast<uint8_t>((x / 8 + (y / 8) * 40) & 255);
  VgaChanged();
}

// One update of the file at `path`: ten blocks of `fill` written inside a
// held-back-signals section, `delayMs` apart, the file made anew (create)
// or written over. 1 when it landed, 0 when the update failed, -1 when the
// file could not be opened.
int WriteTenBlocks(const char* path, char fill, uint32_t delayMs, bool create) {
  char block[1000];
  memset(block, fill, sizeof block);
  DosCriticalBegin();
  const int16_t h = create ? DosCreate(path) : DosOpenCreate(path);
  if (h < 0) {
    DosCriticalEnd();
    return -1;
  }
  for (int i = 0; i < 10; ++i) {
    DosWrite(h, block, sizeof block);
    ClockDelayMs(delayMs);
  }
  DosClose(h);
  return DosCriticalEnd() == 0 ? 1 : 0;
}

void Bar(int y0, uint8_t colour) {
  memset(VgaMem() + y0 * 320, colour, 320 * 16);
  VgaChanged();
}

int FeMain(int argc, char** argv) {
  const char* stage = argc > 1 ? argv[1] : "a";
  VgaArmCaptureAtExit();
  bool both = strcmp(stage, "ab") == 0;
  if (strcmp(stage, "a") == 0 || both) {
    DrawPattern();
    uint16_t k = BiosReadKey();
    Bar(0, static_cast<uint8_t>(k & 0xFF));
    if (!both) {
      DosExec("FECHAIN.bin", "b");
      return 5;
    }
  }
  if (strcmp(stage, "b") == 0 || both) {
    if (VgaBiosMode() != 0x13) return 4;
    uint16_t k = BiosReadKey();
    Bar(184, static_cast<uint8_t>(k >> 8));
    return 0;
  }
  if (strcmp(stage, "bench") == 0 && argc > 2) {
    DrawPattern();
    uint64_t end = ClockNowUs() + static_cast<uint64_t>(atoi(argv[2])) * 1000;
    uint64_t cycleUs = static_cast<uint64_t>(argc > 3 ? atoi(argv[3]) : 50) * 1000;
    uint64_t nextCycle = 0;
    uint8_t pal[3] = {0, 0, 0};
    while (ClockNowUs() < end) {
      if (BiosKeyWaiting()) BiosReadKey();         // an empty poll sleeps briefly
      if (cycleUs && ClockNowUs() >= nextCycle) {  // a colour cycle: frames to present
        pal[0] = static_cast<uint8_t>((pal[0] + 1) & 63);
        VgaSetDac(1, 1, pal);
        nextCycle = ClockNowUs() + cycleUs;
      }
    }
    return 0;
  }
  if (strcmp(stage, "hold") == 0 && argc > 2) {
    DrawPattern();
    if (LoadMusDrv(1) != 1) return 7;
    if ((argc < 4 || strcmp(argv[3], "silent") != 0) && OpenMus("MIREL") >= 0) PlayMus(0, 1);
    struct Count {
      const char* what;
      void (*step)();
      uint32_t want;
    } counts[] = {
        {"100 x WaitTick64", [] { WaitTick64(); }, 6400},
        {"100 x Delay64(2)", [] { Delay64(2); }, 12800},
        {"100 x Delay64(0)", [] { Delay64(0); }, 0},
        {"100 x WaitFrame", [] { WaitFrame(); }, 12800},
    };
    for (const Count& c : counts) {
      WaitTick64();
      WaitFrame();
      const uint32_t t0 = GetTick();
      for (int i = 0; i < 100; ++i) c.step();
      fprintf(stderr, "  %s: %u ticks (%u wanted)\n", c.what, GetTick() - t0, c.want);
    }
    const uint64_t end = ClockNowUs() + static_cast<uint64_t>(atoi(argv[2])) * 1000;
    while (ClockNowUs() < end) Delay64(9);
    StopMus();
    CloseMus();
    return 0;
  }
  if (strcmp(stage, "menu") == 0 && argc > 2) {
    DrawPattern();
    MouseDrvReset();
    const uint64_t end = ClockNowUs() + static_cast<uint64_t>(atoi(argv[2])) * 1000;
    while (ClockNowUs() < end) {
      if (BiosKeyWaiting()) {
        BiosReadKey();
        continue;
      }
      int16_t x, y;
      MouseDrvGetPos(&x, &y);
    }
    return 0;
  }
  if (strcmp(stage, "clicks") == 0 && argc > 2) {
    DrawPattern();
    MouseDrvReset();
    const int want = atoi(argv[2]);
    int16_t ready = DosCreate("READY");
    if (ready < 0) return 6;
    DosClose(ready);
    int counts[2] = {0, 0};
    uint16_t before = 0;
    const uint64_t end = ClockNowUs() + 20000000;
    while (counts[0] + counts[1] < want && ClockNowUs() < end) {
      ClockDelayMs(100);
      int16_t x, y;
      const uint16_t b = MouseDrvGetPos(&x, &y);
      for (int k = 0; k < 2; ++k)
        if ((b & (1 << k)) && !(before & (1 << k))) ++counts[k];
      before = b;
    }
    char line[32];
    const int n = snprintf(line, sizeof line, "%d %d\n", counts[0], counts[1]);
    int16_t out = DosCreate("CLICKS.TXT");
    if (out < 0) return 6;
    DosWrite(out, line, static_cast<uint32_t>(n));
    DosClose(out);
    return 0;
  }
  if (strcmp(stage, "tone") == 0 && argc > 2) {
    if (!FmPresent()) return 7;
    const uint8_t regs[][2] = {{0x20, 0x01}, {0x23, 0x01}, {0x43, 0x00}, {0x63, 0xF0}, {0xA0, 0x98}, {0xB0, 0x31}};
    for (const auto& r : regs) {
      FmPortOut(kFmIndexPort, r[0]);
      FmPortOut(kFmDataPort, r[1]);
    }
    ClockDelayMs(static_cast<uint32_t>(atoi(argv[2])));
    FmPortOut(kFmIndexPort, 0xB0);
    FmPortOut(kFmDataPort, 0x11);
    if (argc > 3) {
      std::string words;
      for (int k = 3; k < argc; ++k) words += std::string(k > 3 ? " " : "") + argv[k];
      DosExec("FECHAIN.bin", words.c_str());
      return 5;
    }
    return 0;
  }
  if (strcmp(stage, "fail") == 0) {
    DrawPattern();
    SayWhy("MIREL.DRA", "a test of the window's report: the file is damaged or cut short");
    return 3;
  }
  if (strcmp(stage, "killed") == 0) {
    DrawPattern();
    raise(SIGKILL);
  }
  if (strcmp(stage, "slowwrite") == 0 && argc > 2) {
    DrawPattern();
    if (WriteTenBlocks(argv[2], 'S', 150, true) < 0) return 6;
    for (;;) BiosReadKey();
  }
  if (strcmp(stage, "churn") == 0 && argc > 2) {
    DrawPattern();
    for (int round = 0;; ++round) {
      if (WriteTenBlocks(argv[2], static_cast<char>('A' + round % 26), 20, false) != 1) return 6;
      ClockDelayMs(50);  // play between the updates
      if (round == 0) {
        char line[32];
        int n = snprintf(line, sizeof line, "%d\n", static_cast<int>(getpid()));
        int16_t p = DosCreate("CHURN.PID");
        if (p < 0) return 6;
        DosWrite(p, line, static_cast<uint32_t>(n));
        DosClose(p);
      }
    }
  }
  return 2;
}
}  // namespace

int main(int argc, char** argv) { return RunProgram(FeMain, argc, argv); }
