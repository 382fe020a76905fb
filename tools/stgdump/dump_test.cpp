/*
 * Builds state files in memory and checks what the slot dump prints and what it refuses. Demo
 * fills slot 6 and lets each case change it before the image is built, so a case states only its
 * difference. One test looks for expected lines, the other for failures.
 */
#include "tools/stgdump/dump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/writers/stg.h"

namespace {

KeyedImage Demo(void (*change)(StgFileDesc&)) {
  StgFileDesc desc;
  desc.slots[6] = MakeStgSlot(14, 2, 11, "MIREL DEMO");
  desc.slots[6].state.Hp = 80;
  desc.slots[6].state.MaxHp = 100;
  // Set in the order 295, 4 while the dump must print 4 295, as it lists global flags before
  // location flags.
  SetSlotFlag(desc.slots[6], 295, 1);
  SetSlotFlag(desc.slots[6], 4, 1);
  change(desc);
  return BuildStgImage(desc);
}

// The lines are searched as substrings, so neither their order nor extra output is checked. The
// empty save case asks for slot 2, which Demo leaves untouched: the dump succeeds but reports bad
// checks.
TEST(StgDumpTest, FieldsInWords) {
  struct Case {
    const char* what;
    void (*change)(StgFileDesc&);
    StgDumpOptions opt;
    std::vector<std::string> lines;
  };
  auto none = [](StgFileDesc&) {};
  // clang-format off
  const Case cases[] = {
      {"slot 6", none, {},
       {"block check ok\n", "Location 14\n", "Story 2\n", "NextProg 11 (VUNK.bin)\n",
        "LaunchToken \"MIREL DEMO\"\n", "Hp 80 of MaxHp 100", "flags set: 4 295\n",
        "location records 125, bad check: none\n"}},
      {"damaged", [](StgFileDesc& s) { s.slots[6].badBlockCheck = true; s.slots[6].badLocRecord = 17; }, {},
       {"block check BAD\n", "bad check: 17\n"}},
      {"empty save", none, {2, 124, false}, {"slot 2 at", "block check BAD\n", "bad check: 0 1 2"}},
      {"no program", [](StgFileDesc& s) { s.slots[6].state.NextProg = 28; }, {}, {"NextProg 28 (no program)\n"}},
      {"token only", none, {6, 125, true}, {"MIREL DEMO\n"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string out, err;
    ASSERT_TRUE(DumpStgSlot(Demo(c.change), c.opt, out, err)) << c.what << ": " << err;
    for (const std::string& l : c.lines) {
      EXPECT_NE(out.find(l), std::string::npos) << c.what << ": " << l << "\n" << out;
    }
    if (c.opt.tokenOnly) {
      EXPECT_EQ(out, "MIREL DEMO\n");
    }
  }
}

TEST(StgDumpTest, RefusesWhatIsNotThere) {
  std::string out, err;
  KeyedImage cut = Demo([](StgFileDesc&) {});
  cut.bytes.resize(cut.bytes.size() - 1000);
  EXPECT_FALSE(DumpStgSlot(cut, {}, out, err)) << "slot 6 cut short";
  EXPECT_FALSE(DumpStgSlot(KeyedImage{}, {}, out, err)) << "no header";
  StgDumpOptions far;
  // Slot 40 is within the accepted 0 to 1000, so it is the size check that refuses it.
  far.slot = 40;
  EXPECT_FALSE(DumpStgSlot(Demo([](StgFileDesc&) {}), far, out, err));
  KeyedImage noEnd = Demo([](StgFileDesc& s) { memset(s.slots[6].state.LaunchToken, 'A', 50); });
  StgDumpOptions tok;
  tok.tokenOnly = true;
  EXPECT_FALSE(DumpStgSlot(noEnd, tok, out, err)) << "a token with no end";
  // out is shared by the calls above, so this shows that no refusal leaves partial text.
  EXPECT_EQ(out, "");
}

}  // namespace
