// The contact sheets of the game (tools/road-sheet): the road and the
// introduction played headless give one sheet for every program, named after
// it, each a picture of whole screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/png.h"
#include "tests/support/chain.h"
#include "tests/support/testsupport.h"

namespace {

namespace fs = std::filesystem;

TEST(RoadSheet, EveryProgramOfTheRoadGetsASheet) {
  TempDir dir;
  std::string out;
  ASSERT_EQ(Spawn(std::string(SOURCE_DIR) + "/tools/road-sheet", {BUILD_DIR, dir.File("sheets")}, &out), 0) << out;
  const std::set<std::string> want = {
      "MIREL-launcher.png", "BASE-hub.png",     "VUNA-battle1.png", "VUNB-battle2.png", "VUNC-battle3.png",
      "VUND-battle4.png",   "VUNE-battle5.png", "VUNF-battle6.png", "VUNG-battle7.png", "VUNH-battle8.png",
      "VUNI-battle9.png",   "VUNJ-story1.png",  "VUNK-vunk.png",    "VUNL-story2.png",  "VUNM-story3.png",
      "VUNN-story4.png",    "VUNO-vuno.png",    "VUNP-story5.png",  "VUNQ-vunq.png",    "VUNR-story6.png",
  };
  std::set<std::string> got;
  for (const auto& e : fs::directory_iterator(dir.File("sheets"))) {
    const std::string name = e.path().filename().string();
    got.insert(name);
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    EXPECT_TRUE(ReadRgbPng(e.path().string(), &rgb, &w, &h)) << name;
    EXPECT_GE(w, 4 * 320) << name << ": four screens a row";
    EXPECT_GE(h, 200) << name;
  }
  EXPECT_EQ(got, want);
}

}  // namespace
