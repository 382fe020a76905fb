#include "chapters/frame/chain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chapters/frame/frame.h"
#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "tests/support/testsupport.h"
#include "tools/writers/stg.h"

namespace {

// What the exec hook saw.
struct Started {
  int calls = 0;
  std::string name;
  std::vector<std::string> words;
} g_started;

int RecordExec(const char* name, int argc, const char* const* argv) {
  ++g_started.calls;
  g_started.name = name;
  g_started.words.assign(argv + 1, argv + argc);
  return -1;  // as a failed start: the program just ends
}

// The test's chapter script: what the programs' scripts do at their end.
struct ScriptPlan {
  int runs = 0;
  int16_t next = 0;
  bool handOver = true;
  bool loseFile = false;  // the state file goes away before the write
  int16_t result = -1;
} g_plan;

int16_t TestScript() {
  ++g_plan.runs;
  CurStg.Story = 42;
  if (g_plan.loseFile) DosClose(StgHandle);
  if (g_plan.handOver) return HandOver(g_plan.next, true), g_plan.result;
  return g_plan.result;
}

class ChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    g_started = Started{};
    g_plan = ScriptPlan{};
    SetExecHook(RecordExec);
    SetChapter(TestScript, 124);
    base = MakeStgSlot(14, 0, 0, "MIREL DEMO");
    base.state.MouseOn = -1;
  }
  void TearDown() override {
    SetExecHook(nullptr);
    CloseStgFile();
  }
  void WriteSlot6(const StgSlotSpec& s6) {
    desc = StgFileSpec{};
    desc.slots[5] = base;
    desc.slots[6] = s6;
    ASSERT_TRUE(WriteStgFile(desc, "MIREL.STG"));
  }
  int Run(std::vector<std::string> args, int (*mainFn)(int, char**) = ChapMain) {
    args.insert(args.begin(), "VUNA.bin");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return RunProgram(mainFn, static_cast<int>(args.size()), argv.data());
  }
  StgState Slot6() {
    KeyedImage img;
    EXPECT_TRUE(LoadKeyedImage(img, "MIREL.STG"));
    img.key = desc.key;
    StgState s;
    KeyedGet(img, StgSlotOffset(desc, 6), &s, 1091);
    return s;
  }
  StgSlotSpec base;
  StgFileSpec desc;
  TempDir dir;
};

TEST_F(ChainTest, LaunchCheckRefusals) {
  const std::string w49(49, 'x');   // one word of 49 characters
  struct Case {
    const char* what;
    std::vector<std::string> args;
    void (*damage)(StgSlotSpec&);
    int16_t recs;
    int failAlloc;
  };
  auto none = [](StgSlotSpec&) {};
  const Case cases[] = {
      {"no words", {}, none, 124, 0},
      {"the mode word alone", {"-K"}, none, 124, 0},
      {"a one-word token", {"-K", "MIREL"}, none, 124, 0},
      {"a case difference", {"-K", "MIREL", "Demo"}, none, 124, 0},
      {"an extra word", {"-K", "MIREL", "DEMO", "X"}, none, 124, 0},
      {"a rebuilt token of 50 characters", {"-K", "MIREL", std::string(44, 'D')},
       [](StgSlotSpec& s) { memset(s.state.LaunchToken, 'D', 50); memcpy(s.state.LaunchToken, "MIREL ", 6); },
       124, 0},
      {"a bad block check byte", {"-K", "MIREL", "DEMO"}, [](StgSlotSpec& s) { s.badBlockCheck = true; }, 124, 0},
      {"a bad location record", {"-K", "MIREL", "DEMO"}, [](StgSlotSpec& s) { s.badLocRecord = 3; }, 124, 0},
      {"a bad 125th record in a 125-record program", {"-K", "MIREL", "DEMO"},
       [](StgSlotSpec& s) { s.badLocRecord = 124; }, 125, 0},
      {"Location 124 in a 124-record program", {"-K", "MIREL", "DEMO"},
       [](StgSlotSpec& s) { s.state.Location = 124; }, 124, 0},
      {"a stored token with two blanks", {"-K", "MIREL", "DEMO"},
       [](StgSlotSpec& s) { strcpy(s.state.LaunchToken, "MIREL  DEMO"); }, 124, 0},
      {"a stored token with a trailing blank", {"-K", "MIREL", "DEMO"},
       [](StgSlotSpec& s) { strcpy(s.state.LaunchToken, "MIREL DEMO "); }, 124, 0},
      {"no scratch buffer", {"-K", "MIREL", "DEMO"}, none, 124, 2},  // 1: the key
      {"no memory for the key", {"-K", "MIREL", "DEMO"}, none, 124, 1},
  };
  for (const Case& c : cases) {
    StgSlotSpec s6 = base;
    c.damage(s6);
    WriteSlot6(s6);
    const std::string before = ReadFileBytes("MIREL.STG");
    const int live = FarLiveCount();
    SetChapter(TestScript, c.recs);
    FarFailAfter(c.failAlloc);
    EXPECT_EQ(Run(c.args), 1) << c.what;
    FarFailAfter(0);
    EXPECT_EQ(g_plan.runs, 0) << c.what;
    EXPECT_EQ(g_started.calls, 0) << c.what;
    EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << c.what << ": slot 6 untouched";
    EXPECT_EQ(FarLiveCount(), live) << c.what;
    EXPECT_EQ(DosOpenCount(), 0) << c.what;
  }
  // And no state file at all.
  DosCloseAll();
  remove("MIREL.STG");
  EXPECT_EQ(Run({"-K", "MIREL", "DEMO"}), 1);
  EXPECT_EQ(g_plan.runs, 0);
}

