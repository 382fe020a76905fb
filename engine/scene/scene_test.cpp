// Talk scenes and picture placement on picture files made by our writer.
#include <algorithm>

#include "engine/pic/pic.h"
#include "engine/scene/talk.h"
#include "platform/png.h"
#include "tests/support/fixtures/scene_fixture.h"
#include "tests/support/writers.h"

namespace {

// The values double as indices into pics_ and as picture ids in the file written from it. kPics is
// the count, so it is also the first id not in the file, and the failure tests use it as a picture
// that cannot load.
enum : int16_t { kBg = 1, kBg2 = 2, kFace = 3, kEye0 = 4, kEye1 = 5, kMouth0 = 6, kMouth1 = 7, kSmall = 8, kPics = 9 };

// A checkerboard of 8 x 8 blocks: 30 + seed where the block coordinates add up to an even number,
// 20 + seed where odd. Seed 100 gives 130 at (0,0) and 120 at (8,0). The seeds in use keep the
// pictures' values apart from each other, from the 3 used as screen filler and from the text
// colour 96. With holes, each pixel whose x + y divides by 11 becomes 255, the transparent value
// set in SetUp.
RleImage Pattern(uint16_t w, uint16_t h, int seed, bool holes = false) {
  RleImage img;
  img.w = w;
  img.h = h;
  img.pix.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < img.pix.size(); ++i) {
    int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
    img.pix[i] = static_cast<uint8_t>(((x / 8 + y / 8) % 2 ? 20 : 30) + seed);
    if (holes && (x + y) % 11 == 0) img.pix[i] = 255;
  }
  return img;
}

RleImage Solid(uint16_t w, uint16_t h, uint8_t c) {
  RleImage img;
  img.w = w;
  img.h = h;
  img.pix.assign(static_cast<size_t>(w) * h, c);
  return img;
}

class TalkSceneTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    pics_.resize(kPics);
    pics_[0] = Solid(4, 4, 9);
    pics_[kBg] = Pattern(320, 200, 100);
    pics_[kBg2] = Pattern(320, 200, 140);
    pics_[kFace] = Pattern(160, 170, 60, true);
    pics_[kEye0] = Solid(63, 21, 41);
    pics_[kEye1] = Solid(63, 21, 42);
    pics_[kMouth0] = Solid(47, 37, 51);
    pics_[kMouth1] = Solid(47, 37, 52);
    pics_[kSmall] = Pattern(40, 30, 200);
    PicFileDesc desc;
    desc.key = {0x13, 0x57, 0x9B};
    // The ramp varies from byte to byte, so the palette has distinct colours and is not black at
    // its start: bytes 0 to 2 are 0, 7 and 14.
    for (int i = 0; i < 768; ++i) desc.palette.push_back(static_cast<uint8_t>((i * 7 + i / 3) % 256));
    for (const RleImage& p : pics_) desc.images.push_back(PicEntry{p, "", -1, -1});
    ASSERT_TRUE(WritePicFile(dir_.File("ZOV.PIC"), desc));
    PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
    ASSERT_GE(PicFiles.zov, 0);
    // MainPal has to be filled from the file before SetPal puts it on the DAC. Turns played
    // without a fade-in rely on the colours set here.
    ASSERT_EQ(ReadPicPal(PicFiles.zov, &PicFiles.zovHead, MainPal), -1);
    SetPal(MainPal, 256, 0);
    SetTransp(255);
    ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
    // Counted after InitAni, so what the work pages hold belongs to the baseline and later
    // comparisons see only pictures a call left behind.
    baseAllocs_ = FarLiveCount();
  }
  void TearDown() override {
    SceneTest::TearDown();
    ClosePic(PicFiles.zov, &PicFiles.zovHead);
    // PicFiles is a global that outlives the test, so it is reset and the next test does not start
    // from a closed handle.
    PicFiles = PicFilesRec{};
  }
  // Portrait 25's places: face at (52,2), eyes on 109,62 63x21, mouth on
  // 113,91 47x37.
  void MakeTurn() {
    bg_ = {kBg, nullptr};
    face_ = {kFace, nullptr};
    eyes_[0] = {{kEye0, nullptr}, 109, 62, 63, 21, 0, 0};
    eyes_[1] = {{kEye1, nullptr}, 109, 62, 63, 21, 0, 0};
    mouth_[0] = {{kMouth0, nullptr}, 113, 91, 47, 37, 0, 0};
    mouth_[1] = {{kMouth1, nullptr}, 113, 91, 47, 37, 0, 0};
  }
  // The screen a turn leaves: background, face, the rectangle of the last
  // mouth frame, and the last caption as solid glyph cells.
  std::vector<uint8_t> ExpectedScreen(const RleImage& bg, int mouthFrame, int chars) {
    std::vector<uint8_t> s(bg.pix);
    const RleImage& f = pics_[kFace];
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x)
        if (f.pix[y * f.w + x] != 255 && 52 + x < 320 && 2 + y < 200) s[(2 + y) * 320 + 52 + x] = f.pix[y * f.w + x];
    // The blink falls on character index 1, so a line of one character leaves the eyes untouched.
    if (mouthFrame >= 0 && chars >= 2)  // the resting eyes after a blink
      for (int y = 62; y < 62 + 21; ++y)
        for (int x = 109; x < 109 + 63; ++x) s[y * 320 + x] = 42;
    if (mouthFrame >= 0)
      for (int y = 91; y < 91 + 37; ++y)
        for (int x = 113; x < 113 + 47; ++x) s[y * 320 + x] = mouthFrame ? 52 : 51;
    // The strip is taken from page A, which holds the background without the face, so it is
    // rebuilt here from bg alone.
    for (int y = 182; y < 198; ++y)
      for (int x = 0; x < 320; ++x) s[y * 320 + x] = bg.pix[y * 320 + x];
    // Two characters are 4 columns wide, so x0 = (40 - 4) / 2 * 8 = 144 and the text covers x 144
    // to 175.
    const int x0 = (40 - 2 * chars) / 2 * 8;
    for (int y = 182; y < 182 + 14; ++y)
      for (int x = x0; x < x0 + 16 * chars; ++x) s[y * 320 + x] = 96;
    return s;
  }
  static std::vector<uint8_t> Screen() { return std::vector<uint8_t>(VgaMem(), VgaMem() + 64000); }
  // MainPal holds 8-bit components and the DAC 6-bit ones, hence the shift: 255 is read back as
  // 63.
  static bool DacIsMainPal() {
    uint8_t dac[768];
    VgaGetDac(0, 256, dac);
    for (int i = 0; i < 768; ++i)
      if (dac[i] != MainPal[i] >> 2) return false;
    return true;
  }
  std::vector<RleImage> pics_;
  SprRef bg_, face_;
  FaceFrame eyes_[2], mouth_[2];
};

