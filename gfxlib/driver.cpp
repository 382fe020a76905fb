#include "gfxlib/driver.h"

#include <cstring>

#include "platform/dos.h"
#include "platform/le.h"

DrvEntry VgaDrvTab[kVgaDrvEntries];
DrvEntry MusDrvTab[kMusDrvEntries];
VgaDrvListRec VgaDrvList;
uint8_t* MusDrvImage = nullptr;

namespace {
struct VgaDrvFile {
  int16_t mode;
  const char* name;
  uint16_t id;
};
const VgaDrvFile kVgaDrvFiles[] = {
    {18, "VGA.DRV", 0x101},
    {19, "VGA328.DRV", 0x102},
    {46, "VGA648.DRV", 0x105},
    {56, "VGA178.DRV", 0x108},
};

void* g_musBlock = nullptr;
bool g_trace = false;
DrvTraceFn g_traceFn = nullptr;
std::vector<DrvCall> g_traceLog;

uint8_t* Align16(void* block) {
  uintptr_t a = (reinterpret_cast<uintptr_t>(block) + 15) & ~static_cast<uintptr_t>(15);
  return reinterpret_cast<uint8_t*>(a);
}

// The image length of an open driver file by the size rule, or -1 when the
// file is under 256 bytes, its image over 10240, or too short to hold its
// header and the first word of an entry list.
int32_t ImageLength(int16_t fd) {
  int32_t size = DosSize(fd);
  if (size < kDrvTableBytes) return -1;
  int32_t imageLen = size - kDrvTableBytes;
  if (imageLen > kDrvMaxImage) return -1;
  if (imageLen < kDrvHeadBytes + 2) return -1;
  return imageLen;
}

// Allocates the block, reads the image and checks its entry list. The image,
// or null (nothing kept) on failure.
uint8_t* LoadImage(int16_t fd, uint16_t imageLen, int entries, void** blockOut) {
  void* block = FarAlloc(static_cast<uint32_t>(imageLen) + 24);
  if (!block) return nullptr;
  uint8_t* image = Align16(block);
  ReadDrvFile(fd, image, imageLen);
  if (!DrvImageOk(image, imageLen, entries)) {
    FarFree(block);
    return nullptr;
  }
  *blockOut = block;
  return image;
}
}  // namespace

int16_t ChkVgaDrvHead(int16_t fd, uint16_t id) {
  uint8_t h[kDrvHeadBytes] = {};
  if (DosSeek(fd, 0, kSeekSet) < 0) return 0;
  if (DosRead(fd, h, sizeof h) != static_cast<int32_t>(sizeof h)) return 0;
  bool ok = h[0] == 'Q' && h[1] == 'Z' && GetLe16(h + 2) == 0x1A00 && GetLe16(h + 4) == 0x1B57 &&
            GetLe16(h + 6) == 0x308E && h[8] == 'V' && h[9] == 'D' && GetLe16(h + 10) == id;
  return ok ? -1 : 0;
}

void ReadDrvFile(int16_t fd, uint8_t* image, uint16_t imageLen) {
  DosSeek(fd, 0, kSeekSet);
  for (uint32_t done = 0; done < imageLen;) {
    uint32_t piece = imageLen - done < 1024 ? imageLen - done : 1024;
    int32_t got = DosRead(fd, image + done, piece);
    if (got <= 0) {
      // A short file: what was not read stays as the allocation left it.
      break;
    }
    done += static_cast<uint32_t>(got);
  }
  uint8_t T[kDrvTableBytes] = {};
  DosRead(fd, T, sizeof T);
  if (imageLen <= kDrvHeadBytes) return;
  const uint8_t key = image[15];
  for (uint32_t i = kDrvHeadBytes; i < imageLen; ++i) image[i] = static_cast<uint8_t>(T[image[i]] - (i & 0xFF) - key);
}

bool DrvImageOk(const uint8_t* image, uint32_t imageLen, int n) {
  if (!image || imageLen < kDrvHeadBytes) return false;
  for (int k = 0; k < n; ++k) {
    uint32_t at = kDrvHeadBytes + 2u * static_cast<uint32_t>(k);
    if (at + 2 > imageLen) return false;  // the list runs past the image
    uint16_t w = GetLe16(image + at);
    if (w == 0) return true;
    if (w >= imageLen) return false;  // an entry outside the image
  }
  return true;
}

void BuildDrvTab(DrvEntry* tab, int n, const uint8_t* image) {
  NativeEntryFn fn = FindNativeDriver(reinterpret_cast<const char*>(image + 8), GetLe16(image + 10));
  for (int k = 0; k < n; ++k) {
    uint16_t w = GetLe16(image + kDrvHeadBytes + 2 * k);
    if (w == 0) break;
    tab[k].addr = image + w;
    tab[k].fn = fn;
  }
}

