/*
 * Sets RunStory32 and the CHAIN_LETTER program's locRecs as the chapter, then runs StoryMain2.
 */
#include "chapters/frame/frame.h"
#include "chapters/programs.h"
#include "chapters/story5/script.h"
#include "platform/dos.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  SetChapter(RunStory32, ChainProgramOf(CHAIN_LETTER)->locRecs);
  return RunProgram(StoryMain2, argc, argv);
}
