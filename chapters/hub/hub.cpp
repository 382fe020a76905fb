#include "chapters/hub/hub.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "chapters/frame/chain.h"
#include "chapters/frame/frame.h"
#include "chapters/frame/steps.h"
#include "engine/data/stg.h"
#include "engine/scene/tick.h"
#include "gfxlib/draw.h"
#include "gfxlib/graph.h"
#include "gfxlib/mouse.h"
#include "gfxlib/text.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/program.h"

namespace {

// How long the screen between chapters stays without a key or a click:
// three seconds of the music driver's 1165 ticks.
constexpr uint32_t kHubScreenTicks = 3 * 1165;
constexpr int16_t kTextColour = 96;
constexpr int16_t kTextY = 93;

// The text screen says what, and so does the error stream, naming the file
// to blame (null: the hub's own table).
[[noreturn]] void Refuse(const char* file, const char* what) {
  ChainFlag = 0;
  SetTextMode(3);
  char line[200];
  snprintf(line, sizeof line, "\n BASE.bin: %s\n", what);
  ConPuts(line);
  SayWhy(file, "%s", what);
  DosExit(1);
}

bool Clicked() {
  if (!CurStg.MouseOn) return false;
  int16_t x = 0, y = 0;
  return (GetMouse(&x, &y) & kMouseButtons) != 0;
}

// The line saying where the hero goes (Big5 text, a character two bytes and
// 16 pixels wide), in the middle of a cleared screen in the main palette;
// then a key, a click or the time runs out.
void ShowWayScreen(const char* line) {
  ClearScrPal();
  ScrOnOff(0);
  SetCol(kTextColour);
  const int16_t w = static_cast<int16_t>(strlen(line) * 8);
  PutStrXY(static_cast<int16_t>((320 - w) / 2 > 0 ? (320 - w) / 2 : 0), kTextY, line);
  ScrOnOff(1);
  SceneFrameShown();
  // What was pressed before the screen showed does not count: the keys
  // waiting are dropped, and a button held on from the last program must be
  // let go before a press is a click.
  BiosFlushKeys();
  bool held = Clicked();
  const uint32_t mark = SceneTick() + kHubScreenTicks;
  while (SceneTick() < mark) {
    if (BiosKeyWaiting()) {
      BiosReadKey();
      break;
    }
    const bool down = Clicked();
    if (down && !held) {
      // The release, so the next program finds no button down; a key
      // pressed meanwhile is taken too (one left waiting would count as
      // input at every poll, and a button never let go could then keep the
      // screen for ever, headless past the guard for input that cannot
      // come).
      while (Clicked())
        if (BiosKeyWaiting()) BiosReadKey();
      break;
    }
    held = down;
  }
}

}  // namespace

void ApplyHubRoute(const HubRoute& r) {
  CurStg.Location = r.place;
  CurStg.Site = r.place;
  CurStg.LeftFlag = -1;
  CurStg.EntryIdx = 0;
  CurStg.Hp = CurStg.MaxHp;
  if (r.newStory >= 0) CurStg.Story = r.newStory;
  CurStg.NextProg = static_cast<int16_t>(r.letter - 0x40);
}

int16_t RunHub() {
  const HubTable& table = BuiltHubTable();
  const HubRoute* r = FindHubRoute(table, CurStg.Location, CurStg.Story);
  if (!r) {
    char what[120];
    snprintf(what, sizeof what, "no road goes on from Location %d with Story %d; the game ends.", CurStg.Location,
             CurStg.Story);
    Refuse("MIREL.STG", what);
  }
  if (r->place >= StgFile.StgLocCount) Refuse(nullptr, "the routing table names a place outside the state file");
  ApplyHubRoute(*r);
  ShowWayScreen(HubPlaceName(table, r->place));
  return HandOver(CurStg.NextProg, false);
}
