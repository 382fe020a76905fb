/*
 * Checks picture loading end to end: the tests write picture files, open them with OpenPic and
 * compare what comes back pixel by pixel. Picture, Entry and Packed build the contents, and the
 * fixture's Open and OpenZov put them on disk. OpenZov also fills the global PicFiles, from which
 * the sprite list calls take their pictures, so it has to run before them. FarFailAfter makes a
 * chosen later allocation fail, and comparing FarLiveCount before and after a call shows whether a
 * refusal or a free left memory behind.
 */
#include "engine/pic/pic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfxlib/palette.h"
#include "platform/dos.h"
#include "tests/support/fixtures/gfx_testenv.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {

const std::vector<uint8_t> kKey = {0x5A, 0x13, 0xC7, 0x01, 0xFE};

// Since 7 is odd, any 256 neighbouring bytes all differ, so a palette read from a slightly wrong
// offset or with the wrong key position cannot match. Byte 36 is 255 and byte 37 wraps to 6.
std::vector<uint8_t> TestPalette() {
  std::vector<uint8_t> p(768);
  for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>(i * 7 + 3);
  return p;
}

// Pixels come in runs of five, counted without regard to row ends, with values from seed to seed +
// 6 that wrap past 255. A seed of 0xC0 therefore gives pixels that look like run bytes.
RleImage Picture(uint16_t w, uint16_t h, uint8_t seed) {
  RleImage img;
  img.w = w;
  img.h = h;
  img.pix.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < img.pix.size(); ++i) img.pix[i] = static_cast<uint8_t>(seed + (i / 5) % 7);
  return img;
}

PicEntry Entry(const RleImage& img) {
  PicEntry e;
  e.img = img;
  return e;
}

// Carries a hand-made packed stream instead of an image, for input the packer never produces, such
// as a run of count 0 or a stream that stops early.
PicEntry Packed(const std::string& packed) {
  PicEntry e;
  e.packed = packed;
  return e;
}

// The length comes from the image's own head, so a wrong width or height also shows up as a
// mismatch in the pixels.
std::vector<uint8_t> Pixels(const Img* img) {
  return std::vector<uint8_t>(img + 4, img + 4 + static_cast<size_t>(ImgW(img)) * ImgH(img));
}

class PicTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachineForTest(); }
  void TearDown() override {
    // PicFiles is global and outlives the test, so it is closed and reset here. In tests that
    // never call OpenZov the handle is still -1 and ClosePic does nothing.
    FarFailAfter(0);
    ClosePic(PicFiles.zov, &PicFiles.zovHead);
    PicFiles = PicFilesRec{};
  }
  // Writes T.PIC and opens it.
  int16_t Open(const std::vector<PicEntry>& images, FileHeadPic* head) {
    PicFileDesc desc;
    desc.key = kKey;
    desc.palette = TestPalette();
    desc.images = images;
    // An ASSERT cannot be used here because it returns without a value, and this helper has to
    // return the handle; callers assert on that instead.
    EXPECT_TRUE(WritePicFile("T.PIC", desc));
    return OpenPic("T.PIC", head);
  }
  // Writes ZOV.PIC with n images (image k is k+1 pixels wide) and opens it
  // as the program's ZOV.PIC.
  void OpenZov(int n) {
    // The width identifies the picture: id 12 comes back 13 pixels wide, so a test can tell which
    // index entry was really loaded.
    std::vector<PicEntry> images;
    for (int k = 0; k < n; ++k) images.push_back(Entry(Picture(static_cast<uint16_t>(k + 1), 2, 1)));
    PicFileDesc desc;
    desc.key = kKey;
    desc.images = images;
    ASSERT_TRUE(WritePicFile("ZOV.PIC", desc));
    PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
    ASSERT_GE(PicFiles.zov, 0);
  }
  TempDir dir;
};

