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

namespace {

// A portrait: face picture and place, eye and mouth pairs (frame 0 / 1).
struct Portrait {
  int16_t face, fx, fy;
  int16_t eye0, eye1, ex, ey, ew, eh;   // eye0 < 0: no eye pair
  int16_t mouth0, mouth1, mx, my, mw, mh;
};

const Portrait kPortraits[] = {
    {25, 52, 2, 449, 444, 109, 62, 63, 21, 451, 446, 113, 91, 47, 37},
    {153, 83, 20, 519, 518, 136, 56, 28, 8, 521, 520, 142, 74, 18, 9},
    {467, 86, 17, 469, 468, 161, 79, 54, 13, 470, 471, 169, 115, 38, 18},
    {483, 60, 5, 485, 484, 132, 97, 55, 12, 487, 486, 143, 132, 29, 14},
    {488, 74, 2, 490, 489, 186, 84, 40, 21, 492, 491, 192, 122, 21, 14},
    {493, 100, 13, 499, 498, 156, 59, 20, 4, 501, 500, 160, 73, 16, 10},
    {509, 106, 20, 515, 514, 133, 75, 24, 5, 517, 516, 135, 91, 19, 6},
    {528, 110, 15, 531, 530, 150, 57, 26, 5, 533, 532, 156, 71, 14, 9},
    {535, 99, 33, 538, 537, 152, 66, 24, 4, 540, 539, 156, 79, 15, 7},
    {542, 100, 27, 545, 544, 149, 58, 24, 5, 547, 546, 152, 72, 18, 8},
    {549, 108, 21, 552, 551, 139, 62, 22, 5, 554, 553, 144, 76, 13, 6},
    {556, 119, 19, 559, 558, 127, 56, 21, 5, 561, 560, 133, 71, 12, 7},
    {563, 106, 12, 566, 565, 140, 54, 24, 6, 568, 567, 146, 70, 13, 9},
    {570, 95, 19, 572, 571, 145, 55, 27, 7, 574, 573, 150, 73, 17, 7},
    {575, 101, 37, 578, 577, 141, 64, 23, 6, 580, 579, 144, 79, 17, 8},
    {587, 111, 38, 590, 589, 143, 67, 21, 6, 592, 591, 147, 82, 13, 8},
    {121, 80, 15, 123, 122, 115, 87, 45, 10, 125, 124, 124, 125, 30, 14},
    {109, 50, 12, -1, -1, 0, 0, 0, 0, 113, 112, 182, 111, 17, 18},
    {110, 160, 7, -1, -1, 0, 0, 0, 0, 114, 115, 166, 113, 19, 20},
    {111, 50, 2, -1, -1, 0, 0, 0, 0, 116, 117, 140, 100, 32, 26},
};

// A talk turn: portrait over background, lines first..last, flags. A
// face-only turn (first -1) shows the portrait without its pairs.
struct Turn {
  int16_t portrait, bg, first, last;
  int16_t flags = 0;
};
enum : int16_t { kFaceOnly = -1 };
struct Scene {
  int16_t record;
  std::vector<Turn> turns;
};

// The battle chapters' dialogue scenes (their talk turns only) and the
// launcher's introduction and opening talk.
const std::vector<Scene>& Scenes() {
  static const std::vector<Scene> s = {
      {2, {{110, 119, 0, 1}, {109, 118, 2, 4}, {111, 119, 5, 6}}},
      {3, {{111, 120, 0, 1}, {121, 118, 2, 4}, {111, 120, 5, 7}, {109, 118, 8, 9}}},
      {4, {{121, 118, 0, 0}, {109, 118, 1, 1}}},
      {5, {{121, 118, 0, 3}}},
      {6, {{25, 120, 0, 0}, {121, 118, 1, 1}, {25, 120, 2, 4}, {121, 118, 5, 7}, {25, 120, 8, 8},
           {121, 118, 9, 14}, {25, 120, 15, 15}}},
      {7, {{121, 786, 0, 5}, {25, 788, 6, 6}, {121, 786, 7, 12}, {25, 788, 13, 13},
           {121, 786, 14, 15, kDlgFadeOut}, {121, 786, 16, 16, kDlgFadeIn}, {25, 788, 17, 17},
           {121, 786, 18, 19}, {25, 788, 20, 20}, {121, 786, 21, 21}, {25, 788, 22, 22},
           {121, 786, 23, 23}, {25, 788, 24, 24}, {121, 786, 25, 25}, {25, 788, 26, 26},
           {121, 786, 27, 31}, {25, 788, 32, 32}, {121, 786, 33, 34}, {25, 788, 35, 35},
           {121, 786, 36, 39}, {25, 788, kFaceOnly, kFaceOnly}, {25, 788, 40, 40},
           {121, 786, 41, 44}}},
      {10, {{587, 781, 0, 1}, {25, 782, 2, 2}, {587, 781, 3, 4}, {25, 782, 5, 5}, {587, 781, 6, 6},
            {25, 782, 7, 7}, {587, 781, 8, 8}}},
      {15, {{25, 777, 0, 0}, {563, 784, 1, 4}, {25, 777, 5, 5}, {563, 784, 6, 6}, {25, 777, 7, 7},
            {563, 784, 8, 8}}},
      {55, {{153, 785, 0, 0}, {542, 786, 1, 4}, {153, 785, 5, 5}, {542, 786, 6, 7},
            {153, 785, 8, 8, kDlgFadeOut}}},
      {18, {{542, 786, 0, 0, kDlgFadeIn}, {25, 785, 1, 2}, {542, 786, 3, 4}, {25, 785, 5, 6},
            {542, 786, 7, 8}}},
      {28, {{570, 786, 0, 1}, {25, 785, 2, 2}, {570, 786, 3, 10}, {25, 785, 11, 12},
            {570, 786, 13, 14}}},
      {40, {{535, 789, 0, 2}, {25, 425, 3, 3}, {535, 789, 4, 8}}},
      {41, {{25, 786, 0, 0}, {556, 790, 1, 1}, {25, 786, 2, 2}, {556, 790, 3, 7}, {25, 786, 8, 8}}},
      {31, {{488, 425, 0, 1}, {575, 788, 2, 4}, {488, 425, 5, 5}, {575, 788, 6, 8}, {488, 425, 9, 9},
            {575, 788, 10, 19}, {488, 425, 20, 20}}},
      {56, {{25, 789, 0, 0}, {575, 788, 1, 1}, {25, 789, 2, 2}, {575, 788, 3, 9}, {25, 789, 10, 10}}},
      {32, {{488, 425, 0, 1}, {25, 789, 2, 2}, {488, 425, 3, 4}, {25, 789, 5, 5}, {488, 425, 6, 6},
            {25, 789, 7, 7}, {488, 425, 8, 9}, {25, 789, 10, 11}, {488, 425, 12, 13},
            {25, 789, 14, 14}}},
      {49, {{528, 594, 0, 0}, {509, 796, 1, 7}, {528, 594, 8, 8}, {509, 796, 9, 10}}},
      {50, {{509, 796, 0, 1}, {25, 795, 2, 3}, {509, 796, 4, 5}, {25, 795, 6, 6}}},
      {51, {{528, 594, 0, 0}, {25, 795, 1, 1}, {528, 594, 2, 9}, {25, 795, 10, 18},
            {528, 594, 19, 23, kDlgFadeOut}}},
      {20, {{488, 788, 0, 0}, {549, 786, 1, 2}, {25, 785, 3, 3}, {483, 787, 4, 5}, {549, 786, 6, 10},
            {25, 785, 11, 11}, {549, 786, 12, 13}, {25, 785, 14, 14}, {549, 786, 15, 16},
            {25, 785, 17, 17}, {549, 786, 18, 18}}},
      {45, {{528, 794, 0, 1}, {25, 792, 2, 2}, {528, 794, 3, 3}, {25, 792, 4, 6}, {528, 794, 7, 8},
            {25, 792, 9, 9}, {528, 794, 10, 10}, {25, 792, 11, 11}, {528, 794, 12, 12},
            {25, 792, 13, 13}, {528, 794, 14, 14}, {25, 792, 15, 16}}},
      {34, {{493, 425, 0, 0}, {25, 787, 1, 1}, {493, 425, 2, 2}, {25, 787, 3, 3}, {493, 425, 4, 5},
            {25, 787, 6, 6}}},
      {29, {{153, 790, 0, 1}, {25, 788, 2, 2}, {153, 790, 3, 3}, {25, 788, 4, 4}, {153, 790, 5, 8},
            {25, 788, 9, 9}}},
      {30, {{25, 788, 0, 0}, {153, 790, 1, 2}, {25, 788, 3, 4}, {153, 790, 5, 6}, {467, 789, 7, 7},
            {153, 790, 8, 9}, {25, 788, 10, 10}, {467, 789, 11, 11}, {25, 788, 12, 12},
            {467, 789, 13, 13}}},
  };
  return s;
}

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

const Portrait* FindPortrait(int16_t face) {
  for (const Portrait& p : kPortraits)
    if (p.face == face) return &p;
  return nullptr;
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
  DlgFile = OpenDatFile("MIREL.DLG", &FileHeadDlg, kDlgFileHeadOfs, kDlgDraHeadSize);
  if (DlgFile < 0) {
    fprintf(stderr, "talkview: cannot open MIREL.DLG\n");
    return 0;
  }
  return -1;
}

// The talk scene routine: record, work pages, the turns, pages and record
// freed.
int PlayScene(const Scene& s) {
  DlgIndexEntry rec{};
  if (!LoadDlg(s.record, &rec)) {
    fprintf(stderr, "talkview: dialogue record %d does not load\n", s.record);
    return 0;
  }
  if (!InitAni(320, 200, 320, 200)) {
    fprintf(stderr, "InitAni() error!\n");
    return 0;
  }
  for (const Turn& t : s.turns) {
    const Portrait* p = FindPortrait(t.portrait);
    if (!p || t.last >= rec.Nstr) {
      fprintf(stderr, "talkview: scene %d names line %d, the record has %d\n", s.record, t.last,
              rec.Nstr);
      continue;
    }
    SprRef bg{t.bg, nullptr}, face{p->face, nullptr};
    FaceFrame eyes[2] = {{{p->eye0, nullptr}, p->ex, p->ey, p->ew, p->eh, 0, 0},
                         {{p->eye1, nullptr}, p->ex, p->ey, p->ew, p->eh, 0, 0}};
    FaceFrame mouth[2] = {{{p->mouth0, nullptr}, p->mx, p->my, p->mw, p->mh, 0, 0},
                          {{p->mouth1, nullptr}, p->mx, p->my, p->mw, p->mh, 0, 0}};
    const bool bare = t.first == kFaceOnly;
    if (!PlayDlgScene(&bg, &face, p->fx, p->fy, bare || p->eye0 < 0 ? nullptr : eyes,
                      bare ? nullptr : mouth, bare ? nullptr : rec.Lines + t.first,
                      bare ? 0 : static_cast<int16_t>(t.last - t.first + 1), t.flags))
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
    for (const Scene& s : Scenes()) printf("%d: %zu turns\n", s.record, s.turns.size());
    return 0;
  }
  const Scene* scene = nullptr;
  for (const Scene& s : Scenes())
    if (s.record == record) scene = &s;
  if (!scene) {
    fprintf(stderr, "talkview: no dialogue scene %d (see --list)\n", record);
    return 1;
  }
  const bool window = Machine().frontEnd != 0;
  if (!out.empty()) {
    std::error_code ec;
    fs::create_directories(out, ec);
    out = fs::absolute(out).string();
  }
  if (data.empty()) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) data = (self.parent_path() / ".." / ".." / "game").string();
  }
  if (!data.empty() && chdir(data.c_str()) != 0) {
    fprintf(stderr, "talkview: cannot enter %s\n", data.c_str());
    return 1;
  }
  if (!window) ClockSetVirtual(true);
  View.outDir = out;
  SceneFrameHook = WriteFrame;
  // As the platform does for every program of the game.
  InputScriptInstall();
  VgaArmCaptureAtExit();
  if (!OpenAll()) return 1;
  int ok = PlayScene(*scene);
  CloseGraph(1);
  if (!out.empty()) printf("talkview: scene %d, %ld frames shown, %ld written to %s\n", record,
                           View.shown, View.written, out.c_str());
  return ok && !View.failed ? 0 : 1;
}
