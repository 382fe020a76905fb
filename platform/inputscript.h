// Scripted input: timed keyboard and mouse events for headless runs (tests,
// CI, a player reproducing a bug), and the guard that ends a headless
// program which waits for input that can never come.
//
// The script is a text file named by the environment variable
// MIREL_INPUT_SCRIPT, or text handed over by InputScriptSetText. One event a
// line; blank lines and lines starting with '#' are skipped:
//
//   <ms> key <name|0xWORD>      a key word into the BIOS keyboard buffer
//                               (names as KeyWordFromName: esc, enter, space,
//                               up, f1, a, 7, ...; or the word itself)
//   +<ms> key <name> repeat <n> the same key n times, each <ms> after the one
//                               before
//   <ms> type <text>            the rest of the line, one key a character
//   <ms> mouse <x> <y> <btn>    the mouse moves to x, y with buttons btn:
//                               a number (1 left, 2 right, 4 middle) or
//                               none, left, right, middle, left+right, ...
//   start <program>             the events after it wait for the next start
//                               of the program of that name (VUNA.bin, ...)
//                               and count their times from that start;
//                               what a program leaves of the stretch after
//                               its own start line is dropped when it ends
//
// <ms> is the time in milliseconds on the program's clock (virtual or wall)
// at which the event becomes visible; "+<ms>" is that long after the event
// before. Events are delivered in file order, each once its time has come,
// whenever the program polls the keyboard or the mouse; a key that finds the
// buffer full waits for room. A script with any mouse line makes the mouse
// present.
//
// Bounds: a repeat of at most 100000, at most 1000 characters on a type
// line, lines of at most 4096 bytes (comments may be longer), and at most a
// million events in the whole script; a script past one of them is refused
// at the line that goes past, as a bad line is.
//
// Chaining: where the next event lies in the script file (the offset of
// its line, the line's number, how many of the line's events are
// delivered, the time "+<ms>" on it counts from), the script time reached
// and whether the script has a mouse line are handed to the next program of
// the chain in MIREL_INPUT_SCRIPT_POS, so it goes on with the rest of the
// script (its times counted on from there) instead of starting it again.
// The first program of a chain (no position handed to it) reads the whole
// file once to check it; every program then reads the file a line at a
// time from its position, only as far as it delivers. A start line lets a
// script for a whole chain say which program each stretch of input is for:
// a program passes the first start line it meets when the line names it (a
// second one waits for the next program of that name), and a program that
// meets a start line naming another program delivers nothing more.
//
// The guard: headless (no window front end), when polls have found nothing
// for a stretch of clock time longer than the limit (MIREL_INPUT_IDLE_LIMIT_S,
// default 600 seconds, 0 = never) and the script has nothing left to
// deliver, the program is ended with a message on stderr and exit code 3
// (its exit handlers run; should one of them wait for input too, the process
// ends a second later without them). A script that cannot be read or has a
// bad line ends the program the same way, naming the line.
#pragma once
#include <cstdint>
#include <string>

enum : int { kInputGiveUpExit = 3 };

// Puts the script behind the keyboard and mouse polls (the poll hook of
// platform/inputpoll.h). RunProgram does this for every program; the reset
// for tests does it too.
void InputScriptInstall();
// Tells the script the name this program was started by (argv[0]) and lets
// a start line naming it count its events from now. RunProgram calls it.
void InputScriptStart(const char* argv0);

// Delivers every event whose time has come. Every keyboard and mouse
// function calls it first (through the poll hook); it loads the script
// named by the environment the first time.
void InputPump();
// A poll found nothing: lets the clock move and applies the guard. The
// first polls of a run (with no other wait between them) wait to the next
// tick; once the run is long the program sleeps until input can have come
// (the window's, which wakes it, the script's next event, or the end of the
// guard's stretch), and the virtual clock jumps there.
void InputIdle();
// A poll found something: the stretch of nothing ends.
void InputActive();

// Replaces the script with `text` (tests); false with a message in *err on
// a line that is not an event (the script is then empty). Nothing of it is
// handed on to a next program.
bool InputScriptSetText(const std::string& text, std::string* err);
// Loads a script file as the first program of a chain does: the whole file
// checked, then read from its start as delivery goes on.
bool InputScriptLoad(const std::string& path, std::string* err);
// Events not yet delivered of what the program holds: the whole text given
// to InputScriptSetText; of a script file, the line being delivered.
int InputScriptPending();
// The guard's limit in milliseconds of clock time (0 = never give up).
void InputSetIdleLimitMs(uint64_t ms);
// Tests: no script, default limit; the environment is looked at again on
// the next poll only when readEnv is true.
void InputResetForTest(bool readEnv = false);
