/*
 * Writes driver files, sound and damaged, and checks what the loaders accept, what they keep after
 * a refusal and how entry tables are built from an image. Files are made from a DrvDesc that a
 * test alters first, and DrvImageBytes gives the plain image to compare with. A display driver is
 * only loaded by LoadVgaDrv, so tests that need its entries call BuildDrvTab themselves, whereas
 * LoadMusDrvFile fills the music table at once. Open files and live far blocks are counted to show
 * that a refused load leaves nothing behind.
 */
#include "gfxlib/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "gfxlib/draw.h"
#include "gfxlib/music.h"
#include "platform/machine.h"
#include "platform/musdrv.h"
#include "tests/support/fixtures/gfx_testenv.h"

namespace {

// These indexes depend on the order of kStdDrivers: place 1 must suit VGA328.DRV and place 4
// ADLIB.DRV. Each call returns a description the test can change for itself.
DrvDesc Vga328() { return StdDrvDesc(kStdDrivers[1]); }
DrvDesc Adlib() { return StdDrvDesc(kStdDrivers[4]); }

// The size rule and the short-image mend, for display and music drivers.
TEST(DriverLoader, SizeRule) {
  struct Case {
    const char* what;
    int imageSize;  // pad the image to this (0: as the writer makes it)
    int cutTo;      // cut the whole file to this many bytes (-1: no cut)
    bool loads;
  };
  // The limits count the image without its 256-byte table. A file of 272 bytes leaves 16, under
  // the 18 needed for the header and one list word. One of 296 leaves 40, which passes the size
  // rule, so that refusal has to come from the entry-list check in DrvImageOk.
  const Case cases[] = {
      {"largest image", 10240, -1, true},
      {"one byte over", 10241, -1, false},
      {"file under 256 bytes", 0, 255, false},
      {"image holds only the header", 0, 256 + 16, false},
      {"image ends inside the entry list", 0, 256 + 40, false},
  };
  for (const Case& c : cases) {
    for (bool music : {false, true}) {
      // Made anew for each load: a driver still loaded would make the next load of its kind return
      // 0, whatever the file holds.
      GfxEnv env;
      DrvDesc s = music ? Adlib() : Vga328();
      s.imageSize = static_cast<uint32_t>(c.imageSize);
      std::string bytes = DrvFileBytes(s);
      if (c.cutTo >= 0) bytes = bytes.substr(0, static_cast<size_t>(c.cutTo));
      WriteFileBytes(music ? "ADLIB.DRV" : "VGA328.DRV", bytes);
      int r = music ? LoadMusDrvFile(1) : LoadVgaDrv(19);
      // Success is -1 for a display driver and 1 for music, so only non-zero is compared.
      EXPECT_EQ(r != 0, c.loads) << c.what << (music ? " (music)" : " (display)");
      EXPECT_EQ(DosOpenCount(), 0) << c.what;
      if (!c.loads) {
        EXPECT_EQ(VgaDrvList.count, 0) << c.what;
        EXPECT_EQ(MusDrvTab[0].addr, nullptr) << c.what;
        // The list check runs after the block is allocated, so this also shows that LoadImage
        // frees it on refusal.
        EXPECT_EQ(FarLiveCount(), 0) << c.what;
      }
    }
  }
}

TEST(DriverLoader, HeaderRules) {
  struct Case {
    const char* what;
    bool music;
    const char* kind;
    uint16_t id;
    uint16_t second;
    bool loads;
  };
  // The second header word is tested for display drivers only, so 0x1A01 refuses one while 0x1234
  // still loads as music. The id must suit the mode asked for: 0x101 belongs to mode 18 and is
  // refused for 19.
  const Case cases[] = {
      {"display as made", false, "VD", 0x102, 0x1A00, true},
      {"display, second word changed", false, "VD", 0x102, 0x1A01, false},
      {"display, id of another mode", false, "VD", 0x101, 0x1A00, false},
      {"display, music kind", false, "MD", 0x102, 0x1A00, false},
      {"music as made", true, "MD", 0xF1, 0x1A00, true},
      {"music, any second word", true, "MD", 0xF1, 0x1234, true},
      {"music, wrong id", true, "MD", 0xF2, 0x1A00, false},
      {"music, display kind", true, "VD", 0xF1, 0x1A00, false},
  };
  for (const Case& c : cases) {
    GfxEnv env;
    DrvDesc s = c.music ? Adlib() : Vga328();
    s.kind = c.kind;
    s.id = c.id;
    s.second = c.second;
    WriteDrvFile(c.music ? "ADLIB.DRV" : "VGA328.DRV", s);
    int r = c.music ? LoadMusDrvFile(1) : LoadVgaDrv(19);
    EXPECT_EQ(r != 0, c.loads) << c.what;
    if (c.loads) {
      EXPECT_EQ(r, c.music ? 1 : -1) << c.what;
    }
  }
}

TEST(DriverLoader, ModeAndListRules) {
  GfxEnv env;
  // No driver file is listed for mode 20, so the load ends before any file is opened.
  EXPECT_EQ(LoadVgaDrv(20), 0);
  EXPECT_EQ(VgaDrvList.count, 0);
  EXPECT_EQ(LoadVgaDrv(19), -1);
  EXPECT_EQ(LoadVgaDrv(19), 0) << "a second driver of the same mode";
  EXPECT_EQ(VgaDrvList.count, 1);
  for (int16_t m : {18, 46, 56}) EXPECT_EQ(LoadVgaDrv(m), -1) << m;
  EXPECT_EQ(VgaDrvList.count, 4);
  // With four drivers loaded the count alone refuses a load, before the modes are compared.
  for (int16_t m : {18, 19, 46, 56}) EXPECT_EQ(LoadVgaDrv(m), 0) << m;
  EXPECT_EQ(VgaDrvList.count, 4);
  // Places are given in load order, not by mode number.
  const uint8_t modes[4] = {19, 18, 46, 56};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(VgaDrvList.mode[i], modes[i]);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(VgaDrvList.image[i]) % 16, 0u);
  }
  EXPECT_EQ(LoadMusDrvFile(2), 0);
  EXPECT_EQ(DosOpenCount(), 0);
}

