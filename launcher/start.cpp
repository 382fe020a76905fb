#include <cstdio>
#include <cstring>

#include "chapters/frame/chain.h"
#include "chapters/frame/frame.h"
#include "engine/data/dam.h"
#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "engine/pic/swap.h"
#include "engine/scene/dlg.h"
#include "engine/scene/pages.h"
#include "gfxlib/draw.h"
#include "gfxlib/graph.h"
#include "gfxlib/image.h"
#include "gfxlib/mouse.h"
#include "gfxlib/music.h"
#include "launcher/launcher.h"
#include "platform/dos.h"
#include "platform/le.h"
#include "platform/program.h"

LauncherRec Launcher;

namespace {

// The tail block: the word -1, then 21 zero bytes.
constexpr uint16_t kTailBytes = 23;

// The end of the last slot of MIREL.STG: the highest slot offset of the
// slot table plus one slot's size. -1 when the table cannot be read.
int64_t LastSlotEnd() {
  const FileHead& h = StgFile.FileHeadStg;
  if (StgFile.StgHandle < 0 || !h.Cod) return -1;
  const int64_t slotSize = 1091 + int64_t{kLocRecSize} * StgFile.StgLocCount;
  int64_t end = -1;
  // Slots need not lie in the file in number order, so the highest end is taken over the whole
  // table.
  for (int16_t n = 0; n <= kWorkSlot; ++n) {
    uint8_t e[4];
    if (DosSeek(StgFile.StgHandle, static_cast<int32_t>(h.IndexOfs + 4u * n), kSeekSet) < 0) return -1;
    if (XorRead(StgFile.StgHandle, e, 4, h.Cod, h.CodLen) != -1) return -1;
    const int64_t ofs = GetLe32(e);
    if (ofs + slotSize > end) end = ofs + slotSize;
  }
  return end;
}

// A token the next program can be given: a NUL inside the field and at
// least two words with single blanks between them.
bool TokenUsable(const char* token) {
  // The word count below runs up to a NUL, so one has to be found inside the field first.
  const void* nul = memchr(token, '\0', kTokenLen);
  if (!nul) return false;
  // Counts the places where a word begins, so a run of blanks counts once: "MIREL DEMO" gives 2,
  // "MIREL" gives 1 and is refused.
  int words = 0;
  for (const char* p = token; *p; ++p)
    if (*p != ' ' && (p == token || p[-1] == ' ')) ++words;
  return words >= 2;
}

// A start-up step that failed: the line that says why (StepFailed), exit
// code 1.
int Fail(const char* file, const char* what) {
  StepFailed(file, what);
  return 1;
}

}  // namespace

void ResetLauncherForTest() {
  FreeCod(&Launcher.TeskHead);
  Launcher = LauncherRec{};
}

void InitStgTailSize() { Launcher.StgTailSize = kTailBytes; }

int16_t WriteStgTail() {
  const int16_t fd = StgFile.StgHandle;
  const FileHead& h = StgFile.FileHeadStg;
  const int32_t size = fd >= 0 ? DosSize(fd) : -1;
  const int64_t slotsEnd = LastSlotEnd();
  // A file too short to keep the block beside its slots gets none.
  if (size < 0 || slotsEnd < 0 || size < slotsEnd + Launcher.StgTailSize) return 0;
  uint8_t tail[kTailBytes] = {0xFF, 0xFF};
  if (DosSeek(fd, size - Launcher.StgTailSize, kSeekSet) < 0) return 0;
  DosCriticalBegin();
  const bool ok = XorWrite(fd, tail, kTailBytes, h.Cod, h.CodLen) == -1;
  return DosCriticalEnd() == 0 && ok ? -1 : 0;
}

int16_t TitleReadCodHead(int16_t fd, FileHead* head, uint32_t ofs, int16_t size) {
  bool noMemory = false;
  if (ReadCodHead(fd, head, ofs, size, &noMemory)) return -1;
  if (noMemory) ConPuts("\n Cod[] alloc error!\a");
  return 0;
}

