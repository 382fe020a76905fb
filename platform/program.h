// What the platform does around each program of the game: before its main
// runs, the input script is installed behind the keyboard and mouse polls
// and frame capture is armed (both as the environment asks); after it, the
// exit handlers run.
#pragma once

// Runs a program's main with the exit-handler list around it: the handlers
// run after main returns, and also when main calls DosExit. Returns the
// exit code. Tests call program mains through this.
int RunProgram(int (*mainFn)(int, char**), int argc, char** argv);
