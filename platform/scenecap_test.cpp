#include "platform/scenecap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "platform/vga.h"
#include "tests/support/testsupport.h"

namespace {

// A picture of the test: the screen in one colour, with a block of another
// colour over the top `rows` rows of its left `cols` columns.
struct Shot {
  uint8_t ground, block;
  int cols, rows;
  uint32_t ms;  // how long it stays up
};

void Show(const Shot& s) {
  MachineState& m = Machine();
  memset(m.vram, s.ground, kVgaBytes);
  for (int y = 0; y < s.rows; ++y) memset(m.vram + y * kVgaW, s.block, static_cast<size_t>(s.cols));
  VgaChanged();
  ClockDelayMs(s.ms);
}

// The colour at a point of a written picture (red channel), -1 when unread.
int RedAt(const std::string& path, int x, int y) {
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  if (!ReadRgbPng(path, &rgb, &w, &h) || w != kVgaW || h != kVgaH) return -1;
  return rgb[(static_cast<size_t>(y) * w + x) * 3];
}

class SceneCapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    SceneCaptureResetForTest();
    VgaBiosSetMode(0x13);  // the default palette: 1 blue, 4 red, 14 yellow, 15 white
    setenv("MIREL_CAPTURE_SCENES", dir.path().c_str(), 1);
    SceneCaptureArm();
  }
  void TearDown() override {
    SceneCaptureResetForTest();
    unsetenv("MIREL_CAPTURE_SCENES");
  }
  TempDir dir;
};

// The steps of one scene stay one picture, the one up longest; flashes are
// passed over, a scene too short is dropped, a black screen ends a scene,
// and a burst of short scenes (a battle's moving fighters) long enough in
// all gives its picture up longest.
TEST_F(SceneCapTest, OnePictureAScene) {
  const Shot shots[] = {
      {1, 1, 0, 0, 300},       // a blue scene comes up
      {1, 15, 320, 16, 50},    // a flash of a white strip
      {1, 15, 40, 10, 900},    // a small mark: the same scene, up longest
      {1, 15, 320, 182, 40},   // a flash over the whole screen
      {1, 14, 40, 10, 500},    // the mark changes: still the scene
      {4, 4, 0, 0, 250},       // a red scene, too short to count
      {0, 0, 0, 0, 2000},      // black
      {1, 14, 320, 100, 600},  // half the screen changed: another scene
      {1, 14, 320, 104, 700},  // four rows more: the same
  };
  for (const Shot& s : shots) Show(s);
  // A caption strip below row 180 is never a new scene.
  MachineState& m = Machine();
  memset(m.vram + 185 * kVgaW, 4, 5 * kVgaW);
  VgaChanged();
  ClockDelayMs(800);
  const Shot burst[] = {{2, 2, 0, 0, 200}, {3, 3, 0, 0, 200}, {4, 4, 0, 0, 300}, {1, 1, 0, 0, 200}, {2, 2, 0, 0, 200}};
  for (const Shot& s : burst) Show(s);
  SceneCaptureFlush();

  EXPECT_EQ(RedAt(dir.File("000-001.png"), 0, 0), 255) << "the mark in white, up longest";
  EXPECT_EQ(RedAt(dir.File("000-001.png"), 100, 100), 0) << "on the blue";
  EXPECT_EQ(RedAt(dir.File("000-002.png"), 0, 102), 255) << "the second scene, its yellow rows";
  EXPECT_EQ(RedAt(dir.File("000-002.png"), 10, 186), 170) << "with the strip, up longest";
  EXPECT_EQ(RedAt(dir.File("000-003.png"), 0, 0), 170) << "the burst's red step";
  EXPECT_FALSE(std::filesystem::exists(dir.File("000-004.png")));
  // The first scene came up at 0 and its picture written at 350 ms; the
  // second at 4040 ms, its picture at 5340; the burst at 6140, its picture
  // at 6540.
  EXPECT_EQ(ReadFileBytes(dir.File("scenes.log")), "0 1 0 350\n0 2 4040 5340\n0 3 6140 6540\n");
}

TEST_F(SceneCapTest, NothingWithoutTheFolderAndNothingOnTheTextScreen) {
  struct Case {
    const char* what;
    bool armed;
    uint8_t mode;
  } cases[] = {{"not asked for", false, 0x13}, {"the text screen", true, 3}};
  for (const Case& c : cases) {
    SceneCaptureResetForTest();
    TempDir d;
    if (c.armed)
      setenv("MIREL_CAPTURE_SCENES", d.path().c_str(), 1);
    else
      unsetenv("MIREL_CAPTURE_SCENES");
    VgaBiosSetMode(c.mode);
    SceneCaptureArm();
    Show({1, 15, 40, 10, 2000});
    SceneCaptureFlush();
    EXPECT_TRUE(std::filesystem::is_empty(d.path())) << c.what;
  }
}

}  // namespace
