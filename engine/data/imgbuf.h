// The shared far image buffer (64004 bytes once the work pages exist). The
// state-file slot operations stage a slot in it, so whoever installs it also
// sets its size; at start-up main installs a 20000-byte buffer for the first
// slot read and removes it again.
#pragma once
#include <cstdint>

extern uint8_t* ImgBuf;
extern uint32_t ImgBufSize;

// Installs a buffer (or none, with nullptr and 0).
void SetImgBuf(uint8_t* p, uint32_t size);
