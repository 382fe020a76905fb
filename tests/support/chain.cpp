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