TEST_F(ChainTest, TokensThatMatch) {
  struct Case {
    const char* stored;
    std::vector<std::string> args;
  };
  const std::string w43(43, 'q');
  const Case cases[] = {
      {"MIREL DEMO", {"-K", "MIREL", "DEMO"}},
      {"A B C", {"-M", "A", "B", "C"}},
      {"ONE TWO THREE FOUR FIVE", {"-K", "ONE", "TWO", "THREE", "FOUR", "FIVE"}},
  };
  for (const Case& c : cases) {
    StgSlotSpec s6 = base;
    snprintf(s6.state.LaunchToken, 50, "%s", c.stored);
    WriteSlot6(s6);
    g_plan = ScriptPlan{};
    EXPECT_EQ(Run(c.args), 0) << c.stored;
    EXPECT_EQ(g_plan.runs, 1) << c.stored;
  }
  // 49 characters fit the field; the same text without its NUL never matches.
  StgSlotSpec s6 = base;
  snprintf(s6.state.LaunchToken, 50, "MIREL %s", w43.c_str());
  WriteSlot6(s6);
  g_plan = ScriptPlan{};
  EXPECT_EQ(Run({"-K", "MIREL", w43}), 0);
  EXPECT_EQ(g_plan.runs, 1);
  s6.state.LaunchToken[49] = 'q';
  WriteSlot6(s6);
  g_plan = ScriptPlan{};
  EXPECT_EQ(Run({"-K", "MIREL", w43 + "q"}), 1);
  EXPECT_EQ(Run({"-K", "MIREL", w43}), 1);
  EXPECT_EQ(g_plan.runs, 0);
}

TEST_F(ChainTest, HandOverWritesSlot6AndStartsTheNextProgram) {
  struct Case {
    int16_t next;
    const char* mode;
    uint8_t mouse;
    const char* program;
    const char* modeOut;
  };
  const Case cases[] = {
      {0, "-K", 0, "BASE.bin", "-K"},  {0, "-k", 1, "BASE.bin", "-K"},
      {0, "-M", 1, "BASE.bin", "-M"},  {0, "-M", 0, "BASE.bin", "-K"},
      {11, "-X", 1, "VUNK.bin", "-M"}, {15, "-K", 0, "VUNO.bin", "-K"},
      {17, "-K", 0, "VUNQ.bin", "-K"}, {1, "-K", 0, "VUNA.bin", "-K"},
      {26, "-K", 0, "VUNZ.bin", "-K"},
  };
  for (const Case& c : cases) {
    WriteSlot6(base);
    g_started = Started{};
    g_plan = ScriptPlan{};
    g_plan.next = c.next;
    g_plan.result = 0;  // the script's result does not matter
    Machine().mousePresent = c.mouse;
    EXPECT_EQ(Run({c.mode, "MIREL", "DEMO"}), 0);
    ASSERT_EQ(g_started.calls, 1) << c.next;
    EXPECT_EQ(g_started.name, c.program);
    EXPECT_EQ(g_started.words, (std::vector<std::string>{c.modeOut, "MIREL", "DEMO"})) << c.next;
    StgState s = Slot6();
    EXPECT_EQ(CheckXor(&s, kStateLen), 1) << "a fresh check byte";
    EXPECT_EQ(s.Story, 42);
    EXPECT_EQ(s.NextProg, c.next);
    EXPECT_EQ(s.MouseOn != 0, std::string(c.modeOut) == "-M");
    EXPECT_STREQ(s.LaunchToken, "MIREL DEMO");
    EXPECT_EQ(DosOpenCount(), 0);
  }
}

TEST_F(ChainTest, NothingStarts) {
  struct Case {
    const char* what;
    bool handOver;
    int16_t next;
    bool loseFile;
  };
  const Case cases[] = {
      {"ChainFlag 0", false, 0, false},
      {"a negative NextProg", true, -1, false},
      {"NextProg past Z", true, 27, false},
      {"NextProg naming a backslash", true, 0x5C - 0x40, false},
      {"NextProg naming a slash", true, 0x2F - 0x40, false},
      {"slot 6 could not be written", true, 0, true},
  };
  for (const Case& c : cases) {
    WriteSlot6(base);
    g_started = Started{};
    g_plan = ScriptPlan{};
    g_plan.handOver = c.handOver;
    g_plan.next = c.next;
    g_plan.loseFile = c.loseFile;
    EXPECT_EQ(Run({"-K", "MIREL", "DEMO"}), 0) << c.what;
    EXPECT_EQ(g_plan.runs, 1) << c.what;
    EXPECT_EQ(g_started.calls, 0) << c.what;
    EXPECT_EQ(FrameEndsInText(), !c.handOver || c.loseFile) << c.what;
    StgHandle = -1;
  }
  char name[20];
  EXPECT_FALSE(NextProgName(0, name, 8)) << "room for 20 bytes";
}

TEST_F(ChainTest, EveryMainRunsTheScriptOnce) {
  int (*mains[])(int, char**) = {ChapMain, StoryMain, StoryMain2, CutMain};
  for (auto m : mains) {
    WriteSlot6(base);
    g_plan = ScriptPlan{};
    g_started = Started{};
    EXPECT_EQ(Run({"-K", "MIREL", "DEMO"}, m), 0);
    EXPECT_EQ(g_plan.runs, 1);
    EXPECT_EQ(g_started.calls, 1);
    EXPECT_EQ(DosOpenCount(), 0) << "main closes what it opened";
    EXPECT_EQ(FarLiveCount(), 0);
  }
}

}  // namespace
