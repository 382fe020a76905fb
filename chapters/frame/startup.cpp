// Set-up and closing steps of the three mains: graphics, music, the input
// mode, the picture files and tile banks, the keyed record files, the swap
// file and the tables the engine parts need.
#include <strings.h>

#include "chapters/frame/chain.h"
#include "chapters/frame/frame.h"
#include "engine/data/dam.h"
#include "engine/data/keyed.h"
#include "engine/data/stg.h"
#include "engine/pic/pic.h"
#include "engine/pic/swap.h"
#include "engine/pic/tilebank.h"
#include "engine/scene/dlg.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "engine/site/evt.h"
#include "engine/site/grd.h"
#include "engine/site/walk.h"
#include "gfxlib/draw.h"
#include "gfxlib/driver.h"
#include "gfxlib/graph.h"
#include "gfxlib/image.h"
#include "gfxlib/mouse.h"
#include "gfxlib/music.h"
#include "platform/dos.h"
#include "platform/program.h"

ChapFrameRec ChapFrame;

namespace {

constexpr int16_t kMode19 = 19;

// Frees the key of a keyed file and closes it.
void CloseDat(int16_t* handle, FileHead* head) {
  FreeCod(head);
  if (*handle >= 0) DosClose(*handle);
  *handle = -1;
}

}  // namespace

// Each set-up function starts with nothing noted; a call that goes well
// notes nothing.
int16_t StepFailed(const char* file, const char* what) {
  SayFailed(file, what);
  return 0;
}

int16_t FrameSetUpGraph() {
  DosClearFail();
  if (!LoadVgaDrv(kMode19)) return StepFailed("VGA328.DRV", "the display driver cannot be loaded");
  if (InitGraph(kMode19) == 0) {
    // The driver may have switched the mode before the fonts failed; the
    // player is not left with a graphics screen and no program on it.
    ExitGraph();
    CloseGraph(1);
    // A font that cannot be opened is noted; else the driver refused the mode.
    return StepFailed("VGA328.DRV", "the display cannot be set to 320 x 200 in 256 colours with the fonts");
  }
  return -1;
}

void OnExitGraph() {
  ExitGraph();
  CloseGraph(FrameEndsInText() ? 1 : 0);
}

int16_t FrameOpenMusic() {
  DosClearFail();
  if (LoadMusDrv(1) == 0) return StepFailed("ADLIB.DRV", "the music driver cannot be loaded");
  // Without a card OpenMus fails and the program runs silent.
  if (OpenMus("MIREL") < 0 && MusAvail != 0) {
    CloseMus();
    return StepFailed("MIREL.MUS", "cannot be opened as the music file");
  }
  return -1;
}

void OnExitSound() {
  StopMus();
  CloseMus();
}

int16_t FrameInputMode(const char* word) {
  if (word && strcasecmp(word, "-K") == 0) return 0;
  return InitMouse();
}

int16_t FrameOpenPictures(ChapKind kind) {
  // Page B's record exists before InitAni fills it; the scenes draw through it.
  ChapFrame.prevVScr = SetVScr(&PageB);
  ChapFrame.vscrTaken = true;
  DosClearFail();
  PicFiles.site = OpenPic("SITE.PIC", &PicFiles.siteHead);
  if (PicFiles.site < 0) return StepFailed("SITE.PIC", kNoPicFile);
  PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
  if (PicFiles.zov < 0) return StepFailed("ZOV.PIC", kNoPicFile);
  if (kind != ChapKind::kEnding) {
    TileBanks.mov = OpenTileBank("MOV0.PIC", &TileBanks.movBank);
    if (TileBanks.mov < 0) return StepFailed("MOV0.PIC", "cannot be opened as a tile bank");
    TileBanks.frg = OpenTileBank("FRG0.PIC", &TileBanks.frgBank);
    if (TileBanks.frg < 0) return StepFailed("FRG0.PIC", "cannot be opened as a tile bank");
  }
  if (!LoadPicPal(PicFiles.site, &PicFiles.siteHead)) return StepFailed("SITE.PIC", "the main palette cannot be read");
  SetTransp(255);
  SetCol(96);
  return -1;
}