TEST(DriverLoader, TransformIsUndone) {
  for (uint32_t seed : {1u, 7u, 0xBEEFu, 123456u}) {
    GfxEnv env;
    DrvDesc s = Vga328();
    s.seed = seed;
    // The zero byte is added as a string of its own, since one written inside the literal would
    // end it there.
    s.body = std::string("every byte value: ") + std::string(1, '\0');
    for (int b = 0; b < 256; ++b) s.body.push_back(static_cast<char>(b));
    // Longer than one 1024-byte read, so the image arrives as 1024 and 476 bytes. It also passes
    // offset 255, where the offset byte used in the transform starts again from 0.
    s.imageSize = 1500;
    WriteDrvFile("VGA328.DRV", s);
    std::string stored = DrvFileBytes(s);
    std::string plain = DrvImageBytes(s);
    ASSERT_EQ(LoadVgaDrv(19), -1);
    EXPECT_EQ(VgaDrvList.len[0], plain.size());
    EXPECT_EQ(memcmp(VgaDrvList.image[0], plain.data(), plain.size()), 0) << seed;
    // The transform starts at byte 16 and takes its key from byte 15 of the header, so the header
    // has to stay as it was read.
    EXPECT_EQ(memcmp(VgaDrvList.image[0], stored.data(), 16), 0) << "header kept as stored";
  }
}

TEST(DriverLoader, FailedAllocationKeepsNothing) {
  GfxEnv env;
  // Makes the loader's block allocation fail after the header has been accepted; the open file
  // must still be closed.
  FarFailAfter(1);
  EXPECT_EQ(LoadVgaDrv(19), 0);
  EXPECT_EQ(VgaDrvList.count, 0);
  EXPECT_EQ(DosOpenCount(), 0);
  // Set again for the music load, which allocates a block of its own.
  FarFailAfter(1);
  EXPECT_EQ(LoadMusDrvFile(1), 0);
  EXPECT_EQ(MusDrvTab[0].addr, nullptr);
}