// Every frame the scene shows, as a hash of the picture seen.
std::vector<uint64_t> gFrames;
void RecordFrame() { gFrames.push_back(ScreenHash()); }
// Hashes three zero bytes for each pixel: the picture as seen, whatever colour indices lie in
// video memory.
uint64_t BlackFrame() {
  const std::vector<uint8_t> black(320 * 200 * 3, 0);
  return FrameHash(black.data(), black.size());
}

TEST_F(TalkSceneTest, TurnWithFlags0And3ShowsTheSameFramesBetweenFades) {
  const std::string l0 = [] {
    std::string s;
    Utf8ToBig5("你好，朋友。", &s);
    return s;
  }();
  const std::string l1 = [] {
    std::string s;
    Utf8ToBig5("走吧", &s);
    return s;
  }();
  // The array borrows the strings' buffers, so l0 and l1 must stay alive and unchanged through
  // both turns.
  const char* lines[] = {l0.c_str(), l1.c_str()};
  std::vector<uint64_t> byFlags[4];
  // 3 is kDlgFadeIn and kDlgFadeOut together. The run without fades has to come first: the other
  // one leaves the DAC black, and flags 0 do not load a palette.
  for (int16_t flags : {0, 3}) {
    MakeTurn();
    FillScreen(3);
    gFrames.clear();
    SceneFrameHook = RecordFrame;
    ASSERT_EQ(PlayDlgScene(&bg_, &face_, 52, 2, eyes_, mouth_, lines, 2, flags), -1);
    SceneFrameHook = nullptr;
    byFlags[flags] = gFrames;
    EXPECT_EQ(FarLiveCount(), baseAllocs_) << "the turn frees its pictures";
    // ... and leaves no pointer to them in the records it was given.
    for (const SprRef* r : {&bg_, &face_, &eyes_[0].Ref, &eyes_[1].Ref, &mouth_[0].Ref, &mouth_[1].Ref})
      EXPECT_EQ(r->img, nullptr) << "picture " << r->id;
    // "走吧": mouth frames 0, 1; the screen keeps the last.
    std::vector<uint8_t> want = ExpectedScreen(pics_[kBg], 1, 2), got = Screen();
    // Finds the first differing pixel, whose offset is split into x and y by the row length of
    // 320. The message is evaluated only on failure, so the end iterator is not dereferenced when
    // the screens match.
    auto diff = std::mismatch(got.begin(), got.end(), want.begin());
    EXPECT_TRUE(diff.first == got.end()) << "flags " << flags << ": first difference at x "
                                         << (diff.first - got.begin()) % 320 << " y "
                                         << (diff.first - got.begin()) / 320 << ": " << +*diff.first << " for "
                                         << +*diff.second;
    // After flags 3 the palette is black, so these two checks hold for the turn without fades
    // only.
    if (flags == 0) {
      EXPECT_TRUE(DacIsMainPal());
      EXPECT_TRUE(Machine().displayOn);
    }
  }
  const std::vector<uint64_t>& f0 = byFlags[0];
  const std::vector<uint64_t>& f3 = byFlags[3];
  // The first copy, 2 caption frames, a mouth frame for each of the 8
  // characters and the two frames of each blink (the 2nd character of
  // each line).
  EXPECT_EQ(f0.size(), 1u + 2 + 8 + 2 * 2);
  // 17 frames against 15. This is an ASSERT because the range below drops one frame at each end
  // and needs them to exist.
  ASSERT_EQ(f3.size(), f0.size() + 2);
  EXPECT_EQ(f3.front(), BlackFrame()) << "composed with the display off";
  EXPECT_EQ(std::vector<uint64_t>(f3.begin() + 1, f3.end() - 1), f0) << "then the same frames as flags 0";
  EXPECT_EQ(f3.back(), BlackFrame()) << "faded out at the end";
  EXPECT_NE(f0.front(), BlackFrame());
  EXPECT_EQ(std::count(f0.begin(), f0.end(), BlackFrame()), 0);
  uint8_t dac[768];
  VgaGetDac(0, 256, dac);
  EXPECT_TRUE(std::all_of(dac, dac + 768, [](uint8_t v) { return v == 0; })) << "black after flags 3";
}

