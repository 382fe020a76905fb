/*
 * Runs a program's main between its set-up and its exit steps, and keeps the run's one failure
 * line in a static record. SayWhyStart empties the line and sets the name, SayWhy fills it once,
 * and SayFailed adds the noted cause before handing over to SayWhy. The machine block receives
 * copies of both name and line.
 */
#include "platform/program.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "platform/inputscript.h"
#include "platform/machine.h"
#include "platform/scenecap.h"
#include "platform/vga.h"

namespace {

struct SayRec {
  char prog[32] = "?";
  char line[256] = {};
};
SayRec Say;

}  // namespace

// The program's name: argv[0] without its folder.
void SayWhyStart(const char* argv0) {
  const char* name = argv0 && *argv0 ? argv0 : "?";
  // A path that ends in a slash has no name after it and is kept whole.
  if (const char* slash = strrchr(name, '/')) name = slash[1] ? slash + 1 : name;
  snprintf(Say.prog, sizeof Say.prog, "%s", name);
  Say.line[0] = '\0';
  MachineState& m = Machine();
  snprintf(m.progName, sizeof m.progName, "%s", Say.prog);
  m.failLine[0] = '\0';
}

int RunProgram(int (*mainFn)(int, char**), int argc, char** argv) {
  ChainLogStart();
  SayWhyStart(argc > 0 ? argv[0] : nullptr);
  DosClearFail();
  InputScriptInstall();
  InputScriptStart(argc > 0 ? argv[0] : nullptr);
  VgaArmCaptureAtExit();
  SceneCaptureArm();
  // The first handler runs last, also when the program ends by DosExit: the
  // scenes still showing are captured after every other end step.
  AtExit(SceneCaptureFlush);
  DosSetLateExitCode(0);
  int code = mainFn(argc, argv);
  RunExitHandlers();
  // Read after the exit handlers, so a late code set while they ran counts too; any nonzero one
  // replaces main's result.
  const int result = DosLateExitCode() != 0 ? DosLateExitCode() : code;
  ChainLogEnd(result);
  return result;
}

void SayWhy(const char* file, const char* fmt, ...) {
  // The filled line itself is the mark that this run has spoken; SayWhyStart clears it.
  if (Say.line[0]) return;
  char what[200];
  va_list ap;
  va_start(ap, fmt);
  if (fmt)
    vsnprintf(what, sizeof what, fmt, ap);
  else
    what[0] = '\0';
  va_end(ap);
  // One line, whatever the parts hold.
  for (char* p = what; *p; ++p)
    if (*p == '\n' || *p == '\r') *p = ' ';
  if (file && *file)
    snprintf(Say.line, sizeof Say.line, "%s: %s: %s", Say.prog, file, what);
  else
    snprintf(Say.line, sizeof Say.line, "%s: %s", Say.prog, what);
  // One byte more than the line, so that even a full line of 255 characters keeps its newline.
  char out[sizeof Say.line + 1];
  snprintf(out, sizeof out, "%s\n", Say.line);
  ErrPuts(out);
  MachineState& m = Machine();
  snprintf(m.failLine, sizeof m.failLine, "%s", Say.line);
}

void SayFailed(const char* file, const char* what) {
  const DosFailRec f = DosLastFail();
  if (!f.any) {
    SayWhy(file, "%s", what);
    return;
  }
  // The file noted with the failure goes before the caller's, which serves only when none was
  // noted.
  const char* name = f.file[0] ? f.file : file;
  SayWhy(name, "%s: %s", what, f.err ? strerror(f.err) : "the file is damaged or cut short");
}

const char* SaidWhy() { return Say.line; }
