/*
 * Opens, creates and reads files that carry a 16-byte head of magic words, a kind and an id, and
 * adds chunked reads and writes and small text helpers. The openers build a name with QzFileName,
 * open it and let ChkQzHead read the head, which leaves the handle at byte 16 for the caller. A
 * returned handle is the caller's to close, while LoadCpl closes its own. CreateRsd carries one
 * value from call to call in the two globals.
 */
#include "gfxlib/libfile.h"

#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "platform/le.h"

namespace {
bool g_rsdValueSet = false;
uint16_t g_rsdValue = 0;

// Passes on the negative answer of DosOpen when the file does not open, and gives -1 when it opens
// but its head does not match.
int16_t OpenChecked(const char* name, const char* ext, uint16_t kind, uint16_t id) {
  char file[64];
  QzFileName(name, ext, file);
  int16_t fd = DosOpen(file, kOpenRead);
  if (fd < 0) return fd;
  if (!ChkQzHead(fd, kind, id)) {
    DosNoteRefused(fd);
    DosClose(fd);
    return -1;
  }
  return fd;
}
}  // namespace

void QzFileName(const char* name, const char* ext, char out[64]) {
  size_t n = 0;
  // A null name counts as empty. The limit of 59 leaves room in the 64 bytes for a four-character
  // extension and the final zero: 59 + 4 + 1.
  if (name)
    while (n < 59 && name[n]) ++n;
  if (n) memcpy(out, name, n);
  out[n] = 0;
  if (!memchr(out, '.', n)) strcat(out, ext);
}

int16_t ChkQzHead(int16_t fd, uint16_t kind, uint16_t id) {
  // Starting from zeros makes a read that delivers nothing fail the test for 'Q'.
  uint8_t h[16] = {};
  DosRead(fd, h, sizeof h);
  bool ok = h[0] == 'Q' && h[1] == 'Z' && GetLe16(h + 2) == 0x1A00 && GetLe16(h + 4) == 0x1B57 &&
            GetLe16(h + 6) == 0x308E && GetLe16(h + 8) == kind && GetLe16(h + 10) == id;
  return ok ? -1 : 0;
}

int16_t OpenQzPic(const char* name) { return OpenChecked(name, ".PIC", QzKind("IM"), 16); }
int16_t OpenRsd(const char* name) { return OpenChecked(name, ".RSD", QzKind("RS"), 128); }

int16_t CreateRsd(const char* name, uint16_t value) {
  char file[64];
  QzFileName(name, ".RSD", file);
  int16_t fd = DosCreate(file);
  if (fd < 0) return fd;
  // The first successful create fixes the value: after a call with 5, a call with 6 still writes
  // 5.
  if (!g_rsdValueSet) {
    g_rsdValue = value;
    g_rsdValueSet = true;
  }
  // clang-format off
  const uint8_t h[16] = {'Q',  'Z',  0x00, 0x1A, 0x57, 0x1B,
                         0x8E, 0x30, 'R',  'S',  128,  0,
                         static_cast<uint8_t>(g_rsdValue), static_cast<uint8_t>(g_rsdValue >> 8),
                         0,    0};
  // clang-format on
  DosWrite(fd, h, sizeof h);
  return fd;
}

uint8_t* LoadCpl(const char* name, uint8_t* buffer, uint16_t n) {
  char file[64];
  QzFileName(name, ".CPL", file);
  int16_t fd = DosOpen(file, kOpenRead);
  if (fd < 0) return nullptr;
  uint8_t first[16] = {};
  DosRead(fd, first, sizeof first);
  uint16_t count = GetLe16(first + 4);
  uint8_t* result = nullptr;
  // The count comes from the first 16 bytes, the QzHead is the next 16, and the offset table
  // starts at 32 with four bytes an entry, so entry 1 is at 36. ChkQzHead reads from the current
  // position and so depends on the read before it.
  if (ChkQzHead(fd, QzKind("CP"), 3) && n < count && DosSeek(fd, 32 + 4 * static_cast<int32_t>(n), kSeekSet) >= 0) {
    uint8_t ofs[4] = {};
    uint32_t at = 0;
    if (DosRead(fd, ofs, 4) == 4) at = GetLe32(ofs);
    // A palette that the file does not hold whole is refused.
    int32_t size = DosSize(fd);
    // The test at <= size comes before the subtraction, which would wrap in unsigned arithmetic
    // otherwise.
    if (size >= 0 && at <= static_cast<uint32_t>(size) && static_cast<uint32_t>(size) - at >= 768 &&
        DosSeek(fd, static_cast<int32_t>(at), kSeekSet) >= 0 && DosRead(fd, buffer, 768) == 768)
      result = buffer;
  }
  DosClose(fd);
  return result;
}

void ReadFar(int16_t fd, void* destination, int32_t count) {
  uint8_t buf[4096];
  uint8_t* d = static_cast<uint8_t*>(destination);
  while (count > 0) {
    int32_t piece = count < 4096 ? count : 4096;
    int32_t got = DosRead(fd, buf, static_cast<uint32_t>(piece));
    // A short read leaves the rest of the piece as it was.
    if (got > 0) memcpy(d, buf, static_cast<size_t>(got));
    d += 4096;
    count -= piece;
  }
}

void WriteFar(int16_t fd, const void* source, int32_t count) {
  uint8_t buf[4096];
  const uint8_t* s = static_cast<const uint8_t*>(source);
  while (count > 0) {
    int32_t piece = count < 4096 ? count : 4096;
    memcpy(buf, s, static_cast<size_t>(piece));
    DosWrite(fd, buf, static_cast<uint32_t>(piece));
    s += 4096;
    count -= piece;
  }
}

void DateStr(char* buffer) {
  DosDate d = GetDosDate();
  // Years count from 1911, so 2000 gives 89 and 2024 gives three digits, 113.
  snprintf(buffer, 16, "%02u.%02u.%02u.", static_cast<unsigned>((d.year - 1911) & 0xFFFF),
           static_cast<unsigned>(d.month), static_cast<unsigned>(d.day));
}

void TimeStr(char* buffer) {
  DosTime t = GetDosTime();
  snprintf(buffer, 16, "%02u:%02u:%02u", static_cast<unsigned>(t.hour), static_cast<unsigned>(t.minute),
           static_cast<unsigned>(t.second));
}

void SetFTime(int16_t fd, uint16_t time, uint16_t date) { DosSetFTime(fd, time, date); }

int16_t DiskReady(int16_t drive) {
  // The machine has no floppy drives; the hard disks (0x80 on) are ready.
  return (drive & 0x80) ? -1 : 0;
}

void ResetLibFileForTest() {
  g_rsdValueSet = false;
  g_rsdValue = 0;
}
