// The window's report of a chain that failed: which line it shows and how
// that line is laid out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/frontend.h"

namespace {

TEST(ChainEndLine, TheProgramsOwnLineElseItsNameAndHowItEnded) {
  struct Case {
    const char* failLine;
    const char* progName;
    int code;
    const char* want;
  };
  const Case cases[] = {
      {"VUNA.bin: MIREL.DRA: cannot be opened", "VUNA.bin", 1, "VUNA.bin: MIREL.DRA: cannot be opened"},
      {"", "VUNB.bin", 2, "VUNB.bin: ended with exit code 2"},
      {"", "VUNC.bin", 128 + 11, "VUNC.bin: ended by signal 11 (Segmentation fault)"},
      {"", "", 1, "the game: ended with exit code 1"},
  };
  for (const Case& c : cases) {
    static MachineState m;  // large: kept out of the stack
    memset(m.failLine, 0, sizeof m.failLine);
    memset(m.progName, 0, sizeof m.progName);
    snprintf(m.failLine, sizeof m.failLine, "%s", c.failLine);
    snprintf(m.progName, sizeof m.progName, "%s", c.progName);
    EXPECT_EQ(ChainEndLine(m, c.code), c.want) << c.want;
  }
}

TEST(WrapReportLine, BreaksAtBlanksCutsLongWordsAndShowsOnlyPrintableText) {
  struct Case {
    const char* line;
    size_t cols;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"short", 10, {"short"}},
      {"one two three four", 9, {"one two", "three", "four"}},
      {"exactly ten", 11, {"exactly ten"}},
      {"  blanks   between  ", 8, {"blanks", "between"}},
      {"abcdefghijkl xy", 5, {"abcde", "fghij", "kl xy"}},
      {"caf\xC3\xA9\tend", 20, {"caf??\?end"}},
      {"", 10, {}},
      {"anything", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapReportLine(c.line, c.cols), c.rows) << c.line;
}

TEST(ReportPicture, TheTextIsDrawnInsideThePicture) {
  // A line far longer than seven rows: the picture holds it cut, nothing
  // drawn outside, the text's colour present.
  std::vector<uint32_t> px(320 * 200 + 8, 0x12345678);
  ReportPicture(std::string(600, 'W'), 255, px.data());
  for (size_t i = 320 * 200; i < px.size(); ++i) EXPECT_EQ(px[i], 0x12345678u);
  int white = 0;
  for (int i = 0; i < 320 * 200; ++i) white += px[i] == 0xFFFFFFFF;
  EXPECT_GT(white, 0);
}

}  // namespace
