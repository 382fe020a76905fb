// Menu pictures: menus hold no text, so every label is drawn into its
// picture here, in the scenery's capital letters. Ids from 960 on (see
// content/pictures/zov.txt and content/menus/).
#include <cstring>
#include <string>

#include "tools/content/art/scenery.h"
#include "tools/content/canvas.h"

namespace {

// Plain letters: an outline would close up the small ones.
void DrawText(Canvas& c, const std::string& s, int x, int y, uint8_t ink, uint8_t) { DrawWord(c, s, x, y, 1, ink, kTransp); }
int TextWidth(const std::string& s) { return WordWidth(s, 1); }

void Centred(Canvas& c, const std::string& s, int cy, uint8_t ink, uint8_t shadow) {
  DrawText(c, s, (c.w - TextWidth(s)) / 2, cy - 3, ink, shadow);
}

// The pictures by id: a panel with its title, a button (three pictures in
// a row: normal, lit, pressed), an entry frame, or a row label.
enum Type { kPanel, kButton, kEntry, kRow, kBig };
struct MenuPic {
  int first;
  Type type;
  const char* label;
};
const MenuPic kPics[] = {
    {960, kPanel, ""},        {961, kPanel, "PAUSE"},    {962, kPanel, "DEFEATED"}, {963, kPanel, "ITEMS"},
    {964, kPanel, "ALLIES"},  {965, kPanel, "SAVE"},     {966, kPanel, "LOAD"},     {967, kPanel, "MUSIC"},
    {968, kPanel, "PICTURES"}, {969, kPanel, "MIREL"},   {970, kPanel, "NEW GAME"}, {971, kPanel, "INPUT"},
    {980, kButton, "ITEMS"},  {983, kButton, "ALLIES"},  {986, kButton, "SAVE"},    {989, kButton, "LOAD"},
    {992, kButton, "MUSIC"},  {995, kButton, "GIVE UP"}, {998, kButton, "QUIT"},    {1001, kButton, "RETRY"},
    {1004, kButton, "USE"},   {1007, kButton, "DROP"},   {1010, kButton, "BACK"},   {1013, kButton, "ON"},
    {1016, kButton, "OFF"},   {1019, kButton, "NEW GAME"}, {1022, kButton, "NORMAL"}, {1025, kButton, "EASY"},
    {1028, kButton, "INPUT"}, {1031, kButton, "KEYBOARD"}, {1034, kButton, "MOUSE"}, {1037, kButton, "SHOW"},
    {1040, kButton, "UP"},    {1043, kButton, "DN"},      {1046, kButton, "X"},      {1050, kEntry, ""},
    {1055, kRow, "SLOT 1"},   {1056, kRow, "SLOT 2"},    {1057, kRow, "SLOT 3"},    {1058, kRow, "SLOT 4"},
    {1059, kRow, "SLOT 5"},   {1060, kRow, "PICTURE 1"}, {1061, kRow, "PICTURE 2"}, {1062, kRow, "PICTURE 3"},
    {1063, kRow, "PICTURE 4"}, {1064, kRow, "PICTURE 5"}, {1065, kRow, "PICTURE 6"}, {1066, kRow, "PICTURE 7"},
    {1067, kRow, "PICTURE 8"}, {1068, kRow, "PICTURE 9"}, {1069, kRow, "PICTURE 10"}, {1070, kRow, "PICTURE 11"},
    {1071, kRow, "PICTURE 12"}, {1072, kRow, "PICTURE 13"},
};

Canvas Panel(const char* title, int w, int h) {
  Canvas c(w, h, kTransp);
  c.VRamp(0, 0, w, h, kNight + 1, 6);
  c.Frame(0, 0, w, h, kGold + 14, kGold + 3);
  c.Frame(1, 1, w - 2, h - 2, kGold + 8, kGold + 1);
  if (*title) {
    c.Fill(4, 3, w - 8, 11, kNight + 6);
    Centred(c, title, 8, kGold + 15, kBlack);
  }
  // A list panel carries its close and page buttons (group 1 of the list
  // menus: hit by the mouse, never drawn by the menu itself).
  if (w == 288) {
    const struct {
      int y;
      const char* mark;
    } marks[] = {{4, "X"}, {32, "UP"}, {52, "DN"}};
    for (const auto& m : marks) {
      c.VRamp(260, m.y, 24, 14, kStone + 4, 6, false);
      c.Frame(260, m.y, 24, 14, kStone + 13, kStone + 1);
      DrawText(c, m.mark, 272 - TextWidth(m.mark) / 2, m.y + 4, kWhite, kBlack);
    }
  }
  return c;
}

Canvas Button(const char* label, int variant, int w, int h) {
  Canvas c(w, h, kTransp);
  // Normal: a dark plate; lit: a bright rim; pressed: sunk and gold.
  if (variant == 0) {
    c.VRamp(0, 0, w, h, kStone + 4, 6, false);
    c.Frame(0, 0, w, h, kStone + 13, kStone + 1);
    Centred(c, label, h / 2, kWhite, kBlack);
  } else if (variant == 1) {
    // Only the rim, so the normal picture shows through.
    c.Frame(0, 0, w, h, kGold + 15, kGold + 15);
    c.Frame(1, 1, w - 2, h - 2, kGold + 10, kGold + 10);
  } else {
    c.VRamp(0, 0, w, h, kGold + 2, 8);
    c.Frame(0, 0, w, h, kGold + 1, kGold + 14);
    DrawText(c, label, (w - TextWidth(label)) / 2 + 1, h / 2 - 2, kBlack, kGold + 12);
  }
  return c;
}

Canvas Entry(int variant, int w, int h) {
  Canvas c(w, h, kTransp);
  if (variant == 0) c.Frame(0, 0, w, h, kStone + 8, kStone + 3);
  if (variant == 1) c.Frame(0, 0, w, h, kGold + 15, kGold + 12);
  if (variant == 2) {
    c.Fill(0, 0, w, h, kTeal + 4);
    c.Frame(0, 0, w, h, kTeal + 14, kTeal + 1);
  }
  return c;
}

Canvas Row(const char* label, int w, int h) {
  Canvas c(w, h, kTransp);
  DrawText(c, label, 2, (h - 7) / 2, kWhite, kBlack);
  return c;
}

Canvas MenuKind(int n, int w, int h) {
  w = SizeOr(w, 96);
  h = SizeOr(h, 14);
  const MenuPic* best = nullptr;
  for (const MenuPic& p : kPics)
    if (p.first <= n && (!best || p.first > best->first)) best = &p;
  if (!best) return Panel("", w, h);
  const int variant = n - best->first;
  switch (best->type) {
    case kPanel:
      return Panel(best->label, w, h);
    case kButton:
      return Button(best->label, variant % 3, w, h);
    case kEntry:
      return Entry(variant % 3, w, h);
    case kRow:
      return Row(best->label, w, h);
    default:
      return Panel("", w, h);
  }
}

}  // namespace

PICTURE_KIND("menu", MenuKind);
