// The scene steps on a picture file and a dialogue file made by our writers:
// how long each step holds on the virtual clock, the face slide-out past
// the screen's edge, and the failed loads.
#include "chapters/frame/steps.h"

#include <functional>

#include "engine/battle/battle.h"
#include "engine/data/stg.h"
#include "engine/scene/talk.h"
#include "tests/support/fixtures/scene_fixture.h"
#include "tests/support/writers.h"

namespace {

// Pictures of the fixture's ZOV.PIC: every id up to kPics - 1 exists (a
// small solid square unless named here); portrait 25 and its pairs are the
// cast's.
enum : int16_t { kBg = 1, kSmall = 2, kWide = 3, kFace = 25, kPics = 460 };

RleImage Solid(uint16_t w, uint16_t h, uint8_t c) {
  RleImage img;
  img.w = w;
  img.h = h;
  img.pix.assign(static_cast<size_t>(w) * h, c);
  return img;
}

RleImage Pattern(uint16_t w, uint16_t h, int seed) {
  RleImage img = Solid(w, h, 0);
  for (size_t i = 0; i < img.pix.size(); ++i)
    img.pix[i] = static_cast<uint8_t>((i % w / 8 + i / w / 8) % 2 ? 20 + seed : 30 + seed);
  return img;
}

// "一" repeated n times.
std::string Chars(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\xA4\x40";
  return s;
}

class StepsTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    PicFileDesc desc;
    desc.key = {0x21, 0x43};
    for (int i = 0; i < 768; ++i) desc.palette.push_back(static_cast<uint8_t>((i * 5 + 1) % 256));
    for (int i = 0; i < kPics; ++i) {
      RleImage img = Solid(4, 4, static_cast<uint8_t>(16 + i % 200));
      if (i == kBg) img = Pattern(320, 200, 100);
      if (i == kSmall) img = Solid(20, 10, 7);
      if (i == kWide) img = Pattern(120, 60, 50);
      if (i == kFace) img = Solid(100, 120, 60);
      desc.images.push_back(PicEntry{img, "", -1, -1});
    }
    ASSERT_TRUE(WritePicFile(dir_.File("ZOV.PIC"), desc));
    PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
    ASSERT_GE(PicFiles.zov, 0);
    ASSERT_EQ(ReadPicPal(PicFiles.zov, &PicFiles.zovHead, MainPal), -1);
    SetPal(MainPal, 256, 0);
    SetTransp(255);

    std::map<uint16_t, DlgRawRec> recs;
    ASSERT_TRUE(MakeDlgRec({Chars(3), Chars(5), Chars(8)}, &recs[4]));
    ASSERT_TRUE(MakeDlgRec({Chars(1)}, &recs[8]));  // a record no scene of the cast speaks
    ASSERT_TRUE(WriteDlgFile(dir_.File("MIREL.DLG"), recs, MakeDemoKey(7, 5)));
    DlgFiles.DlgFile = OpenDatFile("MIREL.DLG", &DlgFiles.FileHeadDlg, kDlgFileHeadOfs, kDlgDraHeadSize);
    ASSERT_GE(DlgFiles.DlgFile, 0);
    baseAllocs_ = FarLiveCount();
  }
  void TearDown() override {
    SceneTest::TearDown();
    DosClose(DlgFiles.DlgFile);
    DlgFiles.DlgFile = -1;
    FreeCod(&DlgFiles.FileHeadDlg);
    ClosePic(PicFiles.zov, &PicFiles.zovHead);
    PicFiles = PicFilesRec{};
  }
};

// A line's units inside a talk turn: the caption's step, then for each
// character a mouth frame and a hold of 2, and a blink (two frames and a
// wait between them) on characters 1, 7, 13, ...
int Blinks(int chars) { return chars > 1 ? (chars - 2) / 6 + 1 : 0; }
int TurnLineUnits(int chars) { return 1 + 3 * chars + 3 * Blinks(chars); }
// The waits of that line: each can end up to a tick late on the virtual
// clock, whose polls move it a tick at a time.
int TurnLineWaits(int chars) { return 1 + 2 * chars + 3 * Blinks(chars); }

