// The one base of the display library's, the text's and the scenes' test
// set-ups: the driver files every test folder holds (one list of their
// names and ids), the fonts, and a fixture that puts the machine and the
// library in their start state in a fresh folder. Header-only: the tests
// that use it link the library themselves.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "gfxlib/driver.h"
#include "gfxlib/graph.h"
#include "platform/dos.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

// The driver files of the game folder.
struct StdDrv {
  const char* name;
  const char* kind;
  uint16_t id;
  int entries;
};
inline const StdDrv kStdDrivers[] = {
    {"VGA.DRV", "VD", 0x101, kVgaDrvListEntries},    {"VGA328.DRV", "VD", 0x102, kVgaDrvListEntries},
    {"VGA648.DRV", "VD", 0x105, kVgaDrvListEntries}, {"VGA178.DRV", "VD", 0x108, kVgaDrvListEntries},
    {"ADLIB.DRV", "MD", 0xF1, kMusDrvListEntries},
};
enum : int { kStdVga = 0, kStdVga328 = 1, kStdVga648 = 2, kStdVga178 = 3, kStdAdlib = 4 };

inline DrvDesc StdDrvDesc(const StdDrv& d) {
  DrvDesc s;
  s.kind = d.kind;
  s.id = d.id;
  s.entries = d.entries;
  s.seed = d.id;
  s.body = std::string("test driver ") + d.name;
  return s;
}

// One driver of the list, written to `path` (the folder's own name when empty).
inline bool WriteStdDriver(int which, const std::string& path = "") {
  const StdDrv& d = kStdDrivers[which];
  return WriteDrvFile(path.empty() ? d.name : path, StdDrvDesc(d));
}

// Every driver of the list into the current folder.
inline void WriteStdDrivers() {
  for (int i = 0; i < static_cast<int>(std::size(kStdDrivers)); ++i) WriteStdDriver(i);
}

// Both font files from a glyph for every ASCII code and the Chinese glyphs
// given (by Big5 code).
inline bool WriteFonts(const TempDir& dir, const std::array<AscGlyph, kAscFontGlyphs>& asc,
                       const std::map<uint16_t, ChinGlyph>& chin) {
  return WriteAscFont(dir.File("ASC8X14.FON"), asc) && WriteChinFont(dir.File("CHIN16.FON"), chin);
}

// A fresh folder, the machine at power-on and the library at its start.
// The fixtures built on it add their drivers and fonts and switch modes.
class GfxBase {
 public:
  GfxBase() {
    ResetMachineForTest();
    ResetGfxForTest();
  }
  ~GfxBase() {
    VdTraceOn(false);
    VdTraceClear();
    ResetGfxForTest();
  }
  GfxBase(const GfxBase&) = delete;
  GfxBase& operator=(const GfxBase&) = delete;

  // The display driver of mode 19 loaded and the mode set.
  static bool Mode19() { return LoadVgaDrv(19) == -1 && InitGraph(19) == 19; }
  // A fresh display-entry trace that records from now on.
  static void StartTrace() {
    VdTraceClear();
    VdTraceOn(true);
  }

  TempDir dir_;
};
