/*
 * Checks the cursor by the pixels it leaves in VGA memory and by the driver calls found in the
 * trace. SetUp fills the screen with Pattern, a test shows, moves or hides the cursor, and Screen
 * is compared with what Expected computes without the library's drawing code. Other tests cover
 * the buffers, the mouse calls that report positions and buttons, and scripted input.
 */
#include "gfxlib/cursor.h"

#include "gfxlib/image.h"
#include "gfxlib/mouse.h"
#include "platform/dos.h"
#include "platform/inputscript.h"
#include "platform/mousedrv.h"
#include "platform/vga.h"
#include "platform/vgadrv.h"
#include "tests/support/fixtures/text_fixture.h"

namespace {

// Neighbours differ by 3 across and 5 down, so a background put back one pixel off does not match.
uint8_t Pattern(int x, int y) { return static_cast<uint8_t>(x * 3 + y * 5 + 1); }

class CursorTest : public GfxTextFixture {
 protected:
  void SetUp() override {
    // The base SetUp runs first; the pattern is then written straight to memory, so no drawing
    // code under test takes part.
    GfxTextFixture::SetUp();
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) VgaMem()[y * 320 + x] = Pattern(x, y);
  }
  // The screen as it should look with `img` drawn at x, y (transparent 7).
  static std::vector<uint8_t> Expected(const Img* img, int cx, int cy, bool shown = true) {
    std::vector<uint8_t> v(64000);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) v[y * 320 + x] = Pattern(x, y);
    if (!shown) return v;
    for (int r = 0; r < ImgH(img); ++r)
      for (int c = 0; c < ImgW(img); ++c) {
        // The pixels start after the 4-byte header. Those off the screen are dropped, so an arrow
        // at x 315 counts with its first five columns only.
        uint8_t p = img[4 + r * ImgW(img) + c];
        int x = cx + c, y = cy + r;
        if (p != kCurTransp && x >= 0 && x < 320 && y >= 0 && y < 200) v[y * 320 + x] = p;
      }
    return v;
  }
  static std::vector<uint8_t> Screen() { return std::vector<uint8_t>(VgaMem(), VgaMem() + 64000); }
  // The position comes first because ShowCur draws at the last recorded one. If the cursor is
  // already shown, SetMousePos itself moves it and ShowCur does nothing.
  void ShowAt(int16_t x, int16_t y) {
    SetMousePos(x, y);
    ShowCur();
  }
};

// The second InitMouse finds the block in place, so the live count is one up, not two. It also
// leaves the cursor hidden at 0, 0 although it was shown at 40, 50 before.
TEST_F(CursorTest, InitMouseTakesTheBuffersOnce) {
  ResetCursorForTest();
  int live = FarLiveCount();
  EXPECT_EQ(InitMouse(), -1);
  SetMousePos(40, 50);
  ShowCur();
  EXPECT_EQ(InitMouse(), -1);
  EXPECT_EQ(FarLiveCount(), live + 1);
  EXPECT_EQ(CurState.shown, 0);
  EXPECT_EQ(CurState.mouseX, 0);
  EXPECT_EQ(CurState.mouseY, 0);
  EXPECT_EQ(CurState.img, CurArrow);
  EXPECT_EQ(Machine().mouseMaxX, 318);
  EXPECT_EQ(Machine().mouseMaxY, 198);
}

// Both cases leave CurBuf null. InitMouse still returns -1 when only the allocation fails, so its
// result does not tell whether a cursor can be drawn.
TEST_F(CursorTest, WithoutBuffersCursorOperationsDoNothing) {
  struct Case {
    const char* name;
    bool mouse;
    int failAlloc;
    int16_t initResult;
  } cases[] = {{"no mouse", false, 0, 0}, {"no memory for the buffers", true, 1, -1}};
  for (const Case& c : cases) {
    ResetCursorForTest();
    Machine().mousePresent = c.mouse;
    int live = FarLiveCount();
    FarFailAfter(c.failAlloc);
    EXPECT_EQ(InitMouse(), c.initResult) << c.name;
    FarFailAfter(0);
    EXPECT_EQ(FarLiveCount(), live) << c.name;
    Trace();
    ShowCur();
    SetMousePos(30, 30);
    CurMoved(60, 60);
    // Called directly as well, since DrawCur has its own null checks and does not go through
    // Ready.
    DrawCur(&CurState, 10, 10);
    HideCur();
    EXPECT_TRUE(VdTrace().empty()) << c.name;
    EXPECT_EQ(CurState.shown, 0) << c.name;
    EXPECT_EQ(SetCurImg(CurArrow), nullptr) << c.name;
    EXPECT_EQ(Screen(), Expected(CurArrow, 0, 0, false)) << c.name;
  }
}

