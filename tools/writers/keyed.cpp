/*
 * Lays out table files in a growing byte image and XORs their index entries and records with a
 * repeating key. PutKeyedTable drives the work: it writes the plain header and key through
 * KeyedPutHead, which also stores the key in the image, then asks the row callback for each entry
 * and its pieces and places them with KeyedPut. KeyedPut and KeyedGet depend on img.key, so a
 * loaded image needs KeyedLoadHead, or a key set by hand, before its entries can be read.
 */
#include "tools/writers/keyed.h"

#include <cstring>

#include "platform/le.h"
#include "tools/writers/bytesfile.h"

namespace {
// Never shortens the image, so pieces may be placed in any order, and gaps hold zeros.
void Grow(KeyedImage& img, uint64_t end) {
  if (img.bytes.size() < end) img.bytes.resize(end, 0);
}
}  // namespace

void KeyedPutPlain(KeyedImage& img, uint32_t ofs, const void* src, size_t n) {
  Grow(img, static_cast<uint64_t>(ofs) + n);
  if (n) memcpy(img.bytes.data() + ofs, src, n);
}

void KeyedPutWord(KeyedImage& img, uint32_t ofs, uint16_t v) {
  uint8_t b[2];
  PutLe16(b, v);
  KeyedPutPlain(img, ofs, b, 2);
}

void KeyedPutDword(KeyedImage& img, uint32_t ofs, uint32_t v) {
  uint8_t b[4];
  PutLe32(b, v);
  KeyedPutPlain(img, ofs, b, 4);
}

uint32_t KeyedPutHead(KeyedImage& img, uint32_t headOfs, uint16_t headSize, uint32_t indexOfs, uint16_t nelm,
                      const std::vector<uint8_t>& key, const std::vector<uint8_t>& extra) {
  img.key = key;
  std::vector<uint8_t> head;
  AppendLe16(head, static_cast<uint16_t>(key.size()));
  AppendLe16(head, 0);
  AppendLe32(head, indexOfs);
  AppendLe16(head, nelm);
  head.insert(head.end(), extra.begin(), extra.end());
  // Cuts as well as pads: with headSize 14, two extra bytes get two zeros after them, and six lose
  // their last two.
  head.resize(headSize < 10 ? 10 : headSize, 0);
  KeyedPutPlain(img, headOfs, head.data(), head.size());
  uint32_t keyOfs = headOfs + static_cast<uint32_t>(head.size());
  KeyedPutPlain(img, keyOfs, key.data(), key.size());
  return keyOfs + static_cast<uint32_t>(key.size());
}

void KeyedPut(KeyedImage& img, uint32_t ofs, const void* src, size_t n) {
  Grow(img, static_cast<uint64_t>(ofs) + n);
  const uint8_t* in = static_cast<const uint8_t*>(src);
  const size_t kl = img.key.size();
  // i counts from the start of this call, so data split over two calls is keyed differently from
  // data written whole, unless the split falls on a multiple of the key length.
  for (size_t i = 0; i < n; ++i) img.bytes[ofs + i] = in[i] ^ (kl ? img.key[i % kl] : 0);
}

void KeyedGet(const KeyedImage& img, uint32_t ofs, void* dst, size_t n) {
  uint8_t* out = static_cast<uint8_t*>(dst);
  const size_t kl = img.key.size();
  for (size_t i = 0; i < n; ++i) {
    uint64_t at = static_cast<uint64_t>(ofs) + i;
    uint8_t b = at < img.bytes.size() ? img.bytes[at] : 0;
    out[i] = b ^ (kl ? img.key[i % kl] : 0);
  }
}

bool PutKeyedTable(KeyedImage& img, const KeyedTable& t, const KeyedRowFn& row, std::string* error, uint32_t* end) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  if (t.Key.empty() || t.Key.size() > 0xFFFF) return fail("the key must hold 1 to 65535 bytes");
  // An override is stored as given, so Nelm may disagree with the rows written. Record number
  // 65535 makes Used 65536, which is refused unless an override replaces it.
  const uint32_t nelm = t.NelmOverride >= 0 ? static_cast<uint32_t>(t.NelmOverride) : t.Used;
  if (nelm > 0xFFFF) return fail(t.TooMany);
  const uint32_t headBytes = t.HeadSize < 10 ? 10 : t.HeadSize;
  const uint32_t indexOfs = t.IndexOfs >= 0 ? static_cast<uint32_t>(t.IndexOfs)
                                            : t.HeadOfs + headBytes + static_cast<uint32_t>(t.Key.size());
  KeyedPutHead(img, t.HeadOfs, t.HeadSize, indexOfs, static_cast<uint16_t>(nelm), t.Key, t.Extra);
  const uint32_t rows = nelm > t.Used ? nelm : t.Used;
  // Records begin after the whole index: with the index at 20 and 4 rows of 6 bytes, the first
  // record is at 44. If its pieces are 2 and 3 bytes long, the next record starts at 49.
  uint64_t at = indexOfs + static_cast<uint64_t>(t.EntrySize) * rows;
  for (uint32_t n = 0; n < rows; ++n) {
    KeyedRow r;
    if (!row(n, at, &r, error)) return false;
    r.Entry.resize(t.EntrySize, 0);
    KeyedPut(img, indexOfs + t.EntrySize * n, r.Entry.data(), r.Entry.size());
    for (const std::string& piece : r.Pieces) {
      KeyedPut(img, static_cast<uint32_t>(at), piece.data(), piece.size());
      at += piece.size();
    }
  }
  if (end) *end = static_cast<uint32_t>(at);
  return true;
}

// Stores the low 32 and 16 bits, so the caller must refuse larger values first; a size of 65536
// would be stored as 0.
void KeyedOfsSizeEntry(KeyedRow* row, uint64_t at, size_t size) {
  AppendLe32(row->Entry, static_cast<uint32_t>(at));
  AppendLe16(row->Entry, static_cast<uint16_t>(size));
}

bool MakeSignedKeyedFile(const char* signature, uint32_t sigLen, const KeyedTable& table, const KeyedRowFn& row,
                         std::string* image) {
  KeyedImage img;
  KeyedPutPlain(img, 0, signature, sigLen);
  std::string error;
  if (!PutKeyedTable(img, table, row, &error)) return false;
  image->assign(img.bytes.begin(), img.bytes.end());
  return true;
}

bool KeyedLoadHead(KeyedImage& img, uint32_t headOfs, uint32_t* indexOfs, uint16_t* nelm) {
  if (img.bytes.size() < static_cast<uint64_t>(headOfs) + 10) return false;
  const uint8_t* h = img.bytes.data() + headOfs;
  uint16_t codLen = GetLe16(h);
  if (codLen == 0 || img.bytes.size() < static_cast<uint64_t>(headOfs) + 10 + codLen) return false;
  if (indexOfs) *indexOfs = GetLe32(h + 4);
  if (nelm) *nelm = GetLe16(h + 8);
  img.key.assign(h + 10, h + 10 + codLen);
  return true;
}

bool SaveKeyedImage(const KeyedImage& img, const std::string& path) { return WriteBytesFile(path, img.bytes); }

bool SaveKeyedImage(const KeyedImage& img, const std::string& path, std::string* error) {
  if (SaveKeyedImage(img, path)) return true;
  if (error) *error = "cannot write " + path;
  return false;
}

bool LoadKeyedImage(KeyedImage& img, const std::string& path) { return ReadBytesFile(path, &img.bytes); }
