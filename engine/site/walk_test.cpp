// The step drawers, the move codes and the walk on a site held in memory.
#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "platform/inputscript.h"
#include "platform/png.h"
#include "tests/support/fixtures/site_fixture.h"

namespace {

int g_frames = 0;
void CountFrame() { ++g_frames; }

class WalkTest : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
    FillPage(&PageA, 3);
    SetTransp(255);
    SetTileSize(32, 32);
    MakeAnimations();
    g_frames = 0;
    SceneFrameHook = CountFrame;
  }
  // Runs ticks until the step is complete, the tick ends the movement, or
  // 200 ticks; the animation of every frame drawn.
  std::vector<int> Drive(uint16_t key, int16_t* result) {
    std::vector<int> anis;
    *result = 1;
    for (int t = 0; t < 200; ++t) {
      const int before = g_frames;
      *result = WalkTick(key);
      if (g_frames != before) anis.push_back(AnimationOf(StepFramePtr - 1));
      if (StepDone == 1 || *result == 0) break;
    }
    return anis;
  }
  std::vector<int> Frames(std::initializer_list<int> anis) const {
    std::vector<int> v;
    for (int a : anis)
      for (int k = 0; k < AniTab[a].Count; ++k) v.push_back(a);
    return v;
  }
};

uint16_t KeyOf(uint16_t code) {
  if (code & 0x000F) return kKeyLeft;
  if (code & 0x00F0) return kKeyRight;
  if (code & 0x0F00) return kKeyUp;
  return kKeyDown;
}

// Each code from standing (the first step) and while walking: the
// animations drawn, where the hero ends, how the step ends; and the stop
// animation of the code as LastMove.
struct MoveCase {
  uint16_t code;
  std::vector<int> start;
  char startEnd;  // w walk, s stop, x exit
  std::vector<int> walk;
  int dx, dy;
  char walkEnd;  // m step complete, s stop, x exit
  int stop;      // -1 none
};

