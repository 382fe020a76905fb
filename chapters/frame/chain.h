// The hand-over between the programs of the chain: the launch check every
// chapter program runs first, and the exit handler that starts the next
// program by the state's NextProg.
#pragma once
#include <cstddef>
#include <cstdint>

#include "chapters/programs.h"

// The running program's chain word: 0 at start, set to -1 by the chapter
// script right before it writes the state block for the next program.
extern int16_t ChainFlag;
// Tests: the frame's words (ChainFlag, the virtual-screen selection kept
// for the end) as a program finds them at its start.
void ResetFrameForTest();

// Launch check and state take: rebuilds the token from argv[2..] in the
// program's block, opens MIREL.STG, reads slot 6 with every check byte
// verified, compares the tokens and takes the state. Returns 0 when the
// program may run, else the exit code 1 (nothing is left open then).
int LaunchCheck(int argc, char** argv);

// The name of the program NextProg n names (chapters/programs.h):
// "BASE.bin" for 0, "VUN" + the letter '@' + n + ".bin" for 1..kLastProg
// (letters A to R). False for any
// other value: a state file is outside input, and such a state starts
// nothing.
bool NextProgName(int16_t n, char* out, size_t outSize);

// "-M <token>" when MouseOn is non-zero, else "-K <token>"; false when the
// in-memory token is not a NUL-terminated text.
bool ChainArgText(char* out, size_t outSize);

// What the exit handlers check before they start the next program: a write
// of slot 6 that failed (said, exit code 1), ChainFlag 0 (quietly), a
// negative NextProg (said, the exit code kept) and a NextProg that names
// no program (said, exit code 1). True when nothing is to be started.
bool ChainCannotStart();

// The exit handler registered right after the launch check.
void ChainNext();
// What follows a start of the next program that failed: text mode, a line
// on the console naming the program, exit code 1 (DosSetLateExitCode).
void ReportFailedStart(const char* name);
