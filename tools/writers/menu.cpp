/*
 * Turns a readable menu description into binary menu records in two steps. ParseMenuSource reads
 * the text into one MenuRecDesc per record number, resolving item labels to indices as it goes;
 * MakeMenuRec then checks the indices and writes one record as a fixed head followed by items,
 * pages and rows. In a description a table position is an index, negative for none; in the bytes
 * it is an offset from the start of the record, 0 for none. The offset helpers translate between
 * the two and must match the order and sizes MakeMenuRec writes.
 */
#include "tools/writers/menu.h"

#include "platform/le.h"

namespace {

// The size of the head, the sum of the fields MakeMenuRec appends before the items. A field added
// there must be counted here, or every stored offset points to the wrong place.
uint32_t ItemsAt() { return 56; }
// An item takes 34 bytes and a page 8: with two items and one page, the pages start at 56 + 68 =
// 124 and the rows at 132.
uint32_t PagesAt(const MenuRecDesc& d) { return ItemsAt() + 34 * static_cast<uint32_t>(d.Items.size()); }
uint32_t RowsAt(const MenuRecDesc& d) { return PagesAt(d) + 8 * static_cast<uint32_t>(d.Pages.size()); }

bool InTable(int16_t k, size_t n) { return k < 0 || static_cast<size_t>(k) < n; }

}  // namespace

// 0 can stand for none because the head fills the first 56 bytes, so no item can lie there. Item 2
// is at 56 + 68 = 124.
uint16_t MenuItemOfs(const MenuRecDesc&, int16_t item) {
  return item < 0 ? 0 : static_cast<uint16_t>(ItemsAt() + 34u * static_cast<uint32_t>(item));
}
uint16_t MenuPageOfs(const MenuRecDesc& d, int16_t page) {
  return page < 0 ? 0 : static_cast<uint16_t>(PagesAt(d) + 8u * static_cast<uint32_t>(page));
}
uint16_t MenuRowOfs(const MenuRecDesc& d, int16_t row) {
  return row < 0 ? 0 : static_cast<uint16_t>(RowsAt(d) + 10u * static_cast<uint32_t>(row));
}

bool MakeMenuRec(const MenuRecDesc& d, std::string* bytes, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  // Comes before any offset is stored, since all of them are cast to 16 bits and a longer record
  // could wrap them.
  if (RowsAt(d) + 10u * d.Rows.size() > 0xFFFF) return fail("menu record over 65535 bytes");
  if (!InTable(d.Grp1First, d.Items.size()) || !InTable(d.Grp2First, d.Items.size()) ||
      !InTable(d.MarkedItem, d.Items.size()))
    return fail("a group or the mark names no item");
  if (!InTable(d.MarkedPage, d.Pages.size())) return fail("the marked page names no page");
  for (const MenuPageDesc& p : d.Pages)
    if (!InTable(p.FirstItem, d.Items.size()) || !InTable(p.FirstRow, d.Rows.size()))
      return fail("a page names no item or row");
  std::string out;
  AppendLe16(out, static_cast<uint16_t>(d.Kind));
  AppendLe16(out, static_cast<uint16_t>(d.X));
  AppendLe16(out, static_cast<uint16_t>(d.Y));
  AppendLe16(out, static_cast<uint16_t>(d.Bg));
  AppendLe32(out, 0);
  AppendLe16(out, static_cast<uint16_t>(d.Items.size()));
  // An empty table stores 0, not the place where it would have begun.
  AppendLe16(out, d.Items.empty() ? 0 : static_cast<uint16_t>(ItemsAt()));
  AppendLe16(out, static_cast<uint16_t>(d.NGrp1));
  AppendLe16(out, MenuItemOfs(d, d.Grp1First));
  AppendLe16(out, static_cast<uint16_t>(d.NGrp2));
  AppendLe16(out, MenuItemOfs(d, d.Grp2First));
  AppendLe16(out, static_cast<uint16_t>(d.Pages.size()));
  AppendLe16(out, d.Pages.empty() ? 0 : static_cast<uint16_t>(PagesAt(d)));
  AppendLe16(out, static_cast<uint16_t>(d.Rows.size()));
  AppendLe16(out, d.Rows.empty() ? 0 : static_cast<uint16_t>(RowsAt(d)));
  AppendLe16(out, static_cast<uint16_t>(d.Layout));
  AppendLe16(out, MenuItemOfs(d, d.MarkedItem));
  AppendLe16(out, MenuPageOfs(d, d.MarkedPage));
  AppendLe16(out, static_cast<uint16_t>(d.ListLen));
  AppendLe16(out, 0);   // Cur
  AppendLe16(out, 0);   // CurPage
  out.append(8, '\0');  // SwapRec
  AppendLe16(out, static_cast<uint16_t>(d.PageCount));
  AppendLe16(out, 0);  // PageIdx
  for (const MenuItemDesc& it : d.Items) {
    for (uint16_t w : {it.X0, it.Y0, it.X1, it.Y1, it.W, it.H}) AppendLe16(out, w);
    AppendLe16(out, static_cast<uint16_t>(it.Mode));
    AppendLe16(out, static_cast<uint16_t>(it.Cmd));
    // Each picture is an id and four zero bytes, so three take 18 bytes and the words before them
    // 16, together the 34 that PagesAt counts on.
    for (int16_t id : {it.Normal, it.Lit, it.Pressed}) {
      AppendLe16(out, static_cast<uint16_t>(id));
      AppendLe32(out, 0);
    }
  }
  for (const MenuPageDesc& p : d.Pages) {
    AppendLe16(out, static_cast<uint16_t>(p.NItem));
    AppendLe16(out, MenuItemOfs(d, p.FirstItem));
    AppendLe16(out, static_cast<uint16_t>(p.NRow));
    AppendLe16(out, MenuRowOfs(d, p.FirstRow));
  }
  for (const MenuRowDesc& r : d.Rows) {
    AppendLe16(out, static_cast<uint16_t>(r.Id));
    AppendLe32(out, 0);
    AppendLe16(out, static_cast<uint16_t>(r.X));
    AppendLe16(out, static_cast<uint16_t>(r.Y));
  }
  *bytes = out;
  return true;
}

