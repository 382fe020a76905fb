/*
 * Tests the dialogue writer from source text to record bytes, and the vertical page layout. The
 * first tests work on short texts given inline and check both results and error messages. The last
 * one reads the real files under content/dialogue, compares them with the scene table and builds
 * the complete image from them, so a change to a text or to a scene can make it fail with no
 * change to the writer.
 */
#include "tools/writers/dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scene/cast.h"
#include "tools/writers/big5.h"

namespace {

// Starts with an empty map on each call, so a repeated number can only come from the text itself.
std::map<uint16_t, DlgSourceRec> Parse(const std::string& text, bool* ok, std::string* error) {
  std::map<uint16_t, DlgSourceRec> recs;
  *ok = ParseDlgSource(text, "t.dlg", &recs, error);
  return recs;
}

// Each faulty text breaks one rule, and the message must name that rule, so a refusal for some
// other reason does not pass. The blank inside a caption is refused because the text after the
// speaker is kept whole, inner blanks included.
TEST(DlgSource, RefusesWhatACaptionCannotShow) {
  struct Case {
    const char* name;
    const char* text;
    const char* fault;  // part of the message, "" when the text is sound
  } cases[] = {
      {"sound record", "== 3 標題\n25 你好。\n# note\n\n587 再見！\n", ""},
      {"twenty characters fit", "== 1\n25 一二三四五六七八九十一二三四五六七八九十\n", ""},
      {"twenty-one do not", "== 1\n25 一二三四五六七八九十一二三四五六七八九十一\n", "at most 20"},
      {"ASCII letter", "== 1\n25 你好a\n", "single-byte"},
      {"ASCII blank inside", "== 1\n25 你 好\n", "single-byte"},
      {"character outside Big5", "== 1\n25 你好😀\n", "not in the Big5 table"},
      {"simplified-only character", "== 1\n25 这里\n", "not in the Big5 table"},
      {"malformed UTF-8", "== 1\n25 \xE4\xBD\n", "malformed"},
      {"line before any record", "25 你好\n", "before the first record"},
      {"speaker missing", "== 1\n你好\n", "portrait number"},
      {"record given twice", "== 1\n25 你好\n== 1\n25 好\n", "twice"},
      {"record number not a number", "== x1\n", "bad record number"},
  };
  for (const Case& c : cases) {
    bool ok;
    std::string error;
    auto recs = Parse(c.text, &ok, &error);
    if (!*c.fault) {
      EXPECT_TRUE(ok) << c.name << ": " << error;
    } else {
      EXPECT_FALSE(ok) << c.name;
      EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    }
  }
}

TEST(DlgSource, KeepsSpeakersAndBig5Text) {
  bool ok;
  std::string error;
  auto recs = Parse("== 7 測試\n25 你好，朋友。\n153 走吧！\n", &ok, &error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(recs.count(7), 1u);
  const DlgSourceRec& r = recs[7];
  EXPECT_EQ(r.Title, "測試");
  ASSERT_EQ(r.Lines.size(), 2u);
  EXPECT_EQ(r.Lines[0].Speaker, 25);
  EXPECT_EQ(r.Lines[1].Speaker, 153);
  std::string back;
  ASSERT_TRUE(Big5ToUtf8(r.Lines[0].Big5, &back));
  EXPECT_EQ(back, "你好，朋友。");
  // Two characters of two bytes each come first, so the comma is at byte 4.
  EXPECT_EQ(r.Lines[0].Big5.substr(4, 2), "\xA1\x41") << "the fullwidth comma is A1 41";
}

TEST(DlgRecord, LayoutAndCheckByte) {
  DlgRawRec rec;
  ASSERT_TRUE(MakeDlgRec({"\xA4\x40", "", "\xA5\x41\xA5\x42"}, &rec));
  EXPECT_EQ(rec.Nstr, 3);
  // three offset words, then "A440\0", "\0", "A541A542\0", check byte
  ASSERT_EQ(rec.Bytes.size(), 6u + 3 + 1 + 5 + 1);
  EXPECT_EQ(static_cast<uint8_t>(rec.Bytes[0]), 6);
  EXPECT_EQ(static_cast<uint8_t>(rec.Bytes[2]), 9);
  EXPECT_EQ(static_cast<uint8_t>(rec.Bytes[4]), 10);
  uint8_t x = 0;
  for (char c : rec.Bytes) x ^= static_cast<uint8_t>(c);
  EXPECT_EQ(x, 0) << "all bytes with the check byte XOR to 0";
  // The length is given because a plain literal would end at the NUL and the line would arrive as
  // "a".
  EXPECT_FALSE(MakeDlgRec({std::string("a\0b", 3)}, &rec)) << "a NUL inside a line";
  ASSERT_TRUE(MakeDlgRec({}, &rec));
  // With no bytes before it the XOR is 0, so the smallest record is one zero byte.
  EXPECT_EQ(rec.Bytes, std::string(1, '\0')) << "no lines: the check byte alone";
}

// Columns of three characters on a page of two columns and one of one:
// read right to left, so the first column is the first page's right cell.
TEST(LayOutColumns, LinesStartColumnsAndRunOnRightToLeft) {
  // Three rows on pages of two columns and one column give six output rows, three of two cells and
  // then three of one. In the first case the second line stands to the left of the first, and the
  // spare cells are full-width spaces.
  struct Case {
    const char* what;
    std::vector<const char*> lines;
    std::vector<const char*> rows;  // both pages' rows, UTF-8; empty: refused
    const char* fault;
  } cases[] = {
      {"a line a column", {"一二", "三"}, {"三一", "　二", "　　", "　", "　", "　"}, ""},
      {"a long line runs on, across the page", {"一二三四五六七"}, {"四一", "五二", "六三", "七", "　", "　"}, ""},
      {"every cell", {"一二三", "四五六", "七八九"}, {"四一", "五二", "六三", "七", "八", "九"}, ""},
      {"no lines", {}, {"　　", "　　", "　　", "　", "　", "　"}, ""},
      {"more columns than the pages", {"一", "二", "三", "四五六七"}, {}, "take 5 columns"},
      {"a single-byte character", {"一a"}, {}, "single-byte"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines, rows;
    for (const char* l : c.lines) {
      // The conversion accepts ASCII, so the line with "a" reaches the layout as three bytes, A4
      // 40 61, and is refused there for its odd length.
      std::string b;
      if (!Utf8ToBig5(l, &b)) b = l;
      lines.push_back(b);
    }
    std::string error;
    const bool ok = LayOutColumns(lines, 3, {2, 1}, &rows, &error);
    // An empty list of rows marks a refusal. No lines at all is not one: it gives six blank rows.
    EXPECT_EQ(ok, c.rows.size() > 0) << c.what << ": " << error;
    if (!ok) {
      EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
      continue;
    }
    std::vector<std::string> want;
    for (const char* r : c.rows) {
      std::string b;
      EXPECT_TRUE(Utf8ToBig5(r, &b)) << r;
      want.push_back(b);
    }
    EXPECT_EQ(rows, want) << c.what;
  }
}

// The demo story: every dialogue scene of the battle chapters and of the
// launcher finds in its record every line it speaks, each written for the
// portrait that speaks it, and the text pages fit their blocks.
TEST(DemoDialogue, ScenesHaveTheirLinesAndSpeakers) {
  namespace fs = std::filesystem;
  // All files go into one map, so a record number used in two of them fails the parse.
  std::map<uint16_t, DlgSourceRec> src;
  for (const auto& e : fs::directory_iterator(std::string(SOURCE_DIR) + "/content/dialogue")) {
    if (e.path().extension() != ".dlg") continue;
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    ASSERT_TRUE(ParseDlgSource(ss.str(), e.path().filename().string(), &src, &error)) << error;
  }
  for (const TalkSceneRec& s : TalkScenes()) {
    const uint16_t record = static_cast<uint16_t>(s.record);
    ASSERT_EQ(src.count(record), 1u) << "record " << s.record;
    const DlgSourceRec& rec = src[record];
    int expectNext = 0;
    for (const TalkTurn& t : s.turns) {
      if (t.first == kTalkFaceOnly) continue;  // the face alone, no lines
      EXPECT_EQ(t.first, expectNext) << "the table itself, record " << s.record;
      expectNext = t.last + 1;
      for (int k = t.first; k <= t.last; ++k) {
        // Stops the test before the index below could run past the record's lines.
        ASSERT_LT(k, static_cast<int>(rec.Lines.size())) << "record " << s.record;
        EXPECT_EQ(rec.Lines[k].Speaker, t.portrait) << "record " << s.record << " line " << k;
      }
    }
    EXPECT_EQ(rec.Lines.size(), static_cast<size_t>(expectNext))
        << "record " << s.record << " holds lines no turn speaks";
  }
  // The text pages: the menu show's three pages of 9 lines in a block 112
  // pixels wide, and the introduction's story, which fills the scroll's two
  // pages of 11 rows, 320 and 209 pixels wide (20 and 13 columns).
  struct Page {
    uint16_t record;
    int first, last;
    size_t maxBytes;
  } pages[] = {{0, 0, 26, 14}};
  for (const Page& p : pages) {
    ASSERT_EQ(src.count(p.record), 1u);
    const DlgSourceRec& rec = src[p.record];
    ASSERT_GT(static_cast<int>(rec.Lines.size()), p.last) << "record " << p.record;
    for (int k = p.first; k <= p.last; ++k)
      EXPECT_LE(rec.Lines[k].Big5.size(), p.maxBytes) << "record " << p.record << " line " << k;
  }
  ASSERT_EQ(src.count(1), 1u);
  std::vector<std::string> story, rows;
  for (const DlgSourceLine& l : src[1].Lines) story.push_back(l.Big5);
  std::string error;
  // Together the pages have 33 columns of 11 characters, and the story fails here once it needs
  // more.
  EXPECT_TRUE(LayOutColumns(story, 11, {20, 13}, &rows, &error)) << error;
  ASSERT_EQ(rows.size(), 22u);
  // The first page's 11 rows are 20 cells of two bytes, the second page's 13 cells, blanks
  // included.
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].size(), k < 11 ? 40u : 26u) << "scroll row " << k;
  std::map<uint16_t, DlgRawRec> raw;
  std::string image;
  // Packing checks what parsing does not, such as the length of a whole record.
  ASSERT_TRUE(DlgRecordsFromSource(src, &raw));
  ASSERT_TRUE(MakeDlgFile(raw, MakeDemoKey(1, 13), &image));
}

}  // namespace
