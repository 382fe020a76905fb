// The hero's animation table: section 1 of MIREL.DAM.
#include "engine/data/dam.h"
#include "engine/pic/tilebank.h"
#include "engine/site/grd.h"
#include "platform/dos.h"
#include "platform/le.h"

// Reads the table and its frame block, then turns both into AniFrames and AniTab. The movement
// tile bank must be loaded first, because each frame's tile is looked up in it.
int16_t LoadAniTab() {
  FreeAniFrames();
  const FileHead& head = FileHeadDam[kDamAni];
  const uint16_t nAni = head.Nelm, nFrames = head.Word10;
  if (nAni > kAniCount) return 0;
  // The table, then the frame block right after it: two transfers.
  uint8_t table[kAniCount * kAniEntryBytes];
  if (nAni > 0 && !ReadDamPiece(kDamAni, head.IndexOfs, table, static_cast<uint16_t>(nAni * kAniEntryBytes))) return 0;
  // Having no frames at all counts as failure. The block's byte size must fit 16 bits, since it is
  // read in one transfer with a 16-bit length.
  if (nFrames == 0 || static_cast<uint32_t>(nFrames) * kAniFrameBytes > 0xFFFFu) return 0;
  AniFrames = static_cast<AniFrame*>(FarAlloc(sizeof(AniFrame) * nFrames));
  if (!AniFrames) return 0;
  AniFrameCount = nFrames;
  const uint16_t blockBytes = static_cast<uint16_t>(nFrames * kAniFrameBytes);
  uint8_t* block = static_cast<uint8_t*>(FarAlloc(blockBytes));
  if (!block) return 0;
  const uint32_t blockOfs = head.IndexOfs + static_cast<uint32_t>(nAni) * kAniEntryBytes;
  if (!ReadDamPiece(kDamAni, blockOfs, block, blockBytes)) {
    FarFree(block);
    return 0;
  }
  bool ok = true;
  for (uint16_t k = 0; ok && k < nFrames; ++k) {
    const uint8_t* f = block + kAniFrameBytes * k;
    AniFrame& a = AniFrames[k];
    a.Dx = static_cast<int16_t>(GetLe16(f + 4));
    a.Dy = static_cast<int16_t>(GetLe16(f + 6));
    a.Id = static_cast<int16_t>(GetLe16(f + 8));
    // The tile comes from the Id; the first four bytes of the file's frame are not used. One
    // missing tile fails the whole load.
    a.Spr = FindTile(&TileBanks.movBank, a.Id);
    if (!a.Spr) ok = false;
  }
  FarFree(block);
  if (!ok) return 0;
  // Byte offsets into the block: each animation's frames lie inside it.
  for (uint16_t a = 0; a < nAni; ++a) {
    const uint16_t count = GetLe16(table + kAniEntryBytes * a);
    const uint16_t ofs = GetLe16(table + kAniEntryBytes * a + 2);
    // An offset must fall on a frame boundary, and the sum is formed in 32 bits so that it cannot
    // wrap. Dividing it by the frame size then gives the index of the first frame.
    if (ofs % kAniFrameBytes != 0 || count > 0x7FFF ||
        static_cast<uint32_t>(ofs) + static_cast<uint32_t>(count) * kAniFrameBytes > blockBytes)
      return 0;
    AniTab[a] = AniEntry{static_cast<int16_t>(count), AniFrames + ofs / kAniFrameBytes};
  }
  return -1;
}
