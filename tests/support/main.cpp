// The main of every test program: GoogleTest's, with the engine's state put
// back before each test, so a test never sees what another one left and the
// tests pass in any order (tools/test.sh runs each program whole, shuffled).
#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace {

class EngineReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetEngineForTest(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new EngineReset);
  return RUN_ALL_TESTS();
}