const std::vector<MoveCase>& MoveCases() {
  // clang-format off
  static const std::vector<MoveCase> cases = {
      {0x0001, {0}, 'w', {1, 1}, -2, 0, 'm', 2},      {0x0002, {0}, 'w', {1}, -1, 0, 'm', 2},
      {0x0003, {0}, 'w', {1}, -1, 0, 'm', 2},         {0x0004, {0}, 'w', {1}, -1, 0, 'm', 2},
      {0x0005, {0}, 's', {0}, 0, 0, 's', 2},          {0x0009, {}, 'w', {10}, -1, 0, 'm', -1},
      {0x000A, {}, 'w', {11}, -1, 0, 'm', -1},        {0x000B, {}, 'w', {12}, -1, 0, 'm', -1},
      {0x000C, {0}, 'x', {0}, 0, 0, 'x', -1},         {0x000F, {0}, 'w', {1}, -1, 0, 'm', 2},
      {0x0010, {5}, 'w', {6, 6}, 2, 0, 'm', 7},       {0x0020, {5}, 'w', {6}, 1, 0, 'm', 7},
      {0x0030, {5}, 'w', {6}, 1, 0, 'm', 7},          {0x0040, {5}, 'w', {6}, 1, 0, 'm', 7},
      {0x0050, {5}, 's', {5}, 0, 0, 's', 7},          {0x0060, {5}, 's', {5}, 0, 0, 's', 7},
      {0x0090, {}, 'w', {15}, 1, 0, 'm', -1},         {0x00A0, {}, 'w', {16}, 1, 0, 'm', -1},
      {0x00B0, {}, 'w', {17}, 1, 0, 'm', -1},         {0x00C0, {5}, 'x', {5}, 0, 0, 'x', -1},
      {0x00F0, {5}, 'w', {6}, 1, 0, 'm', 7},          {0x0100, {0}, 'w', {3}, -1, -1, 'm', 2},
      {0x0200, {5}, 'w', {8}, 1, -1, 'm', 7},         {0x0300, {0}, 'w', {1, 3}, -2, -1, 'm', 2},
      {0x0400, {5}, 'w', {6, 8}, 2, -1, 'm', 7},      {0x0500, {0}, 'w', {3, 1}, -2, -1, 'm', 2},
      {0x0600, {5}, 'w', {8, 6}, 2, -1, 'm', 7},      {0x0900, {}, 'w', {20}, 0, -1, 'm', 21},
      {0x0A00, {}, 'x', {}, 0, 0, 'x', -1},           {0x0C00, {22}, 'x', {22}, 0, 0, 'x', -1},
      {0x0D00, {}, 'w', {0}, 0, 0, 'x', -1},          {0x0E00, {}, 'w', {5}, 0, 0, 'x', -1},
      {0x1000, {0}, 'w', {4}, -1, 1, 'm', 2},         {0x2000, {5}, 'w', {9}, 1, 1, 'm', 7},
      {0x3000, {0}, 'w', {4, 1}, -2, 1, 'm', 2},      {0x4000, {5}, 'w', {9, 6}, 2, 1, 'm', 7},
      {0x5000, {0}, 'w', {1, 4}, -2, 1, 'm', 2},      {0x6000, {5}, 'w', {6, 9}, 2, 1, 'm', 7},
      {0x9000, {}, 'w', {23}, 0, 1, 'm', 21},         {0xA000, {}, 'w', {24}, 0, 1, 'm', -1},
      {0xB000, {}, 'w', {}, 0, 0, 'm', 26},           {0xC000, {}, 'x', {}, 0, 0, 'x', -1},
      {0xD000, {0}, 'x', {0}, 0, 0, 'x', -1},         {0xE000, {}, 'w', {5}, 0, 0, 'x', -1},
      // Codes without a walking entry: no move, the step complete.
      {0x0006, {}, 'w', {}, 0, 0, 'm', -1},           {0x0700, {}, 'w', {}, 0, 0, 'm', -1},
  };
  // clang-format on
  return cases;
}

