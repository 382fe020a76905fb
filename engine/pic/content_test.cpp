// The demo picture files in the game folder: the portraits of the talk
// scenes have their faces, eyes and mouths where the scenes draw them, and
// the banks and screen frames have the sizes the engine relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pic/pic.h"
#include "engine/pic/tilebank.h"
#include "platform/dos.h"
#include "tests/support/testsupport.h"

namespace {

struct Pair {
  int16_t f0, f1;
  int16_t x, y, w, h;
};
struct Portrait {
  int16_t face, x, y;
  Pair eyes, mouth;   // f0 < 0: none
};

const Portrait kPortraits[] = {
    {25, 52, 2, {449, 444, 109, 62, 63, 21}, {451, 446, 113, 91, 47, 37}},
    {67, 32, 8, {459, 458, 116, 63, 61, 13}, {461, 460, 117, 101, 48, 31}},
    {75, 48, 3, {76, 77, 119, 61, 53, 11}, {29, 30, 131, 91, 35, 13}},
    {79, 47, 11, {80, 81, 154, 73, 60, 15}, {65, 66, 161, 117, 35, 22}},
    {109, 50, 12, {-1, -1, 0, 0, 0, 0}, {113, 112, 182, 111, 17, 18}},
    {110, 160, 7, {-1, -1, 0, 0, 0, 0}, {114, 115, 166, 113, 19, 20}},
    {111, 50, 2, {-1, -1, 0, 0, 0, 0}, {116, 117, 140, 100, 32, 26}},
    {121, 80, 15, {123, 122, 115, 87, 45, 10}, {125, 124, 124, 125, 30, 14}},
    {153, 83, 20, {519, 518, 136, 56, 28, 8}, {521, 520, 142, 74, 18, 9}},
    {452, 58, 15, {453, 454, 173, 65, 54, 18}, {455, 456, 180, 103, 37, 20}},
    {462, 52, 10, {463, 464, 133, 78, 55, 14}, {465, 466, 147, 115, 31, 25}},
    {467, 86, 17, {469, 468, 161, 79, 54, 13}, {470, 471, 169, 115, 38, 18}},
    {472, 60, 15, {474, 473, 159, 80, 54, 10}, {476, 475, 164, 115, 42, 17}},
    {478, 41, 8, {480, 479, 107, 81, 58, 12}, {482, 481, 122, 117, 31, 19}},
    {483, 60, 5, {485, 484, 132, 97, 55, 12}, {487, 486, 143, 132, 29, 14}},
    {488, 74, 2, {490, 489, 186, 84, 40, 21}, {492, 491, 192, 122, 21, 14}},
    {493, 100, 13, {499, 498, 156, 59, 20, 4}, {501, 500, 160, 73, 16, 10}},
    {509, 106, 20, {515, 514, 133, 75, 24, 5}, {517, 516, 135, 91, 19, 6}},
    {523, 97, 0, {525, 524, 152, 51, 25, 5}, {527, 526, 156, 68, 19, 7}},
    {528, 110, 15, {531, 530, 150, 57, 26, 5}, {533, 532, 156, 71, 14, 9}},
    {535, 99, 33, {538, 537, 152, 66, 24, 4}, {540, 539, 156, 79, 15, 7}},
    {542, 100, 27, {545, 544, 149, 58, 24, 5}, {547, 546, 152, 72, 18, 8}},
    {549, 108, 21, {552, 551, 139, 62, 22, 5}, {554, 553, 144, 76, 13, 6}},
    {556, 119, 19, {559, 558, 127, 56, 21, 5}, {561, 560, 133, 71, 12, 7}},
    {563, 106, 12, {566, 565, 140, 54, 24, 6}, {568, 567, 146, 70, 13, 9}},
    {570, 95, 19, {572, 571, 145, 55, 27, 7}, {574, 573, 150, 73, 17, 7}},
    {575, 101, 37, {578, 577, 141, 64, 23, 6}, {580, 579, 144, 79, 17, 8}},
    {582, 103, 34, {584, 583, 140, 62, 22, 6}, {586, 585, 145, 78, 16, 6}},
    {587, 111, 38, {590, 589, 143, 67, 21, 6}, {592, 591, 147, 82, 13, 8}},
};

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    game = GAME_DIR;
    if (ReadFileBytes(game + "/ZOV.PIC").empty()) GTEST_SKIP() << "the game folder has no pictures yet";
  }
  std::string game;
};

