// The rollback journal that makes an update of a file all or nothing, even
// when the program is killed or the power fails half way.
//
// An update is the set of writes a program makes inside one held-back-signals
// section (DosCriticalBegin .. DosCriticalEnd). Those writes are held in
// memory and applied at the end of the section in this order:
//   1. the journal "<file>-journal" beside the file gets the file's length
//      and the old bytes of every range the update overwrites,
//   2. the journal is flushed to disk,
//   3. when the journal file was new, its folder is flushed (its name is on
//      disk),
//   4. the new bytes are written in place (half of them, then the rest: 5),
//   6. the file is flushed,
//   7. the journal is emptied; the empty file stays for the next update.
// A journal found later with bytes in it means the update may have been cut
// short: opening the file first puts the old bytes back and empties it. A
// journal that is not whole (cut short, wrong length, wrong sum) was never
// flushed before the first in-place write, so it is removed and the file
// left as it is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A run of bytes at a file offset.
struct JournalRange {
  uint32_t ofs = 0;
  std::vector<uint8_t> bytes;
};

// What the journal holds: the file's length before the update and its old
// bytes. Ranges lie below that length.
struct JournalImage {
  uint32_t fileLen = 0;
  std::vector<JournalRange> ranges;
};

// The steps of an update, as the fault hook sees them.
enum JournalStep : int {
  kJournalWritten = 1,
  kJournalFlushed = 2,
  kJournalFolderFlushed = 3,
  kJournalFileHalfWritten = 4,
  kJournalFileWritten = 5,
  kJournalFileFlushed = 6,
  kJournalEmptied = 7,
};

// The journal's name for a file path.
std::string JournalPath(const std::string& filePath);

// The journal's bytes, and back. JournalParse is false for anything that is
// not a whole journal (tag, lengths, ranges past the file length, the sum).
std::vector<uint8_t> JournalBytes(const JournalImage& j);
// The sum stored in a journal's last 4 bytes, over the bytes before them.
uint32_t JournalSum(const uint8_t* p, size_t n);
bool JournalParse(const uint8_t* p, size_t n, JournalImage* out);

// The new bytes of an update: ranges sorted by offset, none overlapping or
// touching another; `cut` is the length the file is cut to first (or -1).
struct JournalUpdate {
  std::vector<JournalRange> ranges;
  int64_t cut = -1;
};

// Writes `u` to the open file `fd` (named filePath) with the journal around
// it. -1 when the update is on disk, 0 when it failed: the file then holds
// its old bytes (put back at once, or by the next open from the journal).
int16_t JournalApply(int fd, const std::string& filePath, const JournalUpdate& u);

// Puts back what a journal beside filePath holds and empties it (a damaged
// one is removed). 0 when there is nothing (any more) to put back, -1 when a
// journal is there and cannot be rolled back or removed: the file must not
// be used then.
int16_t JournalRollBack(const std::string& filePath);

// Test hook: called after each step of every update with the step's number.
// MIREL_JOURNAL_KILL_AFTER=<step> in the environment kills the program with
// SIGKILL after that step instead, as a power cut would stop it.
typedef void (*JournalStepHook)(int step);
void SetJournalStepHook(JournalStepHook hook);

// Test and benchmark switch: with false, updates are written in place
// without the journal and without flushing (the former behaviour).
void SetJournalEnabled(bool on);
