/*
 * Finds out whether a card answers, starts the music driver, and feeds it songs from a file.
 * LoadMusDrv comes first and settles MusAvail, OpenMus then opens the file, sizes the one buffer
 * and hands it to the driver, and PlayMus checks a song and copies it in. Music holds the file,
 * buffer and head between these calls. The remaining functions mostly pass their arguments on to
 * driver entries through MdCall.
 */
#include "gfxlib/music.h"

#include <cstring>

#include "gfxlib/driver.h"
#include "gfxlib/libfile.h"
#include "platform/dos.h"
#include "platform/fm.h"
#include "platform/le.h"
#include "platform/musdrv.h"

int16_t MusAvail = 0;
MusicRec Music = {-1, nullptr, kMusBufStart, {}};

namespace {

bool ReadAll(int16_t fd, void* p, uint32_t n) { return DosRead(fd, p, n) == static_cast<int32_t>(n); }

bool SeekTo(int16_t fd, uint32_t at) {
  // The offset is bounded first because DosSeek takes a signed 32-bit position.
  return at <= 0x7FFFFFFFu && DosSeek(fd, static_cast<int32_t>(at), kSeekSet) == static_cast<int32_t>(at);
}

// True when bytes [at, at + n) lie inside a file of `size` bytes.
bool Inside(uint32_t at, uint32_t n, int32_t size) {
  return size >= 0 && static_cast<uint64_t>(at) + n <= static_cast<uint64_t>(size);
}

struct SongRead {
  uint8_t head[kMusHeadBytes];
  uint16_t list12[kMusMaxList];
  uint16_t list24[kMusMaxList];
  uint8_t ptrs[2 * kMusPtrWords];
};
}  // namespace

void AdlOut(int16_t reg, int16_t value) {
  FmPortOut(kFmIndexPort, static_cast<uint8_t>(reg));
  // The reads pass the time the card needs to take in a register number, and the longer run below
  // the time for the data.
  for (int i = 0; i < 5; ++i) FmPortIn(kFmIndexPort);
  FmPortOut(kFmDataPort, static_cast<uint8_t>(value));
  for (int i = 0; i < 32; ++i) FmPortIn(kFmIndexPort);
}

// Starts timer 1 and compares the status before and after: the top three bits must go from 000 to
// 110. An empty port that reads 0xFF fails the first test.
int16_t ChkAdlib() {
  AdlOut(4, 0x60);
  AdlOut(4, 0x80);
  const uint8_t s1 = FmPortIn(kFmIndexPort);
  AdlOut(2, 0xFF);
  AdlOut(4, 0x21);
  for (int i = 0; i < 200; ++i) FmPortIn(kFmIndexPort);
  const uint8_t s2 = FmPortIn(kFmIndexPort);
  AdlOut(4, 0x60);
  AdlOut(4, 0x80);
  return (s1 & 0xE0) == 0 && (s2 & 0xE0) == 0xC0 ? 1 : 0;
}

int16_t LoadMusDrv(int16_t kind) {
  const int16_t a = ChkAdlib();
  if (!LoadMusDrvFile(kind)) return 0;
  // Every wait of the programs polls the tick counter: a driver whose list
  // leaves out that entry would hang the first wait, so it is refused.
  if (!MusDrvTab[MdTicks].fn) return 0;
  const uint32_t r = static_cast<uint32_t>(MdCall(MdInit, {DrvPtr(&MusAvail)}));
  if (r == 0) return 0;
  // The driver writes its own verdict into MusAvail through the pointer. When it disagrees with
  // the test made before loading, music stays off, yet the driver counts as loaded.
  if (MusAvail != a) MusAvail = 0;
  return 1;
}

void CloseMus() {
  // The driver is shut down while its buffer still exists; freeing comes after.
  MdCall(MdExit);
  if (Music.fd >= 0) {
    DosClose(Music.fd);
    Music.fd = -1;  // forgotten, so no later call closes a handle reused since
  }
  if (Music.buf) {
    FarFree(Music.buf);
    // cap keeps its value, so a later OpenMus allocates at least that size again.
    Music.buf = nullptr;
  }
}

