/*
 * Holds the shared buffer pointer; without a buffer its size is 0.
 */
#include "engine/data/imgbuf.h"

uint8_t* ImgBuf = nullptr;
uint32_t ImgBufSize = 0;

void SetImgBuf(uint8_t* p, uint32_t size) {
  ImgBuf = p;
  ImgBufSize = p ? size : 0;
}
