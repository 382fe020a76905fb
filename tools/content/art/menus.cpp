// Menu pictures: menus hold no text, so every label is drawn into its
// picture here, in the scenery's capital letters. Ids from 960 on (see
// content/pictures/zov.txt and content/menus/); the sizes come from the
// list, the places from the menu records, which must agree with the
// buttons a panel carries (below).
#include <cstring>
#include <string>

#include "tools/content/art/scenery.h"
#include "tools/content/canvas.h"

namespace {

// Plain letters: an outline would close up the small ones.
void DrawText(Canvas& c, const std::string& s, int x, int y, uint8_t ink) { DrawWord(c, s, x, y, 1, ink, kTransp); }
int TextWidth(const std::string& s) { return WordWidth(s, 1); }

void Centred(Canvas& c, const std::string& s, int cx, int cy, uint8_t ink) {
  DrawText(c, s, cx - TextWidth(s) / 2, cy - 3, ink);
}

// A panel carries none, the close button, or the close and the page
// buttons (group 1 of the list menus: hit by the mouse, never drawn by the
// menu itself), down its right edge at (w - 34, 2), (w - 34, 20) and
// (w - 34, 38), each 30 x 13.
enum Carries { kBare, kClose, kPaged };
constexpr int kSideW = 30, kSideH = 13;

// The pictures by id: a panel with its title (and up to two lines of
// help under its buttons), a button (three pictures in a row: normal,
// lit, pressed), a side button of a panel, an entry mark, or a row label.
enum Type { kPanel, kButton, kSide, kEntry, kRow };
struct MenuPic {
  int first;
  Type type;
  const char* label;
  Carries carries = kBare;
  const char* help1 = "";
  const char* help2 = "";
};
const MenuPic kPics[] = {
    {960, kPanel, ""},
    {961, kPanel, "PAUSE"},
    {962, kPanel, "DEFEATED"},
    {963, kPanel, "ITEMS", kPaged, "MARK AN ITEM", "THEN USE OR DROP"},
    {964, kPanel, "ALLIES", kClose, "THE MARKED ALLY", "FIGHTS BESIDE YOU"},
    {965, kPanel, "SAVE", kClose, "MARK A SLOT", "THEN PRESS SAVE"},
    {966, kPanel, "LOAD", kClose, "MARK A SLOT", "THEN PRESS LOAD"},
    {967, kPanel, "MUSIC", kClose},
    {968, kPanel, "PICTURES", kPaged, "SHOW PLAYS THE", "PICTURE SHOW"},
    {969, kPanel, ""},  // the title menu: the screen shows the name
    {970, kPanel, "NEW GAME"},
    {971, kPanel, "INPUT"},
    {972, kPanel, "GAME", kClose},
    {973, kPanel, "PICTURE SHOW"},
    {980, kButton, "ITEMS"},
    {983, kButton, "ALLIES"},
    {986, kButton, "SAVE"},
    {989, kButton, "LOAD"},
    {992, kButton, "MUSIC"},
    {995, kButton, "GIVE UP"},
    {998, kButton, "QUIT"},
    {1001, kButton, "RETRY"},
    {1004, kButton, "USE"},
    {1007, kButton, "DROP"},
    {1010, kButton, "BACK"},
    {1013, kButton, "ON"},
    {1016, kButton, "OFF"},
    {1019, kButton, "NEW GAME"},
    {1022, kButton, "NORMAL"},
    {1025, kButton, "EASY"},
    {1028, kButton, "INPUT"},
    {1031, kButton, "KEYBOARD"},
    {1034, kButton, "MOUSE"},
    {1037, kButton, "SHOW"},
    {1040, kSide, "PGUP"},
    {1043, kSide, "PGDN"},
    {1046, kSide, "ESC"},
    {1050, kEntry, ""},
    {1055, kRow, "SLOT 1"},
    {1056, kRow, "SLOT 2"},
    {1057, kRow, "SLOT 3"},
    {1058, kRow, "SLOT 4"},
    {1059, kRow, "SLOT 5"},
    {1060, kRow, "PICTURE 1"},
    {1061, kRow, "PICTURE 2"},
    {1062, kRow, "PICTURE 3"},
    {1063, kRow, "PICTURE 4"},
    {1064, kRow, "PICTURE 5"},
    {1065, kRow, "PICTURE 6"},
    {1066, kRow, "PICTURE 7"},
    {1067, kRow, "PICTURE 8"},
    {1068, kRow, "PICTURE 9"},
    {1069, kRow, "PICTURE 10"},
    {1070, kRow, "PICTURE 11"},
    {1071, kRow, "PICTURE 12"},
    {1072, kRow, "PICTURE 13"},
    {1073, kButton, "GAME"},
    {1076, kButton, "PLAY"},
    {1079, kButton, "QUIT"},
};

// Normal: a stone plate with white letters; lit: a gold rim that the
// normal picture shows through; pressed: sunk and gold with dark letters.
Canvas Button(const char* label, int variant, int w, int h) {
  Canvas c(w, h, kTransp);
  if (variant == 0) {
    c.VRamp(0, 0, w, h, kStone + 3, 5, false);
    c.Frame(0, 0, w, h, kStone + 12, kStone + 1);
    Centred(c, label, w / 2 + 1, h / 2 + 1, kNight);
    Centred(c, label, w / 2, h / 2, kWhite);
  } else if (variant == 1) {
    c.Frame(0, 0, w, h, kGold + 15, kGold + 15);
    c.Frame(1, 1, w - 2, h - 2, kGold + 11, kGold + 11);
  } else {
    c.VRamp(0, 0, w, h, kGold + 4, 8);
    c.Frame(0, 0, w, h, kGold + 1, kGold + 14);
    Centred(c, label, w / 2 + 1, h / 2 + 1, kBlack);
  }
  return c;
}

Canvas Panel(const MenuPic& p, int w, int h) {
  Canvas c(w, h, kTransp);
  c.VRamp(0, 0, w, h, kNight + 1, 6);
  c.Frame(0, 0, w, h, kGold + 14, kGold + 3);
  c.Frame(1, 1, w - 2, h - 2, kGold + 8, kGold + 1);
  const int side = p.carries == kBare ? 0 : kSideW + 4;
  if (*p.label) {
    c.Fill(4, 3, w - 8 - side, 11, kNight + 6);
    Centred(c, p.label, (w - side) / 2, 8, kGold + 15);
  }
  if (p.carries != kBare) c.Blit(Button("ESC", 0, kSideW, kSideH), w - side, 2);
  if (p.carries == kPaged) {
    c.Blit(Button("PGUP", 0, kSideW, kSideH), w - side, 20);
    c.Blit(Button("PGDN", 0, kSideW, kSideH), w - side, 38);
  }
  // Help under the buttons of the left column (above the item menu's
  // large picture at 38,122, the panel lying at 16,4).
  int y = 60;
  for (const char* line : {p.help1, p.help2}) {
    if (*line) DrawText(c, line, 12, y, kGrey + 11);
    y += 10;
  }
  return c;
}

// A list entry's mark, left of its row picture (which the menu draws
// beside it and an item's redraw leaves alone): normal an empty box; lit
// an arrow that points at the row and a bright box; pressed (the marked
// entry) the box filled gold.
Canvas Entry(int variant, int w, int h) {
  Canvas c(w, h, kTransp);
  const int box = 8, bx = w - box, by = (h - box) / 2;
  if (variant == 0) {
    // The frame alone: the menu draws the mark under it.
    c.Frame(bx, by, box, box, kStone + 3, kStone + 11);
  } else if (variant == 1) {
    for (int j = 0; j < 9; ++j)
      for (int i = 0; i <= 4 - std::abs(j - 4); ++i) c.Set(i, by - 1 + j, kGold + 15);
    c.Frame(bx, by, box, box, kGold + 15, kGold + 12);
  } else {
    c.VRamp(bx + 1, by + 1, box - 2, box - 2, kGold + 10, 5);
    c.Frame(bx, by, box, box, kGold + 6, kGold + 14);
  }
  return c;
}

Canvas Row(const char* label, int w, int h) {
  Canvas c(w, h, kTransp);
  DrawText(c, label, 1, (h - 7) / 2, kWhite);
  return c;
}

Canvas MenuKind(int n, int w, int h) {
  w = SizeOr(w, 96);
  h = SizeOr(h, 14);
  const MenuPic* best = nullptr;
  for (const MenuPic& p : kPics)
    if (p.first <= n && (!best || p.first > best->first)) best = &p;
  if (!best) return Canvas(w, h, kTransp);
  const int variant = (n - best->first) % 3;
  switch (best->type) {
    case kPanel: return Panel(*best, w, h);
    case kButton:
    case kSide: return Button(best->label, variant, w, h);
    case kEntry: return Entry(variant, w, h);
    case kRow: return Row(best->label, w, h);
  }
  return Canvas(w, h, kTransp);
}

}  // namespace

PICTURE_KIND("menu", MenuKind);
