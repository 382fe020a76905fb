// Music files and their songs: the file's header and song table, each song
// copied into the driver's buffer and played for a few seconds of clock
// time, once and looping.
#include <initializer_list>

#include "gfxlib/driver.h"
#include "gfxlib/music.h"
#include "platform/clock.h"
#include "platform/fm.h"
#include "platform/musdrv.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  static bool once = [] {
    FuzzGameFile("ADLIB.DRV");
    return true;
  }();
  (void)once;
  FuzzFile("MIREL.MUS", data, size);
  FmSetPresentForTest(true);
  if (LoadMusDrv(1) == 1 && OpenMus("MIREL") >= 0) {
    for (uint16_t n : {0, 1, 2, 7}) {
      if (PlayMus(n, static_cast<int16_t>(n & 1)) != 1) continue;
      for (int i = 0; i < 40; ++i) {
        ClockAdvanceUs(100000);
        GetTick();
      }
      StopMus();
    }
  }
  CloseMus();
  ResetMusicForTest();
  ResetDriversForTest();
  MusDrvReset();
  FmResetForTest();
  FuzzAllGivenBack();
  return 0;
}