int16_t LoadVgaDrv(int16_t mode) {
  const VgaDrvFile* f = nullptr;
  for (const VgaDrvFile& d : kVgaDrvFiles)
    if (d.mode == mode) f = &d;
  if (!f) return 0;
  if (VgaDrvList.count >= 4) return 0;
  for (int i = 0; i < VgaDrvList.count; ++i)
    if (VgaDrvList.mode[i] == mode) return 0;
  int16_t fd = DosOpen(f->name, kOpenRead);
  if (fd < 0) return 0;
  int32_t imageLen = ChkVgaDrvHead(fd, f->id) ? ImageLength(fd) : -1;
  void* block = nullptr;
  uint8_t* image = imageLen >= 0 ? LoadImage(fd, static_cast<uint16_t>(imageLen), kVgaDrvEntries, &block) : nullptr;
  if (!image) DosNoteRefused(fd);
  DosClose(fd);
  if (!image) return 0;
  int i = VgaDrvList.count;
  VgaDrvList.mode[i] = static_cast<uint8_t>(mode);
  VgaDrvList.block[i] = block;
  VgaDrvList.image[i] = image;
  VgaDrvList.len[i] = static_cast<uint16_t>(imageLen);
  VgaDrvList.count++;
  return -1;
}

int16_t LoadMusDrvFile(int16_t kind) {
  if (kind != 1) return 0;
  // The music table is built once and the driver's block is never freed: a
  // second load is refused before anything is read, so the table keeps
  // pointing into the one image, which stays alive while the driver plays.
  if (MusDrvImage) return 0;
  int16_t fd = DosOpen("ADLIB.DRV", kOpenRead);
  if (fd < 0) return 0;
  uint8_t h[kDrvHeadBytes] = {};
  // The second word, 0x1A00 in every other header, is not tested here.
  bool ok = DosRead(fd, h, sizeof h) == static_cast<int32_t>(sizeof h) && h[0] == 'Q' && h[1] == 'Z' &&
            GetLe16(h + 4) == 0x1B57 && GetLe16(h + 6) == 0x308E && h[8] == 'M' && h[9] == 'D' &&
            GetLe16(h + 10) == 0xF1;
  int32_t imageLen = ok ? ImageLength(fd) : -1;
  void* block = nullptr;
  uint8_t* image = imageLen >= 0 ? LoadImage(fd, static_cast<uint16_t>(imageLen), kMusDrvEntries, &block) : nullptr;
  if (!image) DosNoteRefused(fd);
  DosClose(fd);
  if (!image) return 0;
  g_musBlock = block;
  MusDrvImage = image;
  BuildDrvTab(MusDrvTab, kMusDrvEntries, image);
  return 1;
}

intptr_t CallDrv(const DrvEntry* tab, int n, int k, const intptr_t* args, int nargs) {
  if (k < 0 || k >= n || !tab[k].addr || !tab[k].fn) return 0;
  return tab[k].fn(k, args, nargs);
}

intptr_t VdCall(VdEntry k, std::initializer_list<intptr_t> args) {
  if (g_trace && k >= 0 && static_cast<int>(k) < kVgaDrvEntries && VgaDrvTab[k].addr && VgaDrvTab[k].fn) {
    g_traceLog.push_back({k, std::vector<intptr_t>(args)});
    if (g_traceFn) g_traceFn(k, args.begin(), static_cast<int>(args.size()));
  }
  return CallDrv(VgaDrvTab, kVgaDrvEntries, k, args.begin(), static_cast<int>(args.size()));
}

intptr_t MdCall(MdEntry k, std::initializer_list<intptr_t> args) {
  return CallDrv(MusDrvTab, kMusDrvEntries, k, args.begin(), static_cast<int>(args.size()));
}

void VdTraceOn(bool on) { g_trace = on; }
std::vector<DrvCall>& VdTrace() { return g_traceLog; }
void VdTraceClear() { g_traceLog.clear(); }
void VdTraceHook(DrvTraceFn fn) { g_traceFn = fn; }

void ResetDriversForTest() {
  for (int i = 0; i < 4; ++i) FarFree(VgaDrvList.block[i]);
  VgaDrvList = {};
  FarFree(g_musBlock);
  g_musBlock = nullptr;
  MusDrvImage = nullptr;
  memset(VgaDrvTab, 0, sizeof VgaDrvTab);
  memset(MusDrvTab, 0, sizeof MusDrvTab);
  g_trace = false;
  g_traceFn = nullptr;
  g_traceLog.clear();
}