int16_t OpenMus(const char* name) {
  if (MusAvail == 0) return -1;
  if (Music.fd >= 0) {
    MdCall(MdStop);
    DosClose(Music.fd);
    Music.fd = -1;
  }
  Music.head = {};  // no songs until a file's MusHead is read
  char path[64];
  QzFileName(name, ".MUS", path);
  Music.fd = DosOpen(path, kOpenRead);
  if (Music.fd < 0) {
    Music.fd = -1;
    return -1;
  }
  uint8_t h[16];
  uint8_t m[32];
  // The second word is not tested.
  if (!ReadAll(Music.fd, h, sizeof h) || h[0] != 'Q' || h[1] != 'Z' || GetLe16(h + 4) != 0x1B57 ||
      GetLe16(h + 6) != 0x308E || h[8] != 'M' || h[9] != 'U' || GetLe16(h + 10) != 65 ||
      !ReadAll(Music.fd, m, sizeof m)) {
    // The handle stays in Music.fd and is closed by the next OpenMus or by CloseMus. With the head
    // cleared, PlayMus finds no song in it.
    DosNoteRefused(Music.fd);
    return -1;
  }
  MusHeadRec head;
  head.SongCount = GetLe16(m);
  head.A = GetLe16(m + 6);
  head.N12 = GetLe16(m + 8);
  head.N24 = GetLe16(m + 10);
  head.SongTab = GetLe32(m + 12);
  head.Tab12 = GetLe32(m + 16);
  head.Tab24 = GetLe32(m + 20);
  // The buffer's size without 16-bit wrap; a buffer beyond one 64 KB
  // segment cannot be had.
  const uint32_t need = head.A + 12u * head.N12 + 24u * head.N24;
  if (need > 0xFFFF) {
    DosNoteRefused(Music.fd);
    return -1;
  }
  Music.head = head;
  // The buffer grows but does not shrink. A = 10205 with one record of each size needs 10205 + 12
  // + 24 = 10241, one more than the starting capacity.
  if (need > Music.cap) {
    FarFree(Music.buf);
    Music.buf = static_cast<uint8_t*>(FarAlloc(need));
    Music.cap = need;
  } else if (!Music.buf) {
    Music.buf = static_cast<uint8_t*>(FarAlloc(Music.cap));
  }
  if (!Music.buf) return -1;
  MdCall(MdSetBuf, {DrvPtr(Music.buf), head.A, head.N12});
  return Music.fd;
}