TEST_F(WalkTest, EveryMoveCodeAsFirstStepWalkAndStop) {
  for (const MoveCase& c : MoveCases()) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code);
    const uint16_t key = KeyOf(c.code);
    // The first step, out of standing.
    ResetWalkForTest();
    CurStg = StgState{};
    SiteGrid[CellIndex(10, 5)].MovCode = c.code;
    PlaceHero(10, 5);
    WalkState = kWalkFirstStep;
    int16_t r = 1;
    std::vector<int> start;
    for (int t = 0; t < 50 && WalkState == kWalkFirstStep; ++t) {
      const int before = g_frames;
      r = WalkTick(key);
      if (g_frames != before) start.push_back(AnimationOf(StepFramePtr - 1));
      if (r == 0) break;
    }
    std::vector<int> expect;
    for (int a : c.start) {
      auto f = Frames({a});
      expect.insert(expect.end(), f.begin(), f.end());
    }
    EXPECT_EQ(start, expect);
    EXPECT_EQ(CurStg.HeroX, 10);
    EXPECT_EQ(StepDone, 0);
    switch (c.startEnd) {
      case 'w':
        EXPECT_EQ(WalkState, kWalkWalking);
        EXPECT_EQ(r, 1);
        break;
      case 's':
        EXPECT_EQ(WalkState, kWalkStopping);
        EXPECT_EQ(r, 0);
        break;
      case 'x':
        EXPECT_EQ(CurStg.LeftFlag, -1);
        EXPECT_EQ(r, 0);
        break;
    }

    // While walking.
    ResetWalkForTest();
    CurStg = StgState{};
    CurStg.LastMove = 0x0777;
    for (SiteCell& cell : SiteGrid) cell.MovCode = c.code;
    PlaceHero(10, 5);
    WalkState = kWalkWalking;
    std::vector<int> walk = Drive(key, &r);
    expect.clear();
    for (int a : c.walk) {
      auto f = Frames({a});
      expect.insert(expect.end(), f.begin(), f.end());
    }
    EXPECT_EQ(walk, expect);
    EXPECT_EQ(CurStg.HeroX, 10 + c.dx);
    EXPECT_EQ(CurStg.HeroY, 5 + c.dy);
    EXPECT_EQ(CurCell, &SiteGrid[CellIndex(CurStg.HeroX, CurStg.HeroY)]);
    switch (c.walkEnd) {
      case 'm':
        EXPECT_EQ(StepDone, 1);
        EXPECT_EQ(WalkState, kWalkWalking);
        EXPECT_EQ(CurStg.LastMove, static_cast<int16_t>(c.code));
        break;
      case 's':
        EXPECT_EQ(WalkState, kWalkStopping);
        EXPECT_EQ(r, 0);
        break;
      case 'x':
        // Exits neither move the hero nor finish the step.
        EXPECT_EQ(CurStg.LeftFlag, -1);
        EXPECT_EQ(StepDone, 0);
        EXPECT_EQ(CurStg.LastMove, 0x0777);
        EXPECT_EQ(r, 0);
        break;
    }

    // The stop animation of the code as LastMove.
    ResetWalkForTest();
    CurStg = StgState{};
    CurStg.LastMove = static_cast<int16_t>(c.code);
    PlaceHero(10, 5);
    WalkState = kWalkStopping;
    std::vector<int> stop;
    for (int t = 0; t < 10 && WalkState == kWalkStopping; ++t) {
      const int before = g_frames;
      EXPECT_EQ(WalkTick(0), 0);
      if (g_frames != before) stop.push_back(AnimationOf(StepFramePtr - 1));
    }
    EXPECT_EQ(stop, c.stop < 0 ? std::vector<int>{} : Frames({c.stop}));
    EXPECT_EQ(WalkState, kWalkStanding);
    EXPECT_EQ(StepDone, 1);
  }
}

