/*
 * Finds the C++ routine for a driver's kind and id by searching one constant table from the top;
 * the four display ids share a single routine.
 */
#include "platform/natdrv.h"

#include <cstring>

#include "platform/musdrv.h"
#include "platform/vgadrv.h"

namespace {
struct NativeDriver {
  const char* kind;
  uint16_t id;
  NativeEntryFn fn;
};

// Each native driver adds its line here.
const NativeDriver kDrivers[] = {
    {"VD", 0x101, VgaDrvEntry}, {"VD", 0x102, VgaDrvEntry}, {"VD", 0x105, VgaDrvEntry},
    {"VD", 0x108, VgaDrvEntry}, {"MD", 0x0F1, MusDrvEntry}, {nullptr, 0, nullptr},
};
}  // namespace

NativeEntryFn FindNativeDriver(const char kind[2], uint16_t id) {
  // Exactly two bytes are compared, so `kind` needs no terminating NUL; the closing row's null
  // kind is tested before memcmp could read it.
  for (const NativeDriver& d : kDrivers)
    if (d.kind && d.fn && memcmp(d.kind, kind, 2) == 0 && d.id == id) return d.fn;
  return nullptr;
}
