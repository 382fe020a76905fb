// The engine's state put back before every test (tests/support/main.cpp):
// each module's reset lives beside its state, in the module itself. A test
// program that holds no part of a module holds no state of it either, so
// the references are weak: they never pull a module into a program, and
// one the program does not hold is skipped.
#include "tests/support/testsupport.h"

#include "platform/dos.h"
#include "platform/program.h"

#define MIREL_WEAK __attribute__((weak))
MIREL_WEAK void ResetLauncherForTest();
MIREL_WEAK void ResetFrameForTest();
MIREL_WEAK void ResetBattleForTest();
MIREL_WEAK void ResetSiteForTest();
MIREL_WEAK void ResetMenuForTest();
MIREL_WEAK void ResetSceneForTest();
MIREL_WEAK void ResetPicForTest();
MIREL_WEAK void ResetDataForTest();
#undef MIREL_WEAK

void ResetEngineForTest() {
  // From the top down: a module frees what it holds through the modules
  // below it (a battle's menu and pages, a site's banks), which are then
  // cleared themselves.
  for (void (*reset)() : {ResetLauncherForTest, ResetFrameForTest, ResetBattleForTest, ResetSiteForTest,
                          ResetMenuForTest, ResetSceneForTest, ResetPicForTest, ResetDataForTest})
    if (reset) reset();
  // What a program's end would have made of a failure the last test left.
  DosSetLateExitCode(0);
  DosClearFail();
  SayWhyStart(nullptr);
}
