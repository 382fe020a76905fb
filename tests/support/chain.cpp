#include "tests/support/chain.h"

#include <gtest/gtest.h>

std::vector<char*> ArgvOf(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

StgState SlotAfterRun(const StgFileDesc& desc, const std::string& path, int n) {
  StgState s{};
  EXPECT_TRUE(ReadBackStgState(desc, path, n, &s)) << "slot " << n << " of " << path;
  return s;
}

LocFlags LocAfterRun(const StgFileDesc& desc, const std::string& path, int n, int loc) {
  LocFlags rec{};
  KeyedImage img;
  uint32_t indexOfs = 0;
  uint16_t nelm = 0;
  if (!LoadKeyedImage(img, path) || !KeyedLoadHead(img, kStgHeadOfs, &indexOfs, &nelm)) {
    ADD_FAILURE() << "cannot read " << path;
    return rec;
  }
  KeyedGet(img, StgSlotOffset(desc, n) + kStateLen + 1 + kLocRecSize * static_cast<uint32_t>(loc), &rec,
           kLocRecSize);
  return rec;
}
