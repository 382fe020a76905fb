#include "chapters/frame/frame.h"

#include <strings.h>

#include "chapters/frame/chain.h"
#include "engine/data/stg.h"
#include "platform/dos.h"

namespace {

ChapterScript g_script = nullptr;

enum class Kind { kBattle, kStory, kEnding };

// Steps 1 to 13 of every main: launch check, handlers, drivers, input mode,
// pictures. 0 when the program may go on, else the exit code.
int StartUp(int argc, char** argv, Kind kind) {
  if (LaunchCheck(argc, argv) != 0) return 1;
  AtExit(ChainNext);
  if (!FrameSetUpGraph()) return 1;
  AtExit(OnExitGraph);
  if (!FrameOpenMusic()) return 1;
  AtExit(OnExitSound);
  // Input mode: "-K" in any case means the keyboard; anything else the mouse
  // when a driver answers. The value taken from the slot is replaced.
  CurStg.MouseOn = strcasecmp(argv[1], "-K") == 0 ? 0 : FrameDetectMouse();
  if (!FrameOpenPictures(kind != Kind::kEnding)) return 1;
  // TODO(records): OpenDatFile MIREL.DLG (15, 10) in every kind; MIREL.DRA
  // (27, 10), MIREL.GRD (11, 14), MIREL.EGM (13, 10), MIREL.KBD (27, 10) and
  // MIREL.DAM (created when missing; section heads 23/12, and in battle
  // chapters 2010, 23733, 27018 of 10) in battle and story chapters;
  // MIREL.SQN created empty in battle chapters. They join once their readers
  // and the demo data have them.
  if (kind != Kind::kEnding) FrameBuildTables(kind == Kind::kBattle);
  return 0;
}

int RunScript(Kind kind) {
  if (g_script) g_script();  // its result is not looked at
  // TODO(records): close MIREL.DLG, .DRA, .GRD, .EGM, .KBD with their keys,
  // the DAM section keys and MIREL.DAM, and cut MIREL.SQN to 0, in the
  // order of each kind.
  FrameClosePictures(kind != Kind::kEnding);
  CloseStgFile();
  return 0;
}

int RunMain(int argc, char** argv, Kind kind) {
  int rc = StartUp(argc, argv, kind);
  if (rc != 0) return rc;
  return RunScript(kind);
}

}  // namespace

void SetChapter(ChapterScript script, int16_t locCount) {
  g_script = script;
  StgLocCount = locCount;
  InitStgSizes();
}

int ChapMain(int argc, char** argv) { return RunMain(argc, argv, Kind::kBattle); }
int StoryMain(int argc, char** argv) { return RunMain(argc, argv, Kind::kStory); }
int StoryMain2(int argc, char** argv) { return RunMain(argc, argv, Kind::kStory); }
int CutMain(int argc, char** argv) { return RunMain(argc, argv, Kind::kEnding); }

int16_t HandOver(int16_t next, bool putLocFlags) {
  CurStg.NextProg = next;
  ChainFlag = -1;
  if (putLocFlags) PutLocFlags(CurStg.Location);
  PutStgState();
  return -1;
}
