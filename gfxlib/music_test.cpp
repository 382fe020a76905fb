/*
 * Tests the music calls at three depths: the arguments that reach the driver, the bytes laid out
 * in the buffer, and the sound rendered from the FM registers. The fixture resets clock, card,
 * driver and library state around each test, because all of these are global. Load swaps the
 * driver's entries for SpyEntry, which records a call and passes it on, so the real driver still
 * runs underneath. Render does without the spy and captures samples for a stretch of virtual time.
 * Songs come from Tune and TwoSongs, except in the one test that reads the game's own file.
 */
#include "gfxlib/music.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gfxlib/driver.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/fm.h"
#include "platform/le.h"
#include "platform/machine.h"
#include "platform/musdrv.h"
#include "tests/support/gfx.h"
#include "tests/support/testsupport.h"

namespace {
// What reached the music driver's entries.
struct MdCallRec {
  int entry;
  std::vector<intptr_t> args;
  std::string head, ptrs;  // entry 3: the records as they were during the call
};
// Load empties this, and tests clear it again just before the call they want to look at.
std::vector<MdCallRec> g_calls;

intptr_t SpyEntry(int entry, const intptr_t* args, int nargs) {
  MdCallRec r{entry, std::vector<intptr_t>(args, args + nargs), {}, {}};
  if (entry == 3 && nargs >= 2) {
    // The bytes are copied during the call, because PlayMus reuses the same static records for the
    // next song.
    r.head.assign(reinterpret_cast<const char*>(args[0]), kMusHeadBytes);
    r.ptrs.assign(reinterpret_cast<const char*>(args[1]), 2 * kMusPtrWords);
  }
  if (entry != 6) g_calls.push_back(r);  // tick reads would swamp the record
  // Forwarding keeps status, ticks and playback real while the call is recorded.
  return MusDrvEntry(entry, args, nargs);
}

int CallsOf(int entry) {
  int n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const MdCallRec& c : g_calls) n += c.entry == entry;
  return n;
}

const MusRecord12 kPiano = {0x01, 0x1A, 0xF2, 0x54, 0x00, 0x01, 0x00, 0xF2, 0x56, 0x00, 0x06, 0};
const MusRecord12 kOrgan = {0x21, 0x08, 0xF0, 0x0F, 0x00, 0x21, 0x00, 0xF0, 0x0F, 0x00, 0x01, 0};
const MusRecord24 kKick = {0x00, 0x0B, 0xF8, 0xF7, 0x00, 0x00, 0x00, 0xF6, 0x48,
                           0x00, 0x0E, 0,    36,   0,    'k',  'i',  'c',  'k'};

// A short song: a tune on the piano, a bass on the organ, a kick drum.
MusSongDesc Tune(uint16_t bars = 2) {
  // A bar is 96 steps long in each voice: 8 notes of 12, 2 notes of 48, and 4 pairs of a 12-step
  // hit and a 12-step rest. At 240 quarters a minute that is one second.
  MusSongDesc s;
  s.stepFp = MusStepFp(240);
  s.list12 = {1, 0};  // slot 0 the piano (record 1), slot 1 the organ (record 0)
  s.list24 = {0};
  std::string melody = MusInstrument(0) + MusGateOf(6), bass = MusInstrument(1) + MusVolume(8);
  std::string drums;
  const uint8_t tune[] = {60, 64, 67, 72, 71, 67, 64, 62};
  for (uint16_t b = 0; b < bars; ++b) {
    for (uint8_t n : tune) melody += MusNote(n, 12);
    bass += MusNote(36, 48) + MusNote(43, 48);
    for (int k = 0; k < 4; ++k) drums += MusDrumHit(0, 12) + MusRestFor(12);
  }
  s.voices = {melody, bass, drums};
  return s;
}

MusDesc TwoSongs() {
  MusDesc m;
  // The organ is record 0 and the piano record 1, the reverse of the slots in Tune. A loader that
  // ignored the song's list would put them in the wrong order.
  m.table12 = {kOrgan, kPiano};
  m.table24 = {kKick};
  // The songs differ in length alone, which lets tests compare the first bar of one with the
  // other.
  m.songs = {Tune(2), Tune(1)};
  return m;
}