// A second load of the music driver, by the loading half or the whole of
// LoadMusDrv, and also when the file has changed or gone since: refused
// without opening anything, the first image kept alive and the table
// pointing into it, the driver not started again.
TEST(DriverLoader, SecondMusicLoadIsRefused) {
  struct Case {
    const char* what;
    bool whole;   // LoadMusDrv instead of its loading half
    int fileNow;  // 0: as loaded, 1: another driver, 2: removed
  };
  const Case cases[] = {
      {"loading half, same file", false, 0}, {"loading half, another file", false, 1},
      {"loading half, file gone", false, 2}, {"LoadMusDrv, same file", true, 0},
      {"LoadMusDrv, another file", true, 1},
  };
  for (const Case& c : cases) {
    // Names the case in every failure message below, as the checks carry no case text themselves.
    SCOPED_TRACE(c.what);
    GfxEnv env;
    MusDrvReset();
    MusAvail = 0;
    ASSERT_EQ(c.whole ? LoadMusDrv(1) : LoadMusDrvFile(1), 1);
    // The first image's block is part of this count, so the later comparison catches both a leak
    // and a wrongly freed block.
    const int live = FarLiveCount();
    const uint8_t* image = MusDrvImage;
    DrvEntry tab[kMusDrvEntries];
    memcpy(tab, MusDrvTab, sizeof tab);
    const std::string plain = DrvImageBytes(Adlib());
    if (c.fileNow == 1) {
      // Seed, body and number of entries all differ, so a load that read this file would show in
      // the image or in the table.
      DrvDesc other = Adlib();
      other.seed = 99;
      other.body = "another music driver, a longer body than the first";
      other.entries = 3;
      WriteDrvFile("ADLIB.DRV", other);
    } else if (c.fileNow == 2) {
      // A load that tried to open the file would also return 0 here; the checks that follow show
      // that the first driver is still in place.
      std::remove("ADLIB.DRV");
    }
    MusAvail = 5;  // a started driver would overwrite this
    EXPECT_EQ(c.whole ? LoadMusDrv(1) : LoadMusDrvFile(1), 0);
    EXPECT_EQ(MusAvail, 5);
    EXPECT_EQ(FarLiveCount(), live) << "nothing taken, nothing freed";
    EXPECT_EQ(DosOpenCount(), 0);
    EXPECT_EQ(MusDrvImage, image);
    EXPECT_EQ(memcmp(MusDrvTab, tab, sizeof tab), 0);
    EXPECT_EQ(memcmp(MusDrvImage, plain.data(), plain.size()), 0) << "the image is the first";
    MusDrvReset();
  }
}

// Entry tables by the list rule.
TEST(DriverTables, BuildRule) {
  GfxEnv env;
  // Mode 18: a full list of 64 words and no 0 word; mode 19: 10 entries;
  // mode 46: a list whose first word is 0.
  DrvDesc full = StdDrvDesc(kStdDrivers[0]);
  // No generated entries: the list is written by hand below.
  full.entries = 0;
  full.terminate = false;
  // The words run from 200 to 389. The header and 64 words fill bytes 0 to 143, so the entries lie
  // past the list and inside the 600-byte image.
  for (int k = 0; k < 64; ++k) full.list.push_back(static_cast<uint16_t>(200 + 3 * k));
  full.imageSize = 600;
  WriteDrvFile("VGA.DRV", full);
  DrvDesc ten = Vga328();
  ten.entries = 10;
  WriteDrvFile("VGA328.DRV", ten);
  DrvDesc none = StdDrvDesc(kStdDrivers[2]);
  none.entries = 0;
  WriteDrvFile("VGA648.DRV", none);
  ASSERT_EQ(LoadVgaDrv(18), -1);
  ASSERT_EQ(LoadVgaDrv(19), -1);
  ASSERT_EQ(LoadVgaDrv(46), -1);

  // Image 0 is mode 18, the first one loaded. With no 0 word in its list, the build stops only at
  // the table's 64 slots.
  BuildDrvTab(VgaDrvTab, kVgaDrvEntries, VgaDrvList.image[0]);
  for (int k = 0; k < 64; ++k) EXPECT_EQ(VgaDrvTab[k].addr, VgaDrvList.image[0] + 200 + 3 * k);

  // Built over the filled table without clearing it: the 0 after ten words stops the build, so
  // slots 10 to 63 must keep their mode 18 addresses.
  BuildDrvTab(VgaDrvTab, kVgaDrvEntries, VgaDrvList.image[1]);
  const std::string img19 = DrvImageBytes(ten);
  for (int k = 0; k < 64; ++k) {
    if (k < 10) {
      // Reads list word k low byte first. The casts keep a byte of 0x80 or more from being
      // sign-extended where char is signed.
      uint16_t w = static_cast<uint8_t>(img19[16 + 2 * k]) | static_cast<uint8_t>(img19[17 + 2 * k]) << 8;
      EXPECT_EQ(VgaDrvTab[k].addr, VgaDrvList.image[1] + w) << k;
    } else {
      EXPECT_EQ(VgaDrvTab[k].addr, VgaDrvList.image[0] + 200 + 3 * k) << "kept " << k;
    }
  }
  DrvEntry before[kVgaDrvEntries];
  memcpy(before, VgaDrvTab, sizeof before);
  BuildDrvTab(VgaDrvTab, kVgaDrvEntries, VgaDrvList.image[2]);
  // A 0 as the first word ends the build at once, so addresses and routines alike stay as they
  // were.
  EXPECT_EQ(memcmp(before, VgaDrvTab, sizeof before), 0);
}