// Opens a picture file of the game folder by copying it into a temporary
// folder (the file services open names in the current folder only).
struct GamePic {
  TempDir dir;
  int16_t h = -1;
  FileHeadPic head;
  explicit GamePic(const std::string& path, const char* name) {
    WriteFileBytes(dir.File(name), ReadFileBytes(path));
    h = OpenPic(name, &head);
  }
  ~GamePic() { ClosePic(h, &head); }
  std::vector<uint8_t> Pic(int16_t n, uint16_t* w, uint16_t* hh) {
    Img* img = LoadPicImg(h, &head, n);
    if (!img) return {};
    *w = ImgW(img);
    *hh = ImgH(img);
    std::vector<uint8_t> p(img + 4, img + 4 + static_cast<size_t>(*w) * *hh);
    FarFree(img);
    return p;
  }
};

TEST_F(ContentTest, PortraitsTalkAndBlinkOnTheirRectangles) {
  GamePic zov(game + "/ZOV.PIC", "ZOV.PIC");
  ASSERT_GE(zov.h, 0);
  EXPECT_GE(zov.head.Nelm, 958) << "every picture number the programs name exists";
  for (const Portrait& p : kPortraits) {
    uint16_t w = 0, h = 0;
    const std::vector<uint8_t> face = zov.Pic(p.face, &w, &h);
    ASSERT_FALSE(face.empty()) << p.face;
    EXPECT_EQ(p.y + h, 180) << "face " << p.face << " reaches down to row 180";
    for (const Pair& pair : {p.eyes, p.mouth}) {
      if (pair.f0 < 0) continue;
      EXPECT_GE(p.x + w, pair.x + pair.w) << "face " << p.face << " covers its frames";
      uint16_t w0, h0, w1, h1;
      const std::vector<uint8_t> f0 = zov.Pic(pair.f0, &w0, &h0), f1 = zov.Pic(pair.f1, &w1, &h1);
      EXPECT_EQ(w0, pair.w) << pair.f0;
      EXPECT_EQ(h0, pair.h) << pair.f0;
      EXPECT_EQ(w1, pair.w) << pair.f1;
      EXPECT_EQ(h1, pair.h) << pair.f1;
      EXPECT_NE(f0, f1) << "frames " << pair.f0 << " and " << pair.f1 << " look different";
      // The resting frame is the face itself on that rectangle.
      bool same = true;
      for (int j = 0; j < pair.h && same; ++j)
        for (int i = 0; i < pair.w && same; ++i)
          same = f1[static_cast<size_t>(j) * pair.w + i] ==
                 face[static_cast<size_t>(pair.y - p.y + j) * w + (pair.x - p.x + i)];
      EXPECT_TRUE(same) << "resting frame " << pair.f1 << " matches face " << p.face;
    }
  }
}

TEST_F(ContentTest, ScreenFramesAndBanks) {
  GamePic site(game + "/SITE.PIC", "SITE.PIC");
  ASSERT_GE(site.h, 0);
  EXPECT_GE(site.head.Nelm, 135);
  struct Case {
    int16_t n;
    uint16_t w, h;
  };
  for (const Case c : {Case{0, 320, 200}, Case{1, 320, 200}}) {
    uint16_t w = 0, h = 0;
    EXPECT_FALSE(site.Pic(c.n, &w, &h).empty());
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
  uint8_t pal[768];
  ASSERT_EQ(ReadPicPal(site.h, &site.head, pal), -1);
  auto light = [&](int c) { return pal[3 * c] + pal[3 * c + 1] + pal[3 * c + 2]; };
  EXPECT_GT(light(96) - light(15), 400) << "text colour 96 reads on clear colour 15";
  for (int c = 137; c < 144; ++c) EXPECT_NE(light(c), light(c - 1)) << "cycling colours differ";

  struct BankCase {
    const char* name;
    uint16_t w;
  };
  for (const BankCase b : {BankCase{"FRG0.PIC", 16}, BankCase{"MOV0.PIC", 32}}) {
    TempDir dir;
    WriteFileBytes(dir.File(b.name), ReadFileBytes(game + "/" + b.name));
    TileBank bank{};
    const int16_t h = OpenTileBank(b.name, &bank);
    ASSERT_GE(h, 0) << b.name;
    EXPECT_EQ(bank.head.w, b.w);
    EXPECT_EQ(bank.head.h, b.w);
    EXPECT_EQ(LoadTileBank(h, &bank), -1) << b.name;
    EXPECT_NE(FindTile(&bank, 0), nullptr) << b.name;
    CloseTileBank(h, &bank);
  }
}

}  // namespace
