#include "engine/pic/swap.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <cstring>
#include <string>
#include <vector>

#include "engine/pic/rle.h"
#include "platform/dos.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {

// A screen-sized image buffer.
struct Screen {
  std::vector<uint8_t> b;
  // The room lies behind the last pixel and is also set to fill; it gives a pop space or exposes
  // an overrun.
  Screen(uint16_t w, uint16_t h, uint8_t fill, size_t room = 0) : b(4 + static_cast<size_t>(w) * h + room, fill) {
    ImgSetSize(b.data(), w, h);
  }
  uint8_t* pix() { return b.data() + 4; }
  RleImage rle() const {
    RleImage r;
    r.w = ImgW(b.data());
    r.h = ImgH(b.data());
    // Stops after w x h pixels, so the extra room stays out of the expected bytes.
    r.pix.assign(b.begin() + 4, b.begin() + 4 + static_cast<long>(r.w) * r.h);
    return r;
  }
};

class SwapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    SqnFile = DosCreate("MIREL.SQN");
    ASSERT_GE(SqnFile, 0);
    // The key must be in place before the first push; a test that wants plain bytes clears it
    // again.
    MakeSwapKey(SwapKey, kSwapKeyLen);
  }
  void TearDown() override {
    DosClose(SqnFile);
    SqnFile = -1;
    memset(SwapKey, 0, sizeof SwapKey);
  }
  std::string FileBytes() { return ReadFileBytes(dir.File("MIREL.SQN")); }
  TempDir dir;
};

// The packed bytes as stored: XORed in 1024-byte pieces, each from key[0].
std::string Keyed(const std::string& plain, const uint8_t* key) {
  std::string s = plain;
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(s[i] ^ key[(i % 1024) % 16]);
  return s;
}

TEST_F(SwapTest, OneColourScreenPacksInTwoKeyedPieces) {
  Screen s(320, 200, 37);
  SwapRec rec{};
  SaveRleImg(s.b.data(), &rec);
  EXPECT_EQ(rec.offset, 0u);
  // 64000 equal pixels make 1015 runs of 63 and one of 55, at two bytes a run: 1016 x 2 + 4 head
  // bytes = 2036.
  EXPECT_EQ(rec.length, 2036);
  const std::string plain = RleImgBytes(s.rle());
  ASSERT_EQ(plain.size(), 2036u);
  const std::string file = FileBytes();
  ASSERT_EQ(file.size(), 2036u);
  EXPECT_EQ(file, Keyed(plain, SwapKey));
  // The second piece, 1012 bytes, starts again at SwapKey[0].
  EXPECT_EQ(static_cast<uint8_t>(file[1024]), static_cast<uint8_t>(plain[1024] ^ SwapKey[0]));
}

TEST_F(SwapTest, ZeroKeyStoresThePlainScreen) {
  memset(SwapKey, 0, sizeof SwapKey);
  Screen s(320, 200, 0);
  // Each row holds eight stripes of 40 pixels, valued row XOR stripe: row 5, column 80 gives 5 ^ 2
  // = 7. Rows from 192 on also bring in colours of 0xC0 and more.
  for (size_t i = 0; i < 64000; ++i) s.pix()[i] = static_cast<uint8_t>((i / 320) ^ (i % 320 / 40));
  SwapRec rec{};
  SaveRleImg(s.b.data(), &rec);
  EXPECT_EQ(FileBytes(), RleImgBytes(s.rle()));
  // Holds 4 + 1 + 64000 = 64005 bytes, enough for the default destSize of 64004; the 1 x 1 head is
  // replaced by the popped one.
  Screen back(1, 1, 0, 64000);
  ASSERT_EQ(PopRleImg(&rec, back.b.data()), back.b.data());
  EXPECT_EQ(0, memcmp(back.b.data(), s.b.data(), s.b.size()));
}

