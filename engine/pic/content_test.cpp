// The demo picture files in the game folder: the portraits of the talk
// scenes have their faces, eyes and mouths where the scenes draw them, and
// the banks and screen frames have the sizes the engine relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pic/pic.h"
#include "engine/pic/tilebank.h"
#include "engine/scene/cast.h"
#include "platform/dos.h"
#include "tests/support/testsupport.h"

namespace {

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
  for (const PortraitRec& p : Portraits()) {
    uint16_t w = 0, h = 0;
    const std::vector<uint8_t> face = zov.Pic(p.face, &w, &h);
    ASSERT_FALSE(face.empty()) << p.face;
    EXPECT_EQ(p.y + h, 180) << "face " << p.face << " reaches down to row 180";
    for (const PortraitPair& pair : {p.eyes, p.mouth}) {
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
