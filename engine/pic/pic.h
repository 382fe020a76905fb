// Picture files (SITE.PIC, ZOV.PIC, TESK.PIC): 17 unread bytes, the plain
// key length and key, then keyed: the 768-byte palette (one transfer), the
// image count (one transfer) and 8-byte PicIdx entries (one transfer each:
// uint16 unused, uint16 packed length with its head, uint32 file offset);
// the packed images themselves are stored plain. Also the sprite lists:
// arrays of picture references loaded from ZOV.PIC in one call, a repeated
// id loaded once.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/data/keyed.h"
#include "engine/pic/rle.h"
#include "gfxlib/image.h"

// The in-memory header of an open picture file: CodLen, Cod, the index
// offset (the file position right after the image count) and Nelm.
using FileHeadPic = FileHead;

constexpr uint32_t kPicKeyLenOfs = 17;
constexpr uint32_t kPicPalBytes = 768;
constexpr uint32_t kPicIdxBytes = 8;

struct PicIdx {
  uint16_t unused;
  uint16_t length;  // packed length, the 4-byte head included
  uint32_t offset;  // file offset of the packed image
};

// The picture files every program keeps open for its whole run.
struct PicFilesRec {
  int16_t site = -1;
  FileHeadPic siteHead;
  int16_t zov = -1;
  FileHeadPic zovHead;
};
extern PicFilesRec PicFiles;

// The main palette, read from SITE.PIC at start-up; the fades' target.
extern uint8_t MainPal[kPicPalBytes];

// A picture reference at the head of several record kinds: a ZOV.PIC
// picture id (negative: none) and the loaded image (null when none). The
// lists are arrays of records that begin with a SprRef; their stride is
// the record's size in bytes (sizeof the record kind).
struct SprRef {
  int16_t id;
  Img* img;
};

// A frame of a sequence list: a ZOV.PIC picture (id < 0: none) and where it
// is drawn. The battle's frame lists and the chapters' picture sequences
// both use it.
struct SeqFrame {
  SprRef Ref;
  int16_t x, y;
};

// Opens a picture file read-only and fills its header. The handle, or -1
// when the file cannot be opened, its key length or image count cannot be
// read whole, the key length is 0 or the key cannot be allocated (the file
// is closed again then).
int16_t OpenPic(const char* name, FileHeadPic* head);
// Frees the key and closes the file (nothing for a negative handle).
void ClosePic(int16_t handle, FileHeadPic* head);

// Reads the file's palette into MainPal and sets all 256 colours from it.
// -1, or 0 when the palette cannot be read whole (MainPal then unchanged).
int16_t LoadPicPal(int16_t handle, const FileHeadPic* head);
// Reads the file's palette into pal (768 bytes) without setting it. -1 or 0.
int16_t ReadPicPal(int16_t handle, const FileHeadPic* head, uint8_t* pal);

// The packed image of that length at that offset, unpacked into new far
// memory (w x h + 4 bytes), or null (see UnpackRle for what is refused).
Img* LoadRleImg(int16_t handle, uint32_t offset, uint16_t length);
// The same into a given buffer of destSize bytes. The destination, or null
// when refused (the buffer is then untouched).
Img* UnRleImg(int16_t handle, uint32_t offset, uint16_t length, Img* destination, uint32_t destSize = kImgBufBytes);

// While set, called with the file handle and number of every picture asked
// for by LoadPicImg and ReadPicImg, whether or not it loads.
extern void (*PicAskHook)(int16_t handle, int16_t n);

// Index entry n; false when n is not below Nelm or the entry cannot be read.
bool ReadPicIdx(int16_t handle, const FileHeadPic* head, int16_t n, PicIdx* idx);
// Picture n into new far memory, or null (n negative or not below Nelm,
// a damaged entry or image, or no memory).
Img* LoadPicImg(int16_t handle, const FileHeadPic* head, int16_t n);
// Picture n into a given buffer of destSize bytes, or null.
Img* ReadPicImg(int16_t handle, const FileHeadPic* head, int16_t n, Img* destination, uint32_t destSize = kImgBufBytes);

// Loads the pictures of the n records of a list (record k at list + k *
// stride bytes, each beginning with a SprRef) from ZOV.PIC: a negative id
// gets no image, a repeated id shares the first record's image. -1, or 0
// when an id is not below the image count or a picture cannot be loaded
// (records before it keep their pictures, it and later ones are left as
// they were).
int16_t LoadSprList(void* list, size_t stride, int16_t n);
// Frees the images of a list loaded by LoadSprList: one free for each id's
// first record; then every record's pointer is null.
void FreeSprList(void* list, size_t stride, int16_t n);
// Loads one reference without sharing: -1 when the id is negative (image
// null), 1 when loaded, 0 when the id is not below the image count or the
// picture cannot be loaded.
int16_t LoadSpr(SprRef* ref);

template <typename T>
int16_t LoadSprList(T* list, int16_t n) {
  return LoadSprList(static_cast<void*>(list), sizeof(T), n);
}
template <typename T>
void FreeSprList(T* list, int16_t n) {
  FreeSprList(static_cast<void*>(list), sizeof(T), n);
}

// Tests: the state of this module (the picture files, the main palette, the
// swap file's handle and key, the tile banks) as a program finds it at its
// start, with what it holds freed; no file is touched.
void ResetPicForTest();
