/*
 * Sets RunStory14And29 and the CHAIN_LETTER program's locRecs as the chapter, then runs StoryMain.
 */
#include "chapters/frame/frame.h"
#include "chapters/programs.h"
#include "chapters/vunk/script.h"
#include "platform/dos.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  SetChapter(RunStory14And29, ChainProgramOf(CHAIN_LETTER)->locRecs);
  return RunProgram(StoryMain, argc, argv);
}
