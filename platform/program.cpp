#include "platform/program.h"

#include "platform/dos.h"
#include "platform/inputscript.h"
#include "platform/vga.h"

int RunProgram(int (*mainFn)(int, char**), int argc, char** argv) {
  InputScriptInstall();
  VgaArmCaptureAtExit();
  int code = mainFn(argc, argv);
  RunExitHandlers();
  return code;
}
