/*
 * Opens picture files, finds numbered pictures through an index and unpacks them into images.
 * OpenPic must come first: it fills a head with the file's key, picture count and index position,
 * and the later reads seek from that head. A picture request goes from ReadPicIdx to UnpackRle,
 * which gets the offset and length found there. The sprite calls work on the ZOV file held in
 * PicFiles, so that must be open before they run.
 */
#include "engine/pic/pic.h"

#include <cstring>

#include "engine/pic/swap.h"
#include "engine/pic/tilebank.h"
#include "gfxlib/palette.h"
#include "platform/dos.h"
#include "platform/le.h"

PicFilesRec PicFiles;
void (*PicAskHook)(int16_t handle, int16_t n) = nullptr;
uint8_t MainPal[kPicPalBytes];

// The file is read in order: key length, key, palette, picture count, index. On success the handle
// and the key belong to the caller until ClosePic; on failure both are already released.
int16_t OpenPic(const char* name, FileHeadPic* head) {
  *head = FileHeadPic{};
  const int16_t h = DosOpen(name, kOpenRead);
  if (h < 0) return -1;
  uint8_t len[2];
  if (DosSeek(h, kPicKeyLenOfs, kSeekSet) < 0 || DosRead(h, len, 2) != 2) {
    DosNoteRefused(h);
    DosClose(h);
    return -1;
  }
  head->CodLen = GetLe16(len);
  if (head->CodLen == 0) {
    DosNoteRefused(h);
    DosClose(h);
    return -1;
  }
  head->Cod = static_cast<uint8_t*>(FarAlloc(head->CodLen));
  if (!head->Cod || DosRead(h, head->Cod, head->CodLen) != head->CodLen) {
    FreeCod(head);
    DosNoteRefused(h);
    DosClose(h);
    return -1;
  }
  uint8_t count[2];
  // The palette is skipped here; XorRead reports success as -1, not as a byte count.
  if (DosSeek(h, kPicPalBytes, kSeekCur) < 0 || XorRead(h, count, 2, head->Cod, head->CodLen) != -1) {
    FreeCod(head);
    DosNoteRefused(h);
    DosClose(h);
    return -1;
  }
  head->Nelm = GetLe16(count);
  head->IndexOfs = kPicKeyLenOfs + 2 + head->CodLen + kPicPalBytes + 2;
  head->Size = 10;
  return h;
}

void ClosePic(int16_t handle, FileHeadPic* head) {
  FreeCod(head);
  if (handle >= 0) DosClose(handle);
}

// The palette ends two bytes before the index, with the count between them. Reading into a local
// buffer first leaves the caller's palette untouched when the read fails.
int16_t ReadPicPal(int16_t handle, const FileHeadPic* head, uint8_t* pal) {
  uint8_t buf[kPicPalBytes];
  if (!head->Cod || head->IndexOfs < kPicPalBytes + 2 ||
      DosSeek(handle, static_cast<int32_t>(head->IndexOfs - kPicPalBytes - 2), kSeekSet) < 0 ||
      XorRead(handle, buf, kPicPalBytes, head->Cod, head->CodLen) != -1) {
    DosNoteRefused(handle);
    return 0;
  }
  memcpy(pal, buf, kPicPalBytes);
  return -1;
}

int16_t LoadPicPal(int16_t handle, const FileHeadPic* head) {
  if (!ReadPicPal(handle, head, MainPal)) return 0;
  SetPal(MainPal, 256, 0);
  return -1;
}

Img* LoadRleImg(int16_t handle, uint32_t offset, uint16_t length) {
  return UnpackRle(handle, offset, length, nullptr, 0, nullptr, 0);
}

Img* UnRleImg(int16_t handle, uint32_t offset, uint16_t length, Img* destination, uint32_t destSize) {
  if (!destination) return nullptr;
  return UnpackRle(handle, offset, length, destination, destSize, nullptr, 0);
}

bool ReadPicIdx(int16_t handle, const FileHeadPic* head, int16_t n, PicIdx* idx) {
  // The sign test comes before the unsigned cast. With 958 pictures, 957 is the last number
  // accepted.
  if (n < 0 || static_cast<uint16_t>(n) >= head->Nelm || !head->Cod) return false;
  uint8_t e[kPicIdxBytes];
  if (DosSeek(handle, static_cast<int32_t>(head->IndexOfs + kPicIdxBytes * static_cast<uint32_t>(n)), kSeekSet) < 0)
    return false;
  if (XorRead(handle, e, kPicIdxBytes, head->Cod, head->CodLen) != -1) return false;
  idx->unused = GetLe16(e);
  idx->length = GetLe16(e + 2);
  idx->offset = GetLe32(e + 4);
  return true;
}

