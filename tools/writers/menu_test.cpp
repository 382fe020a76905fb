/*
 * Checks menu source text from parsing to record bytes. The first test follows one full menu
 * through ParseMenuSource into MakeMenuRec, comparing indices, coordinates and the final size. The
 * second covers drawn blocks smaller than their hit boxes and the generated labels, and the last
 * one feeds faulty text and looks for the expected part of each message.
 */
#include "tools/writers/menu.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuSource, ItemsListsGroupsPagesAndRows) {
  const char* text =
      "# a list menu\n"
      "menu 10 items\n"
      "kind 10\n"
      "layout 3\n"
      "place 8 4\n"
      "background 960\n"
      "item back 280 10 20 10 0 back 961 962 963\n"
      "item up 280 30 20 10 0 pageup 961 962 963\n"
      "item down 280 50 20 10 0 pagedown 961 962 963\n"
      "item use 20 170 30 12 1 use 964 965 966\n"
      "item sub 60 170 30 12 1 7 964 965 966\n"
      "list row 18 40 20 100 14 15 2 mark 967 968 969 every 9\n"
      "group1 back 3\n"
      "group2 use 2\n"
      "pages 2 row 0\n"
      "rows 18 -1 44 22 15 every 9\n"
      "cursor row.10 1 12\n";
  std::map<uint16_t, MenuSourceRec> recs;
  std::string error;
  ASSERT_TRUE(ParseMenuSource(text, "m.txt", &recs, &error)) << error;
  // Asserted before the lookup below, since operator[] on the map would quietly insert an empty
  // record.
  ASSERT_EQ(recs.count(10), 1u);
  const MenuRecDesc& d = recs[10].Desc;
  EXPECT_EQ(recs[10].Title, "items");
  EXPECT_EQ(d.Kind, 10);
  ASSERT_EQ(d.Items.size(), 23u);
  EXPECT_EQ(d.Items[4].Cmd, 7);
  EXPECT_EQ(d.Items[3].Cmd, -1998);
  // Five single items come before the list, so row.9 is item 14; it opens the second run of nine
  // and goes back to y 20.
  EXPECT_EQ(d.Items[5 + 9].Y0, 20) << "the list starts again after 9";
  // The far edge is inclusive: row.10 starts at 20 + 15 = 35 and is 14 high, so it ends at 48.
  EXPECT_EQ(d.Items[5 + 10].Y1, 20 + 15 + 13);
  EXPECT_EQ(d.Grp2First, 3);
  ASSERT_EQ(d.Pages.size(), 2u);
  EXPECT_EQ(d.Pages[1].FirstItem, 14);
  EXPECT_EQ(d.Pages[1].FirstRow, 9);
  EXPECT_EQ(d.Rows[10].Y, 22 + 15);
  EXPECT_EQ(d.MarkedItem, 15);
  EXPECT_EQ(d.MarkedPage, 1);
  std::string bytes;
  ASSERT_TRUE(MakeMenuRec(d, &bytes, &error)) << error;
  // 56 + 782 + 16 + 180 = 1034 bytes.
  EXPECT_EQ(bytes.size(), 56u + 23 * 34 + 2 * 8 + 18 * 10);
}

TEST(MenuSource, ABlockSmallerThanTheHitBoxAndTheItemsNames) {
  const char* text =
      "menu 3 load\n"
      "item close 276 12 28 13 0 back 1 2 3\n"
      "item load 28 40 96 14 1 load 4 5 6 block 96 14\n"
      "list entry 12 140 26 130 14 15 2 mark 7 8 9 block 14 14 every 9\n";
  std::map<uint16_t, MenuSourceRec> recs;
  std::string error;
  ASSERT_TRUE(ParseMenuSource(text, "m.txt", &recs, &error)) << error;
  const MenuSourceRec& r = recs[3];
  ASSERT_EQ(r.Desc.Items.size(), 14u);
  ASSERT_EQ(r.ItemNames.size(), 14u);
  EXPECT_EQ(r.ItemNames[1], "load");
  EXPECT_EQ(r.ItemNames[13], "entry.11");
  const MenuItemDesc& close = r.Desc.Items[0];
  EXPECT_EQ(close.W, 28);
  EXPECT_EQ(close.H, 13);
  // Two single items precede the list, so index 12 is entry.10, the second of its run and one dy
  // of 15 down.
  const MenuItemDesc& e = r.Desc.Items[2 + 10];
  EXPECT_EQ(e.X1, 140 + 130 - 1) << "the hit box keeps its width";
  EXPECT_EQ(e.Y0, 26 + 15) << "every 9 still applies after the block";
  EXPECT_EQ(e.Y1, 26 + 15 + 13);
  EXPECT_EQ(e.W, 14);
  EXPECT_EQ(e.H, 14);
}

// The expected strings are fragments, matched anywhere in the message. In the pages case page 1
// wants a.9, while the list makes only a.0 to a.2.
TEST(MenuSource, FaultsNameTheLine) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"kind 1\n", "m.txt:1: a line before"},
      {"menu 1\nitem a 1 2 3 4 0 nosuch 1 2 3\n", "m.txt:2: unknown command"},
      {"menu 1\ngroup2 a 2\n", "m.txt:2:"},
      {"menu 1\nmenu 1\n", "given twice"},
      {"menu 1\nitem a 1 2 3 4 0 back 1 2\n", "m.txt:2:"},
      {"menu 1\nlist a 3 1 2 3 4 5 0 back 1 2 3\npages 2 a 0\n", "has no item 9"},
      {"menu 1\nfrob 2\n", "unknown word"},
      {"menu 1\nitem a 1 2 3 4 0 back 1 2 3 block 0 4\n", "m.txt:2: \"block\" needs"},
      {"menu 1\nitem a 1 2 3 4 0 back 1 2 3 block 4\n", "m.txt:2: trailing words"},
  };
  // Each case gets a fresh map and error, so nothing carries over from the one before.
  for (const Case& c : cases) {
    std::map<uint16_t, MenuSourceRec> recs;
    std::string error;
    EXPECT_FALSE(ParseMenuSource(c.text, "m.txt", &recs, &error)) << c.text;
    EXPECT_NE(error.find(c.want), std::string::npos) << error;
  }
}

}  // namespace
