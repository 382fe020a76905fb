// MIREL.DAM section 4, the menu records, from content/menus/*.txt (the
// words of ParseMenuSource).
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/menu/menu.h"
#include "launcher/launcher.h"
#include "tools/content/contentc.h"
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

typedef bool (*ActsFn)(int16_t cmd, MenuColumn col);

// On a page the loops can show: the first, or a later one when group 1
// holds the page buttons (two or more items).
bool OnPage(const MenuRecDesc& d, int16_t k) {
  for (size_t p = 0; p < d.Pages.size(); ++p)
    if (InRun(k, d.Pages[p].FirstItem, d.Pages[p].NItem) && (p == 0 || d.NGrp1 > 1)) return true;
  return false;
}

// Which loop of the menu's layout would ignore item k (empty: both act on
// it). The mouse hits the groups and the page's items; the button loop
// walks every item; the list loop moves over group 2 and the page's items
// (Right only when the first page has items), and its Esc, PgUp and PgDn
// keys press items 0, 1 and 2 (the pages turn with two or more items in
// group 1); layout 2 has those keys alone.
std::string IgnoredBy(const MenuRecDesc& d, int16_t k, ActsFn acts) {
  const MenuItemDesc& it = d.Items[static_cast<size_t>(k)];
  const bool grp1 = InRun(k, d.Grp1First, d.NGrp1), grp2 = InRun(k, d.Grp2First, d.NGrp2), page = OnPage(d, k);
  if (!grp1 && !grp2 && !page) return "the mouse loop (the item is in no group and on no page)";
  if (!acts(it.Cmd, kColMouse)) return "the mouse loop";
  if (d.Layout == 0) return acts(it.Cmd, kColKey0) ? "" : "the keyboard's button loop";
  if (grp1 && d.Grp1First == 0) {
    if (k == 0 && it.Cmd == CmdBack) return "";  // Esc
    if (d.NGrp1 > 1 && ((k == 1 && it.Cmd == CmdPageUp) || (k == 2 && it.Cmd == CmdPageDown))) return "";
  }
  if (d.Layout == 2) return "the keyboard's list loop (layout 2 takes Esc, PgUp and PgDn only)";
  const bool keyPage = page && !d.Pages.empty() && d.Pages[0].NItem > 0;
  if (!grp2 && !keyPage) return "the keyboard's list loop (it moves over group 2 and the page's items only)";
  return acts(it.Cmd, kColList) ? "" : "the keyboard's list loop";
}

// The buttons stand the way the keys move over them: in a row from left to
// right where Left and Right move (button menus but the launcher's title
// kinds), in a column from top to bottom where Up and Down move (those
// kinds in the launcher, a list's group 2 and its page items), a list's
// buttons left of its entries (Left goes to the buttons, Right to the
// list). Empty, or the fault.
std::string KeysAgainstTheLayout(const MenuSourceRec& rec, bool byLauncher, bool byBattles) {
  const MenuRecDesc& d = rec.Desc;
  auto name = [&](int16_t k) {
    return "\"" + (static_cast<size_t>(k) < rec.ItemNames.size() ? rec.ItemNames[k] : std::to_string(k)) + "\"";
  };
  // Items first .. first + n - 1 in a row (across) or a column.
  auto line = [&](int16_t first, int16_t n, bool across, const char* keys) -> std::string {
    for (int16_t k = first + 1; first >= 0 && k < first + n && k < static_cast<int16_t>(d.Items.size()); ++k) {
      const MenuItemDesc &a = d.Items[k - 1], &b = d.Items[k];
      const bool ok = across ? b.X0 > a.X1 && b.Y0 <= a.Y1 && a.Y0 <= b.Y1
                             : b.Y0 > a.Y1 && b.X0 <= a.X1 && a.X0 <= b.X1;
      if (!ok)
        return std::string("its keys move ") + keys + ", but item " + name(k) + " does not stand " +
               (across ? "right of " : "below ") + name(static_cast<int16_t>(k - 1)) + " in " +
               (across ? "a row" : "a column");
    }
    return "";
  };
  if (d.Layout == 0) {
    const bool title = d.Kind == kMenuTitle || d.Kind == kMenuTitle2;
    const int16_t n = static_cast<int16_t>(d.Items.size());
    if (byLauncher && title) return line(0, n, false, "Up and Down");
    if (byBattles || (byLauncher && !title)) return line(0, n, true, "Left and Right");
    return "";
  }
  std::string f = line(d.Grp2First, d.NGrp2, false, "Up and Down in its buttons");
  for (size_t p = 0; f.empty() && p < d.Pages.size(); ++p)
    f = line(d.Pages[p].FirstItem, d.Pages[p].NItem, false, "Up and Down in its list");
  if (f.empty() && d.Grp2First >= 0 && d.NGrp2 > 0 && !d.Pages.empty() && d.Pages[0].FirstItem >= 0 &&
      d.Pages[0].NItem > 0) {
    const int16_t g = d.Grp2First, e = d.Pages[0].FirstItem;
    if (d.Items[g].X0 >= d.Items[e].X0)
      f = "Left goes to its buttons and Right to its list, but button " + name(g) + " does not stand left of entry " +
          name(e);
  }
  return f;
}

