/*
 * Puts the library's cursor state between the mouse driver and the programs, and builds input
 * waits on top. GetMouse, SetMousePos and the press and release queries pass a new position to
 * CurMoved, so the cursor follows whichever call learns of it first. WaitInput and PollEvt look at
 * the keyboard before the mouse and report a key or a change of buttons or position. InitMouse
 * sets up the ranges and cursor state they share.
 */
#include "gfxlib/mouse.h"

#include "gfxlib/cursor.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"

int16_t InitMouse() {
  int16_t r = MouseDrvReset();
  // Without a mouse the ranges and the cursor state stay untouched.
  if (r == 0) return 0;
  SetMouseXRange(0, static_cast<int16_t>(GetScrW() - 2));
  SetMouseYRange(0, static_cast<int16_t>(GetScrH() - 2));
  CurState.mouseX = 0;
  CurState.mouseY = 0;
  CurTakeBuffers();
  CurState.img = CurArrow;
  if (GfxPlanar()) SetCurImg4(CurArrow, kCurTransp);
  CurState.shown = 0;
  return r;
}

uint16_t GetMouse(int16_t* x, int16_t* y) {
  int16_t mx = 0, my = 0;
  uint16_t b = MouseDrvGetPos(&mx, &my);
  if (x) *x = mx;
  if (y) *y = my;
  // The caller's pointers may be null; the cursor is still told, because the test uses the local
  // copies.
  if (mx != CurState.mouseX || my != CurState.mouseY) CurMoved(mx, my);
  return static_cast<uint16_t>(kMouseWordBase + (b & 7) * 256);
}

void SetMousePos(int16_t x, int16_t y) {
  MouseDrvSetPos(x, y);
  CurMoved(x, y);
}

void SetMouseXRange(int16_t min, int16_t max) { MouseDrvSetXRange(min, max); }
void SetMouseYRange(int16_t min, int16_t max) { MouseDrvSetYRange(min, max); }

namespace {
int16_t ButtonQuery(bool press, int16_t* b, int16_t* x, int16_t* y) {
  uint16_t n = 0;
  int16_t px = 0, py = 0;
  // b works both ways: it brings the button number in and takes the driver's count out. Null asks
  // for button 0.
  int16_t button = b ? *b : 0;
  uint16_t state = press ? MouseDrvPressInfo(button, &n, &px, &py) : MouseDrvReleaseInfo(button, &n, &px, &py);
  if (b) *b = static_cast<int16_t>(n);
  if (x) *x = px;
  if (y) *y = py;
  if (px != CurState.mouseX || py != CurState.mouseY) CurMoved(px, py);
  return static_cast<int16_t>(state);
}
}  // namespace

int16_t MousePress(int16_t* b, int16_t* x, int16_t* y) { return ButtonQuery(true, b, x, y); }
int16_t MouseRelease(int16_t* b, int16_t* x, int16_t* y) { return ButtonQuery(false, b, x, y); }

void MouseHideArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { MouseDrvHideArea(x1, y1, x2, y2); }

int16_t WaitInput(uint16_t* code, int16_t* x, int16_t* y) {
  uint16_t ownCode = 0;
  int16_t ownX = 0, ownY = 0;
  if (!code) code = &ownCode;
  if (!x) x = &ownX;
  if (!y) y = &ownY;
  // Saved before the loop, since GetMouse reports each new position to CurMoved.
  int16_t kx = CurState.mouseX, ky = CurState.mouseY;
  int16_t p = static_cast<int16_t>(*code & kMouseButtons);
  int16_t r;
  do {
    if (BiosKeyWaiting()) {
      *code = BiosReadKey();
      r = kInpKey;
    } else {
      *code = GetMouse(x, y);
      r = static_cast<int16_t>(*code & kMouseButtons);
      if (*x != kx || *y != ky) r = static_cast<int16_t>(r + kInpMoved);
    }
  } while (r == p);
  return r;
}

int16_t PollEvt(InpEvt* e) {
  if (!e) return 0;
  int16_t kx = e->x, ky = e->y;
  uint16_t p = e->state & kMouseButtons;
  if (BiosKeyWaiting()) {
    e->code = BiosReadKey();
    e->state = kInpKey;
  } else {
    e->code = GetMouse(&e->x, &e->y);
    e->state = e->code & kMouseButtons;
    if (e->x != kx || e->y != ky) e->state = static_cast<uint16_t>(e->state + kInpMoved);
  }
  // Buttons that differ from last time, plus the key or move bit: left still held gives 0x100 ^
  // 0x100 = 0, held and moved gives 2, released gives 0x100.
  return static_cast<int16_t>(p ^ e->state);
}

int16_t WaitEvt(InpEvt* e) {
  if (!e) return 0;
  int16_t r;
  while ((r = PollEvt(e)) == 0) {
  }
  return r;
}
