#include "engine/scene/talk.h"

#include "tests/support/fixtures/scene_fixture.h"

namespace {

using TalkTest = SceneTest;

std::string B5(const char* utf8) {
  std::string out;
  EXPECT_TRUE(Utf8ToBig5(utf8, &out)) << utf8;
  return out;
}

TEST(IsPunct, TheSixMarksAndNothingElse) {
  struct Case {
    const char* bytes;
    int16_t want;
  } cases[] = {
      {"\xA1\x41", -1}, {"\xA1\x43", -1}, {"\xA1\x48", -1}, {"\xA1\x49", -1}, {"\xA1\x4B", -1},
      {"\xA1\x46", -1}, {"\xA1\x42", 0},  {"\xA1\x44", 0},  {"\xA1\x47", 0},  {"\xA1\x4A", 0},
      {"\xA2\x41", 0},  {"\x41\xA1", 0},  {"\xA4\x40", 0},  {"", 0},          {"\xA1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPunct(c.bytes), c.want) << std::hex << +static_cast<uint8_t>(c.bytes[0]);
  EXPECT_EQ(IsPunct(nullptr), 0);
  // The marks as the dialogue text writes them.
  for (const char* m : {"，", "。", "？", "！", "…", "；"}) EXPECT_EQ(IsPunct(B5(m).c_str()), -1) << m;
  for (const char* m : {"、", "：", "「", "」"}) EXPECT_EQ(IsPunct(B5(m).c_str()), 0) << m;
}

// The first column of the strip that shows the drawing colour.
int FirstTextColumn() {
  for (int x = 0; x < 320; ++x)
    for (int y = kCaptionY; y < kCaptionY + kCaptionH; ++y)
      if (ScreenAt(x, y) == 96) return x;
  return -1;
}

TEST_F(TalkTest, CaptionsAreCentredOnAGridOfEightPixels) {
  ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
  FillPage(&PageA, 2);
  struct Case {
    int chars;
    int x;
  } cases[] = {{10, 80}, {20, 0}, {1, 152}, {3, 136}, {19, 8}};
  for (const Case& c : cases) {
    FillScreen(3);
    std::string line;
    for (int i = 0; i < c.chars; ++i) line += B5("好");
    EXPECT_EQ(DrawCaption(line.c_str()), c.chars);
    EXPECT_EQ(FirstTextColumn(), c.x) << c.chars << " characters";
    EXPECT_EQ(ScreenAt(c.x + 16 * c.chars, kCaptionY + 1),
              c.x + 16 * c.chars < 320 ? PageAt(PageA, c.x + 16 * c.chars, kCaptionY + 1) : 96)
        << "past the text the strip shows page A";
    EXPECT_EQ(ScreenAt(5, kCaptionY - 1), 3) << "above the strip nothing changes";
  }
  // A new line replaces the last one.
  DrawCaption(B5("一二三四五六七八九十一二三四五六七八九十").c_str());
  DrawCaption(B5("好").c_str());
  EXPECT_EQ(FirstTextColumn(), 152);
  EXPECT_EQ(ScreenAt(20, kCaptionY + 3), PageAt(PageA, 20, kCaptionY + 3));
  // Over-long text starts at the strip's left edge instead of off screen.
  FillScreen(3);
  std::string longLine;
  for (int i = 0; i < 24; ++i) longLine += B5("長");
  EXPECT_EQ(DrawCaption(longLine.c_str()), 24);
  EXPECT_EQ(FirstTextColumn(), 0);
}

TEST_F(TalkTest, NullCaptionDrawsNothingAndTakesNoTime) {
  ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
  FillPage(&PageA, 2);
  FillScreen(3);
  uint32_t t0 = NowTicks();
  EXPECT_EQ(DrawCaption(nullptr), 0);
  ShowCaption(nullptr, nullptr, nullptr, PutImgT);
  EXPECT_LE(NowTicks() - t0, 1u);
  for (int x = 0; x < 320; x += 7) EXPECT_EQ(ScreenAt(x, kCaptionY + 4), 3);
}

// A face whose frames are told apart by the put operation.
struct FaceRec {
  std::vector<uint8_t> eyeImg[2], mouthImg[2];
  FaceFrame eyes[2], mouth[2];
  FaceRec() {
    for (int k = 0; k < 2; ++k) {
      eyeImg[k] = MakeImg(8, 4, 40 + k);
      mouthImg[k] = MakeImg(6, 3, 50 + k);
      eyes[k] = {{static_cast<int16_t>(449 - 5 * k), eyeImg[k].data()}, 109, 62, 63, 21, 0, 0};
      mouth[k] = {{static_cast<int16_t>(451 - 5 * k), mouthImg[k].data()}, 113, 91, 47, 37, 0, 0};
    }
  }
};

struct PutLog {
  std::vector<std::string> events;  // "e0", "e1", "m0", "m1"
  uint32_t lastTick = 0;
} gLog;
FaceRec* gFace = nullptr;

void RecordingPut(int16_t x, int16_t y, const Img* img) {
  for (int k = 0; k < 2; ++k) {
    if (img == gFace->eyes[k].Ref.img) gLog.events.push_back("e" + std::to_string(k));
    if (img == gFace->mouth[k].Ref.img) gLog.events.push_back("m" + std::to_string(k));
  }
  PutImgT(x, y, img);
}

// Per character: the frames drawn for it.
std::vector<std::string> FramesByChar(const std::vector<std::string>& ev) {
  std::vector<std::string> out;
  std::string cur;
  for (const std::string& e : ev) {
    cur += e;
    if (e[0] == 'm') {
      out.push_back(cur);
      cur.clear();
    }
  }
  return out;
}

TEST_F(TalkTest, MouthFollowsTheCharactersAndEyesBlinkEverySixth) {
  ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
  FaceRec face;
  gFace = &face;
  struct Case {
    const char* text;
    std::vector<std::string> frames;
  } cases[] = {
      {"你好，朋友", {"m0", "e0e1m1", "m1", "m0", "m1"}},
      {"一二三四五六七八九十一二三四",
       {"m0", "e0e1m1", "m0", "m1", "m0", "m1", "m0", "e0e1m1", "m0", "m1", "m0", "m1", "m0", "e0e1m1"}},
      {"好！！好", {"m0", "e0e1m1", "m1", "m0"}},
      {"嗯……", {"m0", "e0e1m1", "m1"}},
      {"問？答。", {"m0", "e0e1m1", "m0", "m1"}},
  };
  for (const Case& c : cases) {
    gLog = {};
    std::string line = B5(c.text);
    ShowCaption(line.c_str(), face.eyes, face.mouth, RecordingPut);
    EXPECT_EQ(FramesByChar(gLog.events), c.frames) << c.text;
  }
  // The same through the second entry point.
  gLog = {};
  std::string line = B5("你好，朋友");
  ShowCaption2(line.c_str(), face.eyes, face.mouth, RecordingPut);
  EXPECT_EQ(FramesByChar(gLog.events), cases[0].frames);
  // Without pairs nothing but the caption is drawn.
  gLog = {};
  ShowCaption(line.c_str(), nullptr, nullptr, RecordingPut);
  EXPECT_TRUE(gLog.events.empty());
  gFace = nullptr;
}

TEST_F(TalkTest, EveryCharacterHoldsTwoUnits) {
  ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
  FaceRec face;
  const std::string line = B5("一二三四五六七八九十");  // blinks on the 2nd and 8th
  // Each hold of 2 units ends with the pace mark 64 ticks ahead, so every
  // frame drawn after it waits one step: a character takes 2 units, and one
  // more step for its mouth frame and three for a blink.
  struct Case {
    const char* name;
    const FaceFrame* eyes;
    const FaceFrame* mouth;
    int steps;  // 64-tick steps besides the holds, the caption's included
  } cases[] = {
      {"no pairs", nullptr, nullptr, 1},
      {"mouth only", nullptr, face.mouth, 1 + 10},
      {"eyes and mouth", face.eyes, face.mouth, 1 + 10 + 2 * 3},
  };
  for (const Case& c : cases) {
    WaitTick64();
    uint32_t t0 = NowTicks();
    ShowCaption(line.c_str(), c.eyes, c.mouth, PutImgT);
    EXPECT_EQ(NowTicks() - t0, 10u * 128 + 64u * c.steps) << c.name;
  }
}

// A caption line of a cut-scene: the caption's own step, then a hold of 4
// units a character.
TEST_F(TalkTest, ACaptionLineTakesItsStepAndFourUnitsACharacter) {
  ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
  for (int chars : {1, 7, 10, 20}) {
    std::string line;
    for (int i = 0; i < chars; ++i) line += B5("好");
    WaitTick64();
    const uint32_t t0 = NowTicks();
    const int16_t c = DrawCaption(line.c_str());
    Delay64(static_cast<int16_t>(4 * c));
    EXPECT_EQ(NowTicks() - t0, 64u + 4u * 64 * chars) << chars << " characters";
  }
}

}  // namespace