// What every menu the programs run must offer; the fault names the menu.
// byLauncher / byBattles: the programs whose loops run it (neither: the
// battles' loops, the engine's own).
bool CheckMenu(uint16_t num, const MenuSourceRec& rec, const std::map<uint16_t, MenuSourceRec>& all, int zov,
               bool byLauncher, bool byBattles, std::string* error) {
  const MenuRecDesc& d = rec.Desc;
  const std::string at = "menu " + std::to_string(num) + ": ";
  auto fail = [&](const std::string& what) { return DamFail(error, at + what); };
  auto pic = [&](int16_t id) { return id < 0 || id < zov; };
  if (!pic(d.Bg) || d.Bg < 0)
    return fail("a background picture that exists is needed (its pictures are freed with it)");
  for (const MenuItemDesc& it : d.Items)
    if (!pic(it.Normal) || !pic(it.Lit) || !pic(it.Pressed))
      return fail("an item names a picture that is not in ZOV.PIC");
  for (const MenuRowDesc& r : d.Rows)
    if (!pic(r.Id)) return fail("a row names a picture that is not in ZOV.PIC");
  for (const MenuItemDesc& it : d.Items)
    if (it.Cmd >= 0 && !all.count(static_cast<uint16_t>(it.Cmd)))
      return fail("an item opens menu " + std::to_string(it.Cmd) + ", which does not exist");
  if (num == 0) return true;  // the site menu is loaded, never run
  if (d.Items.empty()) return fail("a menu that runs needs an item");
  if (d.Layout < 0 || d.Layout > 4) return fail("layouts are 0 to 4");
  const int16_t n = static_cast<int16_t>(d.Items.size());
  auto mouseReach = [&](int16_t k) {
    if (InRun(k, d.Grp1First, d.NGrp1) || InRun(k, d.Grp2First, d.NGrp2)) return true;
    return !d.Pages.empty() && InRun(k, d.Pages[0].FirstItem, d.Pages[0].NItem);
  };
  auto keyReach = [&](int16_t k) {
    if (d.Layout == 0) return true;
    if (d.Layout == 2) return false;
    return InRun(k, d.Grp2First, d.NGrp2) || (!d.Pages.empty() && InRun(k, d.Pages[0].FirstItem, d.Pages[0].NItem));
  };
  // The command tables of the programs that run the menu.
  const struct {
    bool runs;
    ActsFn acts;
    const char* program;
  } programs[] = {{byLauncher, TitleMenuActs, "the launcher"}, {byBattles || !byLauncher, MenuCmdActs, "the battles"}};
  const MenuColumn keyCol = d.Layout == 0 ? kColKey0 : kColList;
  for (const auto& pr : programs) {
    if (!pr.runs) continue;
    bool mouseActs = false, keyActs = d.Layout != 0;  // Esc leaves a list menu
    for (int16_t k = 0; k < n; ++k) {
      mouseActs = mouseActs || (mouseReach(k) && pr.acts(d.Items[k].Cmd, kColMouse));
      keyActs = keyActs || (keyReach(k) && pr.acts(d.Items[k].Cmd, keyCol));
    }
    if (!mouseActs) return fail(std::string("the mouse has no item to act on in ") + pr.program);
    if (!keyActs) return fail(std::string("the keyboard has no item to act on in ") + pr.program);
  }
  if (d.Kind == kMenuRetry) {
    if (d.Layout != 0) return fail("the retry menu is a button menu (Esc does not leave it)");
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
    int16_t next = d.Pages.empty() ? -1 : d.Pages[0].FirstItem;
    for (const MenuPageDesc& p : d.Pages) {
      if (p.FirstItem != next) return fail("the pages' items must follow each other");
      for (int16_t k = p.FirstItem; k >= 0 && k < p.FirstItem + p.NItem; ++k)
        if (k >= n || d.Items[k].Mode != 2) return fail("a page's items are markable (mode 2)");
      next = static_cast<int16_t>(p.FirstItem + p.NItem);
    }
    if ((d.Layout == 3 || d.Layout == 4) && d.Kind == kMenuItems && (d.Pages.size() < 5 || d.Rows.size() < 45))
      return fail("the item menu needs five pages of nine and 45 rows");
    if (d.Kind == kMenuAllies && d.Rows.size() < 6) return fail("the ally menu needs 6 rows");
  }
  bool slots = false;
  for (const MenuItemDesc& it : d.Items) slots = slots || it.Cmd == CmdSaveSlot || it.Cmd == CmdLoadSlot;
  if (slots) {
    int entries = 0;
    for (const MenuPageDesc& p : d.Pages) entries += p.NItem;
    if (entries > 5) return fail("a save or load list offers the five save slots only");
  }
  const std::string keys = KeysAgainstTheLayout(rec, byLauncher, byBattles || !byLauncher);
  if (!keys.empty()) return fail(keys);
  // Every item acts in the mouse loop and in the keyboard loop of the
  // layout, whichever input mode the player has.
  for (const auto& pr : programs)
    for (int16_t k = 0; pr.runs && k < n; ++k) {
      const std::string loop = IgnoredBy(d, k, pr.acts);
      if (loop.empty()) continue;
      const std::string name = static_cast<size_t>(k) < rec.ItemNames.size() ? rec.ItemNames[k] : std::to_string(k);
      return fail("item \"" + name + "\" (command " + std::to_string(d.Items[k].Cmd) + ") does nothing in " + loop +
                  " of " + pr.program);
    }
  return true;
}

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
  std::sort(files.begin(), files.end());
  std::map<uint16_t, MenuSourceRec> records;
  for (const std::string& f : files) {
    std::string text;
    if (!ReadDamSource(f, &text, error)) return false;
    if (!ParseMenuSource(text, f, &records, error)) return false;
  }
  const int zov = PictureListCount((std::filesystem::path(contentDir) / "pictures" / "zov.txt").string());
  // The menus each program runs: the launcher's title menu (record 13) and
  // the battles' pause and retry menus (records 1 and 12), with every
  // sub-menu they open.
  auto reached = [&](std::vector<uint16_t> todo) {
    std::set<uint16_t> seen;
    while (!todo.empty()) {
      const uint16_t m = todo.back();
      todo.pop_back();
      auto it = records.find(m);
      if (it == records.end() || !seen.insert(m).second) continue;
      for (const MenuItemDesc& item : it->second.Desc.Items)
        if (item.Cmd >= 0) todo.push_back(static_cast<uint16_t>(item.Cmd));
    }
    return seen;
  };
  const std::set<uint16_t> launcher = reached({13}), battles = reached({1, 12});
  for (const auto& [n, rec] : records)
    if (!CheckMenu(n, rec, records, zov, launcher.count(n) > 0, battles.count(n) > 0, error)) {
      *error = rec.Title.empty() ? *error : *error + " (" + rec.Title + ")";
      return false;
    }
  for (int need : {0, 1, 2, 3, 7, 10, 11, 12, 13})
    if (!records.count(static_cast<uint16_t>(need)))
      return DamFail(error, "menu " + std::to_string(need) + " is missing");
  for (const auto& c : kLauncherCursors) {
    const MenuRecDesc& d = records.at(c.menu).Desc;
    bool item = false, page = false;
    for (int16_t k = 0; k < static_cast<int16_t>(d.Items.size()); ++k) item = item || MenuItemOfs(d, k) == c.item;
    for (int16_t k = 0; k < static_cast<int16_t>(d.Pages.size()); ++k) page = page || MenuPageOfs(d, k) == c.page;
    if (!item || !page)
      return DamFail(error, "menu " + std::to_string(c.menu) + ": the launcher's first cursor (" +
                                std::to_string(c.item) + ", " + std::to_string(c.page) +
                                ") names no item or page of it");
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
