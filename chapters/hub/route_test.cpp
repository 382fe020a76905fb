#include "chapters/hub/route.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/writers/big5.h"
#include "tools/writers/hubsrc.h"

namespace {

TEST(HubTable, FaultyRowsAreNamedByTheirLine) {
  struct Case {
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {"place 9 the village\nroute 9 1 9\n", "t.txt:2: a route is"},
      {"place 9 the village\nroute 9 1 9 O\n", "t.txt:2: letter O names no program"},
      {"place 9 the village\nroute 9 1 9 Q\n", "t.txt:2: letter Q names no program"},
      {"place 9 the village\nroute 9 1 9 N\nroute 9 1 9 A\n", "t.txt:3: a second row for 9/1"},
      {"place 9 the village\nroute 9 1 125 N\n", "t.txt:2: a route is"},
      {"place 9 the village\nroute 9 x 9 N\n", "t.txt:2: a route is"},
      {"place 9 the village\nroute 9 1 9 N story\n", "t.txt:2: a route is"},
      {"place 9\n", "t.txt:1: a place is"},
      {"place 9 a\nplace 9 b\n", "t.txt:2: place 9 is named twice"},
      {"go 9 1\n", "t.txt:1: unknown row 'go'"},
      {"place 9 the village\nroute 9 1 17 A\n", "place 17 has no name line"},
  };
  for (const Case& c : cases) {
    HubTable t;
    std::string err;
    EXPECT_FALSE(ParseHubTable(c.text, &t, &err, "t.txt")) << c.text;
    EXPECT_NE(err.find(c.fault), std::string::npos) << c.text << " gave: " << err;
  }
}

TEST(HubTable, RowsAndCommentsRead) {
  HubTable t;
  std::string err;
  ASSERT_TRUE(
      ParseHubTable("# comment\nplace 110 the throne road  # trailing\n\n"
                    "route 108 33 110 E story 34\n",
                    &t, &err))
      << err;
  const HubRoute* r = FindHubRoute(t, 108, 33);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->place, 110);
  EXPECT_EQ(r->letter, 'E');
  EXPECT_EQ(r->newStory, 34);
  EXPECT_STREQ(HubPlaceName(t, 110), "the throne road");
  EXPECT_EQ(FindHubRoute(t, 108, 34), nullptr);
}

// The built table walked along the road: what each program leaves when it
// wins (or, at the pass with Story 7, loses as the road expects), fed back
// to the table, must reach the last battle with the programs in the road's
// order; every lost battle's back-location leads to the same battle again.
TEST(HubTable, TheBuiltTableCarriesTheWholeRoad) {
  const HubTable& t = BuiltHubTable();
  struct Step {
    int16_t location, story;  // as the previous program left it
    int16_t place;
    char letter;
    int16_t storyAfterHub;
  };
  const Step road[] = {
      {14, 0, 14, 'N', 0},     {14, 1, 9, 'N', 1},      {9, 3, 17, 'A', 3},      {17, 4, 23, 'N', 4},
      {23, 5, 22, 'R', 5},     {22, 6, 26, 'R', 6},     {26, 7, 25, 'A', 7},     {26, 8, 117, 'M', 8},
      {117, 9, 25, 'A', 9},    {25, 10, 36, 'M', 10},   {36, 11, 38, 'B', 11},   {38, 12, 40, 'M', 12},
      {40, 13, 34, 'A', 13},   {34, 14, 46, 'F', 14},   {46, 15, 52, 'M', 15},   {52, 16, 50, 'M', 16},
      {50, 17, 43, 'L', 17},   {43, 18, 54, 'L', 18},   {54, 19, 55, 'B', 19},   {55, 20, 57, 'I', 20},
      {57, 21, 60, 'D', 21},   {60, 22, 65, 'J', 22},   {65, 23, 83, 'H', 23},   {83, 24, 65, 'J', 24},
      {84, 25, 85, 'J', 25},   {85, 26, 91, 'C', 26},   {91, 27, 92, 'C', 27},   {92, 28, 106, 'K', 29},
      {106, 30, 108, 'G', 31}, {108, 32, 110, 'P', 32}, {108, 33, 110, 'E', 34},
  };
  for (const Step& s : road) {
    const HubRoute* r = FindHubRoute(t, s.location, s.story);
    ASSERT_NE(r, nullptr) << s.location << "/" << s.story;
    EXPECT_EQ(r->place, s.place) << s.location << "/" << s.story;
    EXPECT_EQ(r->letter, s.letter) << s.location << "/" << s.story;
    EXPECT_EQ(r->newStory < 0 ? s.story : r->newStory, s.storyAfterHub) << s.location << "/" << s.story;
    ASSERT_NE(HubPlaceName(t, r->place), nullptr);
    std::string line;
    EXPECT_TRUE(Big5ToUtf8(HubPlaceName(t, r->place), &line)) << "the line is the game's text";
    // A save loaded where that program plays goes on with the same program.
    const int16_t played = s.storyAfterHub;
    const HubRoute* again = FindHubRoute(t, s.place, played);
    ASSERT_NE(again, nullptr) << "loaded save at " << s.place << "/" << played;
    EXPECT_EQ(again->letter, s.letter) << s.place << "/" << played;
    EXPECT_EQ(again->place, s.place);
  }
  // Back-locations of lost battles (Story unchanged, except at the pass).
  struct Loss {
    int16_t back, story, battle;
    char letter;
  };
  const Loss losses[] = {
      {16, 3, 17, 'A'},    {26, 9, 25, 'A'},  {33, 13, 34, 'A'}, {37, 11, 38, 'B'},   {54, 19, 55, 'B'},
      {90, 26, 91, 'C'},   {91, 27, 92, 'C'}, {59, 21, 60, 'D'}, {109, 34, 110, 'E'}, {45, 14, 46, 'F'},
      {107, 31, 108, 'G'}, {82, 23, 83, 'H'}, {56, 20, 57, 'I'},
  };
  for (const Loss& l : losses) {
    const HubRoute* r = FindHubRoute(t, l.back, l.story);
    ASSERT_NE(r, nullptr) << l.back << "/" << l.story;
    EXPECT_EQ(r->place, l.battle) << l.back << "/" << l.story;
    EXPECT_EQ(r->letter, l.letter) << l.back << "/" << l.story;
  }
  // The temple yard's battle is battle6's, never VUNK's.
  EXPECT_EQ(FindHubRoute(t, 46, 14)->letter, 'F');
}

}  // namespace
