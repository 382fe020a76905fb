// The chapter programs' frame: one main per kind of program (battle chapter,
// story chapter, ending), each running the launch check, setting up, calling
// its chapter script once and closing again.
#pragma once
#include <cstdint>

typedef int16_t (*ChapterScript)();

// What the program's own main.cpp gives the frame before the main runs: its
// chapter script and its location record count (124, or 125 in story1 and
// VUNO). Also sets the state sizes (InitStgSizes).
void SetChapter(ChapterScript script, int16_t locCount);

// The mains; each returns the exit code: 1 when a step before the script
// failed, 0 once the script has run. Programs call them through RunProgram.
int ChapMain(int argc, char** argv);     // battle1 .. battle9
int StoryMain(int argc, char** argv);    // story1 .. story3, VUNK
int StoryMain2(int argc, char** argv);   // story4 .. story6
int CutMain(int argc, char** argv);      // VUNO, VUNQ

// The end every script reaches when it hands over: NextProg := next,
// ChainFlag := -1, optionally the current location record, then the state
// block into slot 6. Returns -1.
int16_t HandOver(int16_t next, bool putLocFlags);

// A site that cannot be set up (LoadSite or LoadStorySite failed, or
// RunSite found the hero's start outside the site): the message on the
// console, then the program ends with exit code 1, handing nothing over
// (the exit handlers run; ChainFlag is still 0).
[[noreturn]] void FrameSiteFailed(const char* what);

// A scene that returned 0 (a record, picture, list or the work pages did
// not load): its name on the error stream, then the program ends with exit
// code 1, handing nothing over, as a failed site set-up does.
[[noreturn]] void FrameSceneFailed(const char* scene);

// A state that names no branch of the program, where its script ends the
// game without writing: the line on the error stream that says so (the
// exit code stays 0, as for every end of the game). Returns -1.
int16_t FrameNoBranch();

// A scene played: every picture of ZOV.PIC and SITE.PIC it asks for is
// passed to the hand-over log (ChainLogScenePicture) meanwhile. The
// scene's result.
int16_t PlayScene(int16_t (*scene)());

// ---- Set-up and closing steps of the mains (frame/startup.cpp) ---------------
enum class ChapKind { kBattle, kStory, kEnding };

// What a main keeps for its run beside the engine's own file records
// (PicFiles, TileBanks, DlgFiles, SqnFile, StgFile.StgHandle): the
// virtual-screen selection before page B's record was selected.
struct ChapFrameRec {
  uint16_t prevVScr = 0;
  bool vscrTaken = false;
};
extern ChapFrameRec ChapFrame;

// Each returns -1 for success, 0 for failure.
int16_t FrameSetUpGraph();                 // LoadVgaDrv(19), InitGraph(19)
void OnExitGraph();                        // ExitGraph, CloseGraph(text)
int16_t FrameOpenMusic();                  // LoadMusDrv(1), OpenMus("MIREL")
void OnExitSound();                        // StopMus, CloseMus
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
