// The redo journal that makes an update of a file all or nothing, even when
// the program is killed or the power fails half way, at the cost of one
// flush to the disk.
//
// An update is the set of writes a program makes inside one held-back-signals
// section (DosCriticalBegin .. DosCriticalEnd). Those writes are held in
// memory and applied at the end of the section in this order:
//   1. the journal "<file>-journal" beside the file is ready: two record
//      areas of fixed size, made once (written with zeros and flushed with
//      its folder) and never cut; and the bytes the update before wrote in
//      place have been handed to the disk (written, not flushed),
//   2. the update's record, its new bytes and the file's new length with a
//      sum, is written to the area the newest record is not in,
//   3. the journal is flushed: the commit point. The disk's cache flush
//      takes the update before's bytes along (step 1 handed them on before
//      it), so from here on only this record is needed,
//   4. the new bytes are written in place (half of them, then the rest: 5),
//   6. the record is marked written in place, with the machine's boot,
//   7. the bytes are handed to the disk, to be written while the program
//      goes on.
// The update's only flush is step 3. One that changes the file's length
// also flushes the file (its length is the file system's to keep), and one
// whose record does not fit an area writes it after both areas and flushes
// the file first. The first update beside a file lays the journal out.
//
// Opening the file first writes in place whatever the newest record (and
// the one before it) holds that the file lacks, so every read sees the last
// committed update: after a kill before the mark, or after a power cut (a
// mark of another boot). A record that is not whole (cut short, a changed
// byte) was never committed and is never applied. A file that lacks the
// bytes of a record marked in this boot was written anew behind the journal
// (a copy put back by hand): it is left as it is and the records go. A
// program that ends without starting another one flushes the file and
// clears the records, so that a copy put back after it is left alone too.
//
// A journal of the former kind (the old bytes of an update, tag MIRELJNL) is
// still rolled back when found.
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

// The journal's layout: two record areas of this size from offset 0, and,
// after them, the record of an update too large for an area.
constexpr uint32_t kJournalAreaLen = 16384;

// One update's record: the file's length after it and its new bytes.
struct JournalRecord {
  uint64_t seq = 0;  // one more than the record before
  uint32_t fileLen = 0;
  std::vector<JournalRange> ranges;  // by offset, each below fileLen
};

// The steps of an update, as the fault hook sees them.
enum JournalStep : int {
  kJournalReady = 1,
  kJournalWritten = 2,
  kJournalFlushed = 3,
  kJournalFileHalfWritten = 4,
  kJournalFileWritten = 5,
  kJournalMarked = 6,
  kJournalFileHandedOn = 7,
};

// The journal's name for a file path.
std::string JournalPath(const std::string& filePath);

// The sum stored after a record's bytes (and in a former journal's last 4).
uint32_t JournalSum(const uint8_t* p, size_t n);

// A record's bytes, and back. JournalRecordParse is false for anything that
// is not a whole record at the start of p (tag, lengths, ranges in order and
// below the file length, the sum); *used gets the record's length.
std::vector<uint8_t> JournalRecordBytes(const JournalRecord& r);
bool JournalRecordParse(const uint8_t* p, size_t n, JournalRecord* out, size_t* used);
// A whole journal holding these records, each where an update puts it (by
// its sequence number, or after both areas when too large), not marked.
std::vector<uint8_t> JournalFileBytes(const std::vector<JournalRecord>& records);

// What a journal of the former kind holds: the file's length before the
// update and its old bytes, ranges below that length.
struct JournalImage {
  uint32_t fileLen = 0;
  std::vector<JournalRange> ranges;
};
std::vector<uint8_t> JournalBytes(const JournalImage& j);
bool JournalParse(const uint8_t* p, size_t n, JournalImage* out);

// The new bytes of an update: ranges sorted by offset, none overlapping or
// touching another; `cut` is the length the file is cut to first (or -1).
struct JournalUpdate {
  std::vector<JournalRange> ranges;
  int64_t cut = -1;
};

// Writes `u` to the open file `fd` (named filePath) through the journal.
// -1 when the update is committed and in place; 0 when it failed: the file
// then holds its old bytes, or, when the update was committed but could not
// be written in place, the next open writes it.
int16_t JournalApply(int fd, const std::string& filePath, const JournalUpdate& u);

// Brings the file to its last committed update: writes in place what the
// journal's records hold and the file lacks, or rolls back a journal of the
// former kind. 0 when there is nothing (any more) to do, -1 when a journal
// is there and cannot be acted on: the file must not be used then.
int16_t JournalRecover(const std::string& filePath);

// JournalRecover, then the file flushed and the records cleared: nothing
// left for a later open to do. What a program's normal end does for every
// file it opened with a journal, and the window front end when the chain
// has ended. 0 or -1 as JournalRecover.
int16_t JournalRetire(const std::string& filePath);

// What a journal beside filePath holds, without acting on it.
struct JournalView {
  bool present = false;  // a journal file is there
  bool former = false;   // of the former kind, with old bytes in it
  int records = 0;       // whole records of updates (not cleared)
  bool pending = false;  // they hold bytes the file lacks: an open writes them
  uint32_t fileLen = 0;  // the newest record's file length
};
JournalView JournalLook(const std::string& filePath);

// Test hook: called after each step of every update with the step's number.
// MIREL_JOURNAL_KILL_AFTER=<step> in the environment kills the program with
// SIGKILL after that step instead, as a power cut would stop it.
typedef void (*JournalStepHook)(int step);
void SetJournalStepHook(JournalStepHook hook);

// Test and benchmark switch: with false, updates are written in place
// without the journal and without flushing (the former behaviour).
void SetJournalEnabled(bool on);
