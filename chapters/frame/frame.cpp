#include "chapters/frame/frame.h"

#include <cstdarg>
#include <cstdio>

#include "chapters/frame/chain.h"
#include "engine/data/stg.h"
#include "engine/pic/pic.h"
#include "engine/site/site.h"
#include "engine/site/walk.h"
#include "platform/dos.h"
#include "platform/program.h"

namespace {

ChapterScript g_script = nullptr;

// The start-up of every main: launch check, handlers, drivers, input mode,
// pictures, record files, tables. 0 when the program may go on, else the
// exit code. A failure leaves what was opened; the handlers registered so
// far still run.
int StartUp(int argc, char** argv, ChapKind kind) {
  if (LaunchCheck(argc, argv) != 0) return 1;
  AtExit(ChainNext);
  if (!FrameSetUpGraph()) return 1;
  AtExit(OnExitGraph);
  if (!FrameOpenMusic()) return 1;
  AtExit(OnExitSound);
  // The value taken from the slot is replaced.
  CurStg.MouseOn = FrameInputMode(argv[1]);
  if (!FrameOpenPictures(kind)) return 1;
  if (!FrameOpenRecords(kind)) return 1;
  FrameBuildTables(kind);
  return 0;
}

int RunMain(int argc, char** argv, ChapKind kind) {
  ChapFrame = ChapFrameRec{};
  int rc = StartUp(argc, argv, kind);
  if (rc != 0) return rc;
  // Its result is not looked at; an ending program's script is all scenes.
  if (g_script && kind == ChapKind::kEnding)
    PlayScene(g_script);
  else if (g_script)
    g_script();
  FrameCloseAll(kind);
  return 0;
}

}  // namespace

namespace {
void LogScenePicture(int16_t handle, int16_t n) {
  if (handle >= 0 && handle == PicFiles.zov)
    ChainLogScenePicture("ZOV.PIC", n);
  else if (handle >= 0 && handle == PicFiles.site)
    ChainLogScenePicture("SITE.PIC", n);
}
}  // namespace

int16_t PlayScene(int16_t (*scene)()) {
  DosClearFail();  // what the scene fails on is noted from here
  void (*const was)(int16_t, int16_t) = PicAskHook;
  PicAskHook = LogScenePicture;
  const int16_t r = scene();
  PicAskHook = was;
  return r;
}

static_assert(MostChainLocRecs() <= kMaxLocRecs, "a program reads no more location records than a slot holds");

void SetChapter(ChapterScript script, int16_t locCount) {
  g_script = script;
  StgFile.StgLocCount = locCount;
  InitStgSizes();
}

int ChapMain(int argc, char** argv) { return RunMain(argc, argv, ChapKind::kBattle); }
int StoryMain(int argc, char** argv) { return RunMain(argc, argv, ChapKind::kStory); }
int CutMain(int argc, char** argv) { return RunMain(argc, argv, ChapKind::kEnding); }

void ScriptFailed(const char* file, const char* fmt, ...) {
  char what[160];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(what, sizeof what, fmt, ap);
  va_end(ap);
  char line[sizeof what + 4];
  snprintf(line, sizeof line, "\n %s\n", what);
  ConPuts(line);
  SayFailed(file, what);
  ChainFlag = 0;
  DosExit(1);
}

const SiteKind kBattleSite = {LoadSite, FreeSite};
const SiteKind kStorySite = {LoadStorySite, FreeStorySite};

void SiteWalkLoad(const SiteKind& site, int16_t kbd) {
  DosClearFail();  // what the load fails on is noted from here
  if (!site.load(kbd)) ScriptFailed("MIREL.GRD", "site %d: cannot be set up", CurStg.Site);
}

void SiteWalkRun() {
  if (!RunSite()) ScriptFailed("MIREL.GRD", "site %d: the hero's start is not inside the site", CurStg.Site);
}

void SiteWalk(const SiteKind& site, int16_t kbd) {
  SiteWalkLoad(site, kbd);
  SiteWalkRun();
  site.free();
}

void SceneOrFail(const NamedScene& scene) {
  if (!PlayScene(scene.play))
    ScriptFailed(nullptr, "scene %s did not load (a record, a picture or the work pages)",
                 scene.name ? scene.name : "?");
}

int16_t HandOver(int16_t next, bool putLocFlags) {
  CurStg.NextProg = next;
  ChainFlag = -1;
  if (putLocFlags) PutLocFlags(CurStg.Location);
  PutStgState();
  return -1;
}

int16_t FrameNoBranch() {
  SayWhy("MIREL.STG", "Location %d with Story %d is no branch of this program; the game ends", CurStg.Location,
         CurStg.Story);
  return -1;
}
