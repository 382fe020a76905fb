// The line a program writes when it stops: its parts, the cause the
// platform noted for a failed call or a refused file, and only one a run.
#include "platform/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"
#include "tests/support/testsupport.h"

namespace {

namespace fs = std::filesystem;

// Each case provokes its failure in a fresh folder on a reset machine, then calls SayFailed with
// GIVEN.DAT. That name in an expected line therefore means that the noted failure carried no file
// of its own, and a line without a cause means that nothing was noted.
TEST(SayWhy, TheCauseIsWhatThePlatformNotedLast) {
  struct Case {
    const char* what;
    void (*fail)();
    const char* line;
  };
  const Case cases[] = {
      {"nothing noted", [] {}, "VUNA.bin: GIVEN.DAT: a step failed"},
      {"a file that is not there", [] { DosOpen("NOSUCH.DAT", kOpenRead); },
       "VUNA.bin: NOSUCH.DAT: a step failed: No such file or directory"},
      {"a name that is no plain name", [] { DosOpen("../MIREL.STG", kOpenRead); },
       "VUNA.bin: ../MIREL.STG: a step failed: Invalid argument"},
      {"memory that ran out",
       [] {
         // Makes the allocation on the next line fail; the expected line falls back to GIVEN.DAT,
         // as running out of memory concerns no file.
         FarFailAfter(1);
         FarAlloc(16);
       },
       "VUNA.bin: GIVEN.DAT: a step failed: Cannot allocate memory"},
      {"a handle that is not open",
       [] {
         char b;
         // Handle 40 was never opened here, so there is no file name to report with the error.
         DosRead(40, &b, 1);
       },
       "VUNA.bin: GIVEN.DAT: a step failed: Bad file descriptor"},
      {"a file a reader refused",
       [] {
         // Written and opened in different letter case on purpose: the expected line shows the
         // name as it stands on disk, not as the program asked for it.
         WriteFileBytes("Short.Dat", "ab");
         const int16_t h = DosOpen("SHORT.DAT", kOpenRead);
         DosNoteRefused(h);
         DosClose(h);
       },
       "VUNA.bin: Short.Dat: a step failed: the file is damaged or cut short"},
      {"a refusal after the host's error on the same file",
       [] {
         WriteFileBytes("SEEK.DAT", "ab");
         const int16_t h = DosOpen("SEEK.DAT", kOpenRead);
         // Seeking to 5 bytes before the start fails with the host's own error, and the refusal
         // that follows must not replace that more exact cause.
         DosSeek(h, -5, kSeekSet);
         DosNoteRefused(h);
         DosClose(h);
       },
       "VUNA.bin: SEEK.DAT: a step failed: Invalid argument"},
      {"a refusal after memory ran out",
       [] {
         WriteFileBytes("MEM.DAT", "ab");
         const int16_t h = DosOpen("MEM.DAT", kOpenRead);
         FarFailAfter(1);
         FarAlloc(16);
         // The refusal knows its file, MEM.DAT, yet the expected line names neither it nor damage:
         // the earlier memory failure stays the cause.
         DosNoteRefused(h);
         DosClose(h);
       },
       "VUNA.bin: GIVEN.DAT: a step failed: Cannot allocate memory"},
      {"a journal that is no file in the way of an open",
       [] {
         WriteFileBytes("BLOCK.DAT", "ab");
         // A folder under the journal's name stops the open, and the line blames the journal
         // rather than the file asked for.
         fs::create_directory("BLOCK.DAT-journal");
         DosOpen("BLOCK.DAT", kOpenRead);
         fs::remove("BLOCK.DAT-journal");
       },
       "VUNA.bin: BLOCK.DAT-journal: a step failed: Is a directory"},
      {"an update whose journal cannot be written",
       [] {
         WriteFileBytes("UPD.DAT", "abcd");
         const int16_t h = DosOpen("UPD.DAT", kOpenReadWrite);
         DosCriticalBegin();
         DosWrite(h, "zz", 2);
         // The folder appears only after the open and the write, so the failure arises when the
         // critical section ends. Made before the open, it would stop that instead, as in the case
         // above. Here the line names the data file, not the journal.
         fs::create_directory("UPD.DAT-journal");
         DosCriticalEnd();
         fs::remove("UPD.DAT-journal");
         DosClose(h);
       },
       "VUNA.bin: UPD.DAT: a step failed: Is a directory"},
      {"a program that is not there", [] { DosExec("NOSUCH.bin", "-K A B"); },
       "VUNA.bin: NOSUCH.bin: a step failed: No such file or directory"},
      {"a failure cleared",
       [] {
         DosOpen("NOSUCH.DAT", kOpenRead);
         DosClearFail();
       },
       "VUNA.bin: GIVEN.DAT: a step failed"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ResetMachineForTest();
    SayWhyStart("VUNA.bin");
    c.fail();
    // Ends the allocation failures a case may have armed, so that they do not reach the cases
    // after it.
    FarFailAfter(0);
    testing::internal::CaptureStderr();
    SayFailed("GIVEN.DAT", "a step failed");
    // The newline belongs to the stream's copy only; SaidWhy returns the line without it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.line) + "\n") << c.what;
    EXPECT_STREQ(SaidWhy(), c.line) << c.what;
  }
}

// Follows three runs in a row: several failures in the first, a plain one in the second and an
// overlong one in the third. Each SayWhyStart must empty both the kept line and the machine's
// copy, or the next run would stay silent.
TEST(SayWhy, OneLineARunWithTheProgramsNameAndACopyForTheWindow) {
  ResetMachineForTest();
  SayWhyStart("./some/folder/VUNK.bin");
  EXPECT_STREQ(Machine().progName, "VUNK.bin");
  testing::internal::CaptureStderr();
  // The newline inside the argument must come out as a space, since line breaks are replaced after
  // formatting.
  SayWhy(nullptr, "no file to blame, %d %s", 2, "lines\nin one");
  SayWhy("MIREL.STG", "a later failure follows from the first");
  SayFailed("MIREL.DLG", "and so does this one");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "VUNK.bin: no file to blame, 2 lines in one\n");
  EXPECT_STREQ(SaidWhy(), "VUNK.bin: no file to blame, 2 lines in one");
  EXPECT_STREQ(Machine().failLine, SaidWhy());
  // The next program of the chain starts with nothing said.
  SayWhyStart("BASE.bin");
  EXPECT_STREQ(SaidWhy(), "");
  EXPECT_STREQ(Machine().failLine, "");
  testing::internal::CaptureStderr();
  SayWhy("MIREL.STG", "said");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "BASE.bin: MIREL.STG: said\n");
  // A very long line is cut to the window's copy, still one line.
  SayWhyStart("BASE.bin");
  testing::internal::CaptureStderr();
  // The message is first cut to 199 characters. "BASE.bin: " then takes 10 of the line's 255, so
  // 245 of the F's fill the rest and no w is left.
  SayWhy(std::string(300, 'F').c_str(), "%s", std::string(300, 'w').c_str());
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.back(), '\n');
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
  EXPECT_LT(strlen(Machine().failLine), sizeof Machine().failLine);
}

}  // namespace
