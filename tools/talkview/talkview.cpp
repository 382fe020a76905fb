// talkview: watch a talk scene of the game's data.
//
//   talkview [--data DIR] [--out DIR] [--every N] [--list] [SCENE]
//
// Plays the talk turns of dialogue scene SCENE (a record number of
// MIREL.DLG; default 10) with the portraits and backgrounds the battle
// chapters and the launcher give them, from the data in DIR (default: the
// build's game folder, build/game). Headless it runs on the virtual clock
// and, with --out, writes every N-th frame shown (default every one) as
// DIR/frame_NNNNN.png. Started by the window front end, which starts
// programs from the folder it is given:
//   build/mirel --data build/tools/talkview --start "talkview 7"
// it plays in the window at the game's speed. Exit code 0 when played, 1
// when the data could not be opened or the scene is unknown, 2 on bad
// arguments.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/pic/pic.h"
#include "engine/scene/cast.h"
#include "engine/scene/dlg.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "engine/scene/talk.h"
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
} View;

void WriteFrame() {
  ++View.shown;
  if (View.outDir.empty() || (View.shown - 1) % View.every != 0) return;
  char name[32];
  snprintf(name, sizeof name, "/frame_%05ld.png", View.written);
  if (!CaptureScreenPng(View.outDir + name)) View.failed = true;
  ++View.written;
}

int Usage() {
  fprintf(stderr,
          "usage: talkview [--data DIR] [--out DIR] [--every N] [--list] [SCENE]\n"
          "  plays the talk turns of a battle chapter's dialogue scene (default 10)\n");
  return 2;
}

int OpenAll() {
  if (!LoadVgaDrv(19) || InitGraph(19) != 19) {
    fprintf(stderr, "talkview: no display driver or fonts (VGA328.DRV, *.FON)\n");
    return 0;
  }
  if (LoadMusDrv(1) != 1) {
    fprintf(stderr, "talkview: no music driver for the tick counter (ADLIB.DRV)\n");
    return 0;
  }
  PicFiles.site = OpenPic("SITE.PIC", &PicFiles.siteHead);
  PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
  if (PicFiles.site < 0 || PicFiles.zov < 0) {
    fprintf(stderr, "talkview: cannot open SITE.PIC and ZOV.PIC\n");
    return 0;
  }
  if (!LoadPicPal(PicFiles.site, &PicFiles.siteHead)) {
    fprintf(stderr, "talkview: SITE.PIC has no palette\n");
    return 0;
  }
  SetTransp(255);
  SetCol(96);
  InitPalCycle();
  DlgFiles.DlgFile = OpenDatFile("MIREL.DLG", &DlgFiles.FileHeadDlg, kDlgFileHeadOfs, kDlgDraHeadSize);
  if (DlgFiles.DlgFile < 0) {
    fprintf(stderr, "talkview: cannot open MIREL.DLG\n");
    return 0;
  }
  return -1;
}

// The talk scene routine: record, work pages, the turns, pages and record
// freed.
int PlayScene(const TalkSceneRec& s) {
  DlgIndexEntry rec{};
  if (!LoadDlg(s.record, &rec)) {
    fprintf(stderr, "talkview: dialogue record %d does not load\n", s.record);
    return 0;
  }
  if (!InitAni(320, 200, 320, 200)) {
    fprintf(stderr, "InitAni() error!\n");
    return 0;
  }
  for (const TalkTurn& t : s.turns) {
    if (!FindPortrait(t.portrait) || t.last >= rec.Nstr) {
      fprintf(stderr, "talkview: scene %d names line %d, the record has %d\n", s.record, t.last, rec.Nstr);
      continue;
    }
    if (!PlayTalkTurn(t, rec))
      fprintf(stderr, "talkview: the pictures of portrait %d over %d do not load\n", t.portrait, t.bg);
  }
  FreeAni();
  FreeDlg(&rec);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::string data, out;
  int record = 10;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--data" || a == "--out" || a == "--every") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--data") data = v;
      if (a == "--out") out = v;
      if (a == "--every") {
        View.every = atoi(v.c_str());
        if (View.every < 1) return Usage();
      }
    } else if (a == "--list") {
      list = true;
    } else if (!a.empty() && a[0] != '-' && a.find_first_not_of("0123456789") == std::string::npos) {
      record = atoi(a.c_str());
    } else {
      return Usage();
    }
  }
  if (list) {
    for (const TalkSceneRec& s : TalkScenes()) printf("%d: %zu turns\n", s.record, s.turns.size());
    return 0;
  }
  const TalkSceneRec* scene = record >= 0 && record <= 32767 ? FindTalkScene(static_cast<int16_t>(record)) : nullptr;
  if (!scene) {
    fprintf(stderr, "talkview: no dialogue scene %d (see --list)\n", record);
    return 1;
  }
  if (!ViewerFolders("talkview", data, &out)) return 1;
  View.outDir = out;
  SceneFrameHook = WriteFrame;
  // As the platform does for every program of the game.
  InputScriptInstall();
  VgaArmCaptureAtExit();
  if (!OpenAll()) return 1;
  int ok = PlayScene(*scene);
  CloseGraph(1);
  if (!out.empty())
    printf("talkview: scene %d, %ld frames shown, %ld written to %s\n", record, View.shown, View.written, out.c_str());
  return ok && !View.failed ? 0 : 1;
}