struct MusicTest : ::testing::Test {
  TempDir dir;
  void SetUp() override {
    ResetMachineForTest();
    FmResetForTest();
    // The driver is reset before ResetMusicForTest frees the buffer it may still be using.
    MusDrvReset();
    ResetDriversForTest();
    ResetMusicForTest();
    g_calls.clear();
    // Writes the driver file that LoadMusDrv needs to find.
    ASSERT_TRUE(WriteStdDriver(kStdAdlib));
  }
  void TearDown() override {
    ResetMusicForTest();
    ResetDriversForTest();
    FmResetForTest();
  }
  // Loads the driver with or without a card and puts the spy on its entries.
  int16_t Load(bool card) {
    FmSetPresentForTest(card);
    // The real entries run during loading, so MdInit is not part of the record.
    int16_t r = LoadMusDrv(1);
    // Entries without a function stay empty, so a missing entry still looks missing.
    for (DrvEntry& e : MusDrvTab)
      if (e.fn) e.fn = SpyEntry;
    g_calls.clear();
    return r;
  }
  // Ticks until the clock has moved on by n ticks (a busy wait).
  void Wait(uint32_t n) {
    const uint32_t t0 = GetTick();
    // The unsigned difference stays right even when the counter wraps between the two reads.
    while (GetTick() - t0 < n) {
    }
  }
};

TEST_F(MusicTest, ChkAdlibAnswersOnlyWithACard) {
  struct Case {
    bool card;
    int16_t want;
  } cases[] = {{true, 1}, {false, 0}};
  for (const Case& c : cases) {
    FmResetForTest();
    FmSetPresentForTest(c.card);
    EXPECT_EQ(ChkAdlib(), c.want) << "card " << c.card;
    // Both timers are stopped and the flags clear afterwards.
    if (c.card) {
      // The top three status bits are the timer flags, and ChkAdlib ends by clearing them for the
      // next user.
      EXPECT_EQ(FmPortIn(kFmIndexPort) & 0xE0, 0);
    }
  }
  // The plain reset leaves the machine without a card, which the next line relies on.
  FmResetForTest();
  EXPECT_EQ(FmPortIn(kFmIndexPort), 0xFF) << "no card reads 0xFF";
}

