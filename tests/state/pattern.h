// The content the state-file churn writes: update k gives the block Story k
// and the record of its Location the bytes FillRec(k), so a slot whose parts
// come from different updates shows it.
#pragma once
#include <cstdint>

#include "engine/data/stg.h"

inline void FillRec(LocFlags* r, uint16_t k) {
  r->Flag[0] = static_cast<uint8_t>(k);
  r->Flag[1] = static_cast<uint8_t>(k >> 8);
  for (int i = 2; i < kLocFlagsLen; ++i) r->Flag[i] = static_cast<uint8_t>(k * 7 + i);
}

// The update a record came from, or -1 when its bytes are no FillRec.
inline int RecUpdate(const LocFlags& r) {
  LocFlags want;
  uint16_t k = static_cast<uint16_t>(r.Flag[0] | (r.Flag[1] << 8));
  FillRec(&want, k);
  for (int i = 0; i < kLocFlagsLen; ++i)
    if (want.Flag[i] != r.Flag[i]) return -1;
  return k;
}
