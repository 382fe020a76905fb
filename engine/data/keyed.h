// Keyed table files: a plain header at a fixed offset, the key after it, and
// index entries and records stored XORed with the key, the key restarting at
// its first byte on every transfer call.
#pragma once
#include <cstdint>

// The header of a keyed table as the program holds it. On disk it is 10
// bytes (CodLen, Cod, index offset, Nelm), 12 for section 1 of MIREL.DAM
// (whose last word is the AniFrame count) and 14 for MIREL.GRD (4 unread
// bytes). `Raw` keeps the header bytes as read.
struct FileHead {
  uint16_t CodLen = 0;
  uint8_t* Cod = nullptr;  // the key once loaded (FarAlloc'd), else null
  uint32_t IndexOfs = 0;   // index offset (table offset in DAM section 1)
  uint16_t Nelm = 0;       // record count (AniTab count in DAM section 1)
  uint16_t Word10 = 0;     // DAM section 1: AniFrame count; else 0
  uint16_t Size = 0;       // header size read: 10, 12 or 14
  uint8_t Raw[14] = {};
};

constexpr int16_t kFileHeadMax = 14;

// Opens a keyed table for reading and writing and loads its header and key.
// Returns the handle, or -1 when the file cannot be opened, the header or key
// cannot be read whole, the key length is 0 or the key cannot be allocated
// (the handle is closed again then). On success the file is positioned right
// after the key.
int16_t OpenDatFile(const char* name, FileHead* head, int16_t offset, int16_t size);

// Loads the header and key of one section of an open file. -1, or 0 when the
// header or key cannot be read whole, the key length is 0 or the key cannot
// be allocated. With noMemory, also why it failed: true when the key's
// memory could not be had (head then holds the header read, without a key),
// false when the file does not hold a whole header and key or the key length
// is 0 (head untouched).
int16_t ReadCodHead(int16_t handle, FileHead* head, uint32_t offset, int16_t size, bool* noMemory = nullptr);

// Frees the key of a header (nothing when none is loaded).
void FreeCod(FileHead* head);

// One keyed transfer at the current file position: byte i of the call meets
// key[i mod keyLen]. A short read or write, or a missing key, is a failure:
// -1 success, 0 failure (after a short read the bytes not read are 0).
int16_t XorRead(int16_t handle, void* dst, uint16_t n, const uint8_t* key, uint16_t keyLen);
int16_t XorWrite(int16_t handle, const void* src, uint16_t n, const uint8_t* key, uint16_t keyLen);

// Check byte: the n bytes of a block are followed by their XOR.
// CheckXor gives 1 for a valid block, else 0 (also for a negative n).
int16_t CheckXor(const void* block, int16_t n);
void SetXorSum(void* block, uint16_t n);

// Keyed bytes in memory: XORs n bytes in place, key restarting at 0.
void XorBytes(uint8_t* p, uint32_t n, const uint8_t* key, uint16_t keyLen);