int16_t FrameOpenRecords(ChapKind kind) {
  DosClearFail();
  DlgFiles.DlgFile = OpenDatFile("MIREL.DLG", &DlgFiles.FileHeadDlg, kDlgFileHeadOfs, kDlgDraHeadSize);
  if (DlgFiles.DlgFile < 0) return StepFailed("MIREL.DLG", kNoRecFile);
  if (kind == ChapKind::kEnding) return -1;
  DlgFiles.DraFile = OpenDatFile("MIREL.DRA", &DlgFiles.FileHeadDra, kDraFileHeadOfs, kDlgDraHeadSize);
  if (DlgFiles.DraFile < 0) return StepFailed("MIREL.DRA", kNoRecFile);
  GrdFile = OpenDatFile("MIREL.GRD", &FileHeadGrd, kGrdHeadOfs, kGrdHeadSize);
  if (GrdFile < 0) return StepFailed("MIREL.GRD", kNoRecFile);
  EgmFile = OpenDatFile("MIREL.EGM", &FileHeadEgm, kEgmHeadOfs, kEgmHeadSize);
  if (EgmFile < 0) return StepFailed("MIREL.EGM", kNoRecFile);
  KbdFile = OpenDatFile("MIREL.KBD", &FileHeadKbd, kKbdHeadOfs, kKbdHeadSize);
  if (KbdFile < 0) return StepFailed("MIREL.KBD", kNoRecFile);
  // The battle chapters read all four section heads, the story chapters the
  // animation table's only.
  if (!OpenDamFile()) return StepFailed("MIREL.DAM", "cannot be opened");
  const int16_t sections = kind == ChapKind::kBattle ? kDamSections : 1;
  for (int16_t k = 0; k < sections; ++k)
    if (!ReadDamHead(k)) return StepFailed("MIREL.DAM", "a section's head or key cannot be read");
  SiteWalkKind = kind == ChapKind::kBattle ? WalkKind::kBattle : WalkKind::kStory;
  if (kind == ChapKind::kBattle) {
    SqnFile = DosCreate("MIREL.SQN");
    if (SqnFile < 0) return StepFailed("MIREL.SQN", "the screen swap file cannot be made");
    if (DosTruncate(SqnFile, 0) != 0) return StepFailed("MIREL.SQN", "the screen swap file cannot be emptied");
  }
  return -1;
}

void FrameBuildTables(ChapKind kind) {
  if (kind == ChapKind::kEnding) return;
  InitPalCycle();
  if (kind == ChapKind::kBattle) InitDissolveOrder();
}

void FrameCloseAll(ChapKind kind) {
  if (kind != ChapKind::kEnding) {
    CloseTileBank(TileBanks.mov, &TileBanks.movBank);
    TileBanks.mov = -1;
    CloseTileBank(TileBanks.frg, &TileBanks.frgBank);
    TileBanks.frg = -1;
  }
  CloseDat(&DlgFiles.DlgFile, &DlgFiles.FileHeadDlg);
  if (kind != ChapKind::kEnding) {
    CloseDat(&DlgFiles.DraFile, &DlgFiles.FileHeadDra);
    CloseDat(&GrdFile, &FileHeadGrd);
    CloseDat(&EgmFile, &FileHeadEgm);
    CloseDat(&KbdFile, &FileHeadKbd);
  }
  ClosePic(PicFiles.site, &PicFiles.siteHead);
  PicFiles.site = -1;
  ClosePic(PicFiles.zov, &PicFiles.zovHead);
  PicFiles.zov = -1;
  // The story chapters close MIREL.DAM before the state file, the battle
  // chapters after it.
  if (kind == ChapKind::kStory) CloseDamFile();
  CloseStgFile();
  if (kind == ChapKind::kBattle) {
    CloseDamFile();
    if (SqnFile >= 0) {
      DosTruncate(SqnFile, 0);
      DosClose(SqnFile);
    }
    SqnFile = -1;
  }
  if (ChapFrame.vscrTaken) SetVScr(ChapFrame.prevVScr);
  ChapFrame.vscrTaken = false;
}

bool FrameEndsInText() { return ChainFlag == 0 || StgFile.Slot6WriteFailed; }
