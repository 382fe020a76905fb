// siteview: watch the hero walk a site of the game's data.
//
//   siteview [--data DIR] [--out DIR] [--every N] [--story] [--location L]
//            [--entry I | --cell C R CODE] SITE KEYLIST
//
// Loads site SITE with key list KEYLIST as a chapter program does (the
// battle programs' load and walk, or with --story the story programs'),
// places the hero at entry point I (default 0) or on cell (C, R) facing
// CODE (a move-code word such as 0x00F0), and walks until the walk ends.
// The game state's Location is L (default SITE) and all twenty flags of that
// location are set, so every event of the site is there to be met. Headless
// it runs on the virtual clock and, with --out, writes every N-th frame
// shown as DIR/frame_NNNNN.png and the site with the hero's path drawn on it
// as DIR/path.png. Started by the window front end:
//   build/mirel --data build/game --start "siteview 34 4"
// it walks in the window at the game's speed. Prints how the walk ended.
// Exit code 0 when walked, 1 when the data or the site could not be
// loaded, 2 on bad arguments.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/dam.h"
#include "engine/data/engflags.h"
#include "engine/data/stg.h"
#include "engine/menu/menu.h"
#include "engine/pic/pic.h"
#include "engine/pic/tilebank.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "engine/site/evt.h"
#include "engine/site/grd.h"
#include "engine/site/site.h"
#include "engine/site/sitefiles.h"
#include "engine/site/walk.h"
#include "gfxlib/draw.h"
#include "gfxlib/driver.h"
#include "gfxlib/graph.h"
#include "gfxlib/image.h"
#include "gfxlib/music.h"
#include "gfxlib/palette.h"
#include "platform/clock.h"
#include "platform/inputscript.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "platform/vga.h"
#include "tools/viewer/viewer.h"

