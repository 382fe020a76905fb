// The program side of the machine: what the game's code got from DOS and
// the C run time. The library, engine and programs call only these, never
// the host directly, so every program also runs headless inside a test.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- Files -----------------------------------------------------------------
// Handles are int16, negative on failure. A name is looked up in the current
// folder without regard to letter case; names holding a path separator or
// ".." are refused. Opening a file first finishes an update that a killed
// program left committed but unwritten (platform/journal.h); a file whose
// journal cannot be acted on is not opened.
enum : int16_t { kOpenRead = 0, kOpenReadWrite = 2 };
enum : int16_t { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

int16_t DosOpen(const char* name, int16_t mode);  // existing file only
int16_t DosCreate(const char* name);              // create or truncate, read/write
int16_t DosOpenCreate(const char* name);          // read/write, created when missing
// Bytes transferred, or -1 on error. A short read returns what was read.
int32_t DosRead(int16_t h, void* buf, uint32_t n);
int32_t DosWrite(int16_t h, const void* buf, uint32_t n);
int32_t DosSeek(int16_t h, int32_t ofs, int16_t whence);  // new position or -1
int32_t DosSize(int16_t h);                               // -1 on error
int16_t DosTruncate(int16_t h, uint32_t len);             // 0 ok, -1 error
int16_t DosClose(int16_t h);                              // 0 ok, -1 error
void DosCloseAll();                                       // before EXEC
int DosOpenCount();                                       // for tests

// Finds the file in the current folder whose name equals `name` ignoring
// case; writes the real name. False when none.
bool DosFindName(const char* name, char* out, size_t outSize);

// Sets the file's time and date words (DOS packed form). 0 ok, -1 error.
int16_t DosSetFTime(int16_t h, uint16_t time, uint16_t date);

// ---- What went wrong ------------------------------------------------------
// The last file or memory call that failed since DosClearFail, for the
// line a program writes when it stops: the host's error (errno; 0 when the
// host call went well but a reader refused what the file holds, see
// DosNoteRefused) and the file's name as it was opened or asked for (""
// for memory). `any` is false when nothing failed. An update of a file that
// could not be written (DosCriticalEnd) counts as a failed call on it.
struct DosFailRec {
  bool any = false;
  int err = 0;
  char file[64] = {};
};
DosFailRec DosLastFail();
void DosClearFail();
// A reader refusing what the open file h gave it (a head, key, record or
// picture that fails its checks, or one cut short) notes it here; a host
// error on the same file or a failed allocation noted before stays, being
// the better cause.
void DosNoteRefused(int16_t h);

// ---- Far memory ------------------------------------------------------------
void* FarAlloc(uint32_t n);  // zero-filled; nullptr on failure
void FarFree(void* p);       // nullptr is ignored
// Test hook: the n-th allocation from now on (1 = the next) fails; 0 = none.
void FarFailAfter(int n);
int FarLiveCount();  // allocations not yet freed

// ---- Exit handlers ---------------------------------------------------------
// Registered handlers run in reverse order of registration when the program
// ends: by RunProgram's return, by DosExit, or by the host's exit.
typedef void (*ExitFn)();
int AtExit(ExitFn fn);   // 0 ok
void RunExitHandlers();  // runs each handler once, newest first
[[noreturn]] void DosExit(int code);
// An exit handler's report that the program failed after all (the next
// program could not be started): RunProgram returns this code instead of
// main's when it is not 0. Cleared when RunProgram starts a main.
void DosSetLateExitCode(int code);
int DosLateExitCode();

// An update of a file, such as a state-file write: the window front end,
// asked to close, waits until it has ended, and Ctrl+C or a termination
// signal is held back until then. Calls nest; the outermost pair is one
// update. Writes inside it are held back too and go to disk at its end, all
// or nothing even when the program is killed or the power fails (see
// platform/journal.h): reads, seeks and sizes inside it see them already.
// A DosCreate inside it is such a write too: the file is cut to 0 with the
// rest of the update (a missing file is made at once, empty).
// DosCriticalEnd gives 0, or -1 when the update (of the outermost pair) could
// not be written, and the files hold their old bytes.
void DosCriticalBegin();
int16_t DosCriticalEnd();

// ---- Program execution -----------------------------------------------------
// Starts `name` from the current folder (no path search) in place of the
// running program, passing argText split at blanks as separate words. Every
// open file is closed first. Returns only on failure (-1).
// A test hook can take the call instead of the host: it gets the name and
// the word list and its result is returned.
int DosExec(const char* name, const char* argText);
typedef int (*ExecHook)(const char* name, int argc, const char* const* argv);
void SetExecHook(ExecHook hook);
// Work to finish before the host's exec replaces the program (what exit
// handlers would do, since exec runs none): called in the order added, once
// each, right before the exec. Adding one twice changes nothing; at most 4.
typedef void (*BeforeExecFn)();
bool DosAddBeforeExec(BeforeExecFn fn);
// The start of a program's main, for the hand-over log that MIREL_CHAIN_LOG
// asks for (RunProgram calls it first).
void ChainLogStart();
// A change of the display, for the hand-over log that MIREL_CHAIN_LOG asks
// for (the display calls it at every change; nothing else needs to).
void ChainLogFrame();
// The end of a program that started none, for the same log (RunProgram).
void ChainLogEnd(int code);
// A picture a scene of this program loads, for the same log: "<n> <file>
// <picture>" appended to DIR/pictures.log, n as in frames.log.
void ChainLogScenePicture(const char* file, int16_t picture);
// The line of the hand-over log that started this program, n as in
// frames.log: 0 for the first program, and without a log.
int ChainLogLine();

// ---- Time, random numbers, console -----------------------------------------
struct DosTime {
  uint8_t hour, minute, second, hundredths;
};
struct DosDate {
  uint16_t year;
  uint8_t month, day;
};
DosTime GetDosTime();
DosDate GetDosDate();
// Tests fix the time of day and date so every run is the same.
void SetFixedTime(bool on, DosTime t = {12, 0, 0, 0}, DosDate d = {1995, 1, 1});

// The run time's generator: 15-bit values.
void SRand(uint32_t seed);
int16_t Rand();             // 0..32767
int16_t Random(int16_t m);  // (Rand() * m) / 32768
void RandomizeFromClock();  // seeds from the time of day

void ConPuts(const char* s);  // console output (stdout), no newline added
void ErrPuts(const char* s);  // the error stream (stderr), no newline added
