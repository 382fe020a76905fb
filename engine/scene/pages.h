// The work pages and the image buffer, and the screen effects drawn through
// them: path moves, face frames, picture placement and the random dissolve.
//
// Page A holds the clean background of a scene, site or battle; page B is
// the compose buffer. An effect grabs a block of page A into ImgBuf, puts it
// at 0,0 of page B, draws its sprite there and copies that corner to the
// display, so only the block being redrawn reaches the screen.
#pragma once
#include <cstdint>

#include "engine/pic/pic.h"  // SprRef
#include "gfxlib/image.h"    // Img
#include "platform/drvif.h"

extern VScr PageA;
extern VScr PageB;

// Called after every block this module copies to the display and after
// each fade (developer tools and tests watch the frames through it).
typedef void (*SceneFrameFn)();
extern SceneFrameFn SceneFrameHook;
void SceneFrameShown();

// A block of the screen and where the moving picture sits inside it.
struct PathStep {
  int16_t x, y, w, h;
  int16_t dx, dy;
};

// One frame of a face animation: a picture of ZOV.PIC, the screen rectangle
// it redraws and the image's place inside that rectangle. Pairs make the
// eye and mouth animations.
struct FaceFrame {
  SprRef Ref;
  int16_t x, y, w, h;
  int16_t px, py;
};

// The drawing operation a face frame's image is put with (PutImgT).
typedef void (*PutFn)(int16_t x, int16_t y, const Img* img);

// Page A of (w1 + 1) x (h1 + 1), page B of (w2 + 1) x (h2 + 1) and ImgBuf of
// w2 x h2 + 4 bytes. -1, or 0 when an allocation fails (what was allocated
// stays until FreeAni). A set of pages that still exists is freed first.
int16_t InitAni(int16_t w1, int16_t h1, int16_t w2, int16_t h2);
// Frees exactly what InitAni allocated and clears the pointers.
void FreeAni();
// True while both pages and the image buffer exist.
bool AniReady();

// A step's block x, y, w, h cut to the 320 x 200 screen, the picture's
// place px, py inside it moved with a cut on the left or top: false when
// nothing of it is left, the pages are missing or it would not fit ImgBuf.
bool CutStepBlock(int16_t* x, int16_t* y, int16_t* w, int16_t* h, int16_t* px, int16_t* py);
// The block step: page A's block into ImgBuf, onto page B at 0,0, the
// sprite drawn by `draw` (may be null), the corner to the display at x,y,
// then WaitTick64. The block is cut to the 320 x 200 screen first.
void BlockStep(int16_t x, int16_t y, int16_t w, int16_t h, PutFn put, int16_t px, int16_t py, const Img* img);
// Moves img along n steps, one 64-tick step at a time.
void AnimPath(const Img* img, const PathStep* steps, int16_t n);
// Redraws one face frame (its image, when loaded, put at px,py).
void DrawFaceFrame(const FaceFrame* frame, PutFn put);

// Picture `first` of an open picture file at 0,0 of `page` and, when
// second > 0, picture `second` at x,y; both opaque. -1, or 0 when a picture
// cannot be read.
int16_t ShowPic(int16_t handle, const FileHead* head, VScr* page, int16_t first, int16_t x, int16_t y, int16_t second);
// One ZOV.PIC picture full screen through page A (cleared with colour 15).
// -1, or 0 when it cannot be loaded.
int16_t ShowPicFull(SprRef* ref);

// The dissolve order: a permutation of 0..1279; entry p stands for the
// pixels p, p + 1280, p + 2560, ... of an image.
enum : int16_t { kDissolveClasses = 1280 };
extern int16_t DissolveOrder[kDissolveClasses];
void InitDissolveOrder();
// Draws img at x,y pixel by pixel in the dissolve order (colour 255 left
// out) on the current target; the drawing colour is 96 afterwards.
void DissolveIn(int16_t x, int16_t y, const Img* img);
// The same over every 8th class only.
void DissolveInFast(int16_t x, int16_t y, const Img* img);

// Tests: the state of the scene module (the work pages, the frame hook, the
// dissolve order, the pacing marks, the dialogue files' headers) as a
// program finds it at its start, with what it holds freed.
void ResetSceneForTest();