TEST_F(PicTest, PackerWritesHighPixelsAndRunsAsPairs) {
  struct Case {
    const char* what;
    std::vector<uint8_t> pix;
    std::vector<uint8_t> packed;
  };
  // The count sits in the low six bits: 0xC3 is 0xC0 OR 3. 0xBF is the highest value that may
  // stand alone; from 0xC0 on, a lone pixel needs the prefix 0xC1 or it would be read as a run
  // byte.
  const std::vector<Case> cases = {
      {"run of three then a single high pixel", {7, 7, 7, 0xC5}, {0xC3, 7, 0xC1, 0xC5}},
      {"single low pixels stand for themselves", {1, 2, 0xBF}, {1, 2, 0xBF}},
      {"two equal pixels make a run", {9, 9}, {0xC2, 9}},
      {"single 0xC0", {0xC0}, {0xC1, 0xC0}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    const std::string got = RlePackPixels(c.pix.data(), static_cast<uint32_t>(c.pix.size()));
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()), c.packed) << c.what;
  }
  // Runs stop at 63 and never pass the last pixel.
  std::vector<uint8_t> flat(130, 4);
  // 130 equal pixels split into 63 + 63 + 4, giving the run bytes 0xFF, 0xFF and 0xC4.
  const std::string got = RlePackPixels(flat.data(), 130);
  EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()), (std::vector<uint8_t>{0xFF, 4, 0xFF, 4, 0xC4, 4}));
}

TEST_F(PicTest, OpenReadsKeyCountAndPalette) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  FileHeadPic head;
  const int16_t h = Open({Entry(Picture(3, 2, 1)), Entry(Picture(4, 4, 2))}, &head);
  ASSERT_GE(h, 0);
  EXPECT_EQ(head.CodLen, kKey.size());
  EXPECT_EQ(0, memcmp(head.Cod, kKey.data(), kKey.size()));
  EXPECT_EQ(head.Nelm, 2);
  EXPECT_EQ(head.IndexOfs, PicIndexOffset(static_cast<uint16_t>(kKey.size())));
  // Cleared first so that the match below can only come from LoadPicPal and not from an earlier
  // load.
  memset(MainPal, 0, sizeof MainPal);
  EXPECT_EQ(LoadPicPal(h, &head), -1);
  EXPECT_EQ(std::vector<uint8_t>(MainPal, MainPal + 768), TestPalette());
  uint8_t dac[768];
  GetPal(dac, 256, 0);
  // The palette entry the display holds reflects what was set (the display
  // may keep fewer bits per colour than the file).
  EXPECT_EQ(dac[3 * 200] >> 2, MainPal[3 * 200] >> 2);
  ClosePic(h, &head);
}

TEST_F(PicTest, OpenRefusesMissingAndDamagedFiles) {
  FileHeadPic head;
  EXPECT_EQ(OpenPic("NONE.PIC", &head), -1);
  PicFileDesc desc;
  desc.key = kKey;
  const std::string whole = PicFileBytes(desc);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The key length is the two bytes at offset 17, and the key follows at 19. The cuts below leave
  // one byte of the length, two of the five key bytes, and everything up to but not including the
  // count at 19 + 5 + 768 = 792.
  std::string zeroKey = whole;
  zeroKey[17] = zeroKey[18] = 0;
  const std::vector<Case> cases = {
      {"cut inside the key length", whole.substr(0, 18)},
      {"cut inside the key", whole.substr(0, 21)},
      {"cut before the image count", whole.substr(0, 19 + kKey.size() + 768)},
      {"key length 0", zeroKey},
  };
  for (const Case& c : cases) {
    WriteFileBytes("D.PIC", c.bytes);
    // By the time some of these files are refused the key may already be allocated, so both the
    // memory and the handle are checked for leftovers.
    const int live = FarLiveCount();
    EXPECT_EQ(OpenPic("D.PIC", &head), -1) << c.what;
    EXPECT_EQ(FarLiveCount(), live) << c.what;
    EXPECT_EQ(DosOpenCount(), 0) << c.what;
  }
  WriteFileBytes("K.PIC", whole);
  // The file itself is good here; the first allocation fails, and the file must still be closed
  // again.
  FarFailAfter(1);
  EXPECT_EQ(OpenPic("K.PIC", &head), -1);
  EXPECT_EQ(DosOpenCount(), 0);
}