namespace {

struct ViewRec {
  std::string outDir;
  int every = 1;
  long shown = 0;
  long written = 0;
  bool failed = false;
  std::vector<std::pair<int16_t, int16_t>> path;
} View;

void WriteFrame() {
  ++View.shown;
  const std::pair<int16_t, int16_t> at{CurStg.HeroX, CurStg.HeroY};
  if (View.path.empty() || View.path.back() != at) View.path.push_back(at);
  if (View.outDir.empty() || (View.shown - 1) % View.every != 0) return;
  char name[32];
  snprintf(name, sizeof name, "/frame_%05ld.png", View.written);
  if (!CaptureScreenPng(View.outDir + name)) View.failed = true;
  ++View.written;
}

int Usage() {
  fprintf(stderr,
          "usage: siteview [--data DIR] [--out DIR] [--every N] [--story] [--location L]\n"
          "                [--entry I | --cell C R CODE] SITE KEYLIST\n");
  return 2;
}

int OpenAll(bool story) {
  if (!LoadVgaDrv(19) || InitGraph(19) != 19) {
    fprintf(stderr, "siteview: no display driver or fonts (VGA328.DRV, *.FON)\n");
    return 0;
  }
  if (LoadMusDrv(1) != 1) {
    fprintf(stderr, "siteview: no music driver for the tick counter (ADLIB.DRV)\n");
    return 0;
  }
  SetVScr(&PageB);
  if (!OpenSiteFiles(!story)) {
    fprintf(stderr,
            "siteview: cannot open the site files (SITE.PIC, ZOV.PIC, MOV0.PIC, FRG0.PIC, MIREL.GRD,\n"
            "          MIREL.EGM, MIREL.KBD, MIREL.DAM)\n");
    return 0;
  }
  SetCol(96);
  InitPalCycle();
  return -1;
}

// Page A with the cells the hero stood on joined by a line.
void WritePath(const std::string& file) {
  std::vector<uint8_t> pix(320 * 200);
  for (int y = 0; y < 200; ++y) memcpy(&pix[static_cast<size_t>(y) * 320], PageA.buf + y * PageA.pitch, 320);
  auto dot = [&](int x, int y, uint8_t c) {
    if (x >= 0 && x < 320 && y >= 0 && y < 200) pix[static_cast<size_t>(y) * 320 + x] = c;
  };
  for (size_t k = 0; k < View.path.size(); ++k) {
    const int x = 16 * View.path[k].first, y = 16 * View.path[k].second - 6;
    for (int d = -2; d <= 2; ++d) {
      dot(x + d, y, 240);
      dot(x, y + d, 240);
    }
    if (k == 0) continue;
    const int px = 16 * View.path[k - 1].first, py = 16 * View.path[k - 1].second - 6;
    const int n = std::max(std::abs(x - px), std::abs(y - py));
    for (int i = 0; i <= n; ++i) dot(px + (x - px) * i / std::max(1, n), py + (y - py) * i / std::max(1, n), 14);
  }
  uint8_t dac[768];
  for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(MainPal[i] >> 2);
  if (!WritePalettedPng(file, pix.data(), 320, 200, dac)) View.failed = true;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::string data, out;
  bool story = false, cell = false;
  long location = -1, entry = 0, cx = 0, cy = 0, facing = 0;
  std::vector<long> nums;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--data" || a == "--out" || a == "--every" || a == "--location" || a == "--entry") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--data") data = v;
      if (a == "--out") out = v;
      if (a == "--every" && (View.every = atoi(v.c_str())) < 1) return Usage();
      if (a == "--location") location = strtol(v.c_str(), nullptr, 0);
      if (a == "--entry") entry = strtol(v.c_str(), nullptr, 0);
    } else if (a == "--cell" && i + 3 < argc) {
      cell = true;
      cx = strtol(argv[++i], nullptr, 0);
      cy = strtol(argv[++i], nullptr, 0);
      facing = strtol(argv[++i], nullptr, 0);
    } else if (a == "--story") {
      story = true;
    } else if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos) {
      nums.push_back(atol(a.c_str()));
    } else {
      return Usage();
    }
  }
  if (nums.size() != 2 || nums[0] > 32767 || nums[1] > 32767) return Usage();
  if (!ViewerFolders("siteview", data, &out)) return 1;
  View.outDir = out;
  InputScriptInstall();
  VgaArmCaptureAtExit();
  if (!OpenAll(story)) return 1;
  CurStg = StgState{};
  CurStg.Site = static_cast<int16_t>(nums[0]);
  CurStg.Location = static_cast<int16_t>(location >= 0 ? location : nums[0]);
  for (uint8_t& f : CurLocFlags.Flag) f = 1;
  if (cell) {
    CurStg.HeroX = static_cast<int16_t>(cx);
    CurStg.HeroY = static_cast<int16_t>(cy);
    CurStg.LastMove = static_cast<int16_t>(facing);
  } else {
    CurStg.LeftFlag = -1;
    CurStg.EntryIdx = static_cast<int16_t>(entry);
  }
  SiteWalkKind = story ? WalkKind::kStory : WalkKind::kBattle;
  const int16_t kbd = static_cast<int16_t>(nums[1]);
  if (!(story ? LoadStorySite(kbd) : LoadSite(kbd))) {
    fprintf(stderr, "siteview: site %ld does not load\n", nums[0]);
    CloseGraph(1);
    return 1;
  }
  SceneFrameHook = WriteFrame;
  const int16_t ran = RunSite();
  if (!out.empty()) WritePath(out + "/path.png");
  if (!ran) {
    printf("siteview: the hero's start is not inside site %ld\n", nums[0]);
  } else if (PendingEvt) {
    const int evt = SiteHead.FirstEvt +
                    static_cast<int>(std::find(EvtTable, EvtTable + SiteHead.EvtCount, PendingEvt) - EvtTable);
    printf("siteview: site %ld, key list %d: met event %d (type %d, battle %d, view %d) at %d,%d\n", nums[0], kbd, evt,
           PendingEvt->Type, BattleNo, BattleView, CurStg.HeroX, CurStg.HeroY);
  } else if (CurStg.LeftFlag) {
    printf("siteview: site %ld, key list %d: left by the exit at %d,%d\n", nums[0], kbd, CurStg.HeroX, CurStg.HeroY);
  } else {
    printf("siteview: site %ld, key list %d: the walk was ended at %d,%d\n", nums[0], kbd, CurStg.HeroX, CurStg.HeroY);
  }
  if (!out.empty()) printf("siteview: %ld frames shown, %ld written to %s\n", View.shown, View.written, out.c_str());
  story ? FreeStorySite() : FreeSite();
  CloseGraph(1);
  return ran && !View.failed ? 0 : 1;
}