TEST_F(WalkTest, MovesThatWouldLeaveTheGridAreNoMoves) {
  struct Case {
    uint16_t code;
    int16_t x, y;
  };
  for (const Case c : {Case{0x000F, 0, 5}, Case{0x00F0, 20, 5}, Case{0x0900, 4, 0}, Case{0x9000, 4, 10},
                       Case{0x0010, 19, 3}, Case{0x0300, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    ResetWalkForTest();
    CurStg = StgState{};
    for (SiteCell& cell : SiteGrid) cell.MovCode = c.code;
    PlaceHero(c.x, c.y);
    WalkState = kWalkWalking;
    int16_t r;
    Drive(KeyOf(c.code), &r);
    EXPECT_EQ(StepDone, 1);
    EXPECT_TRUE(CellInside(CurStg.HeroX, CurStg.HeroY));
    EXPECT_EQ(CurCell, &SiteGrid[CellIndex(CurStg.HeroX, CurStg.HeroY)]);
  }
}

// Each drawer's window on the screen, where its sprite stands, and which
// foreground cells it redraws, with the hero at (10, 5): page A one colour,
// the display another, every overlay tile of colour 60.
TEST_F(WalkTest, DrawerWindowsSpritesAndForeground) {
  struct Case {
    const char* name;
    StepDrawer fn;
    int x, y, w, h;      // window
    int sx, sy;          // sprite's top-left corner (dx 3, dy -2 applied where the drawer uses them)
    int c0, c1, r0, r1;  // foreground cells relative to the hero (c0 > c1: none)
  };
  const int hx = 160, hy = 80;
  const Case cases[] = {
      {"Left", StepAniLeft, hx - 24, hy - 32, 37, 35, hx - 28, hy - 30, -1, 0, -1, 0},
      {"LeftBare", StepAniLeftBare, hx - 24, hy - 32, 37, 35, hx - 28, hy - 30, 1, 0, 0, 0},
      {"LeftOne", StepAniLeftOne, hx - 24, hy - 32, 37, 35, hx - 28, hy - 30, 0, 0, -1, 0},
      {"LeftClip", StepAniLeftClip, hx - 24, hy - 32, 37, 35, hx - 28, hy - 30, -1, 0, -1, 0},
      {"UpLeft", StepAniUpLeft, hx - 24, hy - 46, 37, 49, hx - 28, hy - 32, -1, 0, -2, 0},
      {"DownLeft", StepAniDownLeft, hx - 24, hy - 32, 32, 50, hx - 28, hy - 32, -1, 0, -1, 1},
      {"Right", StepAniRight, hx - 13, hy - 32, 37, 35, hx - 4, hy - 30, 0, 1, -1, 0},
      {"RightBare", StepAniRightBare, hx - 13, hy - 32, 37, 35, hx - 4, hy - 30, 1, 0, 0, 0},
      {"RightOne", StepAniRightOne, hx - 13, hy - 32, 37, 35, hx - 4, hy - 30, 1, 1, -1, 0},
      {"UpRight", StepAniUpRight, hx - 13, hy - 46, 37, 49, hx - 4, hy - 32, 0, 1, -2, 0},
      {"DownRight", StepAniDownRight, hx - 8, hy - 32, 32, 50, hx - 4, hy - 32, 0, 1, -1, 1},
      {"LeftOfs", StepAniLeftOfs, hx - 24, hy - 30, 37, 32, hx - 25, hy - 30, -1, 0, -1, 0},
      {"RightOfs", StepAniRightOfs, hx - 13, hy - 30, 37, 32, hx - 1, hy - 30, 0, 1, -1, 0},
      {"Up", StepAniUp, hx - 13, hy - 46, 37, 48, hx - 1, hy - 32, 0, 1, -2, 0},
      {"Down", StepAniDown, hx - 8, hy - 30, 32, 48, hx - 1, hy - 32, 0, 1, -1, 1},
  };
  std::vector<uint8_t> tile(16 * 16, 60);
  OverlayMap = static_cast<const uint8_t**>(FarAlloc(sizeof(uint8_t*) * kGridCells));
  for (int i = 0; i < kGridCells; ++i) OverlayMap[i] = tile.data();
  std::vector<uint8_t> spr(32 * 32, 70);
  AniFrame frame{spr.data(), 3, -2, 0};
  SetDrawVScr(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memset(PageA.buf, 20, static_cast<size_t>(PageA.pitch) * PageA.h);
    FillScreen(0);
    PlaceHero(10, 5);
    EXPECT_EQ(c.fn(&frame, 1), 0);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const bool inWin = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        const uint8_t v = ScreenAt(x, y);
        if (!inWin) {
          ASSERT_EQ(v, 0) << x << "," << y;
          continue;
        }
        // The foreground cell this pixel lies in, relative to the hero.
        const int cc = (x + 8) / 16 - 10, rr = (y + 14) / 16 - 5;
        const bool fg = c.c0 <= c.c1 && cc >= c.c0 && cc <= c.c1 && rr >= c.r0 && rr <= c.r1;
        const bool sp = x >= c.sx && x < c.sx + 32 && y >= c.sy && y < c.sy + 32;
        const uint8_t want = fg ? 60 : sp ? 70 : 20;
        ASSERT_EQ(v, want) << x << "," << y;
      }
  }
}

TEST_F(WalkTest, LeftClipCutsTheWindowAtTheScreenEdge) {
  std::vector<uint8_t> spr(32 * 32, 70);
  AniFrame frame{spr.data(), 0, 0, 0};
  for (const auto& [x, w] : {std::pair{0, 13}, std::pair{1, 29}, std::pair{2, 37}}) {
    SCOPED_TRACE(x);
    memset(PageA.buf, 20, static_cast<size_t>(PageA.pitch) * PageA.h);
    FillScreen(0);
    PlaceHero(static_cast<int16_t>(x), 5);
    StepAniLeftClip(&frame, 1);
    int first = -1, last = -1;
    for (int px = 0; px < 320; ++px)
      if (ScreenAt(px, 60) != 0) {
        if (first < 0) first = px;
        last = px;
      }
    EXPECT_EQ(first, std::max(0, 16 * x - 24));
    EXPECT_EQ(last - first + 1, w);
    // The sprite keeps its screen place: its right edge at 16 x + 3.
    EXPECT_EQ(ScreenAt(16 * x + 3, 60), 70);
  }
  // The plain left drawer at the edge is not shown at all.
  FillScreen(0);
  PlaceHero(0, 5);
  StepAniLeft(&frame, 1);
  EXPECT_EQ(ScreenAt(5, 60), 0);
}

TEST_F(WalkTest, DrawersNoteTheDestinationsEvent) {
  EvtRec a{}, b{}, old{};
  struct Case {
    const char* name;
    StepDrawer fn;
    int dc, dr;  // neighbour, or 99 for a drawer that notes none
    bool evtA;
  };
  const Case cases[] = {
      {"Left", StepAniLeft, -1, 0, true},           {"LeftBare", StepAniLeftBare, -1, 0, true},
      {"LeftOne", StepAniLeftOne, -1, 0, true},     {"LeftClip", StepAniLeftClip, -1, 0, true},
      {"UpLeft", StepAniUpLeft, -1, -1, true},      {"DownLeft", StepAniDownLeft, -1, 1, true},
      {"Right", StepAniRight, 1, 0, false},         {"RightBare", StepAniRightBare, 1, 0, false},
      {"RightOne", StepAniRightOne, 1, 0, false},   {"UpRight", StepAniUpRight, 1, -1, false},
      {"DownRight", StepAniDownRight, 1, 1, false}, {"LeftOfs", StepAniLeftOfs, 99, 0, false},
      {"RightOfs", StepAniRightOfs, 99, 0, false},  {"Up", StepAniUp, 99, 0, false},
      {"Down", StepAniDown, 99, 0, false},
  };
  std::vector<uint8_t> spr(32 * 32, 70);
  AniFrame frame{spr.data(), 0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWalkForTest();
    PlaceHero(10, 5);
    if (c.dc != 99) {
      SiteCell& n = SiteGrid[CellIndex(static_cast<int16_t>(10 + c.dc), static_cast<int16_t>(5 + c.dr))];
      n.EvtA = &a;
      n.EvtB = &b;
    }
    // Every other cell carries a different event: only the neighbour counts.
    for (SiteCell& cell : SiteGrid)
      if (!cell.EvtA) cell.EvtA = cell.EvtB = &old;
    PendingEvt = &old;
    WalkState = kWalkWalking;
    c.fn(&frame, 1);
    EXPECT_EQ(PendingEvt, c.dc == 99 ? nullptr : c.evtA ? &a : &b);
    // While stopping the noting drawers leave it; the others still clear it.
    PendingEvt = &old;
    WalkState = kWalkStopping;
    c.fn(&frame, 1);
    EXPECT_EQ(PendingEvt, c.dc == 99 ? nullptr : &old);
    // At the grid's edge the neighbour is none.
    if (c.dc != 99) {
      PlaceHero(c.dc < 0 ? 0 : 20, c.dr < 0 ? 0 : 10);
      WalkState = kWalkWalking;
      PendingEvt = &old;
      c.fn(&frame, 1);
      EXPECT_EQ(PendingEvt, nullptr);
    }
  }
}

TEST_F(WalkTest, AnimationFrameCounting) {
  std::vector<uint8_t> spr(32 * 32, 70);
  std::vector<AniFrame> frames(3, AniFrame{spr.data(), 0, 0, 0});
  PlaceHero(10, 5);
  // n frames: 1 on calls 1 .. n-1, 0 on call n; then the next call starts over.
  EXPECT_EQ(StepAniRight(frames.data(), 3), 1);
  EXPECT_EQ(StepFramePtr, &frames[1]);
  EXPECT_EQ(StepAniRight(frames.data(), 3), 1);
  EXPECT_EQ(StepAniRight(frames.data(), 3), 0);
  EXPECT_EQ(StepFrameNo, 0);
  EXPECT_EQ(StepAniLeft(frames.data() + 1, 1), 0);
  EXPECT_EQ(StepFramePtr, &frames[2]);
  // No frames: nothing drawn, and otherwise a last frame: the
  // destination's event noted, the frame time waited, 0.
  const int before = g_frames;
  EvtRec evt{};
  SiteGrid[CellIndex(11, 5)].EvtB = &evt;
  PendingEvt = nullptr;
  FrameMark = NowTicks() + 128;
  const uint32_t t0 = NowTicks();
  EXPECT_EQ(StepAniRight(frames.data(), 0), 0);
  EXPECT_GE(NowTicks() - t0, 128u);
  EXPECT_EQ(PendingEvt, &evt);
  EXPECT_EQ(StepAniRight(nullptr, 2), 0);
  EXPECT_EQ(g_frames, before);
  EXPECT_EQ(StepFrameNo, 0);
  SiteGrid[CellIndex(11, 5)].EvtB = nullptr;
  PendingEvt = nullptr;
}

// The frame's result and the frame counter are settled before the drawer
// waits for the frame time.
int g_seenFrameNo = -1;
void SeeFrameNo() { g_seenFrameNo = StepFrameNo; }

TEST_F(WalkTest, TheResultIsSettledBeforeTheWait) {
  std::vector<uint8_t> spr(32 * 32, 70);
  std::vector<AniFrame> frames(2, AniFrame{spr.data(), 0, 0, 0});
  PlaceHero(10, 5);
  FrameMark = NowTicks() + 128;
  ASSERT_TRUE(ClockAddWaitHook(SeeFrameNo));
  StepAniRight(frames.data(), 2);
  EXPECT_EQ(g_seenFrameNo, 1);
  StepAniRight(frames.data(), 2);
  EXPECT_EQ(g_seenFrameNo, 0);
  ClockRemoveWaitHook(SeeFrameNo);
}

TEST_F(WalkTest, FramesAreAtLeast128TicksApart) {
  std::vector<uint8_t> spr(32 * 32, 70);
  std::vector<AniFrame> frames(4, AniFrame{spr.data(), 0, 0, 0});
  PlaceHero(10, 5);
  FrameMark = NowTicks() + 128;
  uint32_t last = NowTicks();
  for (int i = 0; i < 4; ++i) {
    StepAniRight(frames.data(), 4);
    const uint32_t now = NowTicks();
    EXPECT_GE(now - last, 128u);
    last = now;
  }
}

// Walk loop fixture: a row of cells and a key list from a file.
class WalkLoopTest : public WalkTest {
 protected:
  void Keys(const std::vector<uint16_t>& keys) {
    KbdFileDesc desc;
    desc.Lists[0] = keys;
    CloseFiles();
    OpenKbd(desc);
    ASSERT_EQ(LoadKbd(0), -1);
  }
};

TEST_F(WalkLoopTest, StepCounterCountsEveryFetchAndWraps) {
  // Keys without a move, then an exit at once (U10) at fetch n.
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE(n);
    ResetWalkForTest();
    CurStg = StgState{};
    SiteHead.StepPeriod = 3;
    for (SiteCell& c : SiteGrid) c.MovCode = 0x0A00;
    std::vector<uint16_t> keys(static_cast<size_t>(n - 1), kKeyRight);
    keys.push_back(kKeyUp);
    Keys(keys);
    PlaceHero(5, 5);
    StepCounter = 1;
    StepDone = 1;
    WalkState = kWalkStanding;
    EXPECT_EQ(WalkLoop(), 0);
    EXPECT_EQ(CurStg.LeftFlag, -1);
    EXPECT_EQ(StepCounter, (1 + n) % 4);
    // A key without a move from standing leaves the hero standing.
    EXPECT_EQ(WalkState, n == 1 ? kWalkFirstStep : kWalkFirstStep);
  }
  // Period 0: 0 at every fetch.
  ResetWalkForTest();
  SiteHead.StepPeriod = 0;
  for (SiteCell& c : SiteGrid) c.MovCode = 0x0A00;
  Keys({kKeyRight, kKeyRight, kKeyUp});
  PlaceHero(5, 5);
  StepDone = 1;
  WalkLoop();
  EXPECT_EQ(StepCounter, 0);
}

