/*
 * Registers RunHub as the chapter first, then returns RunProgram's result as exit code.
 */
#include "chapters/frame/frame.h"
#include "chapters/hub/hub.h"
#include "chapters/programs.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  SetChapter(RunHub, ChainProgramOf(CHAIN_LETTER)->locRecs);
  return RunProgram(CutMain, argc, argv);
}