// ---- The readable source ----------------------------------------------------

#include "tools/writers/srcline.h"

namespace {

const struct {
  const char* name;
  int16_t code;
} kCommands[] = {
    {"save", -2000},    {"load", -1999},     {"use", -1998},      {"drop", -1997},     {"retry", -1996},
    {"picshow", -1995}, {"newgame0", -1994}, {"newgame1", -1993}, {"keyboard", -1992}, {"mouse", -1991},
    {"abort", -1990},   {"musicon", -1989},  {"musicoff", -1988}, {"back", -999},      {"pageup", -998},
    {"pagedown", -997}, {"mark", -996},
};

}  // namespace

// Tries the names first and then a plain number, so "back" and -999 give the same code. *code is
// left alone on false.
bool MenuCommandCode(const std::string& name, int16_t* code) {
  for (const auto& c : kCommands)
    if (name == c.name) {
      *code = c.code;
      return true;
    }
  long v;
  if (!SrcInt(name, -32768, 32767, &v)) return false;
  *code = static_cast<int16_t>(v);
  return true;
}

// Adds to *records without clearing it, so a number already there counts as given twice. On false
// the records read so far stay, the last perhaps half filled. An item label must be defined above
// the line that uses it, while rows and pages are named by number and may follow; MakeMenuRec
// checks those.
bool ParseMenuSource(const std::string& text, const std::string& fileName, std::map<uint16_t, MenuSourceRec>* records,
                     std::string* error) {
  MenuSourceRec* cur = nullptr;
  std::map<std::string, int16_t> labels;
  SrcText src(text, fileName);
  for (SrcLine w; NextSrcLine(src, &w);) {
    auto fail = [&](const std::string& what) { return SrcFail(w, what, error); };
    const std::string& op = w[0];
    std::vector<long> n;  // the numeric words, filled on demand
    // Reads count words into n, starting at word from, each within lo to hi. Words beyond them are
    // not looked at, so a caller must test for the end of the line itself.
    auto nums = [&](size_t from, size_t count, long lo = -32768, long hi = 32767) {
      n.assign(count, 0);
      if (w.size() < from + count) return false;
      for (size_t k = 0; k < count; ++k)
        if (!SrcInt(w[from + k], lo, hi, &n[k])) return false;
      return true;
    };
    // "-" means none and gives -1; any other word must be the label of an item already read in
    // this menu.
    auto label = [&](const std::string& s, int16_t* k) {
      if (s == "-") {
        *k = -1;
        return true;
      }
      auto it = labels.find(s);
      if (it == labels.end()) return false;
      *k = it->second;
      return true;
    };
    // A line that ends here gives 0, no repeat. Otherwise exactly two words must be left, 'every'
    // and a number from 1 up, so this also catches trailing words.
    auto every = [&](size_t at, long* k) {
      *k = 0;
      if (w.size() == at) return true;
      return w.size() == at + 2 && w[at] == "every" && SrcInt(w[at + 1], 1, 32767, k);
    };
    // "block <w> <h>": the redrawn block when it is smaller than the hit box.
    auto block = [&](size_t* at, long* bw, long* bh) {
      // A missing or cut-off block is no error here: *at stays put, and the every check that
      // follows rejects a leftover 'block'.
      if (w.size() < *at + 3 || w[*at] != "block") return true;
      if (!SrcInt(w[*at + 1], 1, 65535, bw) || !SrcInt(w[*at + 2], 1, 65535, bh)) return false;
      *at += 3;
      return true;
    };
    if (op == "menu") {
      long num;
      if (w.size() < 2 || !SrcInt(w[1], 0, 0xFFFE, &num)) return fail("\"menu\" needs a record number");
      if (records->count(static_cast<uint16_t>(num))) return fail("menu " + w[1] + " given twice");
      cur = &(*records)[static_cast<uint16_t>(num)];
      cur->Line = w.No;
      cur->Title = w.Join(2);
      // Labels belong to one menu; the next may use the same ones again.
      labels.clear();
      continue;
    }
    if (!cur) return fail("a line before the first \"menu\"");
    MenuRecDesc& d = cur->Desc;
    if (op == "kind" || op == "layout" || op == "background" || op == "pagecount") {
      if (w.size() != 2 || !nums(1, 1)) return fail("\"" + op + "\" needs one number");
      int16_t v = static_cast<int16_t>(n[0]);
      if (op == "kind") d.Kind = v;
      if (op == "layout") d.Layout = v;
      if (op == "background") d.Bg = v;
      if (op == "pagecount") d.PageCount = v;
    } else if (op == "place") {
      if (w.size() != 3 || !nums(1, 2)) return fail("\"place\" needs x and y");
      d.X = static_cast<int16_t>(n[0]);
      d.Y = static_cast<int16_t>(n[1]);
    } else if (op == "item" || op == "list") {
      const bool list = op == "list";
      const size_t at = list ? 3 : 2;  // first word after label (and count)
      long count = 1, every9 = 0;
      // Counted from at: x, y, width, height, mode, command and three pictures make 9, and a list
      // has dy as the tenth.
      if (w.size() < at + (list ? 10 : 9))
        return fail("\"" + op + "\" needs its place, size, mode, command and pictures");
      if (list && !SrcInt(w[2], 1, 999, &count)) return fail("bad count \"" + w[2] + "\"");
      long x, y, ww, hh, dy = 0;
      size_t k = at;
      if (!SrcInt(w[k++], 0, 65535, &x) || !SrcInt(w[k++], 0, 65535, &y) || !SrcInt(w[k++], 1, 65535, &ww) ||
          !SrcInt(w[k++], 1, 65535, &hh) || (list && !SrcInt(w[k++], -1000, 1000, &dy)))
        return fail("bad place or size");
      long mode, pics[3];
      int16_t cmd;
      if (w.size() < k + 5 || !SrcInt(w[k], -32768, 32767, &mode)) return fail("bad mode \"" + w[k] + "\"");
      if (!MenuCommandCode(w[k + 1], &cmd)) return fail("unknown command \"" + w[k + 1] + "\"");
      for (int p = 0; p < 3; ++p)
        if (!SrcInt(w[k + 2 + p], -1, 32767, &pics[p])) return fail("bad picture id \"" + w[k + 2 + p] + "\"");
      size_t tail = k + 5;
      long bw = ww, bh = hh;
      if (!block(&tail, &bw, &bh)) return fail("\"block\" needs a width and a height");
      if (!every(tail, &every9)) return fail("trailing words after the pictures");
      for (long i = 0; i < count; ++i) {
        // The items of a list inv are labelled inv.0, inv.1 and so on. A group or cursor line must
        // therefore say inv.0, while a pages line takes the bare inv.
        const std::string name = list ? w[1] + "." + std::to_string(i) : w[1];
        if (labels.count(name)) return fail("item \"" + name + "\" given twice");
        labels[name] = static_cast<int16_t>(d.Items.size());
        cur->ItemNames.push_back(name);
        // With every 9, item 10 has step 1, so at y 40 and dy 12 it lies at 52, the same place as
        // item 1.
        long step = every9 ? i % every9 : i;
        uint16_t iy = static_cast<uint16_t>(y + dy * step);
        MenuItemDesc it;
        it.X0 = static_cast<uint16_t>(x);
        it.Y0 = iy;
        // X1 and Y1 are inclusive: x 10 and width 20 give 29. They follow the hit box, while W and
        // H follow the block.
        it.X1 = static_cast<uint16_t>(x + ww - 1);
        it.Y1 = static_cast<uint16_t>(iy + hh - 1);
        it.W = static_cast<uint16_t>(bw);
        it.H = static_cast<uint16_t>(bh);
        it.Mode = static_cast<int16_t>(mode);
        it.Cmd = cmd;
        it.Normal = static_cast<int16_t>(pics[0]);
        it.Lit = static_cast<int16_t>(pics[1]);
        it.Pressed = static_cast<int16_t>(pics[2]);
        d.Items.push_back(it);
      }
    } else if (op == "group1" || op == "group2") {
      int16_t first;
      if (w.size() != 3 || !label(w[1], &first) || !nums(2, 1, 0, 999))
        return fail("\"" + op + "\" needs an item label and a count");
      (op == "group1" ? d.Grp1First : d.Grp2First) = first;
      (op == "group1" ? d.NGrp1 : d.NGrp2) = static_cast<int16_t>(n[0]);
    } else if (op == "row" || op == "rows") {
      const bool many = op == "rows";
      long count = 1, every9 = 0;
      if (many && (w.size() < 2 || !SrcInt(w[1], 1, 999, &count))) return fail("bad row count");
      const size_t at = many ? 2 : 1;
      // dy may be left out of a "rows" line of one row.
      const bool dy = many && (count > 1 || w.size() > at + 3);
      if (!nums(at, dy ? 4 : 3)) return fail("\"" + op + "\" needs an id, x, y" + (many ? " and dy" : ""));
      // Without dy the fourth number is 0, so the loop below can use n[3] for both forms.
      if (!dy) n.resize(4, 0);
      if (!every(at + (dy ? 4 : 3), &every9)) return fail("trailing words");
      for (long i = 0; i < count; ++i) {
        long step = every9 ? i % every9 : i;
        // Id and x are shared: 'rows 3 7 10 20 12' gives three rows of id 7 at x 10 and y 20, 32
        // and 44.
        d.Rows.push_back(
            {static_cast<int16_t>(n[0]), static_cast<int16_t>(n[1]), static_cast<int16_t>(n[2] + n[3] * step)});
      }
    } else if (op == "page") {
      MenuPageDesc p;
      long ni, nr, row = -1;
      if (w.size() != 5 || !label(w[1], &p.FirstItem) || !SrcInt(w[2], 0, 999, &ni) ||
          !(w[3] == "-" || SrcInt(w[3], 0, 9999, &row)) || !SrcInt(w[4], 0, 999, &nr))
        return fail("\"page\" needs an item label (or -), a count, a row (or -) and a count");
      p.NItem = static_cast<int16_t>(ni);
      p.FirstRow = static_cast<int16_t>(row);
      p.NRow = static_cast<int16_t>(nr);
      d.Pages.push_back(p);
    } else if (op == "pages") {
      long count, row;
      if (w.size() != 4 || !SrcInt(w[1], 1, 99, &count) || !SrcInt(w[3], 0, 9999, &row))
        return fail("\"pages\" needs a count, a list label and a first row");
      // Each page covers nine items and nine rows: 'pages 3 inv 0' starts its pages at inv.0,
      // inv.9 and inv.18 with rows 0, 9 and 18. A list that lacks the first item of a page is
      // refused.
      for (long p = 0; p < count; ++p) {
        MenuPageDesc pg;
        if (!label(w[2] + "." + std::to_string(9 * p), &pg.FirstItem))
          return fail("list \"" + w[2] + "\" has no item " + std::to_string(9 * p));
        pg.NItem = 9;
        pg.FirstRow = static_cast<int16_t>(row + 9 * p);
        pg.NRow = 9;
        d.Pages.push_back(pg);
      }
    } else if (op == "cursor") {
      long page = -1, len;
      if (w.size() != 4 || !label(w[1], &d.MarkedItem) || !(w[2] == "-" || SrcInt(w[2], 0, 99, &page)) ||
          !SrcInt(w[3], 0, 32767, &len))
        return fail("\"cursor\" needs an item label (or -), a page (or -) and a length");
      // Not compared with d.Pages here, since page lines may still follow.
      d.MarkedPage = static_cast<int16_t>(page);
      d.ListLen = static_cast<int16_t>(len);
    } else {
      return fail("unknown word \"" + op + "\"");
    }
  }
  return true;
}