Img* LoadPicImg(int16_t handle, const FileHeadPic* head, int16_t n) {
  // The hook sees each request, even one the index then rejects.
  if (PicAskHook) PicAskHook(handle, n);
  PicIdx idx;
  Img* img = ReadPicIdx(handle, head, n, &idx) ? LoadRleImg(handle, idx.offset, idx.length) : nullptr;
  if (!img) DosNoteRefused(handle);
  return img;
}

Img* ReadPicImg(int16_t handle, const FileHeadPic* head, int16_t n, Img* destination, uint32_t destSize) {
  if (PicAskHook) PicAskHook(handle, n);
  PicIdx idx;
  if (!destination) return nullptr;
  Img* img = ReadPicIdx(handle, head, n, &idx) ? UnRleImg(handle, idx.offset, idx.length, destination, destSize)
                                               : nullptr;
  if (!img) DosNoteRefused(handle);
  return img;
}

namespace {
// The stride lets a list hold larger records that begin with a SprRef: with stride 12, entry 3
// starts at byte 36.
SprRef* RefAt(void* list, size_t stride, int16_t k) {
  return reinterpret_cast<SprRef*>(static_cast<uint8_t*>(list) + stride * static_cast<size_t>(k));
}
}  // namespace

// Returns -1 when the whole list is done, 0 at the first failure. Entries already loaded then keep
// their images, and those from the failing one on keep the img they came with.
int16_t LoadSprList(void* list, size_t stride, int16_t n) {
  if (n <= 0) return -1;
  if (!list || stride < sizeof(SprRef)) return 0;
  for (int16_t k = 0; k < n; ++k) {
    SprRef* r = RefAt(list, stride, k);
    if (r->id < 0) {
      r->img = nullptr;
      continue;
    }
    if (static_cast<uint16_t>(r->id) >= PicFiles.zovHead.Nelm) {
      DosNoteRefused(PicFiles.zov);  // a picture the file does not hold
      return 0;
    }
    // Repeated ids share one image: for 730, 731, 732, 733, 730 the last entry stops at entry 0
    // and copies its pointer.
    int16_t first = 0;
    while (first < k && RefAt(list, stride, first)->id != r->id) ++first;
    if (first < k) {
      r->img = RefAt(list, stride, first)->img;
      continue;
    }
    Img* img = LoadPicImg(PicFiles.zov, &PicFiles.zovHead, r->id);
    if (!img) return 0;
    r->img = img;
  }
  return -1;
}

void FreeSprList(void* list, size_t stride, int16_t n) {
  if (!list || stride < sizeof(SprRef)) return;
  for (int16_t k = 0; k < n; ++k) {
    SprRef* r = RefAt(list, stride, k);
    if (r->id < 0) continue;
    // Only the first holder of an id frees the image, so ids must stay unchanged between loading
    // and freeing.
    int16_t first = 0;
    while (first < k && RefAt(list, stride, first)->id != r->id) ++first;
    if (first == k) FarFree(r->img);
  }
  // No entry keeps a picture freed above (the shared ones neither), so a
  // list freed and loaded again, or given back twice, never frees one twice.
  for (int16_t k = 0; k < n; ++k) RefAt(list, stride, k)->img = nullptr;
}

// Returns 1 for a loaded picture, -1 for a negative id, and 0 on failure, which leaves img as it
// was.
int16_t LoadSpr(SprRef* ref) {
  if (ref->id < 0) {
    ref->img = nullptr;
    return -1;
  }
  if (static_cast<uint16_t>(ref->id) >= PicFiles.zovHead.Nelm) {
    DosNoteRefused(PicFiles.zov);
    return 0;
  }
  Img* img = LoadPicImg(PicFiles.zov, &PicFiles.zovHead, ref->id);
  if (!img) return 0;
  ref->img = img;
  return 1;
}

void ResetPicForTest() {
  // Keys are freed before the record is cleared, since clearing drops their pointers; the banks
  // below follow the same order.
  FreeCod(&PicFiles.siteHead);
  FreeCod(&PicFiles.zovHead);
  PicFiles = PicFilesRec{};
  memset(MainPal, 0, sizeof MainPal);
  PicAskHook = nullptr;
  SqnFile = -1;
  memset(SwapKey, 0, sizeof SwapKey);
  FreeTileBank(&TileBanks.frgBank);
  FreeTileBank(&TileBanks.movBank);
  TileBanks = TileBanksRec{};
}