TEST_F(StepsTest, HoldsAddUpAsTheirFormulasSay) {
  SeqFrame seq[3] = {{{kSmall, nullptr}, 10, 10}, {{-1, nullptr}, 0, 0}, {{kSmall, nullptr}, 40, 40}};
  const PathStep path[4] = {{0, 0, 40, 20, 0, 0}, {10, 0, 40, 20, 0, 0}, {20, 0, 40, 20, 0, 0}, {30, 0, 40, 20, 0, 0}};
  FaceFrame ab[2] = {{{kSmall, nullptr}, 113, 91, 47, 37, 0, 0}, {{kFace, nullptr}, 52, 2, 100, 120, 0, 0}};
  FaceFrame c4[4] = {{{kSmall, nullptr}, 0, 0, 30, 20, 0, 0},
                     {{kSmall, nullptr}, 0, 0, 30, 20, 0, 2},
                     {{kSmall, nullptr}, 0, 0, 30, 20, 0, 4},
                     {{kSmall, nullptr}, 0, 0, 30, 20, 0, 2}};
  DlgIndexEntry rec{};
  // clang-format off
  struct Case {
    const char* step;
    int units;  // 64 ticks each; the step before leaves the pace mark one unit ahead
    int waits;  // how many waits make them up
    std::function<void()> run;
  } cases[] = {
      {"hold 0", 0, 1, [] { Hold(0); }},
      {"hold 9", 9, 1, [] { Hold(9); }},
      {"hold 300", 300, 1, [] { Hold(300); }},
      {"caption line of 3", 1 + 4 * 3, 2, [&] { CaptionLine(rec, 0); }},
      {"caption line of 8", 1 + 4 * 8, 2, [&] { CaptionLine(rec, 2); }},
      {"caption line past the record", 1, 2, [&] { CaptionLine(rec, 3); }},
      {"sequence of 3, hold 2", 9 + 2 * 2, 3, [&] { PlaySeq(seq, 3); }},
      {"sequence of 3, hold 5", 9 + 2 * 5, 3, [&] { PlaySeq(seq, 3, 5); }},
      {"sequence over the display", 3 * 2, 3, [&] { PlaySeqOver(seq, 3); }},
      {"timed sequence", 9 + 3 * 2, 4, [&] { PlaySeqTimed(seq, 3); }},
      {"path move of 4", 4, 4, [&] { PathMove(kSmall, path, 4); }},
      {"face slide-out", 8, 8, [] { FaceSlideOut(nullptr, 52, 2, 100); }},
      {"full-screen picture", 0, 0, [] { FullPic(kBg); }},
      {"inset picture", 0, 0, [] { InsetPic(kSmall, &PageB); }},
      {"face-only turn", 9, 1, [] { FaceOnlyTurn(25, kBg); }},
      {"face-only turn with pairs", 9, 1, [] { FaceOnlyTurn(25, kBg, 0, true); }},
      {"talk turn of lines 0..1", TurnLineUnits(3) + TurnLineUnits(5) + 9,
       TurnLineWaits(3) + TurnLineWaits(5) + 1,
       [&] { TalkTurnStep(TalkTurn{25, kBg, 0, 1}, rec); }},
      {"talk turn of line 2", TurnLineUnits(8) + 9, TurnLineWaits(8) + 1, [&] { TalkTurnStep(TalkTurn{25, kBg, 2, 2}, rec); }},
      {"talk turn past the record", TurnLineUnits(8) + 2 * TurnLineUnits(0) + 9,
       TurnLineWaits(8) + 2 * TurnLineWaits(0) + 1,
       [&] { TalkTurnStep(TalkTurn{25, kBg, 2, 4}, rec); }},
      {"win scene A/B", 9 + 2 * (1 + 1) + 9 + 8, 1 + 4 + 1 + 8, [&] { WinSceneAB(kFace, 52, 2, kBg, ab); }},
  };
  // clang-format on
  ASSERT_EQ(BeginTalkScene(4, &rec), -1);
  for (const Case& c : cases) {
    if (!AniReady()) {
      ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
    }
    Delay64(0);
    const uint32_t t0 = NowTicks();
    c.run();
    const double held = static_cast<double>(NowTicks() - t0);
    EXPECT_NEAR(held, c.units * 64.0, 2.0 + 1.5 * c.waits) << c.step;
  }
  // Shape C ends in a fade: its holds, then the fade's own time.
  Delay64(0);
  uint32_t t0 = NowTicks();
  FadeOut();
  const uint32_t fade = NowTicks() - t0;
  EXPECT_GT(fade, 0u);
  SetPal(MainPal, 256, 0);
  Delay64(0);
  t0 = NowTicks();
  ASSERT_EQ(WinSceneC(kFace, 52, 2, kBg, c4), -1);
  EXPECT_NEAR(static_cast<double>(NowTicks() - t0), (9 + 4 * 2 + 9) * 64.0 + fade, 2.0 + 1.5 * (1 + 8 + 1));
  EndTalkScene(&rec);
  EXPECT_EQ(FarLiveCount(), baseAllocs_) << "every step frees what it loaded";
}

