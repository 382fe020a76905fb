/*
 * Loads file headers with their keys and moves data through a repeating XOR key. A header is read
 * first, as its Cod and CodLen are what XorRead and XorWrite need. Each transfer starts at key
 * byte 0, whatever its file position. CheckXor and SetXorSum are separate from the keys and guard
 * a block with one trailing sum byte.
 */
#include "engine/data/keyed.h"

#include <cstring>

#include "platform/dos.h"
#include "platform/le.h"

namespace {

bool ReadAll(int16_t h, void* dst, uint32_t n) {
  if (n == 0) return true;
  return DosRead(h, dst, n) == static_cast<int32_t>(n);
}

// Reads the header at the current position and the key after it; a key
// that cannot be allocated leaves the header in head and sets *noMemory.
bool LoadHeadAndKey(int16_t h, FileHead* head, int16_t size, bool* noMemory = nullptr) {
  if (noMemory) *noMemory = false;
  // The fields up to Nelm fill 10 bytes, so a shorter header cannot be parsed; the upper limit
  // keeps the read inside Raw.
  if (!head || size < 10 || size > kFileHeadMax) return false;
  FileHead fresh;
  if (!ReadAll(h, fresh.Raw, static_cast<uint32_t>(size))) return false;
  fresh.Size = static_cast<uint16_t>(size);
  fresh.CodLen = GetLe16(fresh.Raw);
  fresh.IndexOfs = GetLe32(fresh.Raw + 4);
  fresh.Nelm = GetLe16(fresh.Raw + 8);
  fresh.Word10 = size >= 12 ? GetLe16(fresh.Raw + 10) : 0;
  if (fresh.CodLen == 0) return false;
  uint8_t* key = static_cast<uint8_t*>(FarAlloc(fresh.CodLen));
  if (!key) {
    if (noMemory) {
      *noMemory = true;
      *head = fresh;
    }
    return false;
  }
  if (!ReadAll(h, key, fresh.CodLen)) {
    FarFree(key);
    return false;
  }
  // The caller's header is replaced only now that the key is complete. Its old key is not freed
  // here, so the caller must do that beforehand.
  fresh.Cod = key;
  *head = fresh;
  return true;
}

}  // namespace

int16_t OpenDatFile(const char* name, FileHead* head, int16_t offset, int16_t size) {
  if (offset < 0) return -1;
  int16_t h = DosOpen(name, kOpenReadWrite);
  if (h < 0) return -1;
  if (DosSeek(h, offset, kSeekSet) != offset || !LoadHeadAndKey(h, head, size)) {
    DosNoteRefused(h);
    DosClose(h);
    return -1;
  }
  return h;
}

int16_t ReadCodHead(int16_t handle, FileHead* head, uint32_t offset, int16_t size, bool* noMemory) {
  if (noMemory) *noMemory = false;
  if (offset > 0x7FFFFFFFu) return 0;
  int32_t ofs = static_cast<int32_t>(offset);
  if (DosSeek(handle, ofs, kSeekSet) == ofs && LoadHeadAndKey(handle, head, size, noMemory)) return -1;
  DosNoteRefused(handle);
  return 0;
}

void FreeCod(FileHead* head) {
  if (!head) return;
  FarFree(head->Cod);
  head->Cod = nullptr;
}

void XorBytes(uint8_t* p, uint32_t n, const uint8_t* key, uint16_t keyLen) {
  if (!key || keyLen == 0) return;
  uint16_t k = 0;
  for (uint32_t i = 0; i < n; ++i) {
    // With a 3-byte key, data bytes 0 to 3 use key bytes 0, 1, 2, 0.
    p[i] ^= key[k];
    if (++k == keyLen) k = 0;
  }
}

int16_t XorRead(int16_t handle, void* dst, uint16_t n, const uint8_t* key, uint16_t keyLen) {
  if (n == 0) return -1;
  uint8_t* out = static_cast<uint8_t*>(dst);
  if (!key || keyLen == 0) {
    memset(out, 0, n);
    return 0;
  }
  int32_t got = DosRead(handle, out, n);
  if (got < 0) got = 0;
  // After a short read the rest is zeroed and only the bytes received are decoded. If 6 of 10
  // arrive, the last 4 are 0 and the result is 0.
  if (got < n) memset(out + got, 0, n - static_cast<uint32_t>(got));
  XorBytes(out, static_cast<uint32_t>(got), key, keyLen);
  return got == n ? -1 : 0;
}

int16_t XorWrite(int16_t handle, const void* src, uint16_t n, const uint8_t* key, uint16_t keyLen) {
  if (n == 0) return -1;
  if (!key || keyLen == 0) return 0;
  uint8_t buf[4096];
  const uint8_t* in = static_cast<const uint8_t*>(src);
  uint16_t k = 0;
  uint32_t done = 0;
  while (done < n) {
    // The key position runs on across chunks: 5000 bytes go out as 4096 and 904, keyed as one
    // stream. The source stays unchanged.
    uint32_t chunk = n - done < sizeof buf ? n - done : sizeof buf;
    for (uint32_t i = 0; i < chunk; ++i) {
      buf[i] = in[done + i] ^ key[k];
      if (++k == keyLen) k = 0;
    }
    if (DosWrite(handle, buf, chunk) != static_cast<int32_t>(chunk)) return 0;
    done += chunk;
  }
  return -1;
}

int16_t CheckXor(const void* block, int16_t n) {
  if (!block || n < 0) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(block);
  // The block must hold n + 1 bytes, the sum being last. Data 5 and 3 have the sum 6, and all
  // three XOR to 0. A match gives 1, not -1.
  uint8_t c = p[n];
  for (int16_t i = 0; i < n; ++i) c ^= p[i];
  return c == 0 ? 1 : 0;
}

void SetXorSum(void* block, uint16_t n) {
  if (!block) return;
  uint8_t* p = static_cast<uint8_t*>(block);
  uint8_t c = 0;
  for (uint32_t i = 0; i < n; ++i) c ^= p[i];
  p[n] = c;
}
