#include "chapters/frame/frame.h"
#include "chapters/hub/hub.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  SetChapter(RunHub, 124);
  return RunProgram(CutMain, argc, argv);
}
