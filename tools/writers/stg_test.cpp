/*
 * Checks the state file writer from both ends: the text parser against the desc it fills, and the
 * written file against the game's own reader. One sample source serves the parsing test and the
 * round trip, so a change to its slots or flags affects both.
 */
#include "tools/writers/stg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/data/imgbuf.h"
#include "platform/dos.h"
#include "tests/support/testsupport.h"

namespace {

// Order matters here: the Cursor line for menu 11 must follow the one Ally line it counts, and
// slot 5 must be complete before slot 6 copies it.
const char kSource[] = R"(# a state
key AbcDefgh
slot 5
Location 14
Story 3
NextProg -1
MusicOn -1
LaunchToken  MIREL   DEMO   # inner blanks are kept as written
Flag 295 1
Flag 2 1
Item 811 256 1 20 5
Item 235 -1 0 0 0
Ally 797 5 1
Cursor 11 90 294 1
Cursor 7 226 702 13
slot 6 copy 5
slot 0 empty
tail LAUNCHER
)";

TEST(StgSourceTest, ReadsTheWords) {
  StgFileDesc desc;
  std::string err;
  ASSERT_TRUE(ParseStgSource(kSource, desc, err)) << err;
  EXPECT_EQ(std::string(desc.key.begin(), desc.key.end()), "AbcDefgh");
  const StgSlotDesc& s = desc.slots[5];
  EXPECT_TRUE(s.valid);
  EXPECT_EQ(s.state.Location, 14);
  EXPECT_EQ(s.state.Story, 3);
  EXPECT_EQ(s.state.NextProg, -1);
  EXPECT_EQ(s.state.MusicOn, -1);
  EXPECT_STREQ(s.state.LaunchToken, "MIREL   DEMO");
  EXPECT_EQ(s.locs[14].Flag[5], 1);
  EXPECT_EQ(s.state.GlobalFlags[2], 1);
  // No Cursor line names menu 10; the two Item lines alone made this length.
  EXPECT_EQ(s.state.MenuCursor[10].Len, 2);
  EXPECT_EQ(s.state.PartyItem[0].Pic, 811);
  EXPECT_EQ(s.state.PartyItem[0].BigPic, 256);
  EXPECT_EQ(s.state.PartyItem[0].GaugeGain, 5);
  EXPECT_EQ(s.state.MenuCursor[11].Len, 1);
  EXPECT_EQ(s.state.AllyRec[0].Act, 5);
  EXPECT_EQ(s.state.MenuCursor[11].Item, 90);
  EXPECT_EQ(s.state.MenuCursor[7].Page, 702);
  EXPECT_EQ(s.state.MenuCursor[7].Len, 13);
  EXPECT_EQ(memcmp(&desc.slots[6].state, &s.state, sizeof s.state), 0);
  EXPECT_FALSE(desc.slots[0].valid);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(desc.tail)), "LAUNCHER");
}

TEST(StgSourceTest, NamesTheBadLine) {
  struct Case {
    const char* text;
    const char* line;
  };
  // Several cases sit just past a limit: a token of 50 characters, a tail of 24, flag 2510 and
  // menu 20. The token case also shows that blank lines count in the line number.
  const Case cases[] = {
      {"Location 3\n", "t.txt:1:"},
      {"slot 7\n", "t.txt:1:"},
      {"slot 5\nStory x\n", "t.txt:2:"},
      {"slot 5\nStory 70000\n", "t.txt:2:"},
      {"slot 5\n\nLaunchToken 01234567890123456789012345678901234567890123456789\n", "t.txt:3:"},
      {"slot 6 copy 5\n", "t.txt:1:"},
      {"slot 5\nFlag 2510 1\n", "t.txt:2:"},
      {"slot 5\nItem 1 2 3\n", "t.txt:2:"},
      {"slot 5\nHeroZ 1\n", "t.txt:2:"},
      {"slot 5\nCursor 20 0 0 0\n", "t.txt:2:"},
      {"slot 5\nCursor 2 -1 0 0\n", "t.txt:2:"},
      {"slot 5\nItem 235 -1 0 0 0\nCursor 10 0 0 2\n", "t.txt:3:"},
      {"key\n", "t.txt:1:"},
      {"tail 012345678901234567890123\n", "t.txt:1:"},
  };
  for (const Case& c : cases) {
    StgFileDesc desc;
    std::string err;
    EXPECT_FALSE(ParseStgSource(c.text, desc, err, "t.txt")) << c.text;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(err.rfind(c.line, 0), 0u) << c.text << " -> " << err;
  }
}

// What the writer stores, the game's reader takes.
TEST(StgWriterTest, TheGameReadsWhatItWrites) {
  ResetMachineForTest();
  TempDir dir;
  struct Case {
    uint32_t gap;
    bool reverse;
    std::vector<uint8_t> key;
  };
  // The second case moves everything at once: a longer key shifts the index, and the gap and
  // reversed order shift the slots.
  const Case cases[] = {{0, false, {7}}, {9, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}};
  std::vector<uint8_t> buf(kSlotScratch);
  SetImgBuf(buf.data(), kSlotScratch);
  for (const Case& c : cases) {
    StgFileDesc desc;
    std::string err;
    ASSERT_TRUE(ParseStgSource(kSource, desc, err));
    // Replaces the key from the source, so the file is written with the case's own key.
    desc.key = c.key;
    desc.slotGap = c.gap;
    desc.reverseSlots = c.reverse;
    desc.slots[3] = MakeStgSlot(60, 21, 0, "A B");
    ASSERT_TRUE(WriteStgFile(desc, "MIREL.STG"));
    // The tail is stored plain, so its text can be read in the last 23 bytes without the key.
    EXPECT_EQ(ReadFileBytes("MIREL.STG").substr(ReadFileBytes("MIREL.STG").size() - 23, 8), "LAUNCHER");
    ASSERT_EQ(OpenStgFile(), -1);
    StgFile.StgLocCount = 125;
    // Slot 6 is the copy of slot 5. Its Location is 14 and flag 295 falls in record 14, which is
    // why CurLocFlags shows flag 5 set.
    ASSERT_EQ(ReadStgSlot(6), -1);
    TakeStgState();
    EXPECT_EQ(CurStg.Location, 14);
    EXPECT_EQ(CurLocFlags.Flag[5], 1);
    ASSERT_EQ(ReadStgSlot(3), -1);
    TakeStgState();
    EXPECT_EQ(CurStg.Story, 21);
    // Slot 0 was declared empty and the others were never named; both kinds are stored with wrong
    // check bytes, and the reader answers 0 instead of -1.
    for (int n : {0, 1, 2, 4}) EXPECT_EQ(ReadStgSlot(static_cast<int16_t>(n)), 0) << "empty slot " << n;
    CloseStgFile();
  }
  // Takes the buffer back from the reader before the vector that owns it is destroyed.
  SetImgBuf(nullptr, 0);
}

}  // namespace
