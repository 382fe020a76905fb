// RleImg packing and unpacking. A packed image is uint16 w, uint16 h, then
// a byte stream covering the w x h pixels row after row (runs cross row
// ends): a byte of 0xC0 or more gives (byte AND 0x3F) copies of the next
// byte, any other byte is one pixel. Every packed image of the game goes
// through the one 1024-byte RleBuf, read and written in 1024-byte pieces.
#pragma once
#include <cstdint>

#include "gfxlib/image.h"

constexpr uint16_t kRleBufSize = 1024;
constexpr uint8_t kRleRunMax = 63;
// An image allocated on its own holds w x h + 4 bytes counted in 16 bits.
constexpr uint32_t kImgMaxBytes = 65535;
// The shared image buffer's size: a full 320 x 200 screen with its head.
constexpr uint32_t kImgBufBytes = 64004;

extern uint8_t RleBuf[kRleBufSize];

// Receives the packed bytes one by one.
typedef void (*RlePut)(void* ctx, uint8_t byte);

// The one packer: packs `count` pixels (runs of up to 63, never past the
// last pixel; a single pixel below 0xC0 stands for itself, any longer run
// and a single pixel of 0xC0 or more become 0xC0 OR run, value). Returns
// the number of bytes produced.
uint32_t PackRlePixels(const uint8_t* pix, uint32_t count, RlePut put, void* ctx);

// The one unpacker: the packed image of `length` bytes (head included) at
// file offset `offset`, read in 1024-byte pieces through RleBuf, each piece
// unscrambled with key (keyLen bytes, restarting at key[0] every piece) or
// read plain when key is null.
// The destination is `dst` (which holds dstSize bytes), or newly allocated
// far memory of w x h + 4 bytes when dst is null. Never writes past the
// destination's w x h pixels. Refuses (null; nothing allocated) a length
// below 4, an image that does not lie inside the file, an image whose
// w x h + 4 exceeds 65535 or dstSize, and a failed allocation. The input
// ends at the length or at the end of the file, whichever comes first; a
// length of 0xFFFF reads on to the end of the file (a pushed screen whose
// packed length does not fit 16 bits is recorded so). Pixels the stream
// does not reach are left as they were (zero in new memory).
Img* UnpackRle(int16_t handle, uint32_t offset, uint16_t length, Img* dst, uint32_t dstSize, const uint8_t* key,
               uint16_t keyLen);