// A second draw would save the arrow itself as background, and HideCur would then put the arrow
// back instead of the pattern.
TEST_F(CursorTest, ShowTwiceDrawsOnceAndHideRestores) {
  Trace();
  HideCur();  // hidden: nothing
  EXPECT_TRUE(VdTrace().empty());
  ShowAt(100, 80);
  ShowCur();
  EXPECT_EQ(Calls(VdPutImgT).size(), 1u);
  EXPECT_EQ(Screen(), Expected(CurArrow, 100, 80));
  HideCur();
  HideCur();
  EXPECT_EQ(Calls(VdPutImg).size(), 1u);
  EXPECT_EQ(Screen(), Expected(CurArrow, 0, 0, false));
  EXPECT_EQ(GfxImg.transp, 0);  // the transparent colour is given back
}

// The union of both blocks must be smaller than the 24 x 38 compose screen on both sides. Its
// width is 10 plus the distance, so 13 gives 23 and is composed, while 14 gives 24 and goes
// direct. Its height is 17 plus the distance, so 20 gives 37 and 21 gives 38. The moves from 312,
// 100 and 300, 183 reach past an edge and have their union cut.
TEST_F(CursorTest, MovesTakeTheComposedOrTheDirectWay) {
  struct Case {
    int16_t x, y, dx, dy;
    bool composed;
  } cases[] = {
      {100, 100, 3, 2, true},    {100, 100, 13, 0, true}, {100, 100, 14, 0, false}, {100, 100, -13, 0, true},
      {100, 100, -14, 0, false}, {100, 100, 0, 20, true}, {100, 100, 0, 21, false}, {100, 100, 0, -21, false},
      {100, 100, 13, 20, true},  {312, 100, 2, 1, true},  {300, 183, 5, 5, true},   {0, 0, 1, 1, true},
      {5, 5, -5, -5, true},
  };
  for (const Case& c : cases) {
    HideCur();
    ShowAt(c.x, c.y);
    // DrawCur sets the colour to 255 only when it composes, so a surviving 9 is a second sign of
    // the direct way.
    SetCol(9);
    Trace();
    int16_t nx = static_cast<int16_t>(c.x + c.dx), ny = static_cast<int16_t>(c.y + c.dy);
    SetMousePos(nx, ny);
    std::string name = std::to_string(c.x) + "," + std::to_string(c.y) + " by " + std::to_string(c.dx) + "," +
                       std::to_string(c.dy);
    EXPECT_EQ(Called(VdCopyVScr), c.composed) << name;
    EXPECT_EQ(GetCol(), c.composed ? 255 : 9) << name;
    EXPECT_EQ(Screen(), Expected(CurArrow, nx, ny)) << name;
    EXPECT_EQ(CurState.x, nx);
    EXPECT_EQ(GetDrawVScr(), 0) << name;
    HideCur();
    EXPECT_EQ(Screen(), Expected(CurArrow, 0, 0, false)) << name;
  }
}

// A move by one pixel would be composed on the display; here the drawing target alone forces the
// direct way.
TEST_F(CursorTest, DrawingToAVirtualScreenTakesTheDirectWay) {
  ShowAt(100, 100);
  std::vector<uint8_t> pix(320 * 200);
  VScr page{pix.data(), 320, 320, 200};
  uint16_t prev = SetVScr(&page);
  SetDrawVScr(1);
  Trace();
  SetMousePos(101, 101);
  EXPECT_FALSE(Called(VdCopyVScr));
  EXPECT_TRUE(Called(VdPutImgT));
  // The page is local to this test, so it must be deselected before the test ends.
  SetDrawVScr(0);
  SetVScr(prev);
}