// A turn's length, from the steps it is made of: each line one step for its
// caption, then per character one for the mouth frame and a hold of 2, and
// three for a blink on the 2nd, 8th, 14th ... character; the closing hold of
// 9. Without pairs a character is its hold alone.
TEST_F(TalkSceneTest, ATurnTakesTheStepsAndHoldsOfItsLines) {
  auto b5 = [](const char* u) {
    std::string s;
    Utf8ToBig5(u, &s);
    return s;
  };
  const std::string l0 = b5("你好，朋友。"), l1 = b5("走吧"), l2 = b5("一二三四五六七八九十");
  struct Case {
    const char* what;
    std::vector<const char*> lines;
    bool pairs;
    // In ticks, at 64 a step. A character with pairs costs 3 steps = 192, a blink another 192, the
    // closing hold 9 steps = 576. The two-line case adds up to 1408 + 640 + 576 = 2624.
    uint32_t ticks;
  } cases[] = {
      {"no lines", {}, true, 576},
      {"two lines", {l0.c_str(), l1.c_str()}, true, (64 + 6 * 192 + 1 * 192) + (64 + 2 * 192 + 1 * 192) + 576},
      {"ten characters", {l2.c_str()}, true, 64 + 10 * 192 + 2 * 192 + 576},
      {"ten characters, no pairs", {l2.c_str()}, false, 64 + 10 * 128 + 576},
  };
  for (const Case& c : cases) {
    MakeTurn();
    // Starts the measurement on a pace mark; otherwise the first wait would be shorter by the part
    // of the step already gone.
    WaitTick64();
    const uint32_t t0 = NowTicks();
    ASSERT_EQ(PlayDlgScene(&bg_, &face_, 52, 2, c.pairs ? eyes_ : nullptr, c.pairs ? mouth_ : nullptr, c.lines.data(),
                           static_cast<int16_t>(c.lines.size()), 0),
              -1);
    EXPECT_EQ(NowTicks() - t0, c.ticks) << c.what;
  }
}

TEST_F(TalkSceneTest, FaceOnlyTurnShowsThePortraitAndHoldsNine) {
  MakeTurn();
  FillScreen(3);
  WaitTick64();
  uint32_t t0 = NowTicks();
  // A null lines pointer skips the caption loop, which leaves only the closing hold.
  ASSERT_EQ(PlayDlgScene(&bg_, &face_, 52, 2, nullptr, nullptr, nullptr, 0, 0), -1);
  EXPECT_EQ(NowTicks() - t0, 9u * 64);
  std::vector<uint8_t> want = ExpectedScreen(pics_[kBg], -1, 0);
  for (int y = 182; y < 198; ++y)
    for (int x = 0; x < 320; ++x) want[y * 320 + x] = pics_[kBg].pix[y * 320 + x];
  // Rows of the strip come from the face or background: the face reaches row 171 only.
  EXPECT_EQ(Screen(), want);
  EXPECT_EQ(FarLiveCount(), baseAllocs_);
}

