// The mouse driver (interrupt 33h) on the machine's mouse fields: position
// within the driver's ranges, the button bits (1 left, 2 right, 4 middle),
// and press and release counts with the place of the last of each. The
// window front end, or headless the scripted input, reports what the mouse
// does through MouseDrvInput; the functions the library calls read and set
// only the machine state. This driver draws no cursor of its own (the
// library draws a software cursor).
#pragma once
#include <cstdint>

// Function 0, reset: 0 when no mouse is present; otherwise -1 (0xFFFF), the
// ranges back to 0..639 and 0..199, the position at their middle, counts
// cleared and the driver's cursor hidden.
int16_t MouseDrvReset();
// Function 3: position and button bits. A button pressed since the last
// poll shows as down to this poll even when it was let go again before it,
// so a click however short is seen once down, then up. A poll that sees
// nothing changed since the last one lets time move (see InputIdle).
uint16_t MouseDrvGetPos(int16_t* x, int16_t* y);
// Function 4: moves the mouse, kept inside the ranges.
void MouseDrvSetPos(int16_t x, int16_t y);
// Functions 5 and 6 for button b (0 left, 1 right, 2 middle): *count gets
// the presses (releases) since the last call, which clears it, and *x, *y
// the place of the last one; the result is the button bits now. A button
// number outside 0..2 gives count 0 and the current position.
uint16_t MouseDrvPressInfo(int16_t b, uint16_t* count, int16_t* x, int16_t* y);
uint16_t MouseDrvReleaseInfo(int16_t b, uint16_t* count, int16_t* x, int16_t* y);
// Functions 7 and 8: ranges (min and max swapped when given the wrong way
// round); the position is pulled inside.
void MouseDrvSetXRange(int16_t min, int16_t max);
void MouseDrvSetYRange(int16_t min, int16_t max);
// Function 16: the area where the driver's own cursor is hidden (ours never
// draws one; the area is only remembered).
void MouseDrvHideArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// What the host mouse did: a new position (kept inside the ranges) and
// button bits; each button that goes down or up counts a press or release
// at that position, and a press stays visible to the next function-3 poll.
void MouseDrvInput(int16_t x, int16_t y, uint16_t buttons);
