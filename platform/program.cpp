#include "platform/program.h"

#include "platform/dos.h"
#include "platform/inputscript.h"
#include "platform/scenecap.h"
#include "platform/vga.h"

int RunProgram(int (*mainFn)(int, char**), int argc, char** argv) {
  InputScriptInstall();
  InputScriptStart(argc > 0 ? argv[0] : nullptr);
  VgaArmCaptureAtExit();
  SceneCaptureArm();
  DosSetLateExitCode(0);
  int code = mainFn(argc, argv);
  RunExitHandlers();
  SceneCaptureFlush();
  const int result = DosLateExitCode() != 0 ? DosLateExitCode() : code;
  ChainLogEnd(result);
  return result;
}