TEST_F(TalkSceneTest, AFailedPictureStopsTheTurnBeforeAnythingIsDrawn) {
  struct Case {
    const char* name;
    int which;   // 0 bg, 1 face, 2 mouth, 3 eyes
    // Follows the loading order background, face, mouth, eyes. The mouth case breaks the second
    // frame, so 3 pictures are loaded; the eye case breaks the first, so 4 are.
    int loaded;  // pictures left loaded
  } cases[] = {{"background", 0, 0}, {"portrait", 1, 1}, {"mouth pair", 2, 3}, {"eye pair", 3, 4}};
  for (const Case& c : cases) {
    MakeTurn();
    int16_t* id[] = {&bg_.id, &face_.id, &mouth_[1].Ref.id, &eyes_[0].Ref.id};
    *id[c.which] = kPics;  // not below the image count
    FillScreen(3);
    const std::string l = "\xA4\x40";
    const char* lines[] = {l.c_str()};
    // Both fade flags are passed so that a fade begun before the failure would show up in the DAC.
    EXPECT_EQ(PlayDlgScene(&bg_, &face_, 52, 2, eyes_, mouth_, lines, 1, 3), 0) << c.name;
    EXPECT_EQ(Screen(), std::vector<uint8_t>(64000, 3)) << c.name;
    EXPECT_TRUE(DacIsMainPal()) << c.name << ": no fade began";
    EXPECT_EQ(FarLiveCount(), baseAllocs_ + c.loaded) << c.name;
    // After a result of 0 the pictures already loaded still belong to the caller's records, so the
    // test releases them here, including the first half of a broken mouth pair.
    if (bg_.img) FreeSprList(&bg_, 1);
    if (face_.img) FreeSprList(&face_, 1);
    if (mouth_[1].Ref.img) {
      FreeSprList(mouth_, 2);
    } else if (mouth_[0].Ref.img) {
      FarFree(mouth_[0].Ref.img);
    }
    EXPECT_EQ(FarLiveCount(), baseAllocs_) << c.name;
  }
  // Without work pages a turn cannot be played.
  FreeAni();
  MakeTurn();
  EXPECT_EQ(PlayDlgScene(&bg_, &face_, 52, 2, eyes_, mouth_, nullptr, 0, 0), 0);
}

TEST_F(TalkSceneTest, ShowPicPlacesOneOrTwoPictures) {
  struct Case {
    int16_t first, second, x, y;
    // A second id of 0 or below means no second picture. A bad first id leaves the page as it was,
    // while a bad second id gives 0 with the first picture already drawn.
    int16_t result;
  } cases[] = {{kBg, 0, 0, 0, -1},  {kBg, kSmall, 56, 4, -1}, {kBg2, kSmall, 8, 2, -1},
               {kBg, -3, 8, 2, -1}, {kPics, 0, 0, 0, 0},      {kBg, kPics, 8, 2, 0}};
  for (const Case& c : cases) {
    memset(PageA.buf, 3, 321 * 201);
    EXPECT_EQ(ShowPic(PicFiles.zov, &PicFiles.zovHead, &PageA, c.first, c.x, c.y, c.second), c.result)
        << c.first << "/" << c.second;
    EXPECT_EQ(GetDrawVScr(), 0) << "drawing is back on the display";
    if (c.first == kPics) {
      EXPECT_EQ(PageAt(PageA, 10, 10), 3);
      continue;
    }
    const RleImage& a = pics_[c.first];
    const RleImage& b = pics_[kSmall];
    // Every third pixel in each direction still hits each 8 x 8 block of the patterns.
    for (int y = 0; y < 200; y += 3)
      for (int x = 0; x < 320; x += 3) {
        // c.result is part of the test because a second picture that failed to load must leave the
        // first one visible. At 56,4 the small picture covers x 56 to 95 and y 4 to 33.
        bool inB = c.second > 0 && c.result && x >= c.x && x < c.x + b.w && y >= c.y && y < c.y + b.h;
        uint8_t want = inB ? b.pix[(y - c.y) * b.w + (x - c.x)] : a.pix[y * 320 + x];
        ASSERT_EQ(PageAt(PageA, x, y), want) << x << "," << y << " case " << c.first << "/" << c.second;
      }
  }
}

TEST_F(TalkSceneTest, ShowPicFullShowsAPictureThroughPageA) {
  FillScreen(3);
  SprRef ref{kBg2, nullptr};
  ASSERT_EQ(ShowPicFull(&ref), -1);
  EXPECT_EQ(ref.img, nullptr) << "no pointer to the picture freed";
  EXPECT_EQ(Screen(), pics_[kBg2].pix);
  EXPECT_EQ(PageAt(PageA, 100, 100), pics_[kBg2].pix[100 * 320 + 100]) << "captions take their strip from it";
  EXPECT_EQ(FarLiveCount(), baseAllocs_);
  // With a picture that cannot load the display must keep its filler.
  SprRef bad{kPics, nullptr};
  FillScreen(3);
  EXPECT_EQ(ShowPicFull(&bad), 0);
  EXPECT_EQ(ScreenAt(0, 0), 3);
}

}  // namespace