TEST_F(SwapTest, NestedPushesPopInReverse) {
  Screen outer(320, 200, 0), inner(320, 200, 0);
  for (size_t i = 0; i < 64000; ++i) {
    outer.pix()[i] = static_cast<uint8_t>(i / 700);
    // Colours 0xC0 to 0xF1 in runs of 13, against the outer screen's 0 to 91 in runs of 700.
    inner.pix()[i] = static_cast<uint8_t>(0xC0 + (i / 13) % 50);
  }
  SwapRec r1{}, r2{};
  SaveRleImg(outer.b.data(), &r1);
  SaveRleImg(inner.b.data(), &r2);
  EXPECT_EQ(r2.offset, r1.length);
  EXPECT_EQ(FileBytes().size(), static_cast<size_t>(r1.length) + r2.length);
  std::vector<uint8_t> buf(kImgBufBytes, 0x11);
  ASSERT_EQ(PopRleImg(&r2, buf.data()), buf.data());
  EXPECT_EQ(0, memcmp(buf.data(), inner.b.data(), inner.b.size()));
  EXPECT_EQ(FileBytes().size(), r1.length);
  // Refilled so that nothing of the inner screen is left when the outer one is compared.
  std::fill(buf.begin(), buf.end(), 0x22);
  ASSERT_EQ(PopRleImg(&r1, buf.data()), buf.data());
  EXPECT_EQ(0, memcmp(buf.data(), outer.b.data(), outer.b.size()));
  EXPECT_EQ(FileBytes().size(), 0u);
}

