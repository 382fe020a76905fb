// story2's council scene when the work pages cannot be had: the message on
// the error stream, no wait for a key, the scene's failure.
#include <gtest/gtest.h>

#include <string>

#include "chapters/story2/script.h"
#include "platform/dos.h"
#include "tests/support/fixtures/story_fixture.h"

namespace {

class Story2Scenes : public StorySceneTest {};

TEST_F(Story2Scenes, WithoutWorkPagesTheCouncilSaysSoOnTheErrorStreamAndFails) {
  // The allocation that fails moves from the record's to each of the work
  // pages'; once it is one of InitAni's the message comes, and the scene
  // returns at once: nothing waits for a key.
  bool said = false;
  const int base = FarLiveCount();
  for (int n = 1; n <= 8 && !said; ++n) {
    FarFailAfter(n);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int16_t r = SceneSt17();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    FarFailAfter(0);
    if (r != 0) break;  // past the scene's allocations
    said = err == "InitAni() error!\n";
    EXPECT_TRUE(err.empty() || said) << err;
    EXPECT_EQ(out, "") << "nothing on the console under the graphics screen";
    FreeAni();
    EXPECT_EQ(FarLiveCount(), base) << "the record given back too";
  }
  EXPECT_TRUE(said);
}

}  // namespace