TEST(DriverTables, DamagedListsAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint16_t> list;
    bool terminate;
    uint32_t imageSize;
  };
  // An entry must be below the image length: in a 200-byte image the highest offset allowed is
  // 199, so a word of 200 is refused as surely as 5000.
  const Case cases[] = {
      {"an entry past the image", {40, 60, 5000}, true, 200},
      {"an entry at the image's end", {40, 200}, true, 200},
      {"a list without 0 running past the image", {40, 42, 44, 46, 48, 50, 52, 54}, false, 32},
  };
  for (const Case& c : cases) {
    GfxEnv env;
    DrvDesc s = Vga328();
    s.entries = 0;
    s.list = c.list;
    s.terminate = c.terminate;
    s.imageSize = c.imageSize;
    WriteDrvFile("VGA328.DRV", s);
    EXPECT_EQ(LoadVgaDrv(19), 0) << c.what;
    EXPECT_EQ(FarLiveCount(), 0) << c.what;
  }
}

TEST(DriverTables, MusicTableTakesAtMost32) {
  GfxEnv env;
  DrvDesc s = Adlib();
  // Eight more than the table holds. Both the check and the build stop after 32 words, so the
  // longer list still loads.
  s.entries = 40;
  WriteDrvFile("ADLIB.DRV", s);
  ASSERT_EQ(LoadMusDrvFile(1), 1);
  for (int k = 0; k < 32; ++k) EXPECT_NE(MusDrvTab[k].addr, nullptr) << k;
}

// An entry the driver's list did not provide does nothing and returns 0.
TEST(DriverTables, MissingEntryDoesNothing) {
  GfxEnv env;
  DrvDesc s = Vga328();
  s.entries = 5;  // entries 0 to 4 only
  WriteDrvFile("VGA328.DRV", s);
  ASSERT_EQ(LoadVgaDrv(19), -1);
  // The build leaves the slots after the fifth entry alone, so they are empty only because the
  // table was empty before.
  BuildDrvTab(VgaDrvTab, kVgaDrvEntries, VgaDrvList.image[0]);
  // An entry that the list does provide answers, so the zeros below come from missing slots and
  // not from a dead table.
  EXPECT_EQ(VdCall(VdInit, {19}), 19);
  env.StartTrace();
  EXPECT_EQ(VdCall(VdBar, {0, 0, 10, 10, 9}), 0);
  // Slot 63 is the last of the table and empty; 64 and -1 lie outside it and must be turned away
  // before the table is indexed.
  EXPECT_EQ(VdCall(static_cast<VdEntry>(63)), 0);
  EXPECT_EQ(VdCall(static_cast<VdEntry>(64)), 0);
  EXPECT_EQ(VdCall(static_cast<VdEntry>(-1)), 0);
  // VdCall records a call only when its slot is filled, so none of the four leaves a trace.
  EXPECT_TRUE(VdTrace().empty());
  // Walks the 10 by 10 corner the bar would have covered, ten pixels a row and 320 bytes between
  // rows.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Machine().vram[i % 10 + (i / 10) * 320], 0);
  EXPECT_EQ(MdCall(MdPlay), 0) << "no music driver loaded";
}

}  // namespace
