// The driver files, the fonts and the songs, read and run as a program
// does at its start and while it plays.
#include <string>

#include "gfxlib/driver.h"
#include "gfxlib/graph.h"
#include "gfxlib/music.h"
#include "gfxlib/text.h"
#include "platform/clock.h"
#include "platform/fm.h"
#include "platform/musdrv.h"
#include "tools/mirelcheck/parts.h"

namespace {

struct DisplayDriver {
  const char* file;
  int16_t mode;
};
const DisplayDriver kDisplayDrivers[] = {{"VGA.DRV", 18}, {"VGA328.DRV", 19}, {"VGA648.DRV", 46}, {"VGA178.DRV", 56}};

// The entries the library calls: the display entries up to VdTileOp51 and
// the music entries up to MdSilence. A list is read up to its first 0 word,
// so a list that reaches the last of them holds every one before it.
constexpr int kDisplayEntries = VdTileOp51 + 1;
constexpr int kMusicEntries = MdSilence + 1;

// Entries k = 0, 1, ... that a table holds before its first empty one.
int EntriesHeld(const DrvEntry* tab, int n) {
  int k = 0;
  while (k < n && tab[k].addr && tab[k].fn) ++k;
  return k;
}

std::string ListFault(int held, int needed) {
  return "its entry list holds " + std::to_string(held) + " entries, but the library calls entries 0 to " +
         std::to_string(needed - 1);
}

// A song ends within this on the virtual clock, or is taken as played.
constexpr int kSongBoundS = 15 * 60;

int g_songCount = -1;  // the songs of MIREL.MUS once it was read, else -1

}  // namespace

bool CheckDriversAndFonts() {
  bool mode19 = false;
  for (const DisplayDriver& d : kDisplayDrivers) {
    if (!Exists(d.file)) continue;  // named missing already
    if (!LoadVgaDrv(d.mode)) {
      Fault(d.file, "the driver loader refuses it (its head, its size, or an entry outside the driver)");
      continue;
    }
    DrvEntry tab[kVgaDrvEntries] = {};
    BuildDrvTab(tab, kVgaDrvEntries, VgaDrvList.image[VgaDrvList.count - 1]);
    const int held = EntriesHeld(tab, kVgaDrvEntries);
    if (held < kDisplayEntries) {
      Fault(d.file, ListFault(held, kDisplayEntries));
      continue;
    }
    if (d.mode == 19) mode19 = true;
  }
  // A card that answers, so that the driver plays the songs.
  FmUseSilentCard();
  if (Exists("ADLIB.DRV")) {
    if (!LoadMusDrv(1)) {
      Fault("ADLIB.DRV",
            "the driver loader refuses it (its head, its size, or an entry outside the driver), or the driver "
            "does not start");
    } else {
      const int held = EntriesHeld(MusDrvTab, kMusDrvEntries);
      if (held < kMusicEntries) Fault("ADLIB.DRV", ListFault(held, kMusicEntries));
    }
  }

  const bool fonts = Exists("ASC8X14.FON") && Exists("CHIN16.FON");
  if (fonts && !LoadFonts()) Fault("ASC8X14.FON", "the font loader refuses the fonts");
  const long long asc = SizeOf("ASC8X14.FON"), chin = SizeOf("CHIN16.FON");
  if (asc >= 0 && asc < kAscFontOffset + kAscBufBytes)
    Fault("ASC8X14.FON", "cut short: " + std::to_string(asc) +
                             " bytes, but the glyphs of characters 32 to 126 end at " +
                             std::to_string(kAscFontOffset + kAscBufBytes));
  const long long glyphs = Big5ToIdx(0xF9D4) + 1;
  if (chin >= 0 && chin < kChinGlyphSize * glyphs)
    Fault("CHIN16.FON", "cut short: " + std::to_string(chin) + " bytes, but its " + std::to_string(glyphs) +
                            " glyphs end at " + std::to_string(kChinGlyphSize * glyphs));
  if (!mode19 || !FontsLoaded()) return false;
  if (InitGraph(19) != 19) {
    Fault("VGA328.DRV", "the driver does not switch to mode 19");
    return false;
  }
  return true;
}

void CheckMusic() {
  g_songCount = -1;
  if (!Exists("MIREL.MUS") || MusAvail == 0) return;  // the file or the driver named already
  if (OpenMus("MIREL") < 0) {
    Fault("MIREL.MUS", "not a song file, or its head asks for a buffer larger than 64 KB");
    CloseMus();
    return;
  }
  const uint16_t count = Music.head.SongCount;
  g_songCount = count;
  for (uint16_t n = 0; n < count; ++n) {
    const std::string song = "song " + std::to_string(n) + ": ";
    if (!PlayMus(n, 0)) {
      Fault("MIREL.MUS", song +
                             "does not load: its table entry, head, record lists or data lie outside the file, "
                             "or it does not fit the buffer the file's head sizes");
      continue;
    }
    uint8_t status[6];
    for (int s = 0; s < kSongBoundS && MusStat(status); ++s) ClockSleepUntilUs(ClockNowUs() + 1000000);
    StopMus();
    const MusStreamFaults& f = MusDrvStreamFaults();
    if (f.pastData || f.badCodes || f.badRecords) {
      std::string what = song + "voice " + std::to_string(f.firstVoice) + ":";
      if (f.pastData) what += " a stream runs outside the song's data (" + std::to_string(f.pastData) + " times);";
      if (f.badCodes) what += " a stream ends on a code that is no event (" + std::to_string(f.badCodes) + ");";
      if (f.badRecords) what += " an instrument or drum the song does not hold (" + std::to_string(f.badRecords) + ");";
      what.pop_back();
      Fault("MIREL.MUS", what);
    }
  }
  CloseMus();
}

bool SongsChecked() { return g_songCount >= 0; }
int SongCount() { return g_songCount; }
