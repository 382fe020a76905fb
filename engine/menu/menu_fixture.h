// Test set-up of the menus: the scene fixture (display, clock, pages) plus
// a ZOV.PIC of small solid pictures, a MIREL.DAM of the test's menu
// records, and the game state cleared.
#pragma once
#include <algorithm>
#include <map>
#include <sstream>
#include <vector>
#include <string>

#include "engine/data/dam.h"
#include "engine/data/stg.h"
#include "engine/menu/menu.h"
#include "engine/scene/scene_fixture.h"
#include "engine/pic/swap.h"
#include "gfxlib/cursor.h"
#include "gfxlib/mouse.h"
#include "platform/clock.h"
#include "platform/inputscript.h"
#include "platform/keyboard.h"
#include "tests/support/writers.h"

// Picture k of the test ZOV.PIC is a solid block of colour 16 + k % 200
// (8 x 6 pixels, or the size the test asks for).
inline uint8_t ZovColour(int k) { return static_cast<uint8_t>(16 + k % 200); }

class MenuTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    CurStg = StgState{};
    MenuObj = nullptr;
  }
  void TearDown() override {
    for (MenuRec* m : {MenuObj}) DeleteMenu(m, 3);
    MenuObj = nullptr;
    if (SqnFile >= 0) DosClose(SqnFile);
    SqnFile = -1;
    InputResetForTest();
    Machine().quitRequested.store(0);
    MenuBarsHook = nullptr;
    MenuLeave = QuitFlag = LoadedFlag = AbortFlag = RetryFlag = 0;
    CloseDamFile();
    ClosePic(PicFiles.zov, &PicFiles.zovHead);
    PicFiles = PicFilesRec{};
    SceneTest::TearDown();
  }
  // Pages, the swap file, a fresh swap key and a background of colour 3 on
  // page A and the display: what a menu runs over.
  void ReadyToRun() {
    ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
    SqnFile = DosCreate("MIREL.SQN");
    ASSERT_GE(SqnFile, 0);
    MakeSwapKey(SwapKey, kSwapKeyLen);
    SetTransp(255);
    FillScreen(3);
    memset(PageA.buf, 3, static_cast<size_t>(PageA.pitch) * PageA.h);
  }
  // Input from now on: one event a line ("key <name>", "click <x> <y>
  // [<buttons>]" pressing and releasing there, "tap <x> <y> [<buttons>]"
  // the same with the release in the same millisecond, "press <x> <y>
  // <buttons>", "release <x> <y>"), 40 ms apart.
  void Script(const std::vector<std::string>& events) {
    uint64_t t = ClockNowUs() / 1000 + 30;
    std::string text;
    for (const std::string& e : events) {
      std::istringstream in(e);
      std::string op, x, y, b = "left";
      in >> op >> x >> y >> b;
      auto at = [&]() { return std::to_string(t += 40) + " "; };
      if (op == "key") text += at() + "key " + x + "\n";
      if (op == "press") text += at() + "mouse " + x + " " + y + " " + b + "\n";
      if (op == "release") text += at() + "mouse " + x + " " + y + " none\n";
      if (op == "tap") {
        text += at() + "mouse " + x + " " + y + " " + b + "\n";
        text += std::to_string(t) + " mouse " + x + " " + y + " none\n";
      }
      if (op == "click") {
        text += at() + "mouse " + x + " " + y + " " + b + "\n";
        text += at() + "mouse " + x + " " + y + " none\n";
      }
    }
    std::string err;
    ASSERT_TRUE(InputScriptSetText(text, &err)) << err;
  }
  // ZOV.PIC with n pictures; sizes[k] overrides picture k's size; pictures
  // in `holes` have a transparent left half.
  void OpenZov(int n, const std::map<int, std::pair<uint16_t, uint16_t>>& sizes = {},
               const std::vector<int>& holes = {}) {
    PicFileDesc desc;
    desc.key = {0x3C, 0xA7, 0x19};
    for (int k = 0; k < n; ++k) {
      PicEntry e;
      auto it = sizes.find(k);
      e.img.w = it == sizes.end() ? 8 : it->second.first;
      e.img.h = it == sizes.end() ? 6 : it->second.second;
      e.img.pix.assign(static_cast<size_t>(e.img.w) * e.img.h, ZovColour(k));
      if (std::find(holes.begin(), holes.end(), k) != holes.end())
        for (size_t p = 0; p < e.img.pix.size(); ++p)
          if (p % e.img.w < e.img.w / 2u) e.img.pix[p] = 255;
      desc.images.push_back(e);
    }
    ASSERT_TRUE(WritePicFile("ZOV.PIC", desc));
    PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
    ASSERT_GE(PicFiles.zov, 0);
    baseAllocs_ = FarLiveCount();
  }
  // MIREL.DAM with the given menu records, opened with every header read.
  void OpenDam(const std::map<uint16_t, std::string>& menus, int32_t nelm = -1) {
    DamFileDesc desc;
    for (auto& [n, bytes] : menus) desc.Menus.Records[n].Pieces = {bytes};
    desc.Menus.NelmOverride = nelm;
    OpenDamDesc(desc);
  }
  void OpenDamDesc(const DamFileDesc& desc) {
    CloseDamFile();
    std::string error;
    ASSERT_TRUE(WriteDamFile("MIREL.DAM", desc, &error)) << error;
    ASSERT_EQ(OpenDamFile(), -1);
    for (int16_t s = 0; s < kDamSections; ++s) ASSERT_EQ(ReadDamHead(s), -1);
    baseAllocs_ = FarLiveCount();
  }
  static std::string Rec(const MenuRecDesc& d) {
    std::string bytes, error;
    EXPECT_TRUE(MakeMenuRec(d, &bytes, &error)) << error;
    return bytes;
  }
};