int16_t WriteWorkSlot(int16_t loc) {
  if (loc < 0 || loc > 124) return 0;
  // The state is written only when the location's flags went in.
  if (!PutLocFlags(loc)) return 0;
  return PutStgState();
}

uint8_t* TitleLoadDra(int16_t NoDra) {
  // The number is compared signed with Nelm as a word; a negative number
  // is refused by LoadDra without a message.
  const int16_t nelm = static_cast<int16_t>(DlgFiles.FileHeadDra.Nelm);
  if (NoDra >= nelm) {
    char text[64];
    snprintf(text, sizeof text, "\n NoDra(%d)>=FileHeadDra.Nelm(%d)!", NoDra, nelm);
    ErrPuts(text);
    return nullptr;
  }
  DraRefusal why;
  uint8_t* rec = LoadDraWhy(NoDra, &why);
  if (why == DraRefusal::kMemory) ErrPuts("\n Dra alloc error!\a");
  return rec;
}

void InitTitleState() {
  CurStg.MusicOn = -1;
  const struct {
    int16_t n;
    uint16_t item, page, len;
  } cursors[] = {{2, 158, 328, 5}, {3, 124, 294, 5}, {7, 226, 702, 13}, {10, 0, 0, 3}, {11, 90, 294, 1}};
  for (auto& c : cursors) CurStg.MenuCursor[c.n] = ::MenuCursor{c.item, c.page, c.len};
}

void TitleChainNext() {
  // Nothing to start: quietly after a quit; a negative NextProg is said
  // with the exit code kept; a working slot that could not be written is
  // said with exit code 1 (the display is in text mode: FrameEndsInText).
  if (StgFile.Slot6WriteFailed || ChainFlag == 0 || CurStg.NextProg < 0) {
    ChainCannotStart();
    return;
  }
  WriteStgTail();
  CloseStgFile();
  // The slot is outside input: only a program of this game is started.
  char name[20];
  if (!NextProgName(CurStg.NextProg, name, sizeof name)) {
    SetTextMode(3);
    ConPuts("\n The saved game names no program of this game; nothing is started.\n");
    SayWhy("MIREL.STG", "the loaded game's NextProg %d names no program of the game; nothing is started",
           CurStg.NextProg);
    DosSetLateExitCode(1);
    return;
  }
  if (Launcher.InputModeChoice == 0) CurStg.MouseOn = 0;
  if (Launcher.InputModeChoice == 1) CurStg.MouseOn = InitMouse();
  char args[80];
  if (!TokenUsable(CurStg.LaunchToken) || !ChainArgText(args, sizeof args)) {
    ConPuts("\n The saved game holds no launch token; nothing is started.\n");
    SayWhy("MIREL.STG", "the loaded game holds no launch token of two words; %s is not started", name);
    SetTextMode(3);
    DosSetLateExitCode(1);
    return;
  }
  DosClearFail();
  if (DosExec(name, args) != 0) ReportFailedStart(name);
}

