// The software cursor: an arrow picture drawn by the library on the drawing
// target. The background under it is saved before it is drawn and put back
// when it moves or is hidden; a short move whose old and new places overlap
// is composed in a small off-screen virtual screen and copied to the display
// in one piece, so the cursor never flickers.
#pragma once
#include <cstdint>

#include "gfxlib/image.h"
#include "platform/drvif.h"

enum : int {
  kCurW = 10,
  kCurH = 17,
  kCurTransp = 7,
  kCurMaxW = 32,
  kCurMaxH = 48,
  // One block: the save image (header and (w + 2) x (h + 2) pixels), then
  // the compose screen's 2 (w + 2) x 2 (h + 2) pixels.
  kCurSaveRoom = (kCurW + 2) * (kCurH + 2),
  kCurBufBytes = kCurSaveRoom * 5 + 4,
};

struct CurStateRec {
  int16_t x, y;            // where the saved block starts (where the cursor was drawn)
  Img* save;               // the background under the cursor
  const Img* img;          // the cursor picture
  VScr compose;            // the compose screen
  int16_t mouseX, mouseY;  // the last mouse position the library knows
  uint8_t shown;           // 1 while the cursor is on the target
};
extern CurStateRec CurState;

// The cursor buffers (one block, taken by the first InitMouse that finds a
// mouse, never freed); null until then.
extern uint8_t* CurBuf;
// The built-in arrow, 10 x 17; its tip is the top-left pixel.
extern const Img CurArrow[4 + kCurW * kCurH];

// Takes the buffers when they do not exist yet; false when none could be had
// (the cursor then stays hidden and every cursor operation does nothing).
bool CurTakeBuffers();

void ShowCur();
void HideCur();
void CurMoved(int16_t x, int16_t y);
void DrawCur(CurStateRec* s, int16_t nx, int16_t ny);
// Refuses a null image, one wider than 32 or higher than 48, and one whose
// save block or compose screen would not fit the buffers (or any while there
// are none): the result is null then. Otherwise the image becomes the cursor
// picture, the compose screen twice its size, and the previous picture is
// returned.
const Img* SetCurImg(const Img* img);

void ResetCursorForTest();
