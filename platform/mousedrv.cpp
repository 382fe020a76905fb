/*
 * Answers the program's mouse calls from the mouse fields of the machine record, which
 * MouseDrvInput fills from the other side. That side may be another process, which is why the
 * calls that read counts and unread presses take them atomically. What the last poll saw is kept
 * per process in MouseDrvState, and MouseDrvGetPos compares against it to tell an idle poll from a
 * fresh one.
 */
#include "platform/mousedrv.h"

#include <utility>

#include "platform/inputpoll.h"
#include "platform/machine.h"

namespace {
struct MouseDrvStateRec {
  bool polled = false;  // a function-3 poll has been made since the last change
  int16_t lastX = 0, lastY = 0;
  uint16_t lastButtons = 0;
  int16_t hide[4] = {0, 0, 0, 0};
};
MouseDrvStateRec MouseDrvState;

// Needs lo <= hi, which the range setters ensure by swapping.
int16_t Clamp(int16_t v, int16_t lo, int16_t hi) { return v < lo ? lo : v > hi ? hi : v; }

void KeepInside(MachineState& m) {
  m.mouseX = Clamp(m.mouseX, m.mouseMinX, m.mouseMaxX);
  m.mouseY = Clamp(m.mouseY, m.mouseMinY, m.mouseMaxY);
}
}  // namespace

int16_t MouseDrvReset() {
  InputPollPump();
  MachineState& m = Machine();
  // Without a mouse nothing is reset, not even the poll history.
  if (!m.mousePresent) return 0;
  m.mouseMinX = 0, m.mouseMaxX = 639;
  m.mouseMinY = 0, m.mouseMaxY = 199;
  m.mouseX = 320, m.mouseY = 100;
  m.mouseShown = 0;
  for (int b = 0; b < 3; ++b) {
    m.pressCount[b] = m.releaseCount[b] = 0;
    m.pressX[b] = m.pressY[b] = m.releaseX[b] = m.releaseY[b] = 0;
  }
  __atomic_store_n(&m.mouseUnread, static_cast<uint16_t>(0), __ATOMIC_RELEASE);
  MouseDrvState.polled = false;
  return -1;
}

// For a left press and release between two polls, mouseButtons is 0 and unread is 1, so this poll
// returns 1 and the next returns 0. That second answer still differs from lastButtons, so only a
// third equal poll counts as idle.
uint16_t MouseDrvGetPos(int16_t* x, int16_t* y) {
  InputPollPump();
  MachineState& m = Machine();
  KeepInside(m);
  int16_t mx = m.mouseX, my = m.mouseY;
  // Taken and cleared in one step, like the counts: the window sets it
  // while the program polls.
  const uint16_t unread = __atomic_exchange_n(&m.mouseUnread, static_cast<uint16_t>(0), __ATOMIC_ACQ_REL);
  uint16_t bt = (m.mouseButtons | unread) & 7;
  if (MouseDrvState.polled && mx == MouseDrvState.lastX && my == MouseDrvState.lastY &&
      bt == MouseDrvState.lastButtons) {
    InputPollIdle();
  } else {
    if (MouseDrvState.polled) InputPollActive();
    MouseDrvState.polled = true;
    MouseDrvState.lastX = mx, MouseDrvState.lastY = my, MouseDrvState.lastButtons = bt;
  }
  *x = mx;
  *y = my;
  return bt;
}

// The poll history takes the clamped position: with a maximum of 318, a move to 400 records 318,
// which is what the next poll reads.
void MouseDrvSetPos(int16_t x, int16_t y) {
  MachineState& m = Machine();
  m.mouseX = x;
  m.mouseY = y;
  KeepInside(m);
  // The program's own move is no news to its next poll.
  MouseDrvState.lastX = m.mouseX, MouseDrvState.lastY = m.mouseY;
}

namespace {
uint16_t ButtonInfo(int16_t b, uint16_t* counts, const int16_t* xs, const int16_t* ys, uint16_t* count, int16_t* x,
                    int16_t* y) {
  InputPollPump();
  MachineState& m = Machine();
  if (b < 0 || b > 2) {
    *count = 0;
    *x = m.mouseX;
    *y = m.mouseY;
  } else {
    // Taken and cleared in one step: the window front end counts clicks into
    // the shared block while the program reads it.
    *count = __atomic_exchange_n(&counts[b], static_cast<uint16_t>(0), __ATOMIC_ACQ_REL);
    *x = xs[b];
    *y = ys[b];
  }
  // Buttons as they are now: unlike MouseDrvGetPos, this neither shows nor clears a press waiting
  // in mouseUnread.
  return m.mouseButtons & 7;
}
}  // namespace

uint16_t MouseDrvPressInfo(int16_t b, uint16_t* count, int16_t* x, int16_t* y) {
  MachineState& m = Machine();
  return ButtonInfo(b, m.pressCount, m.pressX, m.pressY, count, x, y);
}

uint16_t MouseDrvReleaseInfo(int16_t b, uint16_t* count, int16_t* x, int16_t* y) {
  MachineState& m = Machine();
  return ButtonInfo(b, m.releaseCount, m.releaseX, m.releaseY, count, x, y);
}

void MouseDrvSetXRange(int16_t min, int16_t max) {
  MachineState& m = Machine();
  if (min > max) std::swap(min, max);
  m.mouseMinX = min, m.mouseMaxX = max;
  KeepInside(m);
}

void MouseDrvSetYRange(int16_t min, int16_t max) {
  MachineState& m = Machine();
  if (min > max) std::swap(min, max);
  m.mouseMinY = min, m.mouseMaxY = max;
  KeepInside(m);
}

void MouseDrvHideArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  MouseDrvState.hide[0] = x1, MouseDrvState.hide[1] = y1;
  MouseDrvState.hide[2] = x2, MouseDrvState.hide[3] = y2;
}

// Only changed bits count: going from 1 to 3 adds a press for button 1 and leaves button 0 alone.
// The position is clamped before the loop, so the recorded places lie inside the ranges.
void MouseDrvInput(int16_t x, int16_t y, uint16_t buttons) {
  MachineState& m = Machine();
  m.mouseX = x;
  m.mouseY = y;
  KeepInside(m);
  uint16_t old = m.mouseButtons & 7;
  buttons &= 7;
  for (int b = 0; b < 3; ++b) {
    uint16_t bit = static_cast<uint16_t>(1u << b);
    if ((buttons & bit) && !(old & bit)) {
      __atomic_fetch_add(&m.pressCount[b], 1, __ATOMIC_ACQ_REL);
      __atomic_fetch_or(&m.mouseUnread, bit, __ATOMIC_ACQ_REL);
      m.pressX[b] = m.mouseX, m.pressY[b] = m.mouseY;
    } else if (!(buttons & bit) && (old & bit)) {
      __atomic_fetch_add(&m.releaseCount[b], 1, __ATOMIC_ACQ_REL);
      m.releaseX[b] = m.mouseX, m.releaseY[b] = m.mouseY;
    }
  }
  m.mouseButtons = buttons;
  // Comes last, so a program it wakes finds the new position, buttons and counts.
  MachineInputArrived();
}
