/*
 * Runs the file helpers against real files that the support writers produce inside a GfxEnv, and
 * compares handles, positions, bytes and texts with expected values. The tables of cases pair an
 * input with its outcome, and the what text names the failing row. Several tests also compare
 * DosOpenCount with 0, so that a handle left open on a failure path shows up.
 */
#include "gfxlib/libfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <ctime>

#include "tests/support/fixtures/gfx_testenv.h"
#include "tests/support/writers.h"

namespace {

// Entry i holds (i + 1) * seed cut to a byte, so seeds 3 and 5 give palettes that differ from the
// first byte on.
CplPalette Pal(int seed) {
  CplPalette p;
  for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>(i * seed + seed);
  return p;
}

TEST(QzHeader, OpenersCheckKindAndId) {
  GfxEnv env;
  PicBankDesc bank;
  bank.ids = {5};
  WritePicBank("TILES.PIC", bank);
  PicBankDesc wrong = bank;
  // OpenQzPic asks for id 16, so 17 spoils the id alone and leaves the rest of the head valid.
  wrong.headId = 17;
  WritePicBank("WRONG.PIC", wrong);
  WriteFileBytes("SPRITE.RSD", RsdFileBytes(9));
  WriteFileBytes("ODD.RSD", RsdFileBytes(9, "", "RS", 129));
  struct Case {
    const char* what;
    int16_t (*open)(const char*);
    const char* name;
    bool ok;
  };
  const Case cases[] = {
      {"bank, extension added", OpenQzPic, "tiles", true},
      {"bank, name with a dot used as it is", OpenQzPic, "TILES.PIC", true},
      {"bank, missing", OpenQzPic, "NONE", false},
      {"bank of id 17", OpenQzPic, "WRONG", false},
      {"rsd", OpenRsd, "SPRITE", true},
      {"rsd of id 129", OpenRsd, "ODD", false},
      {"rsd with a dot names another file", OpenRsd, "SPRITE.X", false},
  };
  for (const Case& c : cases) {
    int16_t fd = c.open(c.name);
    if (c.ok) {
      EXPECT_GE(fd, 0) << c.what;
      // A seek by 0 from the current place reports the position: the opener has consumed the 16
      // bytes of the head and nothing more.
      EXPECT_EQ(DosSeek(fd, 0, kSeekCur), 16) << c.what;
      DosClose(fd);
    } else {
      EXPECT_LT(fd, 0) << c.what;
    }
    // Both branches must end with no open handle, which covers the opener's own close after a
    // refused head.
    EXPECT_EQ(DosOpenCount(), 0) << c.what;
  }
  EXPECT_EQ(OpenQzPic("WRONG"), -1);
}

TEST(QzHeader, LaterBytesAreNotTested) {
  GfxEnv env;
  // The words after kind and id hold odd values here, and the head must still match.
  WriteFileBytes("A.PIC", QzHeadBytes("IM", 16, 0xBEEF, 0x12, 0x34));
  int16_t fd = DosOpen("A.PIC", kOpenRead);
  EXPECT_EQ(ChkQzHead(fd, QzKind("IM"), 16), -1);
  // ChkQzHead reads from the current position, so the handle goes back to 0 before the second
  // check.
  DosSeek(fd, 0, kSeekSet);
  EXPECT_EQ(ChkQzHead(fd, QzKind("IM"), 17), 0);
  EXPECT_EQ(DosSeek(fd, 0, kSeekCur), 16);
  DosClose(fd);
}

TEST(QzHeader, LongNamesAreCut) {
  char out[64];
  // 70 characters are cut to 59; the extension then brings the text to 63, which with its final
  // zero fills the 64 bytes.
  std::string longName(70, 'A');
  QzFileName(longName.c_str(), ".PIC", out);
  EXPECT_EQ(std::string(out), std::string(59, 'A') + ".PIC");
  QzFileName("X.Y", ".PIC", out);
  EXPECT_STREQ(out, "X.Y");
}

TEST(LoadCpl, PalettesAndFailures) {
  struct Case {
    const char* what;
    CplDesc desc;
    uint16_t n;
    int want;  // which palette, -1 none
  };
  CplDesc two;
  two.palettes = {Pal(3), Pal(5)};
  CplDesc fewer = two;
  // The file still holds two palettes, but a stored count of 1 must be enough to refuse n = 1.
  fewer.countOverride = 1;
  CplDesc wrongKind = two;
  wrongKind.headKind = "CQ";
  CplDesc pastEnd = two;
  // Two offsets after the first 32 bytes end at 40. The second offset is set to 40 + 1536 = 1576,
  // which must leave fewer than 768 bytes to read.
  pastEnd.offsetOverride = {40, 40 + 768 * 2};
  const Case cases[] = {
      {"first", two, 0, 0},
      {"second", two, 1, 1},
      {"n at the count", two, 2, -1},
      {"n beyond the stored count", fewer, 1, -1},
      {"header of another kind", wrongKind, 0, -1},
      {"palette past the end of the file", pastEnd, 1, -1},
  };
  for (const Case& c : cases) {
    // A fresh environment for each row keeps one row's COLS.CPL away from the next.
    GfxEnv env;
    WriteCplFile("COLS.CPL", c.desc);
    uint8_t buf[768] = {};
    uint8_t* r = LoadCpl("COLS", buf, c.n);
    if (c.want < 0) {
      EXPECT_EQ(r, nullptr) << c.what;
    } else {
      // Success is reported by returning the caller's own buffer, not a new one.
      ASSERT_EQ(r, buf) << c.what;
      EXPECT_EQ(0, memcmp(buf, c.desc.palettes[c.want].data(), 768)) << c.what;
    }
    EXPECT_EQ(DosOpenCount(), 0) << c.what;
  }
  GfxEnv env;
  uint8_t buf[768];
  EXPECT_EQ(LoadCpl("NONE", buf, 0), nullptr);
}

TEST(FarIo, PiecesAndRoundTrip) {
  GfxEnv env;
  std::string data(10000, '\0');
  // The i / 256 term shifts the pattern from one 256-byte block to the next, so a piece copied to
  // the wrong place does not compare equal.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 13 + i / 256);
  WriteFileBytes("DATA.BIN", data);
  // Exactly 10000 bytes of room: the last piece of 1808 must not overrun.
  std::vector<uint8_t> dst(10000);
  int16_t fd = DosOpen("DATA.BIN", kOpenRead);
  ReadFar(fd, dst.data(), 10000);
  EXPECT_EQ(DosSeek(fd, 0, kSeekCur), 10000);
  EXPECT_EQ(0, memcmp(dst.data(), data.data(), 10000));
  DosSeek(fd, 0, kSeekSet);
  // A count of 0 must not touch the file, so the position stays at 0.
  ReadFar(fd, dst.data(), 0);
  EXPECT_EQ(DosSeek(fd, 0, kSeekCur), 0);
  DosClose(fd);

  fd = DosCreate("COPY.BIN");
  WriteFar(fd, dst.data(), 10000);
  DosClose(fd);
  EXPECT_EQ(ReadFileBytes(env.dir.File("COPY.BIN")), data);
}

TEST(Utilities, DateAndTimeTexts) {
  // The fixed time moves with the clock: the virtual one, at its start.
  ResetMachineForTest();
  struct Case {
    DosTime t;
    DosDate d;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {{9, 5, 7, 0}, {2000, 3, 4}, "89.03.04.", "09:05:07"},
      {{23, 59, 59, 99}, {1995, 12, 31}, "84.12.31.", "23:59:59"},
      {{0, 0, 0, 0}, {2024, 1, 2}, "113.01.02.", "00:00:00"},
  };
  for (const Case& c : cases) {
    SetFixedTime(true, c.t, c.d);
    char buf[16];
    DateStr(buf);
    EXPECT_STREQ(buf, c.date);
    TimeStr(buf);
    EXPECT_STREQ(buf, c.time);
  }
  // Called without a time and date, after the last row has set its own.
  SetFixedTime(true);
}

TEST(Utilities, CreateRsdKeepsTheFirstValue) {
  GfxEnv env;
  int16_t a = CreateRsd("ONE", 5);
  int16_t b = CreateRsd("TWO.RSD", 6);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  DosClose(a);
  DosClose(b);
  // Both files must carry 5, although the second call passed 6. The two names also cover a name
  // with its extension and one without.
  EXPECT_EQ(ReadFileBytes(env.dir.File("ONE.RSD")), RsdFileBytes(5));
  EXPECT_EQ(ReadFileBytes(env.dir.File("TWO.RSD")), RsdFileBytes(5));
  int16_t fd = OpenRsd("TWO");
  EXPECT_GE(fd, 0);
  DosClose(fd);
}

TEST(Utilities, SetFTimeAndDiskReady) {
  GfxEnv env;
  int16_t fd = DosCreate("T.BIN");
  // 1999-06-15 10:20:30 in the packed words.
  SetFTime(fd, static_cast<uint16_t>(10 << 11 | 20 << 5 | 15), static_cast<uint16_t>((1999 - 1980) << 9 | 6 << 5 | 15));
  DosClose(fd);
  struct stat st;
  ASSERT_EQ(stat(env.dir.File("T.BIN").c_str(), &st), 0);
  struct tm tmv;
  localtime_r(&st.st_mtime, &tmv);
  // struct tm counts years from 1900 and months from 0, so 1999 reads 99 and June reads 5.
  EXPECT_EQ(tmv.tm_year, 99);
  EXPECT_EQ(tmv.tm_mon, 5);
  EXPECT_EQ(tmv.tm_mday, 15);
  EXPECT_EQ(tmv.tm_min, 20);
  EXPECT_EQ(DiskReady(0), 0);
  EXPECT_EQ(DiskReady(0x80), -1);
}

}  // namespace