int16_t PlayMus(uint16_t n, int16_t mode) {
  if (MusAvail == 0 || Music.fd < 0 || !Music.buf) return 0;
  const MusHeadRec& mh = Music.head;
  if (n >= mh.SongCount) return 0;
  const int16_t fd = Music.fd;
  const int32_t size = DosSize(fd);
  uint8_t ofs[4];
  const uint32_t entryAt = mh.SongTab + 4u * n;
  // A sum below SongTab means that the 32-bit addition wrapped.
  if (entryAt < mh.SongTab || !SeekTo(fd, entryAt) || !ReadAll(fd, ofs, 4)) return 0;
  const uint32_t songAt = GetLe32(ofs);
  if (!SeekTo(fd, songAt)) return 0;

  // Everything the song needs is read and checked before the buffer, which
  // the driver may be playing from, is touched.
  static SongRead s;
  memset(&s, 0, sizeof s);
  if (!ReadAll(fd, s.head, sizeof s.head)) return 0;
  const uint16_t D = GetLe16(s.head), R = GetLe16(s.head + 10);
  const uint16_t S12 = GetLe16(s.head + 12), S24 = GetLe16(s.head + 16);
  // The head's limits protect the buffer; the fixed limits protect the arrays of SongRead, since
  // N12 and N24 may exceed 512.
  if (D > mh.A || S12 > mh.N12 || S24 > mh.N24 || S12 > kMusMaxList || S24 > kMusMaxList || R > kMusPtrWords) return 0;
  if (!ReadAll(fd, s.list12, 2u * S12) || !ReadAll(fd, s.list24, 2u * S24) || !ReadAll(fd, s.ptrs, sizeof s.ptrs))
    return 0;
  for (int i = 0; i < S12; ++i) s.list12[i] = GetLe16(reinterpret_cast<uint8_t*>(&s.list12[i]));
  for (int i = 0; i < S24; ++i) s.list24[i] = GetLe16(reinterpret_cast<uint8_t*>(&s.list24[i]));
  const uint32_t dataAt = songAt + kMusHeadBytes + 2u * S12 + 2u * S24 + sizeof s.ptrs;
  if (!Inside(dataAt, D, size)) return 0;
  for (int i = 0; i < S12; ++i)
    if (!Inside(mh.Tab12 + 12u * s.list12[i], 12, size)) return 0;
  for (int i = 0; i < S24; ++i)
    if (!Inside(mh.Tab24 + 24u * s.list24[i], 24, size)) return 0;

  uint8_t* buf = Music.buf;
  // No seek is needed: the last read ended just behind the pointer words, which is dataAt, and the
  // checks since then did not move the file.
  for (uint32_t done = 0; done < D;) {
    const uint32_t piece = D - done < 1024 ? D - done : 1024;
    DosRead(fd, buf + done, piece);
    done += piece;
  }
  for (int i = 0; i < S12; ++i) {
    SeekTo(fd, mh.Tab12 + 12u * s.list12[i]);
    // Slot i receives the record that the list names. The slots begin right after the data area of
    // A bytes, however few of them the song fills.
    DosRead(fd, buf + mh.A + 12 * i, 12);
  }
  for (int i = 0; i < S24; ++i) {
    SeekTo(fd, mh.Tab24 + 24u * s.list24[i]);
    DosRead(fd, buf + mh.A + 12 * mh.N12 + 24 * i, 24);
  }
  // The first R words are offsets into the song's data; adding the buffer's own offset turns them
  // into places the driver can follow. Words from R on stay as read.
  const uint16_t base = MusBufOffset(buf);
  for (int i = 0; i < R; ++i) {
    const uint16_t w = static_cast<uint16_t>(GetLe16(s.ptrs + 2 * i) + base);
    s.ptrs[2 * i] = static_cast<uint8_t>(w & 0xFF);
    s.ptrs[2 * i + 1] = static_cast<uint8_t>(w >> 8);
  }
  MdCall(MdPlay, {DrvPtr(s.head), DrvPtr(s.ptrs), mode});
  return 1;
}

void StopMus() {
  if (MusAvail != 0) MdCall(MdStop);
}

uint32_t GetTick() { return static_cast<uint32_t>(MdCall(MdTicks)); }

int16_t MusStat(void* buffer) { return static_cast<int16_t>(MdCall(MdStat, {DrvPtr(buffer)})); }

int32_t MusOp7(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  return static_cast<int32_t>(MdCall(MdVolume, {a, b, c, d}));
}

int32_t MusOp8(uint16_t a, void* p, uint16_t ms) {
  // 65535 ms gives 76348 ticks; the product, about 76 million, fits in 32 bits.
  const uint32_t ticks = static_cast<uint32_t>(ms) * 1165u / 1000u;
  return static_cast<int32_t>(MdCall(MdFade, {a, DrvPtr(p), static_cast<intptr_t>(ticks)}));
}

int32_t MusOp9() { return static_cast<int32_t>(MdCall(MdSilence)); }

void ResetMusicForTest() {
  MusDrvReset();  // the driver forgets the buffer before it is freed
  if (Music.fd >= 0) DosClose(Music.fd);
  FarFree(Music.buf);
  Music = {-1, nullptr, kMusBufStart, {}};
  MusAvail = 0;
}
