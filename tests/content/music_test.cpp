// The music kind's song list: every number is its own piece or marked
// unused, and a song meant to loop comes round without a seam.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/le.h"
#include "platform/musdrv.h"
#include "tests/support/testsupport.h"
#include "tools/writers/mus.h"

namespace {
// The little-endian word at byte `at` of a file's bytes.
uint32_t Dword(const std::string& b, size_t at) {
  // A word reaching past the end reads as 0, so a truncated file fails the tests' comparisons
  // instead of being read out of bounds.
  return at + 4 <= b.size() ? GetLe32(reinterpret_cast<const uint8_t*>(b.data()) + at) : 0;
}

// Compiles src/ into out/; the compiler's exit code.
int Compile() {
  // A folder that already exists is no error here, so Compile can be called again in the same
  // place.
  std::filesystem::create_directory("out");
  const int st = std::system((std::string(CONTENTC) + " music src out 2>err.txt").c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// With count 5 the numbers run from 0 to 4, and each needs exactly one song or unused entry.
// Ranges include both ends, so 1-4 covers four numbers, while 1-2 under count 2 goes past the last
// number, 1.
TEST(MusicContent, EachNumberIsItsOwnPieceOrUnused) {
  struct Case {
    const char* what;
    const char* songs;
    bool builds;
  } cases[] = {
      {"pieces and unused numbers", "count 5\nsong 0 a.song\nsong 2 b.song\nsong 4 loop.song\nunused 1 3\n", true},
      {"a range of unused numbers", "count 5\nsong 0 a.song\nunused 1-4\n", true},
      {"a number with neither", "count 5\nsong 0 a.song\nsong 2 b.song\nsong 4 loop.song\nunused 1\n", false},
      {"one file for two numbers", "count 2\nsong 0 a.song\nsong 1 a.song\n", false},
      {"a number both a song and unused", "count 2\nsong 0 a.song\nunused 0 1\n", false},
      {"a number twice", "count 2\nsong 0 a.song\nsong 0 b.song\nunused 1\n", false},
      {"unused past the count", "count 2\nsong 0 a.song\nunused 1-2\n", false},
      {"a bad range", "count 3\nsong 0 a.song\nunused 2-1\n", false},
      {"a default song", "count 2\ndefault 0\nsong 0 a.song\n", false},
      {"a loop with a voice that falls short", "count 1\nsong 0 short.song\n", false},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps an output file built by an earlier one from satisfying the
    // exists check below.
    TempDir dir;
    std::filesystem::create_directory("src");
    WriteFileBytes("src/instruments.txt", "inst piano 01 1A F2 54 00 01 00 F2 56 00 06\n");
    WriteFileBytes("src/a.song", "tempo 120\nvoice 0 @piano c d e f\n");
    WriteFileBytes("src/b.song", "tempo 90\nvoice 0 @piano g a b >c\n");
    // Both voices last one bar: c1 is a whole note, e2 and g2 are two halves. In short.song the
    // second voice has only e2 and stops after half a bar.
    WriteFileBytes("src/loop.song", "tempo 100\nloop\nvoice 0 @piano c1\nvoice 1 @piano e2 g2\n");
    WriteFileBytes("src/short.song", "tempo 100\nloop\nvoice 0 @piano c1\nvoice 1 @piano e2\n");
    WriteFileBytes("src/songs.txt", c.songs);
    EXPECT_EQ(Compile() == 0, c.builds) << c.what << ": " << ReadFileBytes("err.txt");
    // A refused song list must leave no output file behind, not just return an error.
    EXPECT_EQ(std::filesystem::exists("out/MIREL.MUS"), c.builds) << c.what;
  }
}

TEST(MusicContent, UnusedNumbersShareOneSilentSong) {
  TempDir dir;
  std::filesystem::create_directory("src");
  WriteFileBytes("src/instruments.txt", "inst piano 01 1A F2 54 00 01 00 F2 56 00 06\n");
  WriteFileBytes("src/a.song", "tempo 120\nvoice 0 @piano c d e f\n");
  WriteFileBytes("src/b.song", "tempo 90\nvoice 0 @piano g a b >c\n");
  // The unused numbers lie before, between and after the two pieces, so sharing is tested across
  // real songs and not only for neighbours.
  WriteFileBytes("src/songs.txt", "count 5\nsong 1 a.song\nsong 3 b.song\nunused 0 2 4\n");
  ASSERT_EQ(Compile(), 0) << ReadFileBytes("err.txt");
  const std::string f = ReadFileBytes("out/MIREL.MUS");
  // The dword at byte 28 gives the file offset of the song table, whose entries are 4 bytes each:
  // song 3's offset is read at tab + 12.
  const uint32_t tab = Dword(f, 16 + 12);
  uint32_t at[5];
  for (int n = 0; n < 5; ++n) at[n] = Dword(f, tab + 4u * n);
  EXPECT_NE(at[1], at[3]);
  EXPECT_EQ(at[0], at[2]);
  EXPECT_EQ(at[0], at[4]);
  EXPECT_NE(at[0], at[1]);
  EXPECT_NE(at[0], at[3]);
  // The silent song: one voice, no instrument, one bar of rest.
  ASSERT_LE(at[0] + 48, f.size());
  // The size check above guarantees the 48 header bytes that are read through this pointer.
  const uint8_t* head = reinterpret_cast<const uint8_t*>(f.data()) + at[0];
  EXPECT_EQ(head[10], 1) << "voices";
  // The OR is 0 only when both counts are 0.
  EXPECT_EQ(head[12] | head[16], 0) << "instruments and drums";
  const uint16_t D = GetLe16(head);
  // D, the header's first word, is the length of the data after the 48 bytes. Comparing all D
  // bytes catches extra events as well as a wrong rest: four quarters, then one FF byte.
  EXPECT_EQ(f.substr(at[0] + 48, D), MusRestFor(4 * kMusStepsPerQuarter) + "\xFF");
}
}  // namespace
