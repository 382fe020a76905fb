// The input script: its text parsed, then its events delivered to the
// keyboard buffer and the mouse as the clock passes their times.
#include <string>

#include "platform/clock.h"
#include "platform/inputscript.h"
#include "platform/keyboard.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  InputResetForTest();
  InputSetIdleLimitMs(0);
  std::string err;
  if (InputScriptSetText(std::string(reinterpret_cast<const char*>(data), size), &err)) {
    for (int i = 0; i < 2000 && InputScriptPending() > 0; ++i) {
      ClockAdvanceUs(20000);
      InputPump();
      while (BiosKeyWaiting()) BiosReadKey();
    }
  }
  InputResetForTest();
  return 0;
}
