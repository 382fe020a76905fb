// The screen swap stack: screens RLE-packed and appended to MIREL.SQN, read
// back and cut off the file again, innermost last. Each pushed screen is
// stored in pieces of 1024 bytes counted from its own first byte, every
// piece XORed with SwapKey from SwapKey[0].
#pragma once
#include <cstdint>

#include "gfxlib/image.h"

constexpr uint16_t kSwapKeyLen = 16;

// The swap file's handle (opened by the program's start-up; -1 none) and
// the key of its screens (all zero unless MakeSwapKey has filled it).
extern int16_t SqnFile;
extern uint8_t SwapKey[kSwapKeyLen];

// The pusher's record of one pushed screen.
struct SwapRec {
  uint16_t unused;
  uint16_t length;  // packed length with the 4-byte head; 0xFFFF: to the file's end
  uint32_t offset;  // file offset at which the screen begins
};

// Seeds the run-time generator from the clock, then fills n bytes with
// values from 1 to 254.
void MakeSwapKey(uint8_t* key, int16_t n);

// Push: packs the image and appends it to MIREL.SQN, keyed with SwapKey;
// stores its offset and packed length in the record. -1, or 0 when it is
// not pushed (record length 0, the file as it was): an image whose
// w x h + 4 exceeds 65535 bytes, or a write that failed.
int16_t SaveRleImg(const Img* img, SwapRec* record);

// Read back: the packed image of that length at that offset into the
// destination (destSize bytes), read in 1024-byte keyed pieces. The
// destination, or null when refused (see UnpackRle).
Img* UnRleKeyed(int16_t handle, uint32_t offset, uint16_t length, Img* destination, const uint8_t* key, uint16_t keyLen,
                uint32_t destSize = 64004);

// Pop: reads the record's screen back from MIREL.SQN with SwapKey into the
// destination and cuts the file to the record's offset. The destination,
// or null when nothing could be read (the file is cut all the same).
Img* PopRleImg(const SwapRec* record, Img* destination, uint32_t destSize = 64004);
