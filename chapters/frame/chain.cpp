#include "chapters/frame/chain.h"

#include <cstdio>
#include <cstring>

#include "chapters/frame/frame.h"
#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "gfxlib/graph.h"
#include "platform/dos.h"
#include "platform/program.h"

int16_t ChainFlag = 0;

namespace {

constexpr uint32_t kStartScratch = 20000;
constexpr size_t kNameRoom = 20;
constexpr size_t kArgRoom = 80;

// Fails the launch check: gives back what the check took so far.
int Refuse(uint8_t* scratch) {
  if (scratch) {
    if (ImgBuf == scratch) SetImgBuf(nullptr, 0);
    FarFree(scratch);
  }
  CloseStgFile();
  return 1;
}

}  // namespace

int LaunchCheck(int argc, char** argv) {
  ChainFlag = 0;
  memset(&CurStg, 0, sizeof CurStg);
  memset(&CurLocFlags, 0, sizeof CurLocFlags);
  DosClearFail();
  // The mode word and at least two token words. Nothing is shown: the line
  // on the error stream says why.
  bool words = argc >= 4 && argv && argv[1];
  for (int i = 2; words && i < argc; ++i) words = argv[i] != nullptr;
  if (!words) {
    SayWhy(nullptr, "the command line needs the input mode (-K or -M) and a launch token of two words or more");
    return 1;
  }
  // Rebuild the token, measured before it is copied into the field.
  size_t len = 0;
  for (int i = 2; i < argc; ++i) len += strlen(argv[i]) + (i > 2 ? 1 : 0);
  if (len > static_cast<size_t>(kTokenLen - 1)) {
    SayWhy(nullptr, "the launch token on the command line is longer than %d characters", kTokenLen - 1);
    return 1;
  }
  char* tok = CurStg.LaunchToken;
  tok[0] = '\0';
  for (int i = 2; i < argc; ++i) {
    if (i > 2) strcat(tok, " ");
    strcat(tok, argv[i]);
  }
  // The state file.
  if (!OpenStgFile()) {
    SayFailed("MIREL.STG", "cannot be opened as the state file");
    return 1;
  }
  // A scratch buffer for the first slot read.
  uint8_t* scratch = static_cast<uint8_t*>(FarAlloc(kStartScratch));
  if (!scratch) {
    SayFailed("MIREL.STG", "slot 6 cannot be read");
    return Refuse(nullptr);
  }
  SetImgBuf(scratch, kStartScratch);
  // Slot 6, every check byte verified.
  if (!ReadStgSlot(kWorkSlot)) {
    SayFailed("MIREL.STG", "slot 6 cannot be read");
    return Refuse(scratch);
  }
  // The slot's token must equal the rebuilt one; a stored token without
  // its NUL inside the field matches nothing.
  const char* stored = reinterpret_cast<const char*>(ImgBuf + StgFile.TokenOfs);
  if (!memchr(stored, '\0', kTokenLen) || strcmp(stored, tok) != 0) {
    SayWhy("MIREL.STG", "slot 6 holds another launch token than the command line gives");
    return Refuse(scratch);
  }
  // Take the state; the start-up scratch is given back.
  TakeStgState();
  SetImgBuf(nullptr, 0);
  FarFree(scratch);
  return 0;
}

bool NextProgName(int16_t n, char* out, size_t outSize) {
  if (!out || outSize < kNameRoom) return false;
  const ChainProgram* p = ChainProgramAt(n);
  if (!p) return false;
  snprintf(out, outSize, "%s", p->file);
  return true;
}

bool ChainArgText(char* out, size_t outSize) {
  if (!out || outSize == 0 || !memchr(CurStg.LaunchToken, '\0', kTokenLen)) return false;
  int w = snprintf(out, outSize, CurStg.MouseOn ? "-M %s" : "-K %s", CurStg.LaunchToken);
  return w > 0 && static_cast<size_t>(w) < outSize;
}

bool ChainCannotStart() {
  if (StgFile.Slot6WriteFailed) {
    const int e = StgFile.Slot6WriteErr;
    SayWhy("MIREL.STG", "slot 6 cannot be written: %s; nothing is started", e ? strerror(e) : "the write failed");
    DosSetLateExitCode(1);
    return true;
  }
  if (ChainFlag == 0) return true;
  // The state says to start nothing: so be it, with the exit code kept.
  if (CurStg.NextProg < 0) {
    SayWhy(nullptr, "the state's NextProg is %d: no program is started", CurStg.NextProg);
    return true;
  }
  char name[kNameRoom];
  if (!NextProgName(CurStg.NextProg, name, sizeof name)) {
    SayWhy(nullptr, "the state's NextProg %d names no program of the game; nothing is started", CurStg.NextProg);
    DosSetLateExitCode(1);
    return true;
  }
  return false;
}

void ChainNext() {
  if (ChainCannotStart()) return;
  char name[kNameRoom];
  char args[kArgRoom];
  NextProgName(CurStg.NextProg, name, sizeof name);
  if (!ChainArgText(args, sizeof args)) {
    SayWhy(nullptr, "the state's launch token is not a text; %s is not started", name);
    DosSetLateExitCode(1);
    return;
  }
  // Takes this program's place. A start that fails is told on the text
  // screen, and the program ends with exit code 1.
  DosClearFail();
  if (DosExec(name, args) != 0) ReportFailedStart(name);
}

void ReportFailedStart(const char* name) {
  SetTextMode(3);
  char msg[64];
  snprintf(msg, sizeof msg, "\n %s cannot be started.\n", name);
  ConPuts(msg);
  SayFailed(name, "the next program cannot be started");
  DosSetLateExitCode(1);
}

void ResetFrameForTest() {
  ChainFlag = 0;
  ChapFrame = ChapFrameRec{};
}
