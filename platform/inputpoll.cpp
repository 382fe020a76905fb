/*
 * Forwards the three poll calls to one process-wide hook, whose pointers start null so polls work
 * before anything is installed.
 */
#include "platform/inputpoll.h"

#include "platform/clock.h"

namespace {
InputPollHook g_hook = {nullptr, nullptr, nullptr};
}  // namespace

void SetInputPollHook(const InputPollHook& hook) { g_hook = hook; }

void InputPollPump() {
  if (g_hook.pump) g_hook.pump();
}

void InputPollIdle() {
  if (g_hook.idle)
    g_hook.idle();
  else
    ClockIdle();
}

void InputPollActive() {
  if (g_hook.active) g_hook.active();
}
