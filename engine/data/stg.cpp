#include "engine/data/stg.h"

#include <strings.h>

#include <cstring>

#include "engine/data/dam.h"
#include "engine/data/engflags.h"
#include "engine/data/imgbuf.h"
#include "platform/dos.h"
#include "platform/le.h"

StgState CurStg;
LocFlags CurLocFlags;
StgFileRec StgFile;

namespace {

// 1090 state bytes and the check byte make 1091, the distance from a slot's start to its first
// location record.
constexpr uint16_t kBlockBytes = kStateLen + 1;

// The location record count as the program set it, kept within what a
// slot can hold.
int16_t RecCount() {
  if (StgFile.StgLocCount < 1) return 1;
  return StgFile.StgLocCount > kMaxLocRecs ? kMaxLocRecs : StgFile.StgLocCount;
}

bool ScratchReady() { return ImgBuf != nullptr && ImgBufSize >= static_cast<uint32_t>(kSlotScratch); }

// Both the handle and the key are needed, since each read and write below passes through the key.
bool FileReady() {
  return StgFile.StgHandle >= 0 && StgFile.FileHeadStg.Cod != nullptr && StgFile.FileHeadStg.CodLen > 0;
}

int16_t KRead(void* dst, uint16_t n) {
  return XorRead(StgFile.StgHandle, dst, n, StgFile.FileHeadStg.Cod, StgFile.FileHeadStg.CodLen);
}
int16_t KWrite(const void* src, uint16_t n) {
  return XorWrite(StgFile.StgHandle, src, n, StgFile.FileHeadStg.Cod, StgFile.FileHeadStg.CodLen);
}

// The offset is computed in 64 bits and refused here when it would not fit the signed 32-bit
// argument of DosSeek.
bool SeekTo(int64_t ofs) {
  if (ofs < 0 || ofs > 0x7FFFFFFF) return false;
  return DosSeek(StgFile.StgHandle, static_cast<int32_t>(ofs), kSeekSet) == ofs;
}

// Finds slot n: its file offset, read through the slot index.
bool FindSlot(int16_t n, int64_t* slotOfs) {
  if (!FileReady() || n < 0) return false;
  // Index entries are 4 bytes each, so slot 6 has its entry 24 bytes after IndexOfs.
  if (!SeekTo(static_cast<int64_t>(StgFile.FileHeadStg.IndexOfs) + 4 * static_cast<int64_t>(n))) return false;
  uint8_t e[4];
  if (!KRead(e, 4)) return false;
  *slotOfs = GetLe32(e);
  // Leaves the file at the slot's first byte; callers read or write the block right after this
  // without another seek.
  return SeekTo(*slotOfs);
}

// Record 16 starts 1091 + 21 * 16 = 1427 bytes into its slot.
int64_t RecOfs(int64_t slotOfs, int16_t loc) { return slotOfs + kBlockBytes + kLocRecSize * static_cast<int64_t>(loc); }

bool LocInRange(int16_t loc) { return loc >= 0 && loc < RecCount(); }

// One update of the state file: its writes reach the disk all together or
// not at all, and a closing window or Ctrl+C waits until it is done.
class Update {
 public:
  Update() { DosCriticalBegin(); }
  ~Update() {
    if (open_) DosCriticalEnd();
  }
  Update(const Update&) = delete;
  Update& operator=(const Update&) = delete;
  // Ends the update: true when its writes are on disk (or kept for an
  // enclosing update).
  bool End() {
    open_ = false;
    return DosCriticalEnd() == 0;
  }

 private:
  bool open_ = true;
};

// A write to slot 6 failed: the program hands over to no one, and says why.
void Slot6Failed() {
  if (!StgFile.Slot6WriteFailed) {
    const DosFailRec f = DosLastFail();
    if (f.any && (!f.file[0] || strcasecmp(f.file, "MIREL.STG") == 0)) StgFile.Slot6WriteErr = f.err;
  }
  StgFile.Slot6WriteFailed = true;
}

int16_t Slot6Result(bool ok) {
  if (!ok) Slot6Failed();
  return ok ? -1 : 0;
}

// Location records put by PutLocFlags wait here for the state block: the
// hand-over writes both as one update, so a program stopped between the two
// calls leaves slot 6 as it was. Any other slot operation, and closing the
// file, writes them first.
struct StagedRec {
  int64_t ofs;
  LocFlags rec;
};
StagedRec g_staged[kMaxLocRecs];
int g_stagedCount = 0;

// Records are told apart by file offset: putting the same location twice keeps only the later
// bytes and uses one entry.
void Stage(int64_t ofs, const LocFlags& rec) {
  for (int i = 0; i < g_stagedCount; ++i) {
    if (g_staged[i].ofs == ofs) {
      g_staged[i].rec = rec;
      return;
    }
  }
  if (g_stagedCount < kMaxLocRecs) g_staged[g_stagedCount++] = {ofs, rec};
}

bool WriteStaged() {
  bool ok = true;
  for (int i = 0; ok && i < g_stagedCount; ++i)
    ok = SeekTo(g_staged[i].ofs) && KWrite(&g_staged[i].rec, kLocRecSize) != 0;
  // The table is emptied after a failure too, so a failed record is not tried again by the next
  // operation.
  g_stagedCount = 0;
  return ok;
}

// Writes the staged records as an update of their own.
bool FlushStaged() {
  if (g_stagedCount == 0) return true;
  Update u;
  bool ok = WriteStaged();
  ok = u.End() && ok;
  if (!ok) Slot6Failed();
  return ok;
}

}  // namespace

