/*
 * Registers the chapter script with its location-record count, then runs ChapMain as the program.
 */
#include "chapters/battle1/script.h"
#include "chapters/frame/frame.h"
#include "chapters/programs.h"
#include "platform/dos.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  SetChapter(RunStory1To14, ChainProgramOf(CHAIN_LETTER)->locRecs);
  return RunProgram(ChapMain, argc, argv);
}