TEST_F(PicTest, PicturesRoundTripThroughTheFile) {
  // About half the pixels are forced to 0xC0 or more, so single pixels often take two bytes. Even
  // at two bytes for every pixel the image packs to 60004 bytes, which still fits the 16-bit
  // length.
  RleImage noisy;
  noisy.w = 200;
  noisy.h = 150;
  noisy.pix.resize(30000);
  uint32_t s = 12345;
  for (auto& p : noisy.pix) {
    s = s * 1103515245 + 12345;
    p = static_cast<uint8_t>(s >> 24) | ((s >> 20) & 1 ? 0xC0 : 0);
  }
  // Covers a full screen, a lone high pixel, an image with no pixels, runs that cross row ends (17
  // is not a multiple of 5) and a size close to the limit: 251 x 261 + 4 = 65515.
  std::vector<RleImage> images = {
      Picture(320, 200, 9), noisy, Picture(1, 1, 0xFF), Picture(0, 0, 0), Picture(17, 3, 0xC0), Picture(251, 261, 3)};
  std::vector<PicEntry> entries;
  for (const RleImage& im : images) entries.push_back(Entry(im));
  FileHeadPic head;
  const int16_t h = Open(entries, &head);
  ASSERT_GE(h, 0);
  std::vector<uint8_t> buf(kImgBufBytes);
  for (int16_t n = 0; n < static_cast<int16_t>(images.size()); ++n) {
    Img* img = LoadPicImg(h, &head, n);
    ASSERT_NE(img, nullptr) << n;
    EXPECT_EQ(ImgW(img), images[n].w);
    EXPECT_EQ(ImgH(img), images[n].h);
    EXPECT_EQ(Pixels(img), images[n].pix) << n;
    FarFree(img);
    // The 251 x 261 picture fits an allocation of its own but not the 64004-byte shared buffer, so
    // it is only checked through LoadPicImg.
    if (static_cast<uint32_t>(images[n].w) * images[n].h + 4 <= kImgBufBytes) {
      ASSERT_EQ(ReadPicImg(h, &head, n, buf.data()), buf.data()) << n;
      EXPECT_EQ(Pixels(buf.data()), images[n].pix) << n;
    }
  }
  ClosePic(h, &head);
  // Pictures the game cannot take are not stored: the writer refuses the
  // file when one packs to more than a 16-bit length can hold, or holds
  // more pixels than w x h + 4 in 16 bits, however small it packs.
  noisy.w = 320;
  noisy.h = 200;
  noisy.pix.assign(64000, 0xC1);
  for (size_t i = 1; i < noisy.pix.size(); i += 2) noisy.pix[i] = 0xC2;
  // In turn: 64000 pixels without a run pack to 128004 bytes; 256 x 256 has 65536 pixels; 65532 +
  // 4 is 65536, one more than 16 bits hold.
  for (const RleImage& big : {noisy, Picture(256, 256, 3), Picture(65532, 1, 0)}) {
    PicFileDesc desc;
    desc.key = kKey;
    desc.images = {Entry(big)};
    EXPECT_EQ(PicFileBytes(desc), "") << big.w << " x " << big.h;
    EXPECT_FALSE(WritePicFile("BIG.PIC", desc));
  }
}

