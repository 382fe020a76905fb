/*
 * Sets this program's chapter script and location record count, then runs StoryMain.
 */
#include "chapters/frame/frame.h"
#include "chapters/programs.h"
#include "chapters/story3/script.h"
#include "platform/dos.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  SetChapter(RunStory8To17, ChainProgramOf(CHAIN_LETTER)->locRecs);
  return RunProgram(StoryMain, argc, argv);
}
