// Driver files and their entry tables.
//
// A driver file holds a 16-byte QzHead, an entry list, the driver's body and
// a 256-byte transform table. The loader reads the image (the file less its
// table), undoes the transform and, when the library builds an entry table,
// entry k becomes the image address plus list word k. The code behind each
// entry is ours (platform/natdrv.h): building the table also binds the native
// routine of the driver's kind and id, so calling entry k calls fn(k, args).
// Calling an entry that the driver's list did not provide does nothing and
// returns 0.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/drvif.h"
#include "platform/natdrv.h"

enum : int { kVgaDrvEntries = 64, kMusDrvEntries = 32 };
enum : uint16_t { kDrvMaxImage = 10240, kDrvTableBytes = 256, kDrvHeadBytes = 16 };

// One slot of an entry table: the entry's address in the loaded image (null
// while empty) and the native routine bound to it.
struct DrvEntry {
  const uint8_t* addr;
  NativeEntryFn fn;
};

// The active display driver's entries, and the music driver's. Both start
// empty and are never cleared.
extern DrvEntry VgaDrvTab[kVgaDrvEntries];
extern DrvEntry MusDrvTab[kMusDrvEntries];

// The loaded display drivers, at most 4, in load order.
struct VgaDrvListRec {
  uint16_t count;
  uint8_t mode[4];    // free places 0
  void* block[4];     // far block of each (freed by CloseGraph)
  uint8_t* image[4];  // the image inside the block, on a 16-byte boundary
  uint16_t len[4];    // the image's length (the file less its table)
};
extern VgaDrvListRec VgaDrvList;

// The music driver's image (its block is never freed).
extern uint8_t* MusDrvImage;

// ---- Loading ----------------------------------------------------------------
// -1 when the display driver of that mode (18, 19, 46 or 56) is now loaded,
// 0 on any failure. Only loads; InitGraph makes a loaded driver the active one.
int16_t LoadVgaDrv(int16_t mode);
// Seeks to the start of fd and reads 16 bytes: -1 when the QzHead is a display
// driver's with this id, else 0.
int16_t ChkVgaDrvHead(int16_t fd, uint16_t id);
// Reads the image (imageLen bytes) and the table after it, and undoes the
// transform.
void ReadDrvFile(int16_t fd, uint8_t* image, uint16_t imageLen);
// The loading half of LoadMusDrv: kind 1 loads "ADLIB.DRV" and builds
// MusDrvTab. 1 on success, 0 on failure (the table untouched then). Once a
// music driver is loaded every further load fails without opening the
// file: its table and block stay as they are.
int16_t LoadMusDrvFile(int16_t kind);

// Entry-table build: entries 0.. up to the first 0 word of the list (at most
// n) get image + word and the native routine of the image's kind and id; the
// entries at and after the stop keep what they held.
void BuildDrvTab(DrvEntry* tab, int n, const uint8_t* image);

// True when the image of imageLen bytes holds its header and an entry list of at
// most n words (through its 0 word) and every entry lies inside the image.
bool DrvImageOk(const uint8_t* image, uint32_t imageLen, int n);

// ---- Calling entries ----------------------------------------------------------
// Arguments are machine words: numbers, or pointers through DrvPtr.
template <typename T>
inline intptr_t DrvPtr(T* p) {
  return reinterpret_cast<intptr_t>(p);
}
intptr_t CallDrv(const DrvEntry* tab, int n, int k, const intptr_t* args, int nargs);
// An entry of VgaDrvTab / MusDrvTab, by name.
intptr_t VdCall(VdEntry k, std::initializer_list<intptr_t> args = {});
intptr_t MdCall(MdEntry k, std::initializer_list<intptr_t> args = {});

// ---- Trace of display-entry calls (tests) ---------------------------------------
// While on, every call that reaches a display entry is recorded.
struct DrvCall {
  int entry;
  std::vector<intptr_t> args;
  bool operator==(const DrvCall&) const = default;
};
void VdTraceOn(bool on);
// Also called (while the trace is on) at each recorded call, before the
// entry runs, so a test can copy what a pointer argument points at.
typedef void (*DrvTraceFn)(int entry, const intptr_t* args, int nargs);
void VdTraceHook(DrvTraceFn fn);
std::vector<DrvCall>& VdTrace();
void VdTraceClear();

// Tests: forget every loaded driver and empty both tables (the blocks are
// freed).
void ResetDriversForTest();