TEST_F(WalkLoopTest, KeysPressedDuringTheWalkAreDiscarded) {
  for (SiteCell& c : SiteGrid) c.MovCode = 0x00F0;
  SiteGrid[CellIndex(8, 5)].MovCode = 0x00C0;  // exit at (8,5)
  Keys({kKeyRight, kKeyRight, kKeyRight, kKeyRight});
  PlaceHero(5, 5);
  StepDone = 1;
  BiosPushKey(0x1C0D);
  BiosPushKey(kKeyLeft);
  EXPECT_EQ(WalkLoop(), 0);
  EXPECT_EQ(CurStg.LeftFlag, -1);
  EXPECT_EQ(CurStg.HeroX, 8);
  EXPECT_EQ(BiosKeyCount(), 0);
}

TEST_F(WalkLoopTest, RightRightFromStanding) {
  for (SiteCell& c : SiteGrid) c.MovCode = 0x00F0;
  SiteGrid[CellIndex(7, 5)].MovCode = 0x0A00;  // then up leaves
  Keys({kKeyRight, kKeyRight, kKeyUp});
  PlaceHero(5, 5);
  StepDone = 1;
  static std::vector<const AniFrame*> drawn;
  drawn.clear();
  // The hook runs before the frame pointer moves on.
  SceneFrameHook = [] { drawn.push_back(StepFramePtr); };
  EXPECT_EQ(WalkLoop(), 0);
  std::vector<int> anis;
  for (const AniFrame* f : drawn) anis.push_back(AnimationOf(f));
  std::vector<int> want = Frames({5, 6, 6});
  EXPECT_EQ(anis, want);
  EXPECT_EQ(CurStg.HeroX, 7);
  EXPECT_EQ(CurStg.LastMove, 0x00F0);
}

