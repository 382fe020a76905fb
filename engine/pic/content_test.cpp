// The demo picture files in the game folder: the portraits of the talk
// scenes have their faces, eyes and mouths where the scenes draw them, and
// the banks and screen frames have the sizes the engine relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/pic/pic.h"
#include "engine/pic/tilebank.h"
#include "engine/scene/cast.h"
#include "platform/dos.h"
#include "tests/support/testsupport.h"
#include "tools/writers/sitesrc.h"

namespace {

// Needs the real game folder: while ZOV.PIC reads as empty, the tests are skipped instead of
// failing. Skipping in SetUp also keeps the test body from running.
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
  // Declared first so that the folder exists before the constructor copies the file into it, and
  // is removed only after the destructor has closed the handle.
  TempDir dir;
  int16_t h = -1;
  FileHeadPic head;
  explicit GamePic(const std::string& path, const char* name) {
    WriteFileBytes(dir.File(name), ReadFileBytes(path));
    h = OpenPic(name, &head);
  }
  ~GamePic() { ClosePic(h, &head); }
  // Returns a copy of the pixels, which follow the 4 bytes of width and height, so the far block
  // can be freed at once. When the picture can't be loaded the result is empty and both sizes stay
  // as they were.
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

// For each portrait, checks the face and then its eye and mouth pairs. Both frames of a pair must
// have the size of the pair's rectangle and differ from each other, otherwise the blinking or
// talking would not show. A negative f0 means that the portrait has no such pair.
TEST_F(ContentTest, PortraitsTalkAndBlinkOnTheirRectangles) {
  GamePic zov(game + "/ZOV.PIC", "ZOV.PIC");
  ASSERT_GE(zov.h, 0);
  // Numbers start at 0, so 958 pictures reach up to 957, the highest number in kFits.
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
      // Pair and face places are both screen coordinates, so their difference is the place inside
      // the face. With a face at 10,40 and a mouth at 50,90, frame pixel 0,0 is compared with face
      // pixel 40,50.
      for (int j = 0; j < pair.h && same; ++j)
        for (int i = 0; i < pair.w && same; ++i)
          same = f1[static_cast<size_t>(j) * pair.w + i] ==
                 face[static_cast<size_t>(pair.y - p.y + j) * w + (pair.x - p.x + i)];
      EXPECT_TRUE(same) << "resting frame " << pair.f1 << " matches face " << p.face;
    }
  }
}

// A portrait shows the whole head: no skin or hair colour (the ramps 32 to
// 63 of the palette) on its picture's left, right or top edge, where the
// picture would cut the head off. The shoulders may reach the edges.
TEST_F(ContentTest, EveryPortraitHasItsWholeHeadInsideItsPicture) {
  GamePic zov(game + "/ZOV.PIC", "ZOV.PIC");
  ASSERT_GE(zov.h, 0);
  auto head = [](uint8_t c) { return c >= 32 && c <= 63; };
  for (const PortraitRec& p : Portraits()) {
    uint16_t w = 0, h = 0;
    const std::vector<uint8_t> face = zov.Pic(p.face, &w, &h);
    ASSERT_FALSE(face.empty()) << p.face;
    int left = 0, right = 0, top = 0;
    for (int y = 0; y < h; ++y) {
      left += head(face[static_cast<size_t>(y) * w]);
      right += head(face[static_cast<size_t>(y) * w + w - 1]);
    }
    for (int x = 0; x < w; ++x) top += head(face[static_cast<size_t>(x)]);
    EXPECT_EQ(left, 0) << "face " << p.face << ": the head is cut at the left edge";
    EXPECT_EQ(right, 0) << "face " << p.face << ": the head is cut at the right edge";
    EXPECT_EQ(top, 0) << "face " << p.face << ": the head is cut at the top";
  }
}

// The road's site pictures: water (the cycling colours 136 to 143) never
// runs along the top or bottom row of cells, and the dream has none.
TEST_F(ContentTest, SiteWaterStaysOffTheEdgesAndOutOfTheDream) {
  GamePic site(game + "/SITE.PIC", "SITE.PIC");
  ASSERT_GE(site.h, 0);
  std::vector<SiteSrc> sites;
  std::string err;
  ASSERT_TRUE(ReadSiteSources(std::string(SOURCE_DIR) + "/content/sites", &sites, &err)) << err;
  auto water = [](uint8_t c) { return c >= 136 && c <= 143; };
  for (const SiteSrc& s : sites) {
    uint16_t w = 0, h = 0;
    const std::vector<uint8_t> pic = site.Pic(static_cast<int16_t>(s.Picture), &w, &h);
    ASSERT_EQ(w, 304) << s.File;
    ASSERT_EQ(h, 160) << s.File;
    int edge = 0, all = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool wet = water(pic[static_cast<size_t>(y) * w + x]);
        all += wet;
        edge += wet && (y < 16 || y >= h - 16);
      }
    EXPECT_EQ(edge, 0) << s.File << ": water along the top or the bottom";
    if (s.Theme == "dream") {
      EXPECT_EQ(all, 0) << s.File << ": water in the dream";
    }
  }
}

