// menuview: show a menu record of the game's data and drive it.
//
//   menuview [--data DIR] [--out DIR] [--every N] [--mouse] [--keys K,K,...] MENU
//
// Loads menu record MENU of MIREL.DAM (from DIR, default the build's game
// folder) over the battle screen and runs it with the game's own loops:
// the keyboard loops, or the mouse loop with --mouse. Headless it runs on
// the virtual clock with the keys given (names as the input script takes
// them, 300 ms apart; default "esc") or the script of MIREL_INPUT_SCRIPT,
// and with --out writes every N-th frame shown as DIR/frame_NNNNN.png.
// The party and the menu cursors are those of a new game (MIREL.STG's
// template slot), read once; the tool never writes the state file.
// Started by the window front end it is driven live:
//   build/mirel --data build/tools/menuview --start "menuview 1"
// Prints the menu's result and the flags it left. Exit code 0 when the menu
// ran, 1 when the data or the record could not be opened, 2 on bad
// arguments.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data/engflags.h"
#include "engine/data/stg.h"
#include "engine/menu/menu.h"
#include "engine/scene/pages.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "tools/viewer/viewer.h"

namespace {

int Usage() {
  fprintf(stderr, "usage: menuview [--data DIR] [--out DIR] [--every N] [--mouse] [--keys K,K,...] MENU\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data, out, keys = "esc";
  int record = -1;
  bool mouse = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--data" || a == "--out" || a == "--every" || a == "--keys") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--data") data = v;
      if (a == "--out") out = v;
      if (a == "--keys") keys = v;
      if (a == "--every" && (Viewer.every = atoi(v.c_str())) < 1) return Usage();
    } else if (a == "--mouse") {
      mouse = true;
    } else if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos) {
      record = atoi(a.c_str());
    } else {
      return Usage();
    }
  }
  if (record < 0 || record > 19) return Usage();
  if (!ViewerStart("menuview", data, out) || !ViewerOpen("menuview")) return 1;
  std::string err;
  if (!ViewerInWindow() && !getenv("MIREL_INPUT_SCRIPT") && !ViewerKeys(keys, 300, &err)) {
    fprintf(stderr, "menuview: %s\n", err.c_str());
    return 2;
  }
  // The launcher's first cursors, so the lists show their entries.
  CurStg.MenuCursor[2] = {158, 328, 5};
  CurStg.MenuCursor[3] = {124, 294, 5};
  CurStg.MenuCursor[7] = {226, 702, 13};
  CurStg.MenuCursor[11] = {90, 294, 1};
  if (!InitAni(320, 200, 320, 200) || !ShowPic(PicFiles.site, &PicFiles.siteHead, &PageA, 1, 56, 4, 7)) {
    fprintf(stderr, "menuview: no pages or no battle screen (SITE.PIC 1 and 7)\n");
    return 1;
  }
  // Better still the party and cursors of a new game (the template slot of
  // MIREL.STG, only read), so the item and ally lists show the demo's; the
  // file is closed again at once, so a SAVE in the tool writes nothing.
  InitStgSizes();
  if (OpenStgFile()) {
    if (ReadStgSlot(5))
      TakeStgState();
    else
      fprintf(stderr, "menuview: MIREL.STG has no new-game slot; the item and ally lists stay empty\n");
    CloseStgFile();
  }
  CurStg.MouseOn = mouse ? -1 : 0;
  CurStg.MusicOn = -1;
  SetVScr(&PageA);
  SetDrawVScr(0);
  VScrToScrXY(0, 0, 320, 200, 0, 0);
  MenuRec* m = NewMenu(kMenuHeadSize, static_cast<int16_t>(record));
  if (!m || !LoadMenuPics(m)) {
    fprintf(stderr, "menuview: menu %d does not load\n", record);
    return 1;
  }
  const int16_t r = RunMenu(m);
  printf("menuview: menu %d left with %d; MenuLeave %d QuitFlag %d AbortFlag %d RetryFlag %d MusicOn %d\n", record, r,
         MenuLeave, QuitFlag, AbortFlag, RetryFlag, CurStg.MusicOn);
  if (!out.empty()) printf("menuview: %ld frames shown, %ld written\n", Viewer.shown, Viewer.written);
  DeleteMenu(m, 3);
  FreeAni();
  ViewerClose();
  return Viewer.failed ? 1 : 0;
}
