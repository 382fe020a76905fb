/*
 * Converts text between UTF-8 and Big5 by way of two lookup tables built from iconv and limited to
 * codes that have a glyph number. The tables are made once, on first use, and shared by the
 * lookups in both directions; the string converters decode one character at a time and look it up
 * there. ASCII bypasses the tables and stays one byte. The string converters write their result
 * only when the whole input converts.
 */
#include "tools/writers/big5.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "gfxlib/big5num.h"
#include "platform/le.h"

namespace {

// byCode is in rising code order, which the binary search in Big5ToUnicode needs. It may hold two
// codes for one character, while byCp holds the single code used for writing.
struct Big5Tables {
  std::vector<Big5Entry> byCode;
  std::unordered_map<char32_t, uint16_t> byCp;
};

// Converts one character with an open descriptor; false when it does not
// convert to exactly one character.
bool ConvertOne(iconv_t cd, const char* in, size_t inLen, char* out, size_t outCap, size_t* outLen) {
  // Puts the descriptor back in its initial state, so that a failed conversion before this one has
  // no effect.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* ip = const_cast<char*>(in);
  char* op = out;
  size_t il = inLen, ol = outCap;
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return false;
  // Flush any shift state.
  if (iconv(cd, nullptr, nullptr, &op, &ol) == static_cast<size_t>(-1)) return false;
  *outLen = outCap - ol;
  return true;
}

Big5Tables Build() {
  Big5Tables t;
  iconv_t toU = iconv_open("UTF-32LE", "BIG5");
  iconv_t toB = iconv_open("BIG5", "UTF-32LE");
  // Without both converters the tables stay empty, and then only ASCII text converts.
  if (toU == reinterpret_cast<iconv_t>(-1) || toB == reinterpret_cast<iconv_t>(-1)) {
    if (toU != reinterpret_cast<iconv_t>(-1)) iconv_close(toU);
    if (toB != reinterpret_cast<iconv_t>(-1)) iconv_close(toB);
    return t;
  }
  std::vector<Big5Entry> all;
  for (unsigned code = 0xA140; code <= 0xF9FE; ++code) {
    if (Big5GlyphIndex(static_cast<uint16_t>(code)) < 0) continue;
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    unsigned char out[16];
    size_t n = 0;
    // Four bytes are one UTF-32 character; a code that yields two gives 8 and is left out.
    if (!ConvertOne(toU, in, 2, reinterpret_cast<char*>(out), sizeof out, &n) || n != 4) continue;
    char32_t cp = static_cast<char32_t>(GetLe32(out));
    if (cp < 0x80 || cp > 0x10FFFF) continue;
    all.push_back({static_cast<uint16_t>(code), cp});
  }
  // The reverse direction decides which code a character written in text
  // gets; a code whose character converts back elsewhere is kept for
  // drawing (Big5ToUnicode) but is not the character's code.
  for (const Big5Entry& e : all) {
    unsigned char in[4] = {static_cast<unsigned char>(e.cp), static_cast<unsigned char>(e.cp >> 8),
                           static_cast<unsigned char>(e.cp >> 16), static_cast<unsigned char>(e.cp >> 24)};
    unsigned char out[8];
    size_t n = 0;
    if (!ConvertOne(toB, reinterpret_cast<char*>(in), 4, reinterpret_cast<char*>(out), sizeof out, &n) || n != 2)
      continue;
    uint16_t back = static_cast<uint16_t>(out[0] << 8 | out[1]);
    if (Big5GlyphIndex(back) < 0) continue;
    // If codes P and Q both convert to one character and that character converts back to P, only P
    // is stored here; Q still enters byCode further down, for reading.
    if (back == e.code) t.byCp[e.cp] = e.code;
  }
  // Keep only codes whose character has a code of its own in the table.
  for (const Big5Entry& e : all)
    if (t.byCp.count(e.cp)) t.byCode.push_back(e);
  iconv_close(toU);
  iconv_close(toB);
  return t;
}

const Big5Tables& Tables() {
  static const Big5Tables t = Build();
  return t;
}

}  // namespace

int Big5GlyphIndex(uint16_t code) { return Big5GlyphNumber(code); }

const std::vector<Big5Entry>& Big5Table() { return Tables().byCode; }

bool Big5ToUnicode(uint16_t code, char32_t* cp) {
  const auto& v = Tables().byCode;
  auto it = std::lower_bound(v.begin(), v.end(), code, [](const Big5Entry& e, uint16_t c) { return e.code < c; });
  if (it == v.end() || it->code != code) return false;
  *cp = it->cp;
  return true;
}

bool UnicodeToBig5(char32_t cp, uint16_t* code) {
  const auto& m = Tables().byCp;
  auto it = m.find(cp);
  if (it == m.end()) return false;
  *code = it->second;
  return true;
}

// Each continuation byte carries six bits: U+4E2D becomes E4 B8 AD. cp is not checked here.
void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | cp >> 6));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | cp >> 12));
    out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | cp >> 18));
    out->push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {
// Decodes one UTF-8 character at s[*i]; false on malformed input
// (overlong forms, surrogates and values past U+10FFFF included).
bool DecodeUtf8(const std::string& s, size_t* i, char32_t* cp) {
  unsigned char b = static_cast<unsigned char>(s[*i]);
  int n;
  // min is the smallest value that needs this many bytes, so C0 80, which decodes to 0, fails
  // against 0x80 as an overlong form.
  char32_t v, min;
  if (b < 0x80) {
    *cp = b;
    ++*i;
    return true;
  } else if ((b & 0xE0) == 0xC0) {
    n = 1, v = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 2, v = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 3, v = b & 0x07, min = 0x10000;
  } else {
    return false;
  }
  for (int k = 1; k <= n; ++k) {
    if (*i + k >= s.size()) return false;
    unsigned char c = static_cast<unsigned char>(s[*i + k]);
    if ((c & 0xC0) != 0x80) return false;
    v = v << 6 | (c & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
  *cp = v;
  *i += n + 1;
  return true;
}
}  // namespace

// bad may be null. It gets 0 for malformed UTF-8 and otherwise the character that has no code;
// U+0000 itself converts as ASCII, so 0 is unambiguous.
bool Utf8ToBig5(const std::string& utf8, std::string* big5, char32_t* bad) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp;
    if (!DecodeUtf8(utf8, &i, &cp)) {
      if (bad) *bad = 0;
      return false;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    uint16_t code;
    if (!UnicodeToBig5(cp, &code)) {
      if (bad) *bad = cp;
      return false;
    }
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
  }
  *big5 = std::move(out);
  return true;
}

bool Big5ToUtf8(const std::string& big5, std::string* utf8) {
  std::string out;
  for (size_t i = 0; i < big5.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(big5[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    // A second byte can be below 0x80, as 40 in A4 40, so it has to be taken together with the
    // first or it would be read as '@'. A first byte at the very end has no partner and fails.
    if (i + 1 >= big5.size()) return false;
    uint16_t code = static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(big5[i + 1]));
    char32_t cp;
    if (!Big5ToUnicode(code, &cp)) return false;
    AppendUtf8(cp, &out);
    ++i;
  }
  *utf8 = std::move(out);
  return true;
}