void InitStgSizes() {
  StgFile.StateLen = kStateLen;
  StgFile.TokenOfs = kTokenOfs;
}

int16_t OpenStgFile() {
  int16_t h = OpenDatFile("MIREL.STG", &StgFile.FileHeadStg, kStgHeadOfs, kStgHeadSize);
  if (h < 0) return 0;
  StgFile.StgHandle = h;
  StgFile.Slot6WriteFailed = false;
  StgFile.Slot6WriteErr = 0;
  g_stagedCount = 0;
  return -1;
}

void CloseStgFile() {
  // Held records have to be written while the key and the handle still exist; both are given up
  // below.
  if (FileReady()) FlushStaged();
  g_stagedCount = 0;
  FreeCod(&StgFile.FileHeadStg);
  if (StgFile.StgHandle >= 0) DosClose(StgFile.StgHandle);
  StgFile.StgHandle = -1;
}

namespace {
// A slot the file does not hold whole: noted against the file.
int16_t SlotRefused() {
  DosNoteRefused(StgFile.StgHandle);
  return 0;
}
}  // namespace

int16_t ReadStgSlot(int16_t n) {
  if (!ScratchReady() || !FlushStaged()) return 0;
  int64_t slot;
  if (!FindSlot(n, &slot)) return SlotRefused();
  if (!KRead(ImgBuf, kBlockBytes)) return SlotRefused();
  if (CheckXor(ImgBuf, StgFile.StateLen) != 1) return SlotRefused();
  int16_t loc = static_cast<int16_t>(GetLe16(ImgBuf));
  if (!LocInRange(loc)) return SlotRefused();
  const int16_t r = RecCount();
  for (int16_t l = 0; l < r; ++l) {
    uint8_t* rec = ImgBuf + kBlockBytes + kLocRecSize * l;
    if (!KRead(rec, kLocRecSize)) return SlotRefused();
    if (CheckXor(rec, kLocFlagsLen) != 1) return SlotRefused();
  }
  return -1;
}

// Needs a successful ReadStgSlot just before it, with ImgBuf unchanged since; it does not check
// the bytes again.
void TakeStgState() {
  if (!ImgBuf) return;
  memcpy(&CurStg, ImgBuf, kBlockBytes);
  // ReadStgSlot refused any Location out of range; stay safe regardless.
  if (LocInRange(CurStg.Location))
    memcpy(&CurLocFlags, ImgBuf + kBlockBytes + kLocRecSize * CurStg.Location, kLocRecSize);
}

int16_t LoadStgSlot(int16_t n) {
  if (!ReadStgSlot(n)) return 0;
  int64_t slot6;
  if (!FindSlot(kWorkSlot, &slot6)) return 0;
  Update u;
  bool ok = KWrite(ImgBuf, kBlockBytes) != 0;
  const int16_t r = RecCount();
  for (int16_t l = 0; ok && l < r; ++l) ok = KWrite(ImgBuf + kBlockBytes + kLocRecSize * l, kLocRecSize) != 0;
  ok = u.End() && ok;
  if (!Slot6Result(ok)) return 0;
  // Slot 6 is whole again, all of it written from the loaded slot: an
  // earlier failed write no longer stands in the way of the hand-over.
  StgFile.Slot6WriteFailed = false;
  StgFile.Slot6WriteErr = 0;
  TakeStgState();
  return -1;
}

int16_t PutStgState() {
  Update u;
  int64_t slot6;
  // Writing the records moves the file position, so slot 6 must be looked up after them for the
  // block to land at its start.
  bool ok = WriteStaged() && FindSlot(kWorkSlot, &slot6);
  if (ok) {
    SetXorSum(&CurStg, static_cast<uint16_t>(StgFile.StateLen));
    ok = KWrite(&CurStg, kBlockBytes) != 0;
  }
  ok = u.End() && ok;
  return Slot6Result(ok);
}

int16_t PutLocRec(int16_t loc, const LocFlags& rec) {
  if (!LocInRange(loc)) return 0;
  int64_t slot6;
  if (!FindSlot(kWorkSlot, &slot6)) return Slot6Result(false);
  // The check byte is set on a copy because rec belongs to the caller and is const.
  LocFlags held = rec;
  SetXorSum(&held, kLocFlagsLen);
  Stage(RecOfs(slot6, loc), held);
  return -1;
}

int16_t PutLocFlags(int16_t loc) {
  if (!LocInRange(loc)) return 0;
  SetXorSum(&CurLocFlags, kLocFlagsLen);
  return PutLocRec(loc, CurLocFlags);
}