TEST_F(WalkLoopTest, StoryWalkPassesATypeZeroEventUnlessTheCounterIsZero) {
  EvtRec stop{};
  stop.Type = kEvtStop;
  for (int start : {0, 1, 2}) {
    for (bool story : {false, true}) {
      SCOPED_TRACE(testing::Message() << "start " << start << (story ? " story" : " battle"));
      ResetWalkForTest();
      CurStg = StgState{};
      SiteHead.StepPeriod = 2;
      for (SiteCell& c : SiteGrid) c.MovCode = 0x00F0;
      SiteGrid[CellIndex(6, 5)].EvtB = &stop;
      SiteGrid[CellIndex(9, 5)].MovCode = 0x0A00;
      Keys({kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyUp});
      PlaceHero(5, 5);
      StepCounter = static_cast<int16_t>(start);
      StepDone = 1;
      story ? WalkLoopStep0() : WalkLoop();
      // The event is met while the hero walks to (6,5), the first key's
      // step, with the counter at start + 1 (mod 3).
      const bool ends = !story || (start + 1) % 3 == 0;
      if (ends) {
        EXPECT_EQ(PendingEvt, &stop);
        EXPECT_EQ(CurStg.HeroX, 6);
      } else {
        EXPECT_EQ(PendingEvt, nullptr);
        EXPECT_EQ(CurStg.LeftFlag, -1);
        EXPECT_EQ(CurStg.HeroX, 9);
      }
    }
  }
}