int LauncherMain(int argc, char** argv) {
  Launcher = LauncherRec{};
  InitStgTailSize();
  StgFile.StgLocCount = 124;
  InitStgSizes();
  InitTitleState();
  AtExit(TitleChainNext);
  if (!FrameSetUpGraph()) return 1;  // it says why
  AtExit(OnExitGraph);
  // Each step below starts with nothing noted; a call that goes well notes
  // nothing.
  DosClearFail();
  if (LoadMusDrv(1) == 0) return Fail("ADLIB.DRV", "the music driver cannot be loaded");
  // The dot in the name means no suffix is added.
  if (OpenMus("MIREL.mus") < 0 && MusAvail != 0) {
    CloseMus();
    return Fail("MIREL.MUS", "cannot be opened as the music file");
  }
  AtExit(OnExitSound);
  CurStg.MouseOn = FrameInputMode(argc > 1 ? argv[1] : "");
  Launcher.PrevVScr = SetVScr(&PageB);
  PicFiles.site = OpenPic("SITE.PIC", &PicFiles.siteHead);
  if (PicFiles.site < 0) return Fail("SITE.PIC", kNoPicFile);
  PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
  if (PicFiles.zov < 0) return Fail("ZOV.PIC", kNoPicFile);
  Launcher.Tesk = OpenPic("TESK.PIC", &Launcher.TeskHead);
  if (Launcher.Tesk < 0) return Fail("TESK.PIC", kNoPicFile);
  if (!ReadPicPal(Launcher.Tesk, &Launcher.TeskHead, Launcher.SplashPal))
    return Fail("TESK.PIC", "the splash palette cannot be read");
  if (!LoadPicPal(PicFiles.site, &PicFiles.siteHead)) return Fail("SITE.PIC", "the main palette cannot be read");
  SetTransp(255);
  SetCol(96);
  if (!OpenStgFile()) return Fail("MIREL.STG", "cannot be opened as the state file");
  DlgFiles.DraFile = OpenDatFile("MIREL.DRA", &DlgFiles.FileHeadDra, kDraFileHeadOfs, kDlgDraHeadSize);
  if (DlgFiles.DraFile < 0) return Fail("MIREL.DRA", kNoRecFile);
  DlgFiles.DlgFile = OpenDatFile("MIREL.DLG", &DlgFiles.FileHeadDlg, kDlgFileHeadOfs, kDlgDraHeadSize);
  if (DlgFiles.DlgFile < 0) return Fail("MIREL.DLG", kNoRecFile);
  // The menu records are only read: MIREL.DAM must be there and hold them.
  DamFile = DosOpen("MIREL.DAM", kOpenRead);
  if (DamFile < 0) {
    ConPuts("\n MIREL.DAM: the menu records cannot be read.\n");
    return Fail("MIREL.DAM", "the menu records cannot be read");
  }
  if (!TitleReadCodHead(DamFile, &FileHeadDam[kDamMenu], kDamMenuHeadOfs, kDamHeadSize)) {
    // A key the memory could not hold was told by TitleReadCodHead too.
    const FileHead& h = FileHeadDam[kDamMenu];
    if (h.CodLen != 0 && !h.Cod) return Fail("MIREL.DAM", "the menu records' key cannot be held in memory");
    SayWhy("MIREL.DAM", "the menu records' header or key is cut short or damaged");
    return 1;
  }
  SqnFile = DosCreate("MIREL.SQN");
  if (SqnFile < 0) return Fail("MIREL.SQN", "the screen swap file cannot be made");
  if (DosTruncate(SqnFile, 0) != 0) return Fail("MIREL.SQN", "the screen swap file cannot be emptied");
  InitDissolveOrder();
  DosClearFail();
  if (!PlayIntro()) return Fail(nullptr, "the introduction cannot be played (a record, a picture or the work pages)");
  StopMus();
  // A title menu that fails has said why; the game ends without starting
  // anything, with exit code 1, once the files are closed.
  const bool titled = RunTitle() != 0;
  if (!titled) ChainFlag = 0;
  FreeCod(&DlgFiles.FileHeadDra);
  DosClose(DlgFiles.DraFile);
  FreeCod(&DlgFiles.FileHeadDlg);
  DosClose(DlgFiles.DlgFile);
  DlgFiles.DraFile = DlgFiles.DlgFile = -1;
  ClosePic(PicFiles.site, &PicFiles.siteHead);
  ClosePic(PicFiles.zov, &PicFiles.zovHead);
  ClosePic(Launcher.Tesk, &Launcher.TeskHead);
  PicFiles.site = PicFiles.zov = Launcher.Tesk = -1;
  CloseDamFile();
  DosTruncate(SqnFile, 0);
  DosClose(SqnFile);
  SqnFile = -1;
  SetVScr(Launcher.PrevVScr);
  return titled ? 0 : 1;
}