TEST_F(SwapTest, PackingStopsAtTheLastPixel) {
  // The bytes after the image in memory equal its last pixels.
  Screen s(10, 1, 5, 100);
  SwapRec rec{};
  SaveRleImg(s.b.data(), &rec);
  // The 4-byte head and one two-byte run for all 10 pixels.
  EXPECT_EQ(rec.length, 6);
  Screen back(1, 1, 0, 200);
  std::fill(back.b.begin(), back.b.end(), 0x77);
  ASSERT_NE(PopRleImg(&rec, back.b.data()), nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(back.b[4 + i], 5);
  // Index 14 is the first byte after the head and the 10 pixels, so it must keep its fill.
  EXPECT_EQ(back.b[14], 0x77);
}

TEST_F(SwapTest, ScreenPackingPastSixteenBitsStillComesBack) {
  // Alternating colours of 0xC0 and more take two bytes a pixel: 128004
  // bytes, more than the record's 16-bit length can say.
  Screen s(320, 200, 0);
  for (size_t i = 0; i < 64000; ++i) s.pix()[i] = static_cast<uint8_t>(i & 1 ? 0xC1 : 0xF0);
  Screen under(320, 200, 3);
  SwapRec r0{}, rec{};
  // A lower screen makes the long one start past offset 0, and shows that popping the long one
  // leaves what lies below it intact.
  SaveRleImg(under.b.data(), &r0);
  SaveRleImg(s.b.data(), &rec);
  EXPECT_EQ(rec.length, 0xFFFF);
  EXPECT_EQ(FileBytes().size(), static_cast<size_t>(r0.length) + 128004);
  std::vector<uint8_t> buf(kImgBufBytes);
  ASSERT_EQ(PopRleImg(&rec, buf.data()), buf.data());
  EXPECT_EQ(0, memcmp(buf.data(), s.b.data(), s.b.size()));
  ASSERT_EQ(PopRleImg(&r0, buf.data()), buf.data());
  EXPECT_EQ(0, memcmp(buf.data(), under.b.data(), under.b.size()));
  EXPECT_EQ(FileBytes().size(), 0u);
}

TEST_F(SwapTest, RefusedPushesAndPops) {
  struct Case {
    const char* what;
    uint16_t w, h;
    uint32_t dest;  // destination size for the pop
    bool pushed;    // the push stores the screen
    bool popped;    // the pop unpacks it
  };
  const std::vector<Case> cases = {
      {"too many pixels to push", 300, 220, 70000, false, false},
      {"a destination too small", 40, 40, 1603, true, false},
      {"an exact destination", 40, 40, 1604, true, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> img(4 + static_cast<size_t>(c.w) * c.h, 9);
    ImgSetSize(img.data(), c.w, c.h);
    SwapRec rec{};
    EXPECT_EQ(SaveRleImg(img.data(), &rec), c.pushed ? -1 : 0) << c.what;
    EXPECT_EQ(rec.length != 0, c.pushed) << c.what;
    std::vector<uint8_t> buf(c.dest + 8, 0xAB);
    Img* r = PopRleImg(&rec, buf.data(), c.dest);
    EXPECT_EQ(r != nullptr, c.popped) << c.what;
    if (!c.popped) {
      EXPECT_EQ(buf, std::vector<uint8_t>(c.dest + 8, 0xAB)) << c.what;
    }
    for (size_t i = c.dest; i < buf.size(); ++i) EXPECT_EQ(buf[i], 0xAB) << c.what;
    EXPECT_EQ(FileBytes().size(), 0u) << c.what;
  }
  uint8_t tiny[8];
  EXPECT_EQ(UnRleKeyed(SqnFile, 0, 100, tiny, nullptr, 0, sizeof tiny), nullptr);
}

// A push whose write fails stores nothing: the result is 0, the record
// says length 0 and the stack holds what it held, also when the first piece
// went to the file before the second failed; a later pop of an earlier
// screen still finds it. Pushes that fill the disk are played with a file
// size limit; a swap file that may not be written with one opened for
// reading.
TEST_F(SwapTest, APushThatCannotBeWrittenIsRefusedAndLeavesTheStack) {
  struct Case {
    const char* what;
    bool readOnly;
    rlim_t sizeLimit;  // bytes the file may grow to (RLIM_INFINITY: none)
  };
  const Case cases[] = {
      {"a swap file that may not be written", true, RLIM_INFINITY},
      {"a disk full before the first piece", false, 700},
      {"a disk full after the first piece", false, 1500},
  };
  for (const Case& c : cases) {
    DosClose(SqnFile);
    SqnFile = DosCreate("MIREL.SQN");
    Screen under(20, 20, 4);
    SwapRec r0{};
    ASSERT_EQ(SaveRleImg(under.b.data(), &r0), -1) << c.what;
    if (c.readOnly) {
      DosClose(SqnFile);
      SqnFile = DosOpen("MIREL.SQN", kOpenRead);
    }
    const std::string before = FileBytes();
    Screen s(320, 200, 37);  // two pieces: 1024 and 1012 bytes
    SwapRec rec{};
    struct rlimit was {};
    getrlimit(RLIMIT_FSIZE, &was);
    void (*const oldXfsz)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = was;
    lim.rlim_cur = c.sizeLimit;
    setrlimit(RLIMIT_FSIZE, &lim);
    const int16_t pushed = SaveRleImg(s.b.data(), &rec);
    setrlimit(RLIMIT_FSIZE, &was);
    signal(SIGXFSZ, oldXfsz);
    EXPECT_EQ(pushed, 0) << c.what;
    EXPECT_EQ(rec.length, 0) << c.what;
    EXPECT_EQ(FileBytes(), before) << c.what << ": the stack as it was";
    EXPECT_TRUE(DosLastFail().any) << c.what;
    EXPECT_STREQ(DosLastFail().file, "MIREL.SQN") << c.what;
    Screen back(1, 1, 0, 400);
    ASSERT_NE(PopRleImg(&r0, back.b.data(), static_cast<uint32_t>(back.b.size())), nullptr) << c.what;
    EXPECT_EQ(0, memcmp(back.b.data(), under.b.data(), under.b.size())) << c.what;
  }
}

TEST_F(SwapTest, SwapKeyBytesAvoidZeroAndFF) {
  // 30000 draws over 254 values average about 118 each, so both end values 1 and 254 should turn
  // up.
  std::vector<uint8_t> key(30000);
  for (int hour = 0; hour < 3; ++hour) {
    SetFixedTime(true, {static_cast<uint8_t>(hour), 7, 9, 11});
    MakeSwapKey(key.data(), static_cast<int16_t>(key.size()));
    int seen[256] = {};
    for (uint8_t b : key) ++seen[b];
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[255], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[254], 0);
  }
  uint8_t a[16], b[16];
  SetFixedTime(true, {1, 2, 3, 4});
  MakeSwapKey(a, 16);
  // Differs from the time before in the last field alone, which must be enough to change the key.
  SetFixedTime(true, {1, 2, 3, 5});
  MakeSwapKey(b, 16);
  EXPECT_NE(0, memcmp(a, b, 16)) << "the key follows the clock";
}

}  // namespace
