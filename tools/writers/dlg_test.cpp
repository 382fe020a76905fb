#include "tools/writers/dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/writers/big5.h"

namespace {

std::map<uint16_t, DlgSourceRec> Parse(const std::string& text, bool* ok, std::string* error) {
  std::map<uint16_t, DlgSourceRec> recs;
  *ok = ParseDlgSource(text, "t.dlg", &recs, error);
  return recs;
}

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
  EXPECT_FALSE(MakeDlgRec({std::string("a\0b", 3)}, &rec)) << "a NUL inside a line";
  ASSERT_TRUE(MakeDlgRec({}, &rec));
  EXPECT_EQ(rec.Bytes, std::string(1, '\0')) << "no lines: the check byte alone";
}

// The demo story: every dialogue scene of the battle chapters and of the
// launcher finds in its record every line it speaks, each written for the
// portrait that speaks it, and the text pages fit their blocks.
TEST(DemoDialogue, ScenesHaveTheirLinesAndSpeakers) {
  struct Turn {
    int speaker, first, last;
  };
  struct Scene {
    uint16_t record;
    std::vector<Turn> turns;
  };
  const std::vector<Scene> scenes = {
      {10, {{587, 0, 1}, {25, 2, 2}, {587, 3, 4}, {25, 5, 5}, {587, 6, 6}, {25, 7, 7}, {587, 8, 8}}},
      {15, {{25, 0, 0}, {563, 1, 4}, {25, 5, 5}, {563, 6, 6}, {25, 7, 7}, {563, 8, 8}}},
      {55, {{153, 0, 0}, {542, 1, 4}, {153, 5, 5}, {542, 6, 7}, {153, 8, 8}}},
      {18, {{542, 0, 0}, {25, 1, 2}, {542, 3, 4}, {25, 5, 6}, {542, 7, 8}}},
      {28, {{570, 0, 1}, {25, 2, 2}, {570, 3, 10}, {25, 11, 12}, {570, 13, 14}}},
      {40, {{535, 0, 2}, {25, 3, 3}, {535, 4, 8}}},
      {41, {{25, 0, 0}, {556, 1, 1}, {25, 2, 2}, {556, 3, 7}, {25, 8, 8}}},
      {31, {{488, 0, 1}, {575, 2, 4}, {488, 5, 5}, {575, 6, 8}, {488, 9, 9}, {575, 10, 19},
            {488, 20, 20}}},
      {56, {{25, 0, 0}, {575, 1, 1}, {25, 2, 2}, {575, 3, 9}, {25, 10, 10}}},
      {32, {{488, 0, 1}, {25, 2, 2}, {488, 3, 4}, {25, 5, 5}, {488, 6, 6}, {25, 7, 7}, {488, 8, 9},
            {25, 10, 11}, {488, 12, 13}, {25, 14, 14}}},
      {49, {{528, 0, 0}, {509, 1, 7}, {528, 8, 8}, {509, 9, 10}}},
      {50, {{509, 0, 1}, {25, 2, 3}, {509, 4, 5}, {25, 6, 6}}},
      {51, {{528, 0, 0}, {25, 1, 1}, {528, 2, 9}, {25, 10, 18}, {528, 19, 23}}},
      {20, {{488, 0, 0}, {549, 1, 2}, {25, 3, 3}, {483, 4, 5}, {549, 6, 10}, {25, 11, 11},
            {549, 12, 13}, {25, 14, 14}, {549, 15, 16}, {25, 17, 17}, {549, 18, 18}}},
      {45, {{528, 0, 1}, {25, 2, 2}, {528, 3, 3}, {25, 4, 6}, {528, 7, 8}, {25, 9, 9}, {528, 10, 10},
            {25, 11, 11}, {528, 12, 12}, {25, 13, 13}, {528, 14, 14}, {25, 15, 16}}},
      {34, {{493, 0, 0}, {25, 1, 1}, {493, 2, 2}, {25, 3, 3}, {493, 4, 5}, {25, 6, 6}}},
      {29, {{153, 0, 1}, {25, 2, 2}, {153, 3, 3}, {25, 4, 4}, {153, 5, 8}, {25, 9, 9}}},
      {30, {{25, 0, 0}, {153, 1, 2}, {25, 3, 4}, {153, 5, 6}, {467, 7, 7}, {153, 8, 9},
            {25, 10, 10}, {467, 11, 11}, {25, 12, 12}, {467, 13, 13}}},
      // The launcher's introduction and opening talk.
      {2, {{110, 0, 1}, {109, 2, 4}, {111, 5, 6}}},
      {3, {{111, 0, 1}, {121, 2, 4}, {111, 5, 7}, {109, 8, 9}}},
      {4, {{121, 0, 0}, {109, 1, 1}}},
      {5, {{121, 0, 3}}},
      {6, {{25, 0, 0}, {121, 1, 1}, {25, 2, 4}, {121, 5, 7}, {25, 8, 8}, {121, 9, 14}, {25, 15, 15}}},
      {7, {{121, 0, 5}, {25, 6, 6}, {121, 7, 12}, {25, 13, 13}, {121, 14, 15}, {121, 16, 16},
           {25, 17, 17}, {121, 18, 19}, {25, 20, 20}, {121, 21, 21}, {25, 22, 22}, {121, 23, 23},
           {25, 24, 24}, {121, 25, 25}, {25, 26, 26}, {121, 27, 31}, {25, 32, 32}, {121, 33, 34},
           {25, 35, 35}, {121, 36, 39}, {25, 40, 40}, {121, 41, 44}}},
  };
  namespace fs = std::filesystem;
  std::map<uint16_t, DlgSourceRec> src;
  for (const auto& e : fs::directory_iterator(std::string(SOURCE_DIR) + "/content/dialogue")) {
    if (e.path().extension() != ".dlg") continue;
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    ASSERT_TRUE(ParseDlgSource(ss.str(), e.path().filename().string(), &src, &error)) << error;
  }
  for (const Scene& s : scenes) {
    ASSERT_EQ(src.count(s.record), 1u) << "record " << s.record;
    const DlgSourceRec& rec = src[s.record];
    int expectNext = 0;
    for (const Turn& t : s.turns) {
      EXPECT_EQ(t.first, expectNext) << "the table itself, record " << s.record;
      expectNext = t.last + 1;
      for (int k = t.first; k <= t.last; ++k) {
        ASSERT_LT(k, static_cast<int>(rec.Lines.size())) << "record " << s.record;
        EXPECT_EQ(rec.Lines[k].Speaker, t.speaker) << "record " << s.record << " line " << k;
      }
    }
    EXPECT_EQ(rec.Lines.size(), static_cast<size_t>(expectNext))
        << "record " << s.record << " holds lines no turn speaks";
  }
  // The text pages: the menu show's three pages of 9 lines in a block 112
  // pixels wide, and the introduction's two scroll pages of 11 lines, 320
  // and 209 pixels wide.
  struct Page {
    uint16_t record;
    int first, last;
    size_t maxBytes;
  } pages[] = {{0, 0, 26, 14}, {1, 0, 10, 40}, {1, 11, 21, 26}};
  for (const Page& p : pages) {
    ASSERT_EQ(src.count(p.record), 1u);
    const DlgSourceRec& rec = src[p.record];
    ASSERT_GT(static_cast<int>(rec.Lines.size()), p.last) << "record " << p.record;
    for (int k = p.first; k <= p.last; ++k)
      EXPECT_LE(rec.Lines[k].Big5.size(), p.maxBytes) << "record " << p.record << " line " << k;
  }
  std::map<uint16_t, DlgRawRec> raw;
  std::string image;
  ASSERT_TRUE(DlgRecordsFromSource(src, &raw));
  ASSERT_TRUE(MakeDlgFile(raw, MakeDemoKey(1, 13), &image));
}

}  // namespace
