// MIREL.DAM section 4, the menu records, from content/menus/*.txt (the
// words of ParseMenuSource).
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/menu/menu.h"
#include "tools/content/dam.h"
#include "tools/writers/menu.h"

namespace {

// The launcher's first cursors (menu: marked item, marked page offsets).
const struct {
  // Offsets, not indexes: FillMenus compares them with MenuItemOfs and MenuPageOfs, so a change to
  // one of these menus may need new numbers here.
  uint16_t menu, item, page;
} kLauncherCursors[] = {{2, 158, 328}, {3, 124, 294}, {7, 226, 702}, {11, 90, 294}};

// A run of n items from first: first 3 and n 2 hold 3 and 4. A negative first or an n of 0 holds
// nothing.
bool InRun(int16_t k, int16_t first, int16_t n) { return first >= 0 && k >= first && k < first + n; }

// What every menu the programs run must offer; the fault names the menu.
bool CheckMenu(uint16_t num, const MenuRecDesc& d, const std::map<uint16_t, MenuSourceRec>& all, int zov,
               std::string* error) {
  const std::string at = "menu " + std::to_string(num) + ": ";
  auto fail = [&](const std::string& what) { return DamFail(error, at + what); };
  // A negative id means no picture and passes; others must be below zov, the picture count. The
  // background is held to more and may not be negative.
  auto pic = [&](int16_t id) { return id < 0 || id < zov; };
  if (!pic(d.Bg) || d.Bg < 0) return fail("a background picture that exists is needed (its pictures are freed with it)");
  for (const MenuItemDesc& it : d.Items)
    if (!pic(it.Normal) || !pic(it.Lit) || !pic(it.Pressed)) return fail("an item names a picture that is not in ZOV.PIC");
  for (const MenuRowDesc& r : d.Rows)
    if (!pic(r.Id)) return fail("a row names a picture that is not in ZOV.PIC");
  // A command of 0 or more is the number of the menu to open. It is looked up among the records of
  // all files, so a menu may open one from another file.
  for (const MenuItemDesc& it : d.Items)
    if (it.Cmd >= 0 && !all.count(static_cast<uint16_t>(it.Cmd)))
      return fail("an item opens menu " + std::to_string(it.Cmd) + ", which does not exist");
  if (num == 0) return true;  // the site menu is loaded, never run
  if (d.Items.empty()) return fail("a menu that runs needs an item");
  if (d.Layout < 0 || d.Layout > 4) return fail("layouts are 0 to 4");
  const int16_t n = static_cast<int16_t>(d.Items.size());
  // The mouse reaches both groups and the first page. Items found only on later pages do not
  // count.
  auto mouseReach = [&](int16_t k) {
    if (InRun(k, d.Grp1First, d.NGrp1) || InRun(k, d.Grp2First, d.NGrp2)) return true;
    return !d.Pages.empty() && InRun(k, d.Pages[0].FirstItem, d.Pages[0].NItem);
  };
  // Keys reach every item in layout 0 and none in layout 2. In the other layouts they reach group
  // 2 and the first page, but not group 1.
  auto keyReach = [&](int16_t k) {
    if (d.Layout == 0) return true;
    if (d.Layout == 2) return false;
    return InRun(k, d.Grp2First, d.NGrp2) || (!d.Pages.empty() && InRun(k, d.Pages[0].FirstItem, d.Pages[0].NItem));
  };
  const MenuColumn keyCol = d.Layout == 0 ? kColKey0 : kColList;
  // Starting true for list menus means the keyboard test below can only fail in layout 0.
  bool mouseActs = false, keyActs = d.Layout != 0;  // Esc leaves a list menu
  for (int16_t k = 0; k < n; ++k) {
    mouseActs = mouseActs || (mouseReach(k) && MenuCmdActs(d.Items[k].Cmd, kColMouse));
    keyActs = keyActs || (keyReach(k) && MenuCmdActs(d.Items[k].Cmd, keyCol));
  }
  if (!mouseActs) return fail("the mouse has no item to act on");
  if (!keyActs) return fail("the keyboard has no item to act on");
  if (d.Kind == kMenuRetry) {
    if (d.Layout != 0) return fail("the retry menu is a button menu (Esc does not leave it)");
    // Mouse and key may be served by different items with the same command. Layout 0 lets the keys
    // reach every item, so in practice an item of that command must lie within the mouse's reach.
    for (int16_t cmd : {CmdRetry, CmdAbort}) {
      bool mouse = false, key = false;
      for (int16_t k = 0; k < n; ++k)
        if (d.Items[k].Cmd == cmd) {
          mouse = mouse || mouseReach(k);
          key = key || keyReach(k);
        }
      if (!mouse || !key) return fail("the retry menu must offer Retry and Give up to the mouse and the keyboard");
    }
  }
  if (d.Layout >= 1) {
    if (d.Grp1First != 0 || d.NGrp1 < 1 || d.Items[0].Cmd != CmdBack)
      return fail("a list menu's first item is Back, in group 1");
    const bool paged = d.Pages.size() > 1;
    if (paged && (d.NGrp1 < 3 || d.Items[1].Cmd != CmdPageUp || d.Items[2].Cmd != CmdPageDown))
      return fail("a list of more than one page has PgUp and PgDn as items 1 and 2, in group 1");
    // Starts at the first page's own item, so that page passes and each later one must begin where
    // the last ended: a page of 9 from item 3 puts the next at 12.
    int16_t next = d.Pages.empty() ? -1 : d.Pages[0].FirstItem;
    for (const MenuPageDesc& p : d.Pages) {
      if (p.FirstItem != next) return fail("the pages' items must follow each other");
      // The test k >= n comes first so that a page running past the items is refused before Items
      // is indexed.
      for (int16_t k = p.FirstItem; k >= 0 && k < p.FirstItem + p.NItem; ++k)
        if (k >= n || d.Items[k].Mode != 2) return fail("a page's items are markable (mode 2)");
      next = static_cast<int16_t>(p.FirstItem + p.NItem);
    }
    if ((d.Layout == 3 || d.Layout == 4) && d.Kind == kMenuItems && (d.Pages.size() < 5 || d.Rows.size() < 45))
      return fail("the item menu needs five pages of nine and 45 rows");
    if (d.Kind == kMenuAllies && d.Rows.size() < 6) return fail("the ally menu needs 6 rows");
  }
  // The limit is on the sum over all pages, so two pages of 3 are refused. Items outside the
  // pages, such as Back, are not counted.
  bool slots = false;
  for (const MenuItemDesc& it : d.Items) slots = slots || it.Cmd == CmdSaveSlot || it.Cmd == CmdLoadSlot;
  if (slots) {
    int entries = 0;
    for (const MenuPageDesc& p : d.Pages) entries += p.NItem;
    if (entries > 5) return fail("a save or load list offers the five save slots only");
  }
  return true;
}

// Parses every file, checks the records against each other, then builds them. desc is touched only
// in the last loop, after all checks have passed.
bool FillMenus(const std::string& contentDir, DamFileDesc* desc, std::string* error) {
  const std::filesystem::path dir = std::filesystem::path(contentDir) / "menus";
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".txt") files.push_back(e.path().string());
  if (ec) {
    *error = "cannot list " + dir.string();
    return false;
  }
  // Directory order is not fixed; sorting makes the parse order, and so the first fault reported,
  // the same on each run.
  std::sort(files.begin(), files.end());
  std::map<uint16_t, MenuSourceRec> records;
  for (const std::string& f : files) {
    std::string text;
    if (!ReadDamSource(f, &text, error)) return false;
    if (!ParseMenuSource(text, f, &records, error)) return false;
  }
  // A zov.txt that cannot be read is not reported here: zov stays 0, and CheckMenu then refuses
  // the first menu for its background.
  int zov = 0;
  {
    std::string zovText, e;
    if (ReadDamSource((std::filesystem::path(contentDir) / "pictures" / "zov.txt").string(), &zovText, &e)) {
      std::istringstream in(zovText);
      std::string op;
      for (std::string line; std::getline(in, line);) {
        std::istringstream w(line);
        if (w >> op && op == "count") w >> zov;
      }
    }
  }
  for (const auto& [n, rec] : records)
    if (!CheckMenu(n, rec.Desc, records, zov, error)) {
      *error = rec.Title.empty() ? *error : *error + " (" + rec.Title + ")";
      return false;
    }
  // Must come before the cursor check: menus 2, 3, 7 and 11 are in this list, so records.at below
  // always finds them.
  for (int need : {0, 1, 2, 3, 7, 10, 11, 12, 13})
    if (!records.count(static_cast<uint16_t>(need))) return DamFail(error, "menu " + std::to_string(need) + " is missing");
  for (const auto& c : kLauncherCursors) {
    const MenuRecDesc& d = records.at(c.menu).Desc;
    bool item = false, page = false;
    // The item and page offsets are matched separately; the item need not belong to that page.
    for (int16_t k = 0; k < static_cast<int16_t>(d.Items.size()); ++k) item = item || MenuItemOfs(d, k) == c.item;
    for (int16_t k = 0; k < static_cast<int16_t>(d.Pages.size()); ++k) page = page || MenuPageOfs(d, k) == c.page;
    if (!item || !page)
      return DamFail(error, "menu " + std::to_string(c.menu) + ": the launcher's first cursor (" + std::to_string(c.item) +
                                ", " + std::to_string(c.page) + ") names no item or page of it");
  }
  for (const auto& [n, rec] : records) {
    std::string bytes;
    if (!MakeMenuRec(rec.Desc, &bytes, error)) {
      *error = "menu " + std::to_string(n) + ": " + *error;
      return false;
    }
    desc->Menus.Records[n].Pieces = {bytes};
  }
  return true;
}

}  // namespace

DAM_FILLER(kDamRankMenus, FillMenus);
