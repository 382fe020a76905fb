// musrender <file.MUS> <song> <seconds> <out.wav> [mode]
// Run in a folder holding ADLIB.DRV (the game folder). The song plays through
// LoadMusDrv, OpenMus and PlayMus on the virtual clock, so the rendering is
// the same on every run and takes far less than the song lasts.
#include <cstdio>
#include <cstdlib>

#include "gfxlib/music.h"
#include "platform/clock.h"
#include "platform/fm.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: musrender <file.MUS> <song> <seconds> <out.wav> [mode]\n");
    return 2;
  }
  ClockSetVirtual(true);
  if (!FmOpenWav(argv[4])) {
    fprintf(stderr, "musrender: cannot create %s\n", argv[4]);
    return 1;
  }
  if (LoadMusDrv(1) != 1 || MusAvail == 0) {
    fprintf(stderr, "musrender: the music driver did not start (ADLIB.DRV here?)\n");
    return 1;
  }
  if (OpenMus(argv[1]) < 0) {
    fprintf(stderr, "musrender: cannot open %s\n", argv[1]);
    return 1;
  }
  const int mode = argc > 5 ? atoi(argv[5]) : 0;
  if (PlayMus(static_cast<uint16_t>(atoi(argv[2])), static_cast<int16_t>(mode)) != 1) {
    fprintf(stderr, "musrender: no song %s\n", argv[2]);
    return 1;
  }
  const uint32_t ticks = static_cast<uint32_t>(atof(argv[3]) * 1165.0);
  const uint32_t t0 = GetTick();
  uint8_t st[6];
  while (GetTick() - t0 < ticks)
    if (mode == 0 && !MusStat(st)) break;  // a song played once has ended
  StopMus();
  CloseMus();
  FmCloseWav();
  return 0;
}