TEST_F(MusicTest, LoadMusDrvStartsTheDriverCardOrNot) {
  struct Case {
    const char* what;
    bool card;
    bool driverFile;
    int16_t kind;
    int16_t want;
    int16_t avail;
    // Rows that leave this out get the full list. The last row cuts it to 6, so entries 0 to 5
    // exist and the tick entry, number 6, does not.
    int entries = kMusDrvListEntries;
  } cases[] = {
      {"card", true, true, 1, 1, 1},
      {"no card: started, music off", false, true, 1, 1, 0},
      {"no driver file", true, false, 1, 0, 0},
      {"unknown kind", true, true, 2, 0, 0},
      {"a list without the tick entry would hang every wait", true, true, 1, 0, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from an unloaded driver and a cleared MusAvail, so an answer cannot come
    // from the row before.
    ResetDriversForTest();
    MusDrvReset();
    MusAvail = 0;
    DrvDesc d = StdDrvDesc(kStdDrivers[kStdAdlib]);
    d.entries = c.entries;
    WriteDrvFile("ADLIB.DRV", d);
    // The file is written first and then removed, so this row fails for the missing file and for
    // nothing else.
    if (!c.driverFile) std::remove("ADLIB.DRV");
    FmResetForTest();
    FmSetPresentForTest(c.card);
    EXPECT_EQ(LoadMusDrv(c.kind), c.want);
    EXPECT_EQ(MusAvail, c.avail);
    if (c.want) {
      // The ticks count from 0 whether music plays or not.
      const uint32_t t0 = GetTick();
      EXPECT_LT(t0, 2u);
      ClockDelayMs(100);
      // 100 ms at 1165 ticks a second is 116.5, so 116 and 117 both fit the tolerance of 1.
      EXPECT_NEAR(GetTick() - t0, 116u, 1u);
    }
  }
}

TEST_F(MusicTest, TicksPaceBusyWaitsOnTheVirtualClock) {
  // Loaded without a card, as the tick rate must hold when no music can play.
  ASSERT_EQ(Load(false), 1);
  struct Case {
    uint32_t ticks;
  } cases[] = {{1}, {64}, {128}, {256}, {1165}};
  for (const Case& c : cases) {
    const uint64_t us0 = ClockNowUs();
    const uint32_t t0 = GetTick();
    int polls = 0;
    while (GetTick() - t0 < c.ticks) ++polls;
    const uint64_t us = ClockNowUs() - us0;
    // A loop of polls that see no change moves the clock on a tick at a
    // time, and ends on the tick it waits for.
    EXPECT_NEAR(static_cast<double>(us), c.ticks * 1e6 / 1165.0, 1e6 / 1165.0 + 1) << c.ticks;
    // Bounds the polling: at most kMusSpinReads reads for each tick waited, with one more tick for
    // the partial one at the start.
    EXPECT_LE(polls, (static_cast<int>(c.ticks) + 1) * kMusSpinReads);
  }
  // A wait on the clock by milliseconds agrees with the rate MusOp8 assumes.
  const uint32_t t0 = GetTick();
  ClockDelayMs(1000);
  EXPECT_NEAR(GetTick() - t0, 1165u, 1u);
}

TEST_F(MusicTest, WithoutACardNothingOpensOrPlays) {
  WriteMusFile("MIREL.MUS", TwoSongs());
  // The driver itself loads without a card; MusAvail alone holds back the calls below.
  ASSERT_EQ(Load(false), 1);
  ASSERT_EQ(MusAvail, 0);
  EXPECT_EQ(OpenMus("MIREL"), -1);
  EXPECT_EQ(PlayMus(0, 0), 0);
  StopMus();
  // OpenMus, PlayMus and StopMus all return on MusAvail before they reach the driver or open a
  // file.
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(DosOpenCount(), 0);
  // Status and ticks reach the driver whatever MusAvail holds.
  uint8_t st[6] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(MusStat(st), 0);
  EXPECT_EQ(CallsOf(5), 1);
  // The buffer was filled with 0xAA, so a 0 here was written by the driver.
  EXPECT_EQ(st[0], 0);
}

TEST_F(MusicTest, OpenMusNamesAndHeaders) {
  ASSERT_EQ(Load(true), 1);
  MusDesc good = TwoSongs();
  MusDesc foreignKind = good;
  // MD shares its first letter with the wanted MU, so the second letter of the kind has to be
  // compared as well.
  foreignKind.kind = "MD";
  MusDesc foreignId = good;
  foreignId.id = 64;
  struct Case {
    const char* what;
    const char* file;  // written, or nullptr
    const MusDesc* desc;
    const char* open;
    bool ok;
  } cases[] = {
      {"no dot: .MUS appended", "SONGS.MUS", &good, "songs", true},
      {"a dot: used as it stands", "SONGS.DAT", &good, "SONGS.DAT", true},
      {"no dot, only the plain name exists", "PLAIN", &good, "PLAIN", false},
      {"missing", nullptr, &good, "NONE", false},
      {"kind MD", "BAD1.MUS", &foreignKind, "BAD1", false},
      {"id 64", "BAD2.MUS", &foreignId, "BAD2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.file) WriteMusFile(c.file, *c.desc);
    const int16_t fd = OpenMus(c.open);
    EXPECT_EQ(fd >= 0, c.ok);
    if (c.ok) {
      // The returned number is the handle the library keeps, not a second one.
      EXPECT_EQ(fd, Music.fd);
    } else {
      // A missing file leaves no handle, while a refused one leaves a handle and an empty head.
      // PlayMus has to answer 0 in both situations.
      EXPECT_EQ(PlayMus(0, 0), 0) << "no songs after a failed open";
    }
  }
  // Every file opened before was closed by the next open; one stays.
  EXPECT_LE(DosOpenCount(), 1);
  // The header's second word is not looked at.
  std::string bytes = MusFileBytes(good);
  // Bytes 2 and 3 form that word. OpenMus accepts the change, whereas ChkQzHead would refuse it.
  bytes[2] = 0x34;
  bytes[3] = 0x12;
  WriteFileBytes("ODD.MUS", bytes);
  EXPECT_GE(OpenMus("ODD"), 0);
}

TEST_F(MusicTest, OpenMusSizesTheBuffer) {
  ASSERT_EQ(Load(true), 1);
  struct Case {
    const char* what;
    uint16_t A, N12, N24;
    int16_t ok;
    // The expected capacity is A + 12 * N12 + 24 * N24, never below 10240 or the largest so far.
    // The last row needs 60000 + 12000 = 72000, which 16 bits would turn into 6464; it has to fail
    // and leave the capacity alone.
    uint32_t cap;
  } cases[] = {
      {"small: the first 10240 bytes", 100, 2, 1, 1, 10240},
      {"exactly 10240", 10240 - 36, 1, 1, 1, 10240},
      {"one more: its need", 10240 - 35, 1, 1, 1, 10241},
      {"large", 30000, 100, 50, 1, 30000 + 1200 + 1200},
      {"smaller again: the buffer stays", 10, 1, 1, 1, 30000 + 1200 + 1200},
      {"need past 64 KB (wraps in 16 bits)", 60000, 1000, 0, 0, 30000 + 1200 + 1200},
  };
  // The rows run on one library state on purpose, since capacity and open file carry over from row
  // to row.
  bool wasOpen = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MusDesc m = TwoSongs();
    m.A = c.A;
    m.N12 = c.N12;
    m.N24 = c.N24;
    WriteMusFile("SIZE.MUS", m);
    g_calls.clear();
    const int16_t fd = OpenMus("SIZE");
    EXPECT_EQ(fd >= 0, c.ok == 1);
    EXPECT_EQ(Music.cap, c.cap);
    if (c.ok) {
      ASSERT_EQ(CallsOf(2), 1);
      // Setting the buffer is the last thing a successful OpenMus asks of the driver, so it is the
      // last record.
      const MdCallRec& set = g_calls.back();
      EXPECT_EQ(set.args, (std::vector<intptr_t>{DrvPtr(Music.buf), c.A, c.N12}));
    } else {
      EXPECT_EQ(CallsOf(2), 0);
    }
    // The first row finds no open file and so makes no stop call; the later rows make exactly one.
    EXPECT_EQ(CallsOf(4), wasOpen ? 1 : 0) << "the open file's song stopped first";
    wasOpen = true;  // the handle is held even when a later step failed
  }
}

TEST_F(MusicTest, OpenMusWithoutMemoryFails) {
  ASSERT_EQ(Load(true), 1);
  WriteMusFile("MIREL.MUS", TwoSongs());
  // With the allocation refused, Music.buf stays null. OpenMus therefore ends before the driver
  // hears of a buffer, and PlayMus stops at its own null test although the file is open and its
  // head is read.
  FarFailAfter(1);
  EXPECT_EQ(OpenMus("MIREL"), -1);
  EXPECT_EQ(CallsOf(2), 0);
  EXPECT_EQ(PlayMus(0, 0), 0);
}

TEST_F(MusicTest, PlayMusLaysTheSongOutInTheBuffer) {
  ASSERT_EQ(Load(true), 1);
  MusDesc m = TwoSongs();
  // Room beyond the two records in use separates where the 24-byte area must start, A + 60, from
  // where the used records end, A + 24.
  m.N12 = 5;  // more room than any song uses
  m.N24 = 3;
  WriteMusFile("MIREL.MUS", m);
  ASSERT_GE(OpenMus("MIREL"), 0);
  // Drops the calls made by OpenMus, so the play call is the one left to find.
  g_calls.clear();
  ASSERT_EQ(PlayMus(0, 1), 1);
  ASSERT_EQ(CallsOf(3), 1);
  const MdCallRec& play = g_calls.back();
  EXPECT_EQ(play.args[2], 1) << "mode";
  const MusSongDesc& s = m.songs[0];
  std::string data;
  // The voices lie one after another, with a 0xFF byte behind each.
  for (const std::string& v : s.voices) data += v + '\xFF';
  const uint8_t* buf = Music.buf;
  const uint16_t A = Music.head.A;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf), data.size()), data);
  // Slot 0 holds the piano, although it is record 1 in the file: the song's list decides the
  // order.
  EXPECT_EQ(memcmp(buf + A, kPiano.data(), 12), 0);
  EXPECT_EQ(memcmp(buf + A + 12, kOrgan.data(), 12), 0);
  EXPECT_EQ(memcmp(buf + A + 12 * 5, kKick.data(), 24), 0);
  // The head as stored; the pointer table relocated to the buffer.
  EXPECT_EQ(static_cast<uint8_t>(play.head[0]) | static_cast<uint8_t>(play.head[1]) << 8,
            static_cast<int>(data.size()));
  // Follows the start of each voice in the data, counting the 0xFF byte between voices.
  uint16_t at = 0;
  for (int v = 0; v < kMusPtrWords; ++v) {
    const uint16_t w = static_cast<uint16_t>(static_cast<uint8_t>(play.ptrs[2 * v]) |
                                             static_cast<uint8_t>(play.ptrs[2 * v + 1]) << 8);
    if (v < 3) {
      // The stored word is an offset from the start of the data; the driver must see it with the
      // buffer's offset added, cut to 16 bits.
      EXPECT_EQ(w, static_cast<uint16_t>(at + MusBufOffset(buf))) << v;
      at = static_cast<uint16_t>(at + s.voices[v].size() + 1);
    } else {
      // Words without a voice stay 0. Relocating them too would make them point into the buffer.
      EXPECT_EQ(w, 0) << v;
    }
  }
}

