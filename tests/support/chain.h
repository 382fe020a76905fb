// Helpers of the chain tests, in-process (chapters/frame) and across
// processes (tests/chain): the words of a program's start and the state
// the run left in a slot.
#pragma once
#include <string>
#include <vector>

#include "engine/data/stg.h"
#include "platform/machine.h"
#include "tools/writers/stg.h"

// argv for a main from its words, null-terminated; the pointers point into
// `words`, which must outlive the result.
std::vector<char*> ArgvOf(std::vector<std::string>& words);

// Slot n of the state file at `path` (laid out as `desc`), read back; a
// slot that does not read back whole fails the test and gives zeros.
StgState SlotAfterRun(const StgFileDesc& desc, const std::string& path, int n);

// Slot n of the state file at `path`, found by the file's own slot index
// (any layout, as the programs find it); a slot that does not read fails
// the test and gives zeros.
StgState SlotByIndex(const std::string& path, int n);

// Location record loc of slot n of that file, read back (check byte
// included); zeros when the file does not hold it.
LocFlags LocAfterRun(const StgFileDesc& desc, const std::string& path, int n, int loc);

// Runs the program at `path` with args in the current folder, with extra
// environment entries ("NAME=value") and none of the caller's MIREL_ ones;
// its standard output into *out and its error stream into *err when given.
// The exit code, or -1.
int Spawn(const std::string& path, const std::vector<std::string>& args, std::string* out = nullptr,
          std::vector<std::string> env = {}, std::string* err = nullptr);

// Copies every data file of the built game folder (all but its programs)
// into the current folder, over any there.
void CopyGameData();

// Copies a program file to `as`, runnable.
void CopyProgram(const std::string& from, const std::string& as);

// The program `from` (a recording stand-in) copied into the current folder
// as every program of the chain (chapters/programs.h), BASE.bin among them.
void CopyAsEveryProgram(const std::string& from);

// A machine shared with the program run, as the window front end shares
// its own: a test sets the mouse and reads the display mode afterwards.
struct SharedMachine {
  MachineState* m = nullptr;
  int fd = -1;
  SharedMachine();
  ~SharedMachine();
  SharedMachine(const SharedMachine&) = delete;
  SharedMachine& operator=(const SharedMachine&) = delete;
  // The environment entry that hands it to a program.
  std::string Env() const;
};
