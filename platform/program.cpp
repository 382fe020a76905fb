#include "platform/program.h"

#include "platform/dos.h"
#include "platform/inputscript.h"
#include "platform/vga.h"

int RunProgram(int (*mainFn)(int, char**), int argc, char** argv) {
  ChainLogStart();
  InputScriptInstall();
  InputScriptStart(argc > 0 ? argv[0] : nullptr);
  VgaArmCaptureAtExit();
  DosSetLateExitCode(0);
  int code = mainFn(argc, argv);
  RunExitHandlers();
  const int result = DosLateExitCode() != 0 ? DosLateExitCode() : code;
  ChainLogEnd(result);
  return result;
}