TEST_F(MusicTest, PlayMusRefusesSongsThatDoNotFit) {
  ASSERT_EQ(Load(true), 1);
  struct Case {
    const char* what;
    // damage alters the description before the file is built, and cut alters the finished bytes.
    // firstPlays is false where the damage reaches song 0 too.
    std::function<void(MusDesc&)> damage;
    std::function<void(std::string&)> cut;
    bool firstPlays = true;
  } cases[] = {
      {"n = SongCount", [](MusDesc&) {}, nullptr},
      {"D > A", [](MusDesc& m) { m.songs[1].D = static_cast<uint16_t>(*m.A + 1); }, nullptr},
      {"S12 > N12", [](MusDesc& m) { m.songs[1].S12 = 3; }, nullptr},
      {"S24 > N24", [](MusDesc& m) { m.songs[1].S24 = 2; }, nullptr},
      {"S12 > 512",
       [](MusDesc& m) {
         // The room is raised to 600 so that 513 records pass the N12 test and the fixed limit of
         // 512 has to refuse them.
         m.N12 = 600;
         m.songs[1].S12 = 513;
       },
       nullptr},
      {"R > 12", [](MusDesc& m) { m.songs[1].R = 13; }, nullptr},
      {"record past its table",
       [](MusDesc& m) {
         // Record 40000 would lie 480000 bytes into its table, far past the end of so small a
         // file.
         m.songs[1].list12 = {0, 40000};
       },
       nullptr},
      {"song table past the file", [](MusDesc& m) { m.songTabAt = 0x7FFFFFF0u; }, nullptr, false},
      {"song offset past the file",
       [](MusDesc& m) {
         m.songTable = {0, 7};
       },
       nullptr},
      {"data cut short", [](MusDesc&) {}, [](std::string& b) { b.resize(b.size() - 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MusDesc m = TwoSongs();
    // A is set before the damage, because the D > A row reads it: 200 + 1 = 201 bytes of data in
    // an area of 200.
    m.A = 200;
    c.damage(m);
    std::string bytes = MusFileBytes(m);
    if (c.cut) c.cut(bytes);
    WriteFileBytes("MIREL.MUS", bytes);
    ASSERT_GE(OpenMus("MIREL"), 0);
    // Song 0 is started looping so that there is a song to disturb when the bad one is refused.
    ASSERT_EQ(PlayMus(0, 1), c.firstPlays ? 1 : 0);
    // Takes the whole capacity, not just the song, so a stray write anywhere in the buffer shows.
    const std::string before(reinterpret_cast<const char*>(Music.buf), Music.cap);
    g_calls.clear();
    // With two songs the numbers are 0 and 1, so 2 is the first one out of range. The other rows
    // ask for song 1, the damaged one.
    const uint16_t n = std::string(c.what) == "n = SongCount" ? 2 : 1;
    EXPECT_EQ(PlayMus(n, 0), 0);
    EXPECT_EQ(CallsOf(3), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Music.buf), Music.cap), before)
        << "the playing song's buffer untouched";
    uint8_t st[6];
    EXPECT_EQ(MusStat(st), c.firstPlays ? 1 : 0) << "the song before plays on";
  }
}

// Renders song n for `ms` milliseconds of virtual time and returns the
// captured frames.
std::vector<int16_t> Render(uint16_t n, int16_t mode, uint32_t ms) {
  // Everything that could carry over is reset, the clock included, so two renders of one song
  // start from the same state and can be compared sample by sample.
  ClockReset();
  FmResetForTest();
  MusDrvReset();
  ResetDriversForTest();
  ResetMusicForTest();
  // Capture starts before the driver loads, so its first register writes fall inside the
  // recording.
  FmCaptureStart();
  EXPECT_EQ(LoadMusDrv(1), 1);
  EXPECT_GE(OpenMus("MIREL"), 0);
  EXPECT_EQ(PlayMus(n, mode), 1);
  // Polling the ticks is what moves the virtual clock on. The wait is cut to whole ticks: 1500 ms
  // gives 1747.
  const uint32_t t0 = GetTick();
  while (GetTick() - t0 < ms * 1165 / 1000) {
  }
  // Brings the capture up to the present moment before it is read.
  FmRenderTo(ClockNowUs());
  return FmCapture();
}

uint64_t Hash(const std::vector<int16_t>& v) {
  return FrameHash(reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(int16_t));
}

int Peak(const std::vector<int16_t>& v, size_t from, size_t to) {
  int p = 0;
  // The sample is widened to int first, as the absolute value of -32768 does not fit in 16 bits.
  // Samples beyond the end are left out, so an empty range has peak 0.
  for (size_t i = from; i < to && i < v.size(); ++i) p = std::max(p, std::abs(static_cast<int>(v[i])));
  return p;
}

TEST_F(MusicTest, ASongSoundsAndSoundsTheSameEveryRun) {
  WriteMusFile("MIREL.MUS", TwoSongs());
  const std::vector<int16_t> a = Render(0, 0, 1000);
  const std::vector<int16_t> b = Render(0, 0, 1000);
  // One second holds 49716 frames of two samples, 99432 values, with one percent allowed for the
  // time around the wait.
  ASSERT_NEAR(static_cast<double>(a.size()), 2.0 * 49716, 2.0 * 49716 / 100);
  EXPECT_GT(Peak(a, 0, a.size()), 1000) << "not silent";
  EXPECT_EQ(Hash(a), Hash(b));
  // Song 1 is song 0's first bar: the same second, then it ends.
  EXPECT_EQ(Hash(Render(1, 0, 1000)), Hash(a));
  // After 1.5 seconds the one-bar song is over and the two-bar song is in its second bar, so the
  // recordings must part.
  EXPECT_NE(Hash(Render(1, 0, 1500)), Hash(Render(0, 0, 1500)));
}

TEST_F(MusicTest, SongsEndOrComeRound) {
  WriteMusFile("MIREL.MUS", TwoSongs());
  // Song 1 lasts one bar of 4 quarters at 240 a minute: one second.
  struct Case {
    int16_t mode;
    int16_t playingAfter;
    // In 1.5 seconds a one-second song started in mode 1 has come round once.
    uint16_t loops;
  } cases[] = {{0, 0, 0}, {1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::vector<int16_t> v = Render(1, c.mode, 1500);
    uint8_t st[6] = {};
    EXPECT_EQ(MusStat(st), c.playingAfter);
    // The status is read as little-endian words: bytes 0 and 1 tell whether a song plays, bytes 4
    // and 5 count the rounds.
    EXPECT_EQ(st[0] | st[1] << 8, c.playingAfter);
    EXPECT_EQ(st[4] | st[5] << 8, c.loops);
    // The last quarter second: silence after the end, music when it came round.
    const size_t tail = v.size() - kFmRate / 2;
    if (c.mode)
      EXPECT_GT(Peak(v, tail, v.size()), 1000);
    else
      EXPECT_LT(Peak(v, tail, v.size()), 200);
  }
  StopMus();
  uint8_t st[6];
  EXPECT_EQ(MusStat(st), 0) << "stopped";
}

// The song numbers the programs start, and whether they start them looping
// (mode 1) or once.
const struct GameSong {
  uint16_t n;
  int16_t mode;
} kGameSongs[] = {
    {0, 1},  {1, 0},  {2, 0},  {4, 0},  {6, 0},  {8, 1},  {12, 0}, {13, 0}, {15, 0}, {16, 0}, {19, 0},
    {20, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 0}, {26, 1}, {50, 0}, {51, 0}, {52, 0}, {54, 0},
};

// The little-endian word at byte `at` of a file's bytes.
uint32_t Dword(const std::string& b, size_t at) {
  // Answers 0 when the four bytes do not lie inside the file, instead of reading past its end.
  return at + 4 <= b.size() ? GetLe32(reinterpret_cast<const uint8_t*>(b.data()) + at) : 0;
}

TEST_F(MusicTest, TheGameSongsAllPlay) {
  const std::string game = ReadFileBytes(std::string(GAME_DIR) + "/MIREL.MUS");
  if (game.empty()) GTEST_SKIP() << "the game folder has no MIREL.MUS yet";
  // The test works on a copy in its temporary folder under the name OpenMus looks for.
  WriteFileBytes("MIREL.MUS", game);
  ASSERT_EQ(Load(true), 1);
  ASSERT_GE(OpenMus("MIREL"), 0);
  // The highest number in kGameSongs is 54, so the file needs at least 55 songs.
  ASSERT_GT(Music.head.SongCount, 54);
  // A song that PlayMus accepts has passed its checks of sizes, records and data, so this loop
  // tests the whole file's layout.
  for (uint16_t n = 0; n < Music.head.SongCount; ++n) EXPECT_EQ(PlayMus(n, 0), 1) << n;
  EXPECT_EQ(PlayMus(Music.head.SongCount, 0), 0);
  CloseMus();
  // Every number a program starts is a piece of its own: a song no other
  // number names, marked to loop when it is started looping, lasting more
  // than a jingle, and sounding through the driver from its start.
  std::map<uint32_t, uint16_t> songAt;
  std::map<uint64_t, uint16_t> heard;
  for (const GameSong& g : kGameSongs) {
    // CloseMus leaves Music.head as it was, and Render later fills it again from the same file, so
    // SongTab is valid in each round.
    const uint32_t at = Dword(game, Music.head.SongTab + 4u * g.n);
    // emplace fails when the offset is already in the map, and the entry found there names the
    // earlier song.
    EXPECT_TRUE(songAt.emplace(at, g.n).second) << "song " << g.n << " is song " << songAt[at] << " too";
    ASSERT_LE(at + kMusHeadBytes, game.size()) << "song " << g.n;
    const uint8_t* head = reinterpret_cast<const uint8_t*>(game.data()) + at;
    // Bit 0 of the byte at 4 is the song's own loop mark.
    EXPECT_EQ(head[4] & 1, g.mode) << "song " << g.n << "'s loop mark";
    // The word at 14 counts steps and the word at 2 gives ticks a step in 256ths. For example,
    // 2330 steps at 3072 / 256 = 12 ticks make 27960 ticks, which at 1165 a second is 24 seconds.
    const double seconds = GetLe16(head + 14) * (GetLe16(head + 2) / 256.0) / 1165;
    EXPECT_GT(seconds, 20) << "song " << g.n;
    const std::vector<int16_t> v = Render(g.n, g.mode, 1500);
    // The capture lasts 1.5 seconds, so this third is the first half second and the one below the
    // last.
    EXPECT_GT(Peak(v, 0, v.size() / 3), 1000) << "song " << g.n << " starts with sound";
    EXPECT_GT(Peak(v, v.size() * 2 / 3, v.size()), 1000) << "song " << g.n << " goes on";
    const uint64_t h = Hash(v);
    // Two songs may lie at different offsets and still sound alike, which the hash of the samples
    // finds.
    EXPECT_TRUE(heard.emplace(h, g.n).second) << "song " << g.n << " sounds as song " << heard[h];
  }
}

TEST_F(MusicTest, ANewSongReplacesThePlayingOne) {
  WriteMusFile("MIREL.MUS", TwoSongs());
  FmCaptureStart();
  ASSERT_EQ(LoadMusDrv(1), 1);
  ASSERT_GE(OpenMus("MIREL"), 0);
  ASSERT_EQ(PlayMus(0, 1), 1);
  ClockDelayMs(300);  // the player is behind the clock when the new song loads
  ASSERT_EQ(PlayMus(1, 0), 1);
  // Two seconds are enough for song 1, which lasts one. Had song 0 stayed in place, it would still
  // be looping.
  Wait(1165 * 2);
  uint8_t st[6];
  EXPECT_EQ(MusStat(st), 0) << "song 1 played once and ended";
  // No rounds counted: the loop mode of the first song must not carry over to the second.
  EXPECT_EQ(st[4] | st[5] << 8, 0);
}

TEST_F(MusicTest, ThePlayerKeepsUpWhileTheProgramWaits) {
  WriteMusFile("MIREL.MUS", TwoSongs());
  struct Case {
    const char* what;
    void (*wait)();
  } cases[] = {
      {"a delay", [] { ClockDelayMs(20); }},
      {"idle polls",
       [] {
         for (int i = 0; i < 20; ++i) ClockIdle();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Load(true), 1);
    ASSERT_GE(OpenMus("MIREL"), 0);
    ASSERT_EQ(PlayMus(0, 0), 1);
    // Register 0xB0 belongs to the first FM channel, and its bit 0x20 is the key-on bit.
    EXPECT_EQ(Machine().fmRegs[0xB0] & 0x20, 0) << "nothing sounds before the player ran";
    c.wait();  // no call of the driver
    // The player has to run from the clock itself here, as neither wait asks the driver for
    // anything.
    EXPECT_EQ(Machine().fmRegs[0xB0] & 0x20, 0x20) << "the first note is keyed on";
    CloseMus();
    // Unloads the driver so that the next row's Load starts afresh.
    ResetDriversForTest();
  }
}

TEST_F(MusicTest, CloseMusForgetsFileAndBuffer) {
  ASSERT_EQ(Load(true), 1);
  WriteMusFile("MIREL.MUS", TwoSongs());
  // Counted after loading, so that what the driver itself allocates is not taken for the music
  // buffer.
  const int live = FarLiveCount();
  ASSERT_GE(OpenMus("MIREL"), 0);
  ASSERT_EQ(PlayMus(0, 0), 1);
  EXPECT_EQ(FarLiveCount(), live + 1);
  CloseMus();
  EXPECT_EQ(Music.fd, -1);
  EXPECT_EQ(Music.buf, nullptr);
  EXPECT_EQ(FarLiveCount(), live);
  EXPECT_EQ(DosOpenCount(), 0);
  // Entry 1 is the driver's exit, called once so far; the second CloseMus below comes after this
  // check.
  EXPECT_EQ(CallsOf(1), 1);
  uint8_t st[6];
  EXPECT_EQ(MusStat(st), 0);
  // A file opened since is not closed by a second CloseMus.
  const int16_t other = DosOpen("ADLIB.DRV", kOpenRead);
  CloseMus();
  // The one open file is the one opened since; Music.fd is -1 by then, so CloseMus has nothing to
  // close.
  EXPECT_EQ(DosOpenCount(), 1);
  DosClose(other);
  // Ticks go on after the driver is shut down.
  const uint32_t t0 = GetTick();
  ClockDelayMs(10);
  EXPECT_GT(GetTick(), t0);
}

TEST_F(MusicTest, UnusedEntriesPassTheirArguments) {
  ASSERT_EQ(Load(true), 1);
  struct Case {
    uint16_t ms;
    // Milliseconds times 1.165, cut to a whole number: 1 gives 1, 1000 gives 1165, and 65535, the
    // largest input, gives 76348.
    intptr_t ticks;
  } cases[] = {{0, 0}, {1, 1}, {1000, 1165}, {60000, 69900}, {65535, 76348}};
  int16_t done = 7;
  for (const Case& c : cases) {
    g_calls.clear();
    EXPECT_EQ(MusOp8(5, &done, c.ms), 1);
    ASSERT_EQ(CallsOf(8), 1);
    // The pointer must arrive as the address of done itself, with the first argument unchanged and
    // the time turned into ticks.
    EXPECT_EQ(g_calls[0].args, (std::vector<intptr_t>{5, DrvPtr(&done), c.ticks})) << c.ms;
  }
  g_calls.clear();
  MusOp7(1, 2, 3, 4);
  MusOp9();
  // Two calls, one record each, in the order they were made.
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].args, (std::vector<intptr_t>{1, 2, 3, 4}));
  EXPECT_EQ(g_calls[1].entry, MdSilence);
}
}  // namespace