TEST_F(PicTest, UnpackingOddStreams) {
  // A stream whose run byte is the last byte of the first 1024-byte piece:
  // head (4) + 1019 single pixels, then a run of 10.
  RleImage split;
  split.w = 1029;
  split.h = 1;
  // Alternating 1 and 2 leaves no runs, so these pixels pack to one byte each and the run byte
  // 0xCA (0xC0 OR 10) lands at 4 + 1019 = 1023. Its value byte then has to come from the next
  // piece.
  for (int i = 0; i < 1019; ++i) split.pix.push_back(static_cast<uint8_t>(1 + i % 2));
  split.pix.insert(split.pix.end(), 10, 0x55);
  ASSERT_EQ(static_cast<uint8_t>(RleImgBytes(split)[1023]), 0xCA);

  struct Case {
    const char* what;
    std::string packed;
    int64_t len;  // index length; -1 the packed size
    std::vector<uint8_t> pix;
  };
  // With length 5 only one byte follows the head, so the second pixel stays 0. With length 6 the
  // run byte is reached but its value is not, and the run is dropped. Two runs of 63 into a 2 x 2
  // image stop after four pixels of the first.
  const std::vector<Case> cases = {
      {"a run of count 0 writes nothing", RleHead(3, 1) + RleRun(0, 9) + "\x01\x02\x03", -1, {1, 2, 3}},
      {"7 7 7 0xC5", RleHead(4, 1) + RleRun(3, 7) + RleRun(1, 0xC5), 8, {7, 7, 7, 0xC5}},
      {"a run across two pieces", RleImgBytes(split), -1, split.pix},
      {"more pixels than the image holds", RleHead(2, 2) + RleRun(63, 5) + RleRun(63, 6), -1, {5, 5, 5, 5}},
      {"fewer pixels than the image holds", RleHead(2, 2) + "\x01", -1, {1, 0, 0, 0}},
      {"length ends the stream", RleHead(2, 1) + "\x01\x02", 5, {1, 0}},
      {"a run byte at the end of the length", RleHead(2, 1) + "\x01" + RleRun(1, 8), 6, {1, 0}},
      {"length past the end of the file", RleHead(3, 1) + "\x04\x05\x06", 60000, {4, 5, 6}},
  };
  std::vector<PicEntry> entries;
  for (const Case& c : cases) {
    PicEntry e = Packed(c.packed);
    e.lenOverride = c.len;
    entries.push_back(e);
  }
  FileHeadPic head;
  // The last entry is the last image of the file, so its length reaches
  // past the file's end.
  const int16_t h = Open(entries, &head);
  ASSERT_GE(h, 0);
  for (size_t n = 0; n < cases.size(); ++n) {
    Img* img = LoadPicImg(h, &head, static_cast<int16_t>(n));
    ASSERT_NE(img, nullptr) << cases[n].what;
    EXPECT_EQ(Pixels(img), cases[n].pix) << cases[n].what;
    FarFree(img);
    // Into a buffer exactly w x h + 4 long with guard bytes after it.
    const size_t need = 4 + cases[n].pix.size();
    std::vector<uint8_t> buf(need + 64, 0xEE);
    // Unpacking leaves pixels the stream does not reach as they were, so the image part starts at
    // 0 to match the expected values, while the 0xEE bytes behind it reveal any write past the
    // end.
    std::fill(buf.begin(), buf.begin() + static_cast<long>(need), 0);
    ASSERT_EQ(ReadPicImg(h, &head, static_cast<int16_t>(n), buf.data(), static_cast<uint32_t>(need)), buf.data());
    for (size_t i = need; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xEE) << cases[n].what << " at " << i;
  }
  ClosePic(h, &head);
}

