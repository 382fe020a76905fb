#include "platform/vga.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/musdrv.h"
#include "platform/png.h"
#include "tests/support/testsupport.h"

namespace {

TEST(TickCapture, FileNames) {
  struct Case {
    const char* path;
    uint32_t tick;
    const char* want;
  } cases[] = {
      {"shot.png", 582, "shot-000582.png"},       {"/tmp/out/shot.png", 0, "/tmp/out/shot-000000.png"},
      {"a.b/shot", 7, "a.b/shot-000007"},         {"shot", 1165000, "shot-1165000"},
      {"dir/.png", 3, "dir/.png-000003"},         {"x.tar.png", 12, "x.tar-000012.png"},
      {"x.png", 4294967295u, "x-4294967295.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(VgaTickCapturePath(c.path, c.tick), c.want) << c.path;
}

TEST(TickCapture, MalformedListsArmNothing) {
  ResetMachineForTest();
  const char* bad[] = {"", ",", "10,", "10,,20", "ten", "-5", "5 6", "4294967296", "1;2", "0x10"};
  for (const char* t : bad) {
    TempDir dir;
    VgaCaptureResetForTest();
    EXPECT_FALSE(VgaCaptureAtTicks(dir.File("s.png").c_str(), t)) << t;
    ClockDelayMs(100000);
    EXPECT_TRUE(std::filesystem::is_empty(dir.File(""))) << t;
  }
  EXPECT_FALSE(VgaCaptureAtTicks("", "5"));
  EXPECT_FALSE(VgaCaptureAtTicks(nullptr, "5"));
  VgaCaptureResetForTest();
}

// Ticks since the clock started.
uint64_t Tick() { return ClockNowUs() * kTickRate / 1000000; }

void Paint(uint8_t c) {
  memset(Machine().vram, c, kVgaBytes);
  VgaChanged();
}

// What a capture of the screen as it is now holds.
std::string ScreenPng(const TempDir& dir) {
  std::string ref = dir.File("ref.png");
  EXPECT_TRUE(CaptureScreenPng(ref));
  std::string b = ReadFileBytes(ref);
  std::remove(ref.c_str());
  return b;
}

TEST(TickCapture, EachTickGetsThePictureShownWhenTimeReachesIt) {
  ResetMachineForTest();
  VgaCaptureResetForTest();
  TempDir dir;
  VgaBiosSetMode(0x13);
  const std::string shot = dir.File("shot.png");
  // Out of order, a repeat, blanks; 582 is half a second.
  ASSERT_TRUE(VgaCaptureAtTicks(shot.c_str(), " 582, 5,40 ,582,41,3000"));
  auto File = [&](uint32_t t) { return VgaTickCapturePath(shot, t); };
  auto Exists = [&](uint32_t t) { return std::filesystem::exists(File(t)); };

  // A program that paints, then polls until the next tick it cares for.
  Paint(1);
  while (Tick() < 4) ClockIdle();
  EXPECT_FALSE(Exists(5)) << "not before its tick";
  const std::string at5 = ScreenPng(dir);
  ClockIdle();
  ASSERT_EQ(Tick(), 5u);
  ASSERT_TRUE(Exists(5));
  EXPECT_EQ(ReadFileBytes(File(5)), at5);

  // One long delay passes 40 and 41: both get the picture at its end.
  Paint(2);
  ClockDelayMs(100);  // to tick 121
  const std::string at121 = ScreenPng(dir);
  EXPECT_EQ(ReadFileBytes(File(40)), at121);
  EXPECT_EQ(ReadFileBytes(File(41)), at121);
  EXPECT_FALSE(Exists(582));

  // Back in text mode the last graphics frame is written.
  Paint(3);
  const std::string lastFrame = ScreenPng(dir);
  VgaBiosSetMode(3);
  while (Tick() < 582) ClockIdle();
  EXPECT_EQ(ReadFileBytes(File(582)), lastFrame);
  EXPECT_FALSE(Exists(3000));
  ClockDelayMs(5000);
  EXPECT_TRUE(Exists(3000));

  // Every file once, each written once: a file removed stays removed.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.File(""))) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 5);
  std::remove(File(5).c_str());
  ClockDelayMs(1000);
  EXPECT_FALSE(Exists(5));
  VgaCaptureResetForTest();
}

TEST(TickCapture, TheEnvironmentArmsItAndANewListReplacesTheOld) {
  ResetMachineForTest();
  VgaCaptureResetForTest();
  TempDir dir;
  VgaBiosSetMode(0x13);
  const std::string shot = dir.File("env.png");
  setenv("MIREL_CAPTURE", shot.c_str(), 1);
  setenv("MIREL_CAPTURE_TICKS", "10,20", 1);
  VgaArmCaptureAtExit();
  VgaArmCaptureAtExit();  // armed once: the list is not started again
  unsetenv("MIREL_CAPTURE_TICKS");
  ClockDelayMs(10);  // tick 11
  EXPECT_TRUE(std::filesystem::exists(VgaTickCapturePath(shot, 10)));
  ASSERT_TRUE(VgaCaptureAtTicks(shot.c_str(), "30"));
  ClockDelayMs(100);
  EXPECT_FALSE(std::filesystem::exists(VgaTickCapturePath(shot, 20))) << "the old list is gone";
  EXPECT_TRUE(std::filesystem::exists(VgaTickCapturePath(shot, 30)));
  VgaCaptureResetForTest();
  // The exit capture is registered but must not write into a removed
  // folder after the tests: point it nowhere.
  unsetenv("MIREL_CAPTURE");
}

// The music driver's start and reset add and take off its own hook only.
TEST(TickCapture, TheMusicDriverLeavesTheCaptureHooked) {
  ResetMachineForTest();
  VgaCaptureResetForTest();
  TempDir dir;
  VgaBiosSetMode(0x13);
  const std::string shot = dir.File("m.png");
  ASSERT_TRUE(VgaCaptureAtTicks(shot.c_str(), "10,20"));
  int16_t avail = 0;
  const intptr_t args[] = {reinterpret_cast<intptr_t>(&avail)};
  ASSERT_EQ(MusDrvEntry(0, args, 1), 1);
  ClockDelayMs(10);
  EXPECT_TRUE(std::filesystem::exists(VgaTickCapturePath(shot, 10)));
  MusDrvReset();
  ClockDelayMs(10);
  EXPECT_TRUE(std::filesystem::exists(VgaTickCapturePath(shot, 20)));
  VgaCaptureResetForTest();
}

}  // namespace
