#include "tools/writers/srcline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SrcLine, NumbersAreWholeWordsInTheirRange) {
  struct Case {
    const char* word;
    long lo, hi;
    bool reads;
    long value;
  };
  const Case cases[] = {
      {"12", 0, 99, true, 12},
      {"-7", -10, 10, true, -7},
      {"0101", 0, 9999, true, 101},  // leading zeros are decimal, never octal
      {"0x1F", 0, 255, true, 31},
      {"0X101", 0, 0xFFFF, true, 257},
      {"100", 0, 99, false, 0},
      {"-1", 0, 99, false, 0},
      {"12a", 0, 99, false, 0},
      {"+5", 0, 99, false, 0},
      {"", 0, 99, false, 0},
      {"-", -9, 9, false, 0},
      {"0x", 0, 99, false, 0},
      {"0x1G", 0, 99, false, 0},
      {"99999999999999999999", 0, 0x7FFFFFFF, false, 0},
  };
  for (const Case& c : cases) {
    long v = -12345;
    EXPECT_EQ(SrcInt(c.word, c.lo, c.hi, &v), c.reads) << c.word;
    EXPECT_EQ(v, c.reads ? c.value : -12345) << c.word << ": a refused word leaves the value";
  }
  unsigned long h;
  EXPECT_TRUE(SrcHex("F2", 0xFF, &h));
  EXPECT_EQ(h, 0xF2u);
  EXPECT_FALSE(SrcHex("1FF", 0xFF, &h));
  EXPECT_FALSE(SrcHex("g0", 0xFF, &h));
  double t;
  EXPECT_TRUE(SrcReal("72.5", 20, 400, &t));
  EXPECT_EQ(t, 72.5);
  EXPECT_FALSE(SrcReal("500", 20, 400, &t));
  EXPECT_FALSE(SrcReal(".", 20, 400, &t));
  long a, b;
  EXPECT_TRUE(SrcRange("9-11", 0, 99, &a, &b));
  EXPECT_EQ(a * 100 + b, 911);
  EXPECT_TRUE(SrcRange("4", 0, 99, &a, &b));
  EXPECT_EQ(a * 100 + b, 404);
  EXPECT_FALSE(SrcRange("5-4", 0, 99, &a, &b));
  EXPECT_FALSE(SrcRange("-1-4", 0, 99, &a, &b));
  std::vector<int16_t> list;
  EXPECT_TRUE(SrcIntList("1,30,-2", ',', -9, 99, &list));
  EXPECT_EQ(list, (std::vector<int16_t>{1, 30, -2}));
  EXPECT_FALSE(SrcIntList("1,,3", ',', -9, 99, &list));
}

// The lines a source gives: blank and comment lines skipped, numbered as
// in the file, the comment cut off the words and the rest, or kept where
// the text is taken as written.
TEST(SrcLine, LinesWordsCommentsAndTheRest) {
  const std::string text = "# head\n\nkey  A  B   # a note\n  \t\nbox 1 2 #x y  \nlast";
  SrcText src(text, "content/t.txt");
  std::vector<SrcLine> lines;
  for (SrcLine l; NextSrcLine(src, &l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].No, 3);
  EXPECT_EQ(lines[0].W, (std::vector<std::string>{"key", "A", "B"}));
  EXPECT_EQ(lines[0].Rest(1), "A  B");
  EXPECT_EQ(lines[0].Join(1), "A B");
  EXPECT_EQ(lines[1].No, 5);
  EXPECT_EQ(lines[1].size(), 3u);
  EXPECT_EQ(lines[1].RestAsWritten(3), "#x y");
  EXPECT_EQ(lines[2].No, 6);
  EXPECT_EQ(lines[2][0], "last");
  std::string err;
  EXPECT_FALSE(SrcFail(lines[1], "a box needs its text", &err));
  EXPECT_EQ(err, "content/t.txt:5: a box needs its text");

  // Where a comment is only a line of its own, a '#' inside a row is text.
  const std::string rows = "  # a comment line\nVGA.DRV VD 0x101 # not a comment\n";
  SrcText kept(rows, "d.txt", SrcComment::kLineStart);
  SrcLine l;
  ASSERT_TRUE(NextSrcLine(kept, &l));
  EXPECT_EQ(l.No, 2);
  EXPECT_EQ(l.Rest(3), "# not a comment");
  EXPECT_FALSE(NextSrcLine(kept, &l));
}

}  // namespace
