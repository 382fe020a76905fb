// The poll hook: how whatever feeds the machine its input (the input
// script) hears of every keyboard and mouse poll. The keyboard and mouse
// stand-ins call these three and know nothing of the feeder; the feeder
// installs its functions once (InputScriptInstall).
#pragma once

struct InputPollHook {
  void (*pump)();    // before a poll reads: deliver what is due
  void (*idle)();    // the poll found nothing
  void (*active)();  // the poll found something
};

// Replaces the hook; a null function does nothing, except that a poll that
// finds nothing always lets the clock move (ClockIdle).
void SetInputPollHook(const InputPollHook& hook);

void InputPollPump();
void InputPollIdle();
void InputPollActive();
