// The mouse through the mouse driver (platform/mousedrv.h), the button words
// the programs test, and the library's input waits. Every position the
// library learns moves the software cursor while it is shown.
#pragma once
#include <cstdint>

enum : uint16_t {
  kMouseLeft = 0x100,
  kMouseRight = 0x200,
  kMouseMiddle = 0x400,
  kMouseButtons = 0x700,
  kMouseWordBase = 0xF000,
  kInpKey = 1,
  kInpMoved = 2,
};

// The record of PollEvt and WaitEvt.
struct InpEvt {
  uint16_t state;  // 1 for a key, else the button bits (0x100, 0x200, 0x400) plus 2 when moved
  int16_t x, y;
  uint16_t code;  // the BIOS key word, or the GetMouse result
};

// Resets the mouse driver: 0 when no mouse answers, else the driver's answer.
// Sets the ranges to the target less 2, the known position to 0, 0, takes the
// cursor buffers once, makes the arrow the cursor and leaves it hidden.
int16_t InitMouse();
// 0xF000 + (buttons AND 7) * 256; stores the position.
uint16_t GetMouse(int16_t* x, int16_t* y);
void SetMousePos(int16_t x, int16_t y);
void SetMouseXRange(int16_t min, int16_t max);
void SetMouseYRange(int16_t min, int16_t max);
int16_t MousePress(int16_t* b, int16_t* x, int16_t* y);
int16_t MouseRelease(int16_t* b, int16_t* x, int16_t* y);
void MouseHideArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
int16_t WaitInput(uint16_t* code, int16_t* x, int16_t* y);
int16_t PollEvt(InpEvt* e);
int16_t WaitEvt(InpEvt* e);
