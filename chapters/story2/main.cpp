/*
 * Gives StoryMain this program's chapter script and location record count, then runs it.
 */
#include "chapters/frame/frame.h"
#include "chapters/programs.h"
#include "chapters/story2/script.h"
#include "platform/dos.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  SetChapter(RunStory17To19, ChainProgramOf(CHAIN_LETTER)->locRecs);
  return RunProgram(StoryMain, argc, argv);
}
