// The demo dialogue file in the game folder: every record a scene speaks
// exists, holds every line its scenes name, and each line fits where it is
// drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/scene/dlg.h"
#include "platform/dos.h"
#include "tests/support/testsupport.h"

namespace {

// Each record with the lines its scenes use: the last line a scene names
// plus one. Records 42 and 44 belong to no scene.
struct RecLines {
  int16_t rec;
  uint16_t lines;
};
constexpr RecLines kRecords[] = {
    {0, 27},  {1, 22},  {2, 7},   {3, 10},  {4, 2},   {5, 4},   {6, 16},  {7, 45},  {8, 38},  {9, 28},
    {10, 9},  {11, 2},  {12, 38}, {13, 76}, {14, 47}, {15, 9},  {16, 80}, {17, 82}, {18, 9},  {19, 28},
    {20, 19}, {21, 18}, {22, 54}, {23, 28}, {24, 14}, {25, 68}, {26, 85}, {27, 40}, {28, 15}, {29, 10},
    {30, 14}, {31, 21}, {32, 15}, {33, 20}, {34, 7},  {35, 42}, {36, 2},  {37, 54}, {38, 25}, {39, 52},
    {40, 9},  {41, 9},  {43, 52}, {45, 17}, {46, 4},  {47, 19}, {48, 16}, {49, 11}, {50, 7},  {51, 24},
    {52, 86}, {53, 39}, {54, 11}, {55, 9},  {56, 11}, {57, 2},  {58, 7},  {59, 1},
};

// Bytes a line holds: 40 columns of a caption or talk line, less where a
// record is written as text at a fixed place (from FirstLine on).
size_t MaxBytes(int16_t rec, size_t line) {
  switch (rec) {
    case 0: return 14;                    // the show's text box, 112 pixels wide
    case 1: return line >= 11 ? 26 : 40;  // the prologue's second scroll page
    case 58: return 29;                   // the finale's text from x 88
    case 59: return 25;                   // the title after the name roll, from x 120
    default: return 40;
  }
}

TEST(DialogueContentTest, EveryRecordHoldsItsScenesLinesWithinTheirWidths) {
  ResetMachineForTest();
  const std::string image = ReadFileBytes(std::string(GAME_DIR) + "/MIREL.DLG");
  if (image.empty()) GTEST_SKIP() << "the game folder has no dialogue yet";
  TempDir dir;
  WriteFileBytes(dir.File("MIREL.DLG"), image);
  DlgFiles.DlgFile = OpenDatFile("MIREL.DLG", &DlgFiles.FileHeadDlg, kDlgFileHeadOfs, kDlgDraHeadSize);
  ASSERT_GE(DlgFiles.DlgFile, 0);
  for (const RecLines& r : kRecords) {
    SCOPED_TRACE(r.rec);
    DlgIndexEntry e{};
    ASSERT_EQ(LoadDlg(r.rec, &e), -1) << "record " << r.rec << " loads";
    EXPECT_GE(e.Nstr, r.lines) << "record " << r.rec << " holds every line its scenes speak";
    for (uint16_t i = 0; i < e.Nstr; ++i) {
      const size_t n = strlen(e.Lines[i]);
      EXPECT_LE(n, MaxBytes(r.rec, i)) << "record " << r.rec << " line " << i;
      EXPECT_EQ(n % 2, 0u) << "record " << r.rec << " line " << i << " holds double-byte text";
      EXPECT_EQ(strchr(e.Lines[i], '%'), nullptr) << "record " << r.rec << " line " << i;
    }
    FreeDlg(&e);
  }
  DosClose(DlgFiles.DlgFile);
  DlgFiles.DlgFile = -1;
  FreeCod(&DlgFiles.FileHeadDlg);
}

}  // namespace