// A button: a hit box at x,y of w x h with its three pictures.
inline MenuItemDesc Button(uint16_t x, uint16_t y, uint16_t w, uint16_t h, int16_t mode, int16_t cmd,
                           int16_t normal, int16_t lit, int16_t pressed) {
  MenuItemDesc it;
  it.X0 = x;
  it.Y0 = y;
  it.X1 = static_cast<uint16_t>(x + w - 1);
  it.Y1 = static_cast<uint16_t>(y + h - 1);
  it.W = w;
  it.H = h;
  it.Mode = mode;
  it.Cmd = cmd;
  it.Normal = normal;
  it.Lit = lit;
  it.Pressed = pressed;
  return it;
}

// A list menu of the item or save kind: items 0..2 Back, PgUp, PgDn in
// group 1, `actions` buttons in group 2, then `pages` pages of 9 mode-2
// entries (CmdMark) and 9 rows each.
inline MenuRecDesc ListMenu(int16_t kind, int16_t layout, int pages, std::vector<int16_t> actions) {
  MenuRecDesc d;
  d.Kind = kind;
  d.Layout = layout;
  d.X = 10;
  d.Y = 10;
  d.Bg = 1;
  d.Items.push_back(Button(280, 10, 20, 10, 0, CmdBack, 2, 3, 4));
  d.Items.push_back(Button(280, 30, 20, 10, 0, CmdPageUp, 2, 3, 4));
  d.Items.push_back(Button(280, 50, 20, 10, 0, CmdPageDown, 2, 3, 4));
  d.Grp1First = 0;
  d.NGrp1 = 3;
  d.Grp2First = 3;
  d.NGrp2 = static_cast<int16_t>(actions.size());
  for (size_t a = 0; a < actions.size(); ++a)
    d.Items.push_back(Button(static_cast<uint16_t>(20 + 40 * a), 170, 30, 12, 1, actions[a], 5, 6, 7));
  for (int p = 0; p < pages; ++p) {
    MenuPageDesc pg;
    pg.NItem = 9;
    pg.FirstItem = static_cast<int16_t>(d.Items.size());
    pg.NRow = 9;
    pg.FirstRow = static_cast<int16_t>(d.Rows.size());
    d.Pages.push_back(pg);
    for (int r = 0; r < 9; ++r) {
      d.Items.push_back(Button(40, static_cast<uint16_t>(20 + 15 * r), 100, 14, 2, CmdMark, 8, 9, 10));
      d.Rows.push_back({-1, 44, static_cast<int16_t>(22 + 15 * r)});
    }
  }
  d.PageCount = static_cast<int16_t>(pages);
  return d;
}
