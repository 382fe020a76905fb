// The launcher: start-up of the program the player starts, the exit handler
// that starts the first chained program, the introduction, the picture show
// and the opening talk, and the title menu.
#pragma once
#include <cstdint>

#include "engine/data/keyed.h"
#include "engine/menu/menu.h"
#include "engine/pic/pic.h"
#include "engine/scene/pages.h"

// The launcher's own words and files for its run.
struct LauncherRec {
  int16_t InputModeChoice = 2;  // next program: 0 keyboard, 1 mouse, 2 MouseOn as it stands
  int16_t StgTailSize = 23;
  int16_t OpeningFlag = 0;  // -1: play the opening talk after the title menu
  int16_t Tesk = -1;        // TESK.PIC
  FileHeadPic TeskHead;
  uint8_t SplashPal[kPicPalBytes] = {};
  uint16_t PrevVScr = 0;
};
extern LauncherRec Launcher;
// Tests: the launcher's words as the program finds them at its start, the
// TESK.PIC key freed; no file is touched.
void ResetLauncherForTest();

// ---- Main, exit and chaining (launcher/start.cpp) --------------------------
// The program's main (launcher/main.cpp) runs LauncherMain. Exit code 0
// after the title menu, 1 when a start-up step, the introduction or the
// title menu fails. argv[1] "-K" in any case selects the keyboard.
int LauncherMain(int argc, char** argv);
void InitStgTailSize();
// The 23 keyed bytes of the tail block at the end of MIREL.STG: -1, or 0
// when the file is shorter than the end of its last slot plus the block
// (it would overwrite a slot) or the write fails.
int16_t WriteStgTail();
// The exit handler: the tail block and the start of the program the loaded
// state names, with the chosen input mode.
void TitleChainNext();
// ReadCodHead that says "\n Cod[] alloc error!\a" on the console when the
// key's memory cannot be had (head then holds the header read, without a
// key); a file that does not hold a whole header and key, or a key length
// of 0, is refused without a word (head untouched), for the caller to name.
int16_t TitleReadCodHead(int16_t fd, FileHead* head, uint32_t ofs, int16_t size);
// The state block and location record L into working slot 6 as one update:
// -1, or 0 for a location the slot has no record of or a failed write.
int16_t WriteWorkSlot(int16_t loc);
// DRA record NoDra (LoadDra), or null; nothing calls it. A number not below
// Nelm and a failed allocation are told on the error stream, without the
// wait for a key the console message had under the graphics screen.
uint8_t* TitleLoadDra(int16_t NoDra);
// The launcher's start-up values of the state's menu cursors and music.
void InitTitleState();

// ---- The introduction (launcher/intro.cpp) ---------------------------------
// -1 when played or cut short by Esc, 0 when the work pages or a scene
// other than 8 and 10 failed.
int16_t PlayIntro();
int16_t IntroScene1();
int16_t IntroScene2();
int16_t IntroScene3();
int16_t IntroScene4();
int16_t IntroScene5();
int16_t IntroScene6();
int16_t IntroScene7();
int16_t IntroScene8();
int16_t IntroScene9();
int16_t IntroScene10();
int16_t IntroScene11();
int16_t IntroScene12();
// The path move behind the background, which nothing calls: for each of the
// n steps, page A's block into ImgBuf; on page B, cleared to colour c, img
// transparent at dx, dy and the block transparent over it at 0, 0, so img
// shows only where the background has the transparent colour; page B's
// corner to the display at x, y; one unit. The block is cut to the screen
// first, as in every path move (BlockStep).
void PlaySprSeqBg(const Img* img, const PathStep* steps, int16_t n, int16_t c);

// ---- The picture show and the opening talk (launcher/show.cpp) ------------
int16_t PlayMenuShow();
int16_t ShowTextPages();
int16_t ShowPicFade(SprRef pair[2], int16_t x, int16_t y);
int16_t PlayOpeningTalk();

// ---- The title menu (launcher/title.cpp) ----------------------------------
int16_t RunTitle();
// Which of the launcher's loops acts on a code: every loop on a sub-menu
// and CmdBack; the mouse and the list loop on CmdLoadSlot and CmdMark; the
// mouse and the button loop on the show, new-game and input-mode commands;
// the mouse alone on the page buttons (the list loop has PgUp and PgDn).
// (launcher/menuacts.cpp)
bool TitleMenuActs(int16_t cmd, MenuColumn col);