TEST_F(StepsTest, FaceSlideOutCarriesTheFacePastTheRightEdge) {
  ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
  SprRef bg{kBg, nullptr}, face{kWide, nullptr};
  ASSERT_EQ(LoadSprList(&bg, 1), -1);
  ASSERT_EQ(LoadSprList(&face, 1), -1);
  SetVScr(&PageA);
  SetDrawVScr(1);
  PutImg(0, 0, bg.img);
  SetDrawVScr(0);
  // The face (120 x 60) at 160, 30 on the background.
  VScrToScrXY(0, 0, 320, 200, 0, 0);
  PutImg(160, 30, face.img);

  PathStep steps[kSlideSteps];
  SlideOutSteps(160, 30, 120, steps);
  const int16_t wantX[kSlideSteps] = {160, 160, 161, 163, 171, 203, 267, 331};
  for (int k = 0; k < kSlideSteps; ++k) {
    EXPECT_EQ(steps[k].x, wantX[k]) << "step " << k;
    EXPECT_EQ(steps[k].h, 150) << "step " << k;
  }
  EXPECT_EQ(steps[7].w, 184);
  EXPECT_EQ(steps[7].dx, 64);

  // After step 5 the face's left column stands at 203 + 64 = 267, its right
  // part beyond the edge.
  static int shown;
  shown = 0;
  static bool seenCut;
  seenCut = false;
  SceneFrameHook = [] {
    if (++shown == 6) seenCut = ScreenAt(267, 30) == 30 + 50 && ScreenAt(319, 89) != 0 && ScreenAt(266, 30) != 30 + 50;
  };
  FaceSlideOut(face.img, 160, 30, 120);
  SceneFrameHook = nullptr;
  EXPECT_TRUE(seenCut) << "the face cut at the screen's edge";
  EXPECT_EQ(shown, 7) << "the last block lies wholly past the edge and draws nothing";
  // Every pixel the face covered shows the background again.
  const RleImage pat = Pattern(320, 200, 100);
  int wrong = 0;
  for (int y = 30; y < 90; ++y)
    for (int x = 160; x < 320; ++x) wrong += ScreenAt(x, y) != pat.pix[y * 320 + x];
  EXPECT_EQ(wrong, 0);
  FreeSprList(&bg, 1);
  FreeSprList(&face, 1);
}

