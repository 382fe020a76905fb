// The chapter programs' frame: one main per kind of program (battle chapter,
// story chapter, ending), each running the launch check, setting up, calling
// its chapter script once and closing again; and what every chapter script
// is built on: the hand-over, the site walk, the checked scene and the one
// way a step of the script fails and ends the program.
#pragma once
#include <cstdint>

typedef int16_t (*ChapterScript)();

// What the program's own main.cpp gives the frame before the main runs: its
// chapter script and its location record count (its row's in
// chapters/programs.h: 124, or 125 in story1 and VUNO). Also sets the state
// sizes (InitStgSizes).
void SetChapter(ChapterScript script, int16_t locCount);

// The mains; each returns the exit code: 1 when a step before the script
// failed, 0 once the script has run. Programs call them through RunProgram.
int ChapMain(int argc, char** argv);   // battle1 .. battle9
int StoryMain(int argc, char** argv);  // story1 .. story3, VUNK
int CutMain(int argc, char** argv);    // VUNO, VUNQ
// story4 .. story6 have a main of their own name with the same steps: it is
// StoryMain.
constexpr int (*StoryMain2)(int, char**) = StoryMain;

// The end every script reaches when it hands over: NextProg := next,
// ChainFlag := -1, optionally the current location record, then the state
// block into slot 6. Returns -1.
int16_t HandOver(int16_t next, bool putLocFlags);

// A step of the script that could not be made once the script has begun
// (a site, a battle, the retry menu, a scene): the line on the console and
// on the error stream (SayFailed: the file the failed call concerned, else
// `file`), then the program ends with exit code 1, handing nothing over
// (the exit handlers run; ChainFlag is 0, so nothing is started).
[[noreturn]] void ScriptFailed(const char* file, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// How the site of a walk is loaded and freed: a battle chapter's
// (LoadSite, FreeSite) or a story chapter's (LoadStorySite, FreeStorySite).
struct SiteKind {
  int16_t (*load)(int16_t kbd);
  void (*free)();
};
extern const SiteKind kBattleSite;
extern const SiteKind kStorySite;

// The walk on key list kbd through the state's Site: loaded, walked
// (RunSite), freed. A site that cannot be set up (the load fails, or the
// hero's start is not inside the site) ends the program (ScriptFailed,
// naming MIREL.GRD and the site).
void SiteWalk(const SiteKind& site, int16_t kbd);
// Its first two steps alone, each ending the program the same way, for a
// script that places the hero once the site is loaded, or alters the
// records before the site is freed.
void SiteWalkLoad(const SiteKind& site, int16_t kbd);
void SiteWalkRun();

// A state that names no branch of the program, where its script ends the
// game without writing: the line on the error stream that says so (the
// exit code stays 0, as for every end of the game). Returns -1.
int16_t FrameNoBranch();

// A scene played: every picture of ZOV.PIC and SITE.PIC it asks for is
// passed to the hand-over log (ChainLogScenePicture) meanwhile. The
// scene's result.
int16_t PlayScene(int16_t (*scene)());

// A scene routine with the name it is told by.
struct NamedScene {
  int16_t (*play)() = nullptr;
  const char* name = nullptr;
};
#define SCENE(s) \
  NamedScene { s, #s }
// A scene played whose result is checked: on 0 (a record, picture, list or
// the work pages did not load) the program ends (ScriptFailed, naming the
// scene).
void SceneOrFail(const NamedScene& scene);
#define SCENE_OR_FAIL(s) SceneOrFail(SCENE(s))

// ---- Set-up and closing steps of the mains (chapters/frame/startup.cpp) -----
enum class ChapKind { kBattle, kStory, kEnding };

// What a main keeps for its run beside the engine's own file records
// (PicFiles, TileBanks, DlgFiles, SqnFile, StgFile.StgHandle): the
// virtual-screen selection before page B's record was selected.
struct ChapFrameRec {
  uint16_t prevVScr = 0;
  bool vscrTaken = false;
};
extern ChapFrameRec ChapFrame;

// A set-up step that failed: the line that says why (SayFailed, with the
// cause the platform noted since the step began), and the step's result 0.
// The launcher's start-up and title menu say theirs the same way.
int16_t StepFailed(const char* file, const char* what);
// What a set-up step says of a file that does not open.
constexpr const char* kNoPicFile = "cannot be opened as a picture file";
constexpr const char* kNoRecFile = "cannot be opened as a record file";

// Each returns -1 for success, 0 for failure.
int16_t FrameSetUpGraph();  // LoadVgaDrv(19), InitGraph(19)
void OnExitGraph();         // ExitGraph, CloseGraph(text)
int16_t FrameOpenMusic();   // LoadMusDrv(1), OpenMus("MIREL")
void OnExitSound();         // StopMus, CloseMus
// MouseOn from word 1: 0 for "-K" in any case, else InitMouse's answer.
int16_t FrameInputMode(const char* word);
// Page B's record as the virtual screen, the picture files, the tile banks
// (battle and story), the main palette, transparency 255, colour 96.
int16_t FrameOpenPictures(ChapKind kind);
// The keyed record files of the kind, and in battle chapters the swap file.
int16_t FrameOpenRecords(ChapKind kind);
// InitPalCycle (battle, story), InitDissolveOrder (battle).
void FrameBuildTables(ChapKind kind);
// Closes everything the set-up opened, in the order of the kind, the state
// file included, and restores the virtual-screen selection.
void FrameCloseAll(ChapKind kind);

// True when the exit handlers will leave text mode on (no program follows).
bool FrameEndsInText();