int16_t ReadLocFlags(int16_t loc, LocFlags* out) {
  if (!out || !LocInRange(loc)) return 0;
  int64_t slot6;
  if (!FindSlot(kWorkSlot, &slot6)) return 0;
  const int64_t ofs = RecOfs(slot6, loc);
  // A held record is newer than the one on disk, so it is given first.
  for (int i = 0; i < g_stagedCount; ++i) {
    if (g_staged[i].ofs == ofs) {
      *out = g_staged[i].rec;
      return -1;
    }
  }
  LocFlags rec;
  if (!SeekTo(ofs) || !KRead(&rec, kLocRecSize) || CheckXor(&rec, kLocFlagsLen) != 1) return 0;
  *out = rec;
  return -1;
}

int16_t SwapLocFlags(int16_t a, int16_t b) {
  if (!ScratchReady() || !LocInRange(a) || !LocInRange(b) || !FlushStaged()) return 0;
  int64_t slot6;
  if (!FindSlot(kWorkSlot, &slot6) || !SeekTo(RecOfs(slot6, b))) return 0;
  // Record b is read and checked before anything is written; if it is bad, record a and
  // CurLocFlags stay as they were.
  if (!KRead(ImgBuf, kLocRecSize) || CheckXor(ImgBuf, kLocFlagsLen) != 1) return 0;
  if (!SeekTo(RecOfs(slot6, a))) return 0;
  SetXorSum(&CurLocFlags, kLocFlagsLen);
  Update u;
  bool ok = KWrite(&CurLocFlags, kLocRecSize) != 0;
  ok = u.End() && ok;
  if (!Slot6Result(ok)) return 0;
  memcpy(&CurLocFlags, ImgBuf, kLocRecSize);
  return -1;
}

int16_t SaveStgSlot(int16_t n) {
  if (!ScratchReady() || !LocInRange(CurStg.Location) || !FlushStaged()) return 0;
  // Cleared before the check byte is computed below. It stays 0 even when a later step fails.
  CurStg.NextProg = 0;
  int64_t slot6;
  if (!FindSlot(kWorkSlot, &slot6) || !SeekTo(RecOfs(slot6, 0))) return 0;
  const int16_t r = RecCount();
  for (int16_t l = 0; l < r; ++l) {
    // Here record 0 sits at the start of ImgBuf, not behind a block as in ReadStgSlot; the block
    // is written straight from CurStg.
    uint8_t* rec = ImgBuf + kLocRecSize * l;
    if (!KRead(rec, kLocRecSize) || CheckXor(rec, kLocFlagsLen) != 1) return 0;
  }
  int64_t slotN;
  // Looked up last, because the file position it leaves is where the writes below begin.
  if (!FindSlot(n, &slotN)) return 0;
  SetXorSum(&CurStg, static_cast<uint16_t>(StgFile.StateLen));
  SetXorSum(&CurLocFlags, kLocFlagsLen);
  // The current location's record in slot 6 may be older than memory, so the copy in the scratch
  // is replaced.
  memcpy(ImgBuf + kLocRecSize * CurStg.Location, &CurLocFlags, kLocRecSize);
  Update u;
  bool ok = KWrite(&CurStg, kBlockBytes) != 0;
  for (int16_t l = 0; ok && l < r; ++l) ok = KWrite(ImgBuf + kLocRecSize * l, kLocRecSize) != 0;
  ok = u.End() && ok;
  // Only a failure on the working slot blocks the hand-over; a failed saved game just returns 0.
  if (ok || n != kWorkSlot) return ok ? -1 : 0;
  return Slot6Result(false);
}

int16_t FlagNo(int16_t loc, int16_t byteIdx) { return static_cast<int16_t>(10 + kLocFlagsLen * loc + byteIdx); }

int16_t FlagLocation(int16_t f) { return f < 10 ? -1 : static_cast<int16_t>((f - 10) / kLocFlagsLen); }

int16_t FlagByte(int16_t f) { return f < 10 ? f : static_cast<int16_t>((f - 10) % kLocFlagsLen); }

uint8_t* FlagPtr(int16_t f) {
  if (f < 0) return nullptr;
  if (f < 10) return &CurStg.GlobalFlags[f];
  // CurLocFlags holds one location's record, so a flag of another location has no address in
  // memory.
  if (FlagLocation(f) != CurStg.Location) return nullptr;
  return &CurLocFlags.Flag[FlagByte(f)];
}

bool FlagIsSet(int16_t f) {
  const uint8_t* p = FlagPtr(f);
  return p && *p != 0;
}

void SetFlag(int16_t f, uint8_t v) {
  if (uint8_t* p = FlagPtr(f)) *p = v;
}

void ResetDataForTest() {
  g_stagedCount = 0;
  FreeCod(&StgFile.FileHeadStg);
  StgFile = StgFileRec{};
  CurStg = StgState{};
  CurLocFlags = LocFlags{};
  for (FileHead& h : FileHeadDam) {
    FreeCod(&h);
    h = FileHead{};
  }
  DamFile = -1;
  MenuLeave = QuitFlag = LoadedFlag = AbortFlag = RetryFlag = WinFlag = RoundLimitFlag = 0;
  BattleNo = BattleView = BattleAct = FallPending = 0;
  SetImgBuf(nullptr, 0);
}