// The grab asks for all 10 columns although only five lie on the screen, and the saved image keeps
// 10 as its width, which DrawCur reads from it on a later move.
TEST_F(CursorTest, CursorAtTheRightEdgeIsNotCut) {
  Trace();
  ShowAt(315, 50);
  auto grab = Calls(VdGetImg), draw = Calls(VdPutImgT);
  ASSERT_EQ(grab.size(), 1u);
  ASSERT_EQ(draw.size(), 1u);
  EXPECT_EQ(grab[0].args, (std::vector<intptr_t>{315, 50, 10, 17, DrvPtr(CurState.save)}));
  EXPECT_EQ(draw[0].args[0], 315);
  EXPECT_EQ(ImgW(CurState.save), 10);
  EXPECT_EQ(Screen(), Expected(CurArrow, 315, 50));
  HideCur();
  EXPECT_EQ(Screen(), Expected(CurArrow, 0, 0, false));
}

TEST_F(CursorTest, SetCurImgRefusesWhatDoesNotFit) {
  // Filled with 1, which is not the transparent colour, so the whole picture is visible.
  std::vector<uint8_t> big(4 + 40 * 60, 1);
  // 32 x 48 and 20 x 12 respect the limits on the sides, but their 1536 and 240 pixels exceed the
  // save room of 228, which 12 x 19 fills exactly.
  struct Case {
    const char* name;
    uint16_t w, h;
    bool accepted;
  } cases[] = {
      {"33 wide", 33, 10, false},
      {"49 high", 10, 49, false},
      {"32 x 48, past the buffers", 32, 48, false},
      {"20 x 12, past the buffers", 20, 12, false},
      {"12 x 19 fills the save room", 12, 19, true},
      {"16 x 14", 16, 14, true},
      {"empty", 0, 5, false},
  };
  for (const Case& c : cases) {
    ImgSetSize(big.data(), c.w, c.h);
    const Img* before = CurState.img;
    const Img* r = SetCurImg(big.data());
    EXPECT_EQ(r != nullptr, c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_EQ(r, before);
      EXPECT_EQ(CurState.compose.w, 2 * c.w);
      EXPECT_EQ(CurState.compose.h, 2 * c.h);
      // The new picture moves and hides cleanly.
      ShowAt(50, 50);
      SetMousePos(52, 53);
      EXPECT_EQ(Screen(), Expected(big.data(), 52, 53)) << c.name;
      HideCur();
      EXPECT_EQ(Screen(), Expected(big.data(), 0, 0, false)) << c.name;
      // The picture is a local buffer, so CurState must not go on pointing to it after the test.
      SetCurImg(CurArrow);
    } else {
      EXPECT_EQ(CurState.img, before) << c.name;
    }
  }
  EXPECT_EQ(SetCurImg(nullptr), nullptr);
}

// A later InitMouse makes the arrow the cursor again but keeps the compose
// screen SetCurImg sized: the buffers exist, so they are not taken anew.
TEST_F(CursorTest, InitMouseKeepsTheComposeSizeOfSetCurImg) {
  std::vector<uint8_t> pic(4 + 16 * 14, 1);
  ImgSetSize(pic.data(), 16, 14);
  ASSERT_NE(SetCurImg(pic.data()), nullptr);
  ASSERT_EQ(InitMouse(), -1);
  EXPECT_EQ(CurState.img, CurArrow);
  EXPECT_EQ(CurState.compose.w, 32);
  EXPECT_EQ(CurState.compose.h, 28);
  // The limits now come from the 16 x 14 picture: 17 + 10 = 27 rows are composed and 28 are not,
  // 10 + 21 = 31 columns are composed and 32 are not.
  struct Case {
    int16_t dx, dy;
    bool composed;  // union of the 10 x 17 arrow's blocks below 32 x 28
  } cases[] = {{3, 2, true}, {0, 10, true}, {0, 11, false}, {21, 0, true}, {22, 0, false}};
  for (const Case& c : cases) {
    HideCur();
    ShowAt(100, 100);
    SetCol(9);
    Trace();
    SetMousePos(static_cast<int16_t>(100 + c.dx), static_cast<int16_t>(100 + c.dy));
    std::string name = std::to_string(c.dx) + "," + std::to_string(c.dy);
    EXPECT_EQ(Called(VdCopyVScr), c.composed) << name;
    EXPECT_EQ(Screen(), Expected(CurArrow, 100 + c.dx, 100 + c.dy)) << name;
    HideCur();
    EXPECT_EQ(Screen(), Expected(CurArrow, 0, 0, false)) << name;
  }
}

