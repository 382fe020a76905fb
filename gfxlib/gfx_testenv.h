// Test set-up shared by the display library's tests: a temporary folder
// holding the driver files and fonts made by our writers, the machine and
// the library in their start state, and the display-entry trace.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gfxlib/driver.h"
#include "gfxlib/graph.h"
#include "platform/dos.h"
#include "tests/support/testsupport.h"
#include "tools/writers/drv.h"
#include "tools/writers/fon.h"

struct StdDrv {
  const char* name;
  const char* kind;
  uint16_t id;
  int entries;
};
inline const StdDrv kStdDrivers[] = {
    {"VGA.DRV", "VD", 0x101, kVgaDrvListEntries},
    {"VGA328.DRV", "VD", 0x102, kVgaDrvListEntries},
    {"VGA648.DRV", "VD", 0x105, kVgaDrvListEntries},
    {"VGA178.DRV", "VD", 0x108, kVgaDrvListEntries},
    {"ADLIB.DRV", "MD", 0xF1, kMusDrvListEntries},
};

inline DrvDesc StdDrvDesc(const StdDrv& d) {
  DrvDesc s;
  s.kind = d.kind;
  s.id = d.id;
  s.entries = d.entries;
  s.seed = d.id;
  s.body = std::string("test driver ") + d.name;
  return s;
}

inline void WriteStdDrivers() {
  for (const StdDrv& d : kStdDrivers) WriteDrvFile(d.name, StdDrvDesc(d));
}

inline void WriteTestFonts() {
  std::array<AscGlyph, kAscFontGlyphs> asc{};
  for (int c = 0; c < kAscFontGlyphs; ++c)
    for (int r = 0; r < kGlyphRows; ++r) asc[c].rows[r] = static_cast<uint8_t>(c ^ (r * 17));
  WriteAscFont("ASC8X14.FON", asc);
  WriteChinFont("CHIN16.FON", {});
}

struct GfxEnv {
  TempDir dir;
  GfxEnv() {
    ResetMachineForTest();
    ResetGfxForTest();
    WriteStdDrivers();
    WriteTestFonts();
  }
  ~GfxEnv() { ResetGfxForTest(); }
  // LoadVgaDrv(19) and InitGraph(19), then a fresh trace that records.
  bool Mode19() {
    bool ok = LoadVgaDrv(19) == -1 && InitGraph(19) == 19;
    StartTrace();
    return ok;
  }
  void StartTrace() {
    VdTraceClear();
    VdTraceOn(true);
  }
  std::vector<DrvCall> Take() {
    std::vector<DrvCall> t = VdTrace();
    VdTraceClear();
    return t;
  }
};

inline std::string TraceText(const std::vector<DrvCall>& t) {
  std::string s;
  for (const DrvCall& c : t) {
    s += std::to_string(c.entry) + "(";
    for (size_t i = 0; i < c.args.size(); ++i)
      s += (i ? "," : "") + std::to_string(c.args[i]);
    s += ") ";
  }
  return s;
}

// A table of operations and the display-entry calls each must make.
struct TraceCase {
  const char* what;
  std::function<void()> op;
  std::vector<DrvCall> expect;
};

inline void RunTraceCases(GfxEnv& env, const std::vector<TraceCase>& cases) {
  for (const TraceCase& c : cases) {
    env.Take();
    c.op();
    std::vector<DrvCall> got = env.Take();
    EXPECT_EQ(got, c.expect) << c.what << ": got " << TraceText(got) << " want "
                             << TraceText(c.expect);
  }
}