TEST_F(PicTest, DamagedEntriesAreRefused) {
  struct Case {
    const char* what;
    PicEntry e;
    uint32_t bufSize;  // 0: LoadPicImg only
  };
  PicEntry shortLen = Entry(Picture(2, 2, 1));
  shortLen.lenOverride = 3;
  PicEntry outside = Entry(Picture(2, 2, 1));
  outside.ofsOverride = 1 << 20;
  PicEntry atEnd = Entry(Picture(2, 2, 1));
  atEnd.ofsOverride = 0xFFFFFFFFll;
  // 300 x 220 is 66000 pixels. 256 x 256 would become 0 in 16-bit arithmetic and seem to need only
  // 4 bytes, so the size has to be computed in 32 bits. The 10 x 10 picture needs 104 bytes and is
  // offered 103.
  const std::vector<Case> cases = {
      {"length below the head", shortLen, 0},
      {"offset past the end of the file", outside, 0},
      {"offset at the 32-bit limit", atEnd, 0},
      {"more than 65531 pixels", Packed(RleHead(300, 220) + RleRun(63, 1)), 0},
      {"w x h wraps in 16 bits", Packed(RleHead(256, 256) + RleRun(63, 1)), 0},
      {"larger than the buffer", Entry(Picture(10, 10, 1)), 103},
  };
  std::vector<PicEntry> entries;
  for (const Case& c : cases) entries.push_back(c.e);
  FileHeadPic head;
  const int16_t h = Open(entries, &head);
  ASSERT_GE(h, 0);
  for (size_t n = 0; n < cases.size(); ++n) {
    const int live = FarLiveCount();
    if (cases[n].bufSize == 0) {
      EXPECT_EQ(LoadPicImg(h, &head, static_cast<int16_t>(n)), nullptr) << cases[n].what;
    } else {
      std::vector<uint8_t> buf(cases[n].bufSize + 16, 0xEE);
      EXPECT_EQ(ReadPicImg(h, &head, static_cast<int16_t>(n), buf.data(), cases[n].bufSize), nullptr) << cases[n].what;
      // The buffer must be untouched from its first byte, so the size has to be checked before the
      // 4-byte head is copied.
      EXPECT_EQ(buf, std::vector<uint8_t>(cases[n].bufSize + 16, 0xEE)) << cases[n].what;
    }
    EXPECT_EQ(FarLiveCount(), live) << cases[n].what;
  }
  uint8_t buf[64];
  for (int16_t n : {int16_t(-1), int16_t(cases.size()), int16_t(32767)}) {
    EXPECT_EQ(LoadPicImg(h, &head, n), nullptr) << n;
    EXPECT_EQ(ReadPicImg(h, &head, n, buf, sizeof buf), nullptr) << n;
  }
  // UnpackRle allocates when its destination is null; UnRleImg is expected to return null instead.
  EXPECT_EQ(UnRleImg(h, 0, 100, nullptr), nullptr);
  ClosePic(h, &head);
}

TEST_F(PicTest, AllocationFailureGivesNull) {
  FileHeadPic head;
  const int16_t h = Open({Entry(Picture(5, 5, 1))}, &head);
  ASSERT_GE(h, 0);
  FarFailAfter(1);
  EXPECT_EQ(LoadPicImg(h, &head, 0), nullptr);
  ClosePic(h, &head);
}

// Larger than a bare SprRef, so the list calls must step by the record's size to find the next
// reference.
struct Seq {
  SprRef ref;
  int16_t x, y;
};