TEST_F(StepsTest, AFailedLoadReturnsZero) {
  SeqFrame seq[2] = {{{kSmall, nullptr}, 0, 0}, {{kPics, nullptr}, 0, 0}};
  FaceFrame ab[2] = {{{kSmall, nullptr}, 0, 0, 10, 10, 0, 0}, {{kPics, nullptr}, 0, 0, 10, 10, 0, 0}};
  FaceFrame c4[4] = {};
  const PathStep path[1] = {{0, 0, 10, 10, 0, 0}};
  struct Case {
    const char* step;
    bool pages;     // made before the step
    int failAlloc;  // the n-th allocation of the step fails (0: none)
    std::function<int16_t()> run;
  } cases[] = {
      {"sequence with a missing picture", false, 0, [&] { return PlaySeq(seq, 2); }},
      {"sequence over the display", false, 0, [&] { return PlaySeqOver(seq, 2); }},
      {"timed sequence", false, 0, [&] { return PlaySeqTimed(seq, 2); }},
      {"path move", true, 0, [&] { return PathMove(kPics, path, 1); }},
      {"full-screen picture", true, 0, [] { return FullPic(kPics); }},
      {"inset picture", true, 0, [] { return InsetPic(kPics, &PageA); }},
      {"win scene A/B, a frame", false, 0, [&] { return WinSceneAB(kFace, 0, 0, kBg, ab); }},
      {"win scene A/B, the pages", false, 2, [&] { return WinSceneAB(kFace, 0, 0, kBg, ab); }},
      {"win scene C, the background", false, 0, [&] { return WinSceneC(kFace, 0, 0, kPics, c4); }},
      {"talk scene of a missing record", false, 0, [] { return PlayTalkScene(5, {}); }},
      {"talk scene the cast lacks", false, 0, [] { return PlayCastScene(8); }},
  };
  for (const Case& c : cases) {
    if (c.pages) {
      ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
    }
    FarFailAfter(c.failAlloc);
    EXPECT_EQ(c.run(), 0) << c.step;
    FarFailAfter(0);
    FreeAni();
    FreeSprList(seq, 2);  // what loaded before the missing picture
  }

  // The record stays loaded when the work pages fail after it.
  DlgIndexEntry rec{};
  FarFailAfter(2);
  EXPECT_EQ(BeginTalkScene(4, &rec), 0);
  FarFailAfter(0);
  EXPECT_NE(rec.Lines, nullptr);
  EXPECT_EQ(rec.Nstr, 3);
  EXPECT_STREQ(DlgLine(rec, 2), Chars(8).c_str());
  EXPECT_STREQ(DlgLine(rec, 3), "") << "past the record: an empty line";
  EXPECT_STREQ(DlgLine(rec, -1), "");
  EndTalkScene(&rec);
  EXPECT_EQ(rec.Lines, nullptr);
  EXPECT_EQ(FarLiveCount(), baseAllocs_);
}

TEST_F(StepsTest, PlaySongFollowsMusicOnAndClearScrPalRestoresThePalette) {
  uint8_t black[768] = {};
  SetPal(black, 256, 0);
  FillScreen(3);
  ClearScrPal();
  EXPECT_EQ(ScreenAt(0, 0), 15);
  EXPECT_EQ(ScreenAt(319, 199), 15);
  EXPECT_TRUE(Machine().displayOn);
  uint8_t dac[768];
  VgaGetDac(0, 256, dac);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(dac[i], MainPal[i] >> 2) << i;
  // No music file is open: a song neither plays nor fails, on or off. A
  // scene's song leaves the battle rounds' song alone; a branch song is
  // that song even with music off.
  for (int16_t on : {0, -1}) {
    CurStg.MusicOn = on;
    CurSong = 7;
    PlaySong(3);
    EXPECT_EQ(CurSong, 7) << "MusicOn " << on;
    PlaySong(4, kSceneSong, 1);
    EXPECT_EQ(CurSong, 7) << "MusicOn " << on;
    PlaySong(5, kBranchSong);
    EXPECT_EQ(CurSong, 5) << "MusicOn " << on;
    StopSceneMusic();
  }
  CurSong = 0;
}

}  // namespace
