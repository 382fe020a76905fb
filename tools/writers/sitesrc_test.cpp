/*
 * Checks the site and hero parsers and the building of the three files on small sources made in
 * memory. The site tests share one header and a grid maker that varies a single row, so line
 * numbers in the expected messages follow from fixed lengths. Sites built from one parsed source
 * then show how events and key lists are numbered across sites.
 */
#include "tools/writers/sitesrc.h"

#include <gtest/gtest.h>

namespace {

// Gives a whole "moves" block whose row 5 is the argument, unpadded, so that a test can pass a row
// of the wrong length.
std::string Grid(const std::string& row5) {
  std::string s = "moves\n";
  for (int r = 0; r < 11; ++r) s += (r == 5 ? row5 : std::string(21, '.')) + "\n";
  return s + "end\n";
}

const std::string kHead = "site 34\nwalk battle\nlegend\n  > R15\n  + R15 L15\nend\n";

TEST(SiteSource, MoveCodesAreTheKeysNibbleInPlace) {
  struct Case {
    const char* word;
    bool ok;
    uint16_t code;
  };
  // R0 and U16 lie just outside 1 to 15, X3 has no such key and R lacks its number.
  for (const Case c : {Case{"L1", true, 0x0001}, Case{"L15", true, 0x000F}, Case{"R15", true, 0x00F0},
                       Case{"U9", true, 0x0900}, Case{"D12", true, 0xC000}, Case{"R0", false, 0}, Case{"U16", false, 0},
                       Case{"X3", false, 0}, Case{"R", false, 0}}) {
    uint16_t v = 0;
    EXPECT_EQ(ParseMoveCode(c.word, &v), c.ok) << c.word;
    if (c.ok) {
      EXPECT_EQ(v, c.code) << c.word;
    }
  }
}

TEST(SiteSource, ASiteReadsWithItsGridEventsAndKeys) {
  const std::string text = kHead + Grid("..>>+>>..............") +
                           "entry 0 2 5 R15\nevent foe # a comment\n  flag 690\n  type stoponce\n  battle 7\n"
                           "  box 8 150 6 1 A # B\nend\nat 7 5 b foe\nset 690\n"
                           "keys 4 entry 0 set 691,3 : R R - R R -> foe\n";
  SiteSrc s;
  std::string err;
  ASSERT_TRUE(ParseSiteSource(text, "t.txt", &s, &err)) << err;
  EXPECT_EQ(s.Location, 34);
  EXPECT_EQ(s.Grd.Cells[21 * 5 + 2].Mov, 0x00F0);
  // '+' joins both its codes, 0x00F0 and 0x000F.
  EXPECT_EQ(s.Grd.Cells[21 * 5 + 4].Mov, 0x00FF);
  ASSERT_EQ(s.Events.size(), 1u);
  EXPECT_EQ(s.Events[0].Evt.Type, 1);
  // The '#' stays in a box's text, while the one after "event foe" was cut as a comment.
  EXPECT_EQ(s.Events[0].Evt.Boxes[0].Text, "A # B");
  ASSERT_EQ(s.Keys.size(), 1u);
  EXPECT_EQ(s.Keys[0].Keys, (std::vector<uint16_t>{0x4D00, 0x4D00, 0x1C0D, 0x4D00, 0x4D00}));
  EXPECT_EQ(s.Keys[0].Flags, (std::vector<int16_t>{691, 3}));
  EXPECT_EQ(s.Keys[0].Ends, "foe");
  EXPECT_EQ(s.Keys[0].StoryEnds, "foe");
  // The copy gets its own site and list numbers, as the build refuses either one twice.
  std::vector<SiteSrc> sites{s, s};
  sites[1].Site = 35;
  sites[1].Keys[0].List = 5;
  GrdFileDesc grd;
  EgmFileDesc egm;
  KbdFileDesc kbd;
  ASSERT_TRUE(BuildSiteFiles(&sites, &grd, &egm, &kbd, &err)) << err;
  // Events numbered in site order; links resolved to record numbers.
  EXPECT_EQ(grd.Sites[34].FirstEvt, 0);
  EXPECT_EQ(grd.Sites[35].FirstEvt, 1);
  // Site 34 takes record 0 for its one event, so the same link in site 35 must resolve to 1.
  EXPECT_EQ(grd.Sites[35].Cells[21 * 5 + 7].EvtB, 1);
  EXPECT_EQ(egm.Records.size(), 2u);
  EXPECT_EQ(kbd.Lists.size(), 2u);
  // Site 34 is built first and claims list 4, so the fault falls on site 35.
  sites[1].Keys[0].List = 4;
  EXPECT_FALSE(BuildSiteFiles(&sites, &grd, &egm, &kbd, &err));
  EXPECT_NE(err.find("key list 4 is also in"), std::string::npos) << err;
}

TEST(SiteSource, FaultsAreNamedWithTheirLine) {
  struct Case {
    const char* what;
    std::string text;
    const char* line;
  };
  // The last two cases look for message text, since those faults are found only after the last
  // line.
  const Case cases[] = {
      {"a grid character not in the legend", kHead + Grid("..>>?>>.............."), "t.txt:13:"},
      {"a short grid row", kHead + Grid("..>>"), "t.txt:13:"},
      {"two codes for one key", "site 1\nlegend\n  > R15 R2\nend\n", "t.txt:3:"},
      {"an unknown event type", kHead + Grid(std::string(21, '.')) + "entry 0 1 1 R15\nevent e\n  type boom\nend\n",
       "t.txt:22:"},
      {"entries out of order", kHead + Grid(std::string(21, '.')) + "entry 1 1 1 R15\n", "t.txt:20:"},
      {"a key list without its end", kHead + Grid(std::string(21, '.')) + "entry 0 1 1 R15\nkeys 4 entry 0 : R R\n",
       "t.txt:21:"},
      {"a bad key", kHead + Grid(std::string(21, '.')) + "entry 0 1 1 R15\nkeys 4 entry 0 : R Q -> exit\n",
       "t.txt:21:"},
      {"an unclosed event", kHead + Grid(std::string(21, '.')) + "entry 0 1 1 R15\nevent e\n", "without its"},
      {"no entry point", kHead + Grid(std::string(21, '.')), "entry point"},
  };
  for (const Case& c : cases) {
    SiteSrc s;
    std::string err;
    EXPECT_FALSE(ParseSiteSource(c.text, "t.txt", &s, &err)) << c.what;
    EXPECT_NE(err.find(c.line), std::string::npos) << c.what << ": " << err;
  }
}

TEST(SiteSource, TheHeroTableLaysOutEveryAnimation) {
  std::string text;
  for (int a = 0; a < 27; ++a) text += "ani " + std::to_string(a) + (a == 3 ? " 1 2:0,-4 3:5,6\n" : " 7\n");
  std::vector<DamAniEntry> anis;
  std::vector<DamAniFrame> frames;
  std::string err;
  ASSERT_TRUE(ParseHeroSource(text, &anis, &frames, &err)) << err;
  ASSERT_EQ(anis.size(), 27u);
  EXPECT_EQ(anis[3].Count, 3);
  EXPECT_EQ(anis[3].ByteOfs, 30);
  // Animations 0 to 2 have one frame each and animation 3 has three, so six frames of 10 bytes lie
  // before animation 4.
  EXPECT_EQ(anis[4].ByteOfs, 60);
  // Animation 3's frames are 3 to 5 in the joined list, so its second is frame 4.
  EXPECT_EQ(frames[4].Dy, -4);
  EXPECT_EQ(frames[5].Dx, 5);
  // With only animation 0 given, the lowest missing number is the one reported.
  EXPECT_FALSE(ParseHeroSource("ani 0 1\n", &anis, &frames, &err));
  EXPECT_NE(err.find("animation 1 has no frames"), std::string::npos) << err;
}

}  // namespace