TEST_F(PicTest, SpriteListSharesRepeatedIds) {
  OpenZov(31);
  Seq list[4] = {{{12, nullptr}, 0, 0}, {{-1, nullptr}, 0, 0}, {{12, nullptr}, 0, 0}, {{30, nullptr}, 0, 0}};
  const int live = FarLiveCount();
  EXPECT_EQ(LoadSprList(list, 4), -1);
  // Four records need only two images: id 12 is shared and -1 has none.
  EXPECT_EQ(FarLiveCount(), live + 2);
  ASSERT_NE(list[0].ref.img, nullptr);
  EXPECT_EQ(list[0].ref.img, list[2].ref.img);
  EXPECT_EQ(list[1].ref.img, nullptr);
  ASSERT_NE(list[3].ref.img, nullptr);
  EXPECT_EQ(ImgW(list[0].ref.img), 13);
  EXPECT_EQ(ImgW(list[3].ref.img), 31);
  FreeSprList(list, 4);
  EXPECT_EQ(FarLiveCount(), live);
  // No record keeps a freed picture, the shared one neither: the list
  // loaded again up to a picture that fails, then freed, frees each
  // picture once (a stale pointer would be freed a second time).
  for (const Seq& s : list) EXPECT_EQ(s.ref.img, nullptr) << s.ref.id;
  list[2].ref.id = 31;  // not below the image count
  // Record 0 loads again, record 2 stops the load, and record 3 keeps the null left by the free.
  // The second FreeSprList below must find nothing to free.
  EXPECT_EQ(LoadSprList(list, 4), 0);
  FreeSprList(list, 4);
  FreeSprList(list, 4);
  EXPECT_EQ(FarLiveCount(), live);
}

TEST_F(PicTest, SpriteListFailures) {
  OpenZov(31);
  static uint8_t stale[4];
  // A recognisable pointer that no load can return, so a record still holding it was not touched.
  Img* const kStale = stale;
  struct Case {
    const char* what;
    std::vector<int16_t> ids;
    int failAfter;  // FarFailAfter before the load (0: none)
    size_t loaded;  // records that got their picture
    int allocated;  // images left allocated
  };
  // In the last case record 1 shares the image of record 0, so the second allocation is the one
  // for id 5, in record 2. Two records are filled but only one image exists.
  const std::vector<Case> cases = {
      {"an id equal to the image count", {3, 31, 4}, 0, 1, 1},
      {"an id far past the count", {32767}, 0, 0, 0},
      {"the second picture cannot be allocated", {3, 3, 5, 6}, 2, 2, 1},
  };
  for (const Case& c : cases) {
    std::vector<SprRef> list;
    for (int16_t id : c.ids) list.push_back({id, kStale});
    const int live = FarLiveCount();
    FarFailAfter(c.failAfter);
    EXPECT_EQ(LoadSprList(list.data(), static_cast<int16_t>(list.size())), 0) << c.what;
    FarFailAfter(0);
    EXPECT_EQ(FarLiveCount(), live + c.allocated) << c.what;
    for (size_t k = 0; k < list.size(); ++k) {
      if (k < c.loaded) {
        EXPECT_NE(list[k].img, kStale) << c.what << " record " << k;
      } else {
        EXPECT_EQ(list[k].img, kStale) << c.what << " record " << k << " left as it was";
      }
    }
    // FreeSprList cannot be used because the records after the failure still hold kStale, which is
    // not far memory. Comparing with the previous record is enough, as the shared ids here are
    // neighbours.
    for (size_t k = 0; k < list.size(); ++k)
      if (k < c.loaded && (k == 0 || list[k].img != list[k - 1].img)) FarFree(list[k].img);
  }
  std::vector<SprRef> empty;
  EXPECT_EQ(LoadSprList(empty.data(), 0), -1);
}

TEST_F(PicTest, LoadSprResults) {
  OpenZov(5);
  struct Case {
    int16_t id;
    int failAfter;
    int16_t result;
    bool image;
  };
  // With five pictures, id 4 is the last valid one and id 5 the first refused. Id 2 is valid but
  // its allocation fails, which gives the same result 0.
  const std::vector<Case> cases = {{-3, 0, -1, false}, {4, 0, 1, true}, {5, 0, 0, false}, {2, 1, 0, false}};
  for (const Case& c : cases) {
    SprRef ref{c.id, nullptr};
    FarFailAfter(c.failAfter);
    EXPECT_EQ(LoadSpr(&ref), c.result) << c.id;
    FarFailAfter(0);
    EXPECT_EQ(ref.img != nullptr, c.image) << c.id;
    FarFree(ref.img);
  }
}

}  // namespace
