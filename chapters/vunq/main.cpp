/*
 * Sets RunStory36And38 and the CHAIN_LETTER program's locRecs as the chapter, then runs CutMain.
 */
#include "chapters/frame/frame.h"
#include "chapters/programs.h"
#include "chapters/vunq/script.h"
#include "platform/dos.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  SetChapter(RunStory36And38, ChainProgramOf(CHAIN_LETTER)->locRecs);
  return RunProgram(CutMain, argc, argv);
}