// The button bits sit above the low byte, with 0xF000 added: buttons 3 gives 0xF300.
TEST_F(CursorTest, ButtonWords) {
  struct Case {
    uint16_t buttons, word;
  } cases[] = {{0, 0xF000}, {1, 0xF100}, {2, 0xF200}, {3, 0xF300}, {4, 0xF400}, {7, 0xF700}};
  for (const Case& c : cases) {
    MouseDrvInput(20, 30, c.buttons);
    int16_t x = 0, y = 0;
    EXPECT_EQ(GetMouse(&x, &y), c.word);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 30);
  }
}

// The drawn cursor follows the positions these calls report. After MousePress it stands at 64, 66,
// where the button went down, though the mouse is already at 70, 70; it gets there by the time
// GetMouse has returned.
TEST_F(CursorTest, ReportedPositionsMoveTheShownCursor) {
  ShowAt(60, 60);
  MouseDrvInput(64, 66, 1);
  MouseDrvInput(64, 66, 0);
  int16_t b = 0, x = 0, y = 0;
  MouseDrvInput(70, 70, 0);  // the mouse went on; the press was at 64, 66
  EXPECT_EQ(MousePress(&b, &x, &y), 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(x, 64);
  EXPECT_EQ(Screen(), Expected(CurArrow, 64, 66));
  b = 0;
  MouseRelease(&b, &x, &y);
  EXPECT_EQ(b, 1);
  int16_t gx, gy;
  GetMouse(&gx, &gy);
  EXPECT_EQ(Screen(), Expected(CurArrow, 70, 70));
  HideCur();
  EXPECT_EQ(Screen(), Expected(CurArrow, 0, 0, false));
}

// Blocks start at multiples of 8 here, so 13 is saved from 8 and 21 from 16. The union then runs
// from 8 to 32, and its 24 columns are just too many to compose.
TEST_F(CursorTest, PlanarModeAlignsTheCursorToBytes) {
  ASSERT_TRUE(WriteStdDriver(kStdVga));
  VgaDrvPlanarForTest(true);
  ASSERT_EQ(LoadVgaDrv(18), -1);
  Trace();
  ASSERT_EQ(InitGraph(18), 18);
  auto own = Calls(VdBlend);  // the driver gets the arrow and its colour
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].args, (std::vector<intptr_t>{DrvPtr(CurArrow), kCurTransp}));
  SetMousePos(13, 20);
  ShowCur();
  EXPECT_EQ(CurState.x, 8);
  // Drops the grab made by ShowCur, so that only the one of the move is counted.
  VdTraceClear();
  SetMousePos(21, 22);
  EXPECT_EQ(CurState.x, 16);
  EXPECT_FALSE(Called(VdSelVScr));
  auto grab = Calls(VdGetImg);
  ASSERT_EQ(grab.size(), 1u);
  EXPECT_EQ(grab[0].args[0], 16);
  EXPECT_EQ(grab[0].args[2], 16);  // 10 pixels widened to whole bytes
  VgaDrvPlanarForTest(false);
}

TEST_F(CursorTest, InputWaitsFollowTheScript) {
  SetMousePos(50, 60);
  std::string err;
  ASSERT_TRUE(
      InputScriptSetText("10 mouse 50 60 left\n20 key esc\n30 mouse 50 60 none\n"
                         "40 mouse 55 60 none\n",
                         &err))
      << err;
  // After a mouse event this holds a button word, after a key the key's code.
  uint16_t code = 0xF000;
  int16_t x = 0, y = 0;
  EXPECT_EQ(WaitInput(&code, &x, &y), kMouseLeft);
  EXPECT_EQ(code, 0xF100);
  EXPECT_EQ(WaitInput(&code, &x, &y), kInpKey);
  EXPECT_EQ(code, 0x011B);
  InpEvt e{kMouseLeft, 50, 60, 0};
  // A release comes back as kMouseLeft like a press and is told from it by the state 0. The next
  // wait reports the move of x from 50 to 55.
  EXPECT_EQ(WaitEvt(&e), kMouseLeft);  // the release
  EXPECT_EQ(e.state, 0);
  EXPECT_EQ(WaitEvt(&e), kInpMoved);
  EXPECT_EQ(e.x, 55);
}

}  // namespace
