/*
 * Registers RunStory5To7 as the chapter script, then starts the program through StoryMain2.
 */
#include "chapters/story6/script.h"
#include "chapters/frame/frame.h"
#include "platform/dos.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  SetChapter(RunStory5To7, 124);
  return RunProgram(StoryMain2, argc, argv);
}
