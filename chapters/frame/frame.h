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

// ---- Set-up steps still to be built -----------------------------------------
// Each returns -1 for success, 0 for failure; until the display, music and
// picture work lands they do nothing and succeed.
int16_t FrameSetUpGraph();                 // LoadVgaDrv(19), InitGraph(19)
void OnExitGraph();                        // ExitGraph, CloseGraph(text)
int16_t FrameOpenMusic();                  // LoadMusDrv(1), OpenMus("MIREL")
void OnExitSound();                        // StopMus, CloseMus
int16_t FrameDetectMouse();                // InitMouse: non-zero when a driver answers
int16_t FrameOpenPictures(bool tileBanks); // SetVScr, OpenPic, OpenTileBank, LoadPicPal,
                                           // SetTransp(255), SetCol(96)
void FrameBuildTables(bool dissolve);      // InitPalCycle, InitDissolveOrder
void FrameClosePictures(bool tileBanks);   // banks, picture files, the VScr selection

// True when the exit handlers will leave text mode on (no program follows).
bool FrameEndsInText();
