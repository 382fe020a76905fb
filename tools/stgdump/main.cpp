// stgdump FILE [SLOT] [--token] [--records N]
// Prints a slot of a state file in words (slot 6 by default); --token prints
// only the slot's launch token, as the next program's command line wants it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/stgdump/dump.h"

int main(int argc, char** argv) {
  StgDumpOptions opt;
  const char* path = nullptr;
  bool slotSeen = false;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--token") == 0) {
      opt.tokenOnly = true;
    } else if (strcmp(argv[i], "--records") == 0 && i + 1 < argc) {
      opt.records = atoi(argv[++i]);
    } else if (!path) {
      path = argv[i];
    } else if (!slotSeen) {
      char* end = nullptr;
      opt.slot = static_cast<int>(strtol(argv[i], &end, 10));
      if (*end) path = nullptr;
      slotSeen = true;
    } else {
      path = nullptr;
      break;
    }
  }
  if (!path) {
    fprintf(stderr, "usage: stgdump FILE [SLOT] [--token] [--records N]\n");
    return 2;
  }
  KeyedImage img;
  if (!LoadKeyedImage(img, path)) {
    fprintf(stderr, "stgdump: cannot read %s\n", path);
    return 1;
  }
  std::string out, err;
  if (!DumpStgSlot(img, opt, out, err)) {
    fprintf(stderr, "stgdump: %s: %s\n", path, err.c_str());
    return 1;
  }
  fputs(out.c_str(), stdout);
  return 0;
}
