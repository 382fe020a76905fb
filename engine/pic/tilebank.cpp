/*
 * Loads a tile bank from disk into two far blocks, an id table and a gapless pixel block, and
 * looks tiles up by id. OpenTileBank fills the head, LoadTileBank checks it against the file size
 * before allocating, and ReadTileBank then fetches the pixels through ReadTile. ReadTile takes its
 * handle and bank from TileRead, which is set only while ReadTileBank runs.
 */
#include "engine/pic/tilebank.h"

#include <cstring>

#include "gfxlib/libfile.h"
#include "platform/dos.h"
#include "platform/le.h"

TileBanksRec TileBanks;

namespace {

// The bank being read by ReadTileBank.
struct TileReadRec {
  int16_t handle = -1;
  const TileBank* bank = nullptr;
};
TileReadRec TileRead;

}  // namespace

// Clears the bank without freeing it, so blocks from an earlier load must be released before the
// bank is opened again.
int16_t OpenTileBank(const char* name, TileBank* bank) {
  *bank = TileBank{};
  const int16_t h = OpenQzPic(name);
  if (h < 0) return -1;
  FileHeadBank& hd = bank->head;
  if (DosRead(h, hd.raw, kBankHeadBytes) != kBankHeadBytes) {
    DosNoteRefused(h);
    DosClose(h);
    return -1;
  }
  hd.idOfs = GetLe32(hd.raw + 4);
  hd.Nelm = GetLe16(hd.raw + 8);
  hd.w = GetLe16(hd.raw + 10);
  hd.h = GetLe16(hd.raw + 12);
  hd.pixOfs = GetLe32(hd.raw + 14);
  // A 16-bit product, taken without sign: two 16-bit factors would overflow an int.
  bank->tileBytes = static_cast<uint16_t>(static_cast<uint32_t>(hd.w) * hd.h);
  return h;
}

namespace {
// Refuses the bank: the file is noted as the cause.
int16_t RefuseBank(int16_t handle) {
  DosNoteRefused(handle);
  return 0;
}
}  // namespace

int16_t LoadTileBank(int16_t handle, TileBank* bank) {
  FreeTileBank(bank);
  const FileHeadBank& hd = bank->head;
  // Taken again in 32 bits because the field set at opening keeps only 16: 65535 x 65535 leaves 1
  // there but 4294836225 here, which is refused.
  const uint32_t tileBytes = static_cast<uint32_t>(hd.w) * hd.h;
  const uint32_t n = hd.Nelm;
  const uint64_t total = static_cast<uint64_t>(n) * tileBytes;
  const int32_t size = DosSize(handle);
  if (size < 0 || total > kBankMaxPixels || tileBytes > 0xFFFF || (n > 0 && tileBytes == 0)) return RefuseBank(handle);
  // Every id and every tile's pixels must lie inside the file (the spare
  // byte after the last tile may be missing).
  if (static_cast<uint64_t>(hd.idOfs) + 2ull * n > static_cast<uint64_t>(size)) return RefuseBank(handle);
  // The n > 0 test keeps n - 1 from wrapping. Three 16 x 16 tiles need 2 x 257 + 256 = 770 bytes
  // after pixOfs.
  if (n > 0 &&
      static_cast<uint64_t>(hd.pixOfs) + (n - 1) * (tileBytes + 1ull) + tileBytes > static_cast<uint64_t>(size))
    return RefuseBank(handle);
  bank->tileBytes = static_cast<uint16_t>(tileBytes);
  // The extra byte keeps the request above zero for an empty bank, which loads successfully.
  bank->ids = static_cast<TileIdEnt*>(FarAlloc(n * sizeof(TileIdEnt) + 1));
  if (!bank->ids) return 0;
  bank->pixels = static_cast<uint8_t*>(FarAlloc(static_cast<uint32_t>(total) + 1));
  if (!bank->pixels) return 0;
  DosSeek(handle, static_cast<int32_t>(hd.idOfs), kSeekSet);
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t w[2] = {0, 0};
    DosRead(handle, w, 2);
    bank->ids[i].id = static_cast<int16_t>(GetLe16(w));
    bank->ids[i].pix = nullptr;
  }
  ReadTileBank(handle, bank);
  return -1;
}

void ReadTileBank(int16_t handle, TileBank* bank) {
  if (!bank->ids || !bank->pixels) return;
  DosSeek(handle, static_cast<int32_t>(bank->head.pixOfs), kSeekSet);
  TileRead.handle = handle;
  TileRead.bank = bank;
  for (uint16_t i = 0; i < bank->head.Nelm; ++i) {
    uint8_t* p = bank->pixels + static_cast<uint32_t>(i) * bank->tileBytes;
    bank->ids[i].pix = p;
    ReadTile(p, i, bank->tileBytes);
  }
  TileRead = TileReadRec{};
}

void ReadTile(uint8_t* destination, uint16_t i, uint16_t n) {
  if (!TileRead.bank) return;
  // The last term skips one spare byte per earlier tile, while the step in memory is n alone.
  const uint32_t ofs = TileRead.bank->head.pixOfs + static_cast<uint32_t>(i) * n + i;
  DosSeek(TileRead.handle, static_cast<int32_t>(ofs), kSeekSet);
  ReadFar(TileRead.handle, destination, n);
}

uint8_t* FindTile(const TileBank* bank, int16_t id) {
  if (!bank->ids) return nullptr;
  for (uint16_t i = 0; i < bank->head.Nelm; ++i)
    if (bank->ids[i].id == id) return bank->ids[i].pix;
  return nullptr;
}

void FreeTileBank(TileBank* bank) {
  FarFree(bank->ids);
  FarFree(bank->pixels);
  bank->ids = nullptr;
  bank->pixels = nullptr;
}

// The caller's handle keeps its value, so it must be set to -1 before a second call.
void CloseTileBank(int16_t handle, TileBank* bank) {
  FreeTileBank(bank);
  if (handle >= 0) DosClose(handle);
}