TEST_F(WalkLoopTest, ADropOnlyDetachesFromTheHerosCell) {
  EvtRec e{};
  e.FlagNo = 10 + 20 * 34 + 3;
  e.Type = kEvtOnce;
  CurStg.Location = 34;
  CurLocFlags.Flag[3] = 1;
  SiteGrid[CellIndex(4, 4)].EvtA = &e;
  SiteGrid[CellIndex(4, 4)].EvtB = &e;
  SiteGrid[CellIndex(7, 2)].EvtB = &e;
  PlaceHero(4, 4);
  DropEvt(&e);
  EXPECT_EQ(CurLocFlags.Flag[3], 0);
  EXPECT_EQ(SiteGrid[CellIndex(4, 4)].EvtA, nullptr);
  EXPECT_EQ(SiteGrid[CellIndex(4, 4)].EvtB, nullptr);
  EXPECT_EQ(SiteGrid[CellIndex(7, 2)].EvtB, &e);
  // A flag of another location is never written.
  CurStg.Location = 33;
  CurLocFlags.Flag[3] = 1;
  DropEvt(&e);
  EXPECT_EQ(CurLocFlags.Flag[3], 1);
}

}  // namespace

namespace {

// A list that runs out before any event or exit leaves the hero standing:
// headless, that is a wait for input that cannot come, which the guard
// ends, instead of a loop that spins for ever.
TEST_F(WalkLoopTest, AStandingHeroAtTheListsEndEndsHeadlessByTheGuard) {
  for (SiteCell& c : SiteGrid) c.MovCode = 0;
  Keys({kKeyRight, kKeyRight});
  PlaceHero(5, 5);
  StepDone = 1;
  InputSetIdleLimitMs(1000);
  EXPECT_EXIT(WalkLoop(), ::testing::ExitedWithCode(kInputGiveUpExit), "No input to come");
  InputSetIdleLimitMs(600000);
}

// A list that runs out while the hero walks on (after one-part or
// two-part moves, in the battle and the story loop) leaves him walking in
// place with no move to come: the loop waits there as for a standing hero.
TEST_F(WalkLoopTest, AListThatRunsOutWhileTheHeroWalksEndsHeadlessByTheGuard) {
  struct Case {
    const char* what;
    uint16_t code;
    std::vector<uint16_t> keys;
    WalkKind kind;
  };
  const Case cases[] = {
      {"one-part steps", 0x00F0, {kKeyRight, kKeyRight}, WalkKind::kBattle},
      {"a two-part move", 0x0010, {kKeyRight}, WalkKind::kBattle},
      {"a step up, then a key without a move", 0x0200, {kKeyUp, kKeyLeft}, WalkKind::kBattle},
      {"the story loop", 0x00F0, {kKeyRight, kKeyRight, kKeyRight}, WalkKind::kStory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetWalkForTest();
    CurStg = StgState{};
    for (SiteCell& cell : SiteGrid) cell.MovCode = c.code;
    Keys(c.keys);
    PlaceHero(5, 8);
    StepDone = 1;
    SiteWalkKind = c.kind;
    InputSetIdleLimitMs(1000);
    EXPECT_EXIT(
        {
          alarm(60);  // a walk that spins ends by the signal, not the guard
          c.kind == WalkKind::kStory ? WalkLoopStep0() : WalkLoop();
          fprintf(stderr, "the walk ended\n");
          exit(0);
        },
        ::testing::ExitedWithCode(kInputGiveUpExit), "No input to come");
    InputSetIdleLimitMs(600000);
  }
}

}  // namespace
