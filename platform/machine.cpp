/*
 * Gives the process its one machine record and the means to sleep on a word of it. The first call
 * of Machine() picks the record for good: the block behind the inherited descriptor when that maps
 * and matches, else one on the heap. MachineCreateShared is the front end's side and makes such a
 * block without installing it as its own machine.
 */
#include "platform/machine.h"

#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
MachineState* g_machine = nullptr;
bool g_shared = false;

void PowerOn(MachineState* m) {
  // The record is plain bytes with a few atomics of trivial layout.
  memset(static_cast<void*>(m), 0, sizeof(MachineState));
  m->magic = kMachineMagic;
  m->version = kMachineVersion;
  m->mode = 3;
  m->displayOn = 1;
  m->mouseMaxX = 639;
  m->mouseMaxY = 199;
  m->soundOn = 1;
}

MachineState* MapShared() {
  const char* e = getenv("MIREL_MACHINE_FD");
  if (!e || !*e) return nullptr;
  char* end = nullptr;
  long fd = strtol(e, &end, 10);
  // Trailing characters refuse the value, so 7x is no descriptor, and the upper bound keeps the
  // cast to int lossless.
  if (*end || fd < 0 || fd > 1 << 20) return nullptr;
  void* p = mmap(nullptr, sizeof(MachineState), PROT_READ | PROT_WRITE, MAP_SHARED, static_cast<int>(fd), 0);
  if (p == MAP_FAILED) return nullptr;
  auto* m = static_cast<MachineState*>(p);
  if (m->magic != kMachineMagic || m->version != kMachineVersion) {
    munmap(p, sizeof(MachineState));
    return nullptr;
  }
  return m;
}
}  // namespace

MachineState& Machine() {
  if (!g_machine) {
    g_machine = MapShared();
    g_shared = g_machine != nullptr;
    if (!g_machine) {
      g_machine = static_cast<MachineState*>(operator new(sizeof(MachineState)));
      PowerOn(g_machine);
    }
  }
  return *g_machine;
}

bool MachineIsShared() {
  // Forces the choice of record, since g_shared means nothing before it.
  Machine();
  return g_shared;
}

void MachineReset() {
  if (MachineIsShared()) return;
  PowerOn(g_machine);
}

int MachineCreateShared(MachineState** out) {
  int fd = memfd_create("mirel-machine", 0);
  if (fd < 0) return -1;
  // A new memfd has length 0, and touching a mapping beyond its end would raise SIGBUS.
  if (ftruncate(fd, sizeof(MachineState)) != 0) {
    close(fd);
    return -1;
  }
  void* p = mmap(nullptr, sizeof(MachineState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    close(fd);
    return -1;
  }
  PowerOn(static_cast<MachineState*>(p));
  *out = static_cast<MachineState*>(p);
  return fd;
}

// The words are std::atomic<uint32_t>, which has the layout of a plain
// 32-bit word; the block is shared, so the futex is not a private one.
static_assert(sizeof(std::atomic<uint32_t>) == 4);

bool MachineWaitWord(const std::atomic<uint32_t>* w, uint32_t seen, uint64_t timeoutNs) {
  timespec ts{static_cast<time_t>(timeoutNs / 1000000000ull), static_cast<long>(timeoutNs % 1000000000ull)};
  // The kernel sleeps only while the word still equals seen. A changed word or a signal also
  // returns true, so callers must look at the word again.
  long r = syscall(SYS_futex, reinterpret_cast<const uint32_t*>(w), FUTEX_WAIT, seen, &ts, nullptr, 0);
  return !(r != 0 && errno == ETIMEDOUT);
}

void MachineWakeWord(std::atomic<uint32_t>* w) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(w), FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
}

void MachineInputArrived() {
  MachineState& m = Machine();
  // Raised before the wake, so a program just about to sleep on the old value returns at once.
  m.inputSerial.fetch_add(1);
  MachineWakeWord(&m.inputSerial);
}