// The finale's banner comes to rest over the last picture (284 x 16 at
// 18,136) where it hides no one's face.
TEST_F(ContentTest, TheFinalesBannerRestsBelowTheHeroes) {
  GamePic zov(game + "/ZOV.PIC", "ZOV.PIC");
  ASSERT_GE(zov.h, 0);
  for (int16_t n : {955, 956}) {
    uint16_t w = 0, h = 0;
    const std::vector<uint8_t> pic = zov.Pic(n, &w, &h);
    ASSERT_EQ(w, 320) << n;
    int skin = 0, any = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t c = pic[static_cast<size_t>(y) * w + x];
        const bool face = c >= 32 && c <= 47;
        any += face;
        skin += face && y >= 136 && y < 152 && x >= 18 && x < 302;
      }
    EXPECT_GT(any, 0) << n << ": the heroes are there";
    EXPECT_EQ(skin, 0) << n << ": a face under the banner";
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
  // Sums the three colour parts, at most 3 * 255 = 765, so a difference above 400 is more than
  // half the whole range.
  auto light = [&](int c) { return pal[3 * c] + pal[3 * c + 1] + pal[3 * c + 2]; };
  EXPECT_GT(light(96) - light(15), 400) << "text colour 96 reads on clear colour 15";
  // Compares neighbours from 136/137 up to 142/143. Two different colours with equal sums would
  // fail too, since brightness is what is compared.
  for (int c = 137; c < 144; ++c) EXPECT_NE(light(c), light(c - 1)) << "cycling colours differ";

  struct BankCase {
    const char* name;
    uint16_t w;
  };
  // The tiles are square, so one number serves for width and height. Each bank gets a temporary
  // folder of its own, and tile 0 is looked up only after the bank is loaded.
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

// The kind the picture list gives each number of ZOV.PIC (later lines win).

// What each picture the scenes name must be: its size exactly, or at most
// a size, or fitting the screen from its place.
struct Fit {
  // The range includes both ends, and the same size rule holds for each number in it.
  int16_t first, last;
  int16_t w, h;
  bool exact;
};

// clang-format off
const Fit kFits[] = {
    // Victory-scene frames: equal to their rectangles.
    {593, 593, 13, 8, true}, {588, 588, 98, 142, true}, {569, 569, 13, 9, true}, {564, 564, 108, 168, true},
    {548, 548, 18, 8, true}, {543, 543, 119, 153, true}, {541, 541, 15, 7, true}, {536, 536, 122, 147, true},
    {562, 562, 12, 7, true}, {557, 557, 82, 161, true}, {581, 581, 17, 8, true}, {576, 576, 118, 143, true},
    {555, 555, 13, 6, true}, {550, 550, 103, 159, true}, {534, 534, 14, 9, true}, {529, 529, 100, 165, true},
    // Bouncing banners, within their offsets in the 101 x 19 rectangle.
    {494, 494, 101, 14, false}, {495, 495, 101, 16, false}, {496, 496, 101, 14, false}, {497, 497, 101, 19, false},
    {510, 510, 23, 14, false}, {511, 511, 37, 16, false}, {512, 512, 52, 14, false}, {513, 513, 101, 19, false},
    // Full-screen pictures.
    {118, 120, 320, 200, true}, {425, 425, 320, 200, true}, {594, 594, 320, 200, true}, {776, 796, 320, 200, true},
    {937, 939, 320, 200, true}, {656, 656, 320, 200, true}, {723, 723, 320, 200, true}, {72, 74, 320, 200, true},
    {68, 68, 320, 200, true}, {83, 83, 320, 200, true}, {94, 94, 320, 200, true}, {126, 126, 320, 200, true},
    {954, 956, 320, 200, true},
    // Insets at 8,8.
    {941, 942, 312, 192, false}, {909, 909, 312, 192, false},
    // Moved pictures.
    {82, 82, 127, 103, false}, {78, 78, 238, 67, false}, {957, 957, 284, 16, true},
    {944, 944, 160, 16, true}, {946, 946, 160, 16, true}, {948, 948, 160, 16, true}, {950, 950, 160, 16, true},
    {952, 952, 160, 16, true}, {945, 945, 80, 16, true}, {947, 947, 80, 16, true}, {949, 949, 80, 16, true},
    {951, 951, 80, 16, true}, {953, 953, 80, 16, true},
    // The launcher's pictures.
    {69, 69, 153, 195, false}, {70, 70, 82, 148, false}, {71, 71, 58, 150, false}, {95, 97, 22, 22, true},
    {98, 100, 29, 33, true}, {104, 104, 24, 22, false}, {105, 106, 24, 25, false}, {107, 107, 24, 26, false},
    {101, 101, 320 - 175, 200 - 10, false}, {102, 102, 320 - 174, 200 - 60, false}, {103, 103, 320 - 151, 200 - 30, false},
    // Items, their large pictures (drawn at 38,122) and the allies; an item
    // or ally is a row of its menu (at x 156, 16 apart), which must end
    // short of the list's side buttons at x 270.
    {235, 237, 112, 16, false}, {239, 239, 112, 16, false}, {811, 812, 112, 16, false}, {251, 251, 282, 78, false},
    {253, 253, 282, 78, false}, {255, 256, 282, 78, false}, {258, 258, 282, 78, false}, {797, 801, 112, 16, false},
};
// clang-format on

// The sequences with the place of every frame (the places the programs'
// frame lists hold).
struct SeqCase {
  // The two lists run in parallel: at[k] is read for every index of ids without a check, so it
  // must have at least as many entries.
  const char* name;
  std::vector<int16_t> ids;
  std::vector<std::pair<int16_t, int16_t>> at;
};
std::vector<int16_t> Ids(int16_t first, int n) {
  std::vector<int16_t> v;
  for (int k = 0; k < n; ++k) v.push_back(static_cast<int16_t>(first + k));
  return v;
}
std::vector<std::pair<int16_t, int16_t>> At(int n, std::vector<std::pair<int16_t, int16_t>> given,
                                            std::pair<int16_t, int16_t> rest) {
  // Fills up the places not given with the resting one. At(9, ...) with three places adds six
  // copies of rest; a list longer than n would be cut.
  given.resize(static_cast<size_t>(n), rest);
  return given;
}
const std::vector<SeqCase>& SeqCases() {
  // Built on the first call and kept, so the returned reference stays valid. Two endings name
  // their first picture again at the end, to return to it.
  static const std::vector<SeqCase> k = {
      {"intro 8a", Ids(127, 8), {{0, 0}, {0, 91}, {0, 86}, {0, 85}, {24, 82}, {90, 82}, {139, 80}, {24, 0}}},
      {"intro 8b", Ids(135, 6), {{0, 0}, {0, 0}, {0, 0}, {61, 31}, {46, 6}, {122, 89}}},
      {"intro 10a", {127, 141, 142, 143, 144, 145}, {{0, 0}, {75, 131}, {75, 80}, {103, 65}, {24, 0}, {0, 0}}},
      {"intro 10b", Ids(146, 7), {{0, 0}, {55, 37}, {0, 38}, {213, 0}, {69, 0}, {0, 0}, {0, 0}}},
      {"story1 S1", Ids(618, 9), At(9, {{0, 0}, {3, 23}, {28, 23}}, {28, 23})},
      {"story1 S2", Ids(627, 15), At(15, {{8, 8}}, {50, 92})},
      {"story1 S3", Ids(642, 3), {{50, 92}, {16, 89}, {8, 87}}},
      {"story1 S4", Ids(645, 11), At(11, {{0, 0}}, {90, 50})},
      {"story1 S5", Ids(656, 5), At(5, {{0, 0}}, {40, 16})},
      {"story3 A", Ids(708, 10), At(10, {{0, 0}, {144, 99}, {98, 99}}, {144, 99})},
      {"story3 B", Ids(718, 5), At(5, {{8, 8}, {48, 112}, {63, 102}}, {63, 112})},
      {"story4 Q1", Ids(595, 7), At(7, {{8, 8}, {99, 54}, {103, 57}}, {103, 57})},
      {"story4 Q2", Ids(602, 11), At(11, {{8, 8}, {8, 29}, {8, 8}}, {8, 29})},
      {"story4 Q3", Ids(613, 5), {{8, 8}, {17, 8}, {10, 8}, {8, 8}, {8, 16}}},
      {"story5 list 1", Ids(661, 5), {{8, 8}, {103, 35}, {101, 35}, {101, 62}, {115, 89}}},
      {"story5 list 2", Ids(666, 12), At(12, {}, {123, 85})},
      {"story5 list 3", Ids(678, 5), At(5, {}, {0, 0})},
      {"story5 list 4", Ids(683, 10), At(10, {{8, 8}}, {8, 100})},
      {"story5 list 5", Ids(693, 5), At(5, {}, {151, 66})},
      {"story5 list 6", Ids(698, 5), At(5, {}, {0, 0})},
      {"story5 list 7", Ids(703, 5), At(5, {{0, 0}}, {60, 20})},
      {"ending 1", Ids(771, 5), {{0, 0}, {164, 119}, {166, 78}, {141, 74}, {53, 0}}},
      {"ending 2", Ids(723, 7), At(7, {{0, 0}}, {100, 40})},
      {"ending 3", {730, 731, 732, 733, 730}, At(5, {}, {0, 0})},
      {"ending 4", Ids(734, 21), At(21, {{0, 0}}, {0, 110})},
      {"ending 5", Ids(761, 6), At(6, {}, {5, 102})},
      {"ending 6", Ids(755, 6), At(6, {{0, 0}}, {60, 10})},
      {"ending 7", {767, 768, 769, 770, 767}, At(5, {}, {0, 0})},
  };
  return k;
}

TEST_F(ContentTest, ScenePicturesAreDrawnAtTheirSizes) {
  GamePic zov(game + "/ZOV.PIC", "ZOV.PIC");
  ASSERT_GE(zov.h, 0);
  const std::map<int, std::string> kinds = PictureListKinds(std::string(SOURCE_DIR) + "/content/pictures/zov.txt");
  // Kinds that show the picture's number instead of what it is.
  const std::set<std::string> placeholders = {"label", "full", "inset", "background", "banner", "item", "window"};
  auto drawn = [&](int n) {
    auto it = kinds.find(n);
    EXPECT_TRUE(it != kinds.end() && !placeholders.count(it->second))
        << "picture " << n << " is " << (it == kinds.end() ? "the default" : it->second) << ", a numbered placeholder";
  };
  for (const Fit& f : kFits)
    for (int n = f.first; n <= f.last; ++n) {
      uint16_t w = 0, h = 0;
      ASSERT_FALSE(zov.Pic(static_cast<int16_t>(n), &w, &h).empty()) << n;
      if (f.exact) {
        EXPECT_EQ(w, f.w) << n;
        EXPECT_EQ(h, f.h) << n;
      } else {
        EXPECT_LE(w, f.w) << n;
        EXPECT_LE(h, f.h) << n;
      }
      if (n < 529 || n > 593) drawn(n);  // the victory frames are cut from their portraits
    }
  for (const SeqCase& s : SeqCases()) {
    std::vector<uint8_t> screen(320 * 200, 15);
    for (size_t k = 0; k < s.ids.size(); ++k) {
      const auto [x, y] = s.at[k];
      uint16_t w = 0, h = 0;
      const std::vector<uint8_t> pix = zov.Pic(s.ids[k], &w, &h);
      ASSERT_FALSE(pix.empty()) << s.name << " frame " << k;
      drawn(s.ids[k]);
      if (k == 0 && x == 0 && y == 0) {
        EXPECT_TRUE(w == 320 && h == 200) << s.name << " frame 0 fills the screen";
      }
      if (k == 0 && x == 8 && y == 8) {
        EXPECT_TRUE(w == 304 && h == 184) << s.name << " frame 0 fills the inset";
      }
      EXPECT_LE(x + w, 320) << s.name << " frame " << k << " fits from its place";
      EXPECT_LE(y + h, 200) << s.name << " frame " << k << " fits from its place";
      // Drawn opaque over what the frames before it left, a later frame
      // changes the picture: the sequence moves.
      bool changed = false, see_through = false;
      for (uint8_t c : pix) see_through |= c == 255;
      EXPECT_FALSE(see_through) << s.name << " frame " << k << " is drawn opaque: no pixel of colour 255";
      for (int j = 0; j < h && y + j < 200; ++j)
        for (int i = 0; i < w && x + i < 320; ++i) {
          uint8_t& at = screen[static_cast<size_t>(y + j) * 320 + x + i];
          const uint8_t c = pix[static_cast<size_t>(j) * w + i];
          changed |= at != c;
          at = c;
        }
      EXPECT_TRUE(changed || k == 0) << s.name << " frame " << k << " (" << s.ids[k] << ") changes nothing";
    }
  }
}

}  // namespace
