// What the platform does around each program of the game: before its main
// runs, the input script is installed behind the keyboard and mouse polls
// and frame capture is armed (both as the environment asks); after it, the
// exit handlers run. And the one way a program says why it stops.
#pragma once

// Runs a program's main with the exit-handler list around it: the handlers
// run after main returns, and also when main calls DosExit. Returns the
// exit code. Tests call program mains through this.
int RunProgram(int (*mainFn)(int, char**), int argc, char** argv);

// ---- Saying why a program stops ---------------------------------------------
// The one line a program writes on the error stream when it stops for a
// failure or refuses to run: "<program>: <file>: <what>", or
// "<program>: <what>" when no file is to blame; <program> is the file name
// of argv[0] as RunProgram was given it. Only the first line of a run is
// written: the first failure is the cause, what fails after it follows from
// it. The line is also kept in the machine's block (failLine), where the
// window front end finds it. The text screen is not touched.
void SayWhy(const char* file, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// SayWhy for a step that failed, with the cause the platform noted since the
// step began (DosLastFail): "<program>: <file>: <what>: <cause>", the file
// being the one the failed call or refused read concerned (else `file`),
// the cause the host's error text, or "the file is damaged or cut short"
// for a file a reader refused. With nothing noted the cause is left out.
void SayFailed(const char* file, const char* what);
// The line this run has said ("" none).
const char* SaidWhy();
// A new run of program argv0: nothing said yet. RunProgram calls it; so do
// tests that call a program's routines without RunProgram.
void SayWhyStart(const char* argv0);
