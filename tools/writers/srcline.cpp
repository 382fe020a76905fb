/*
 * Cuts a source text into numbered lines of words and turns single words into checked numbers.
 * NextSrcLine moves the position in SrcText and refills the caller's SrcLine, from which the
 * parsers take words, trailing text and the place for a message. The number readers check the
 * characters themselves before calling the C library, so signs, blanks or exponents it would
 * accept cannot slip through.
 */
#include "tools/writers/srcline.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// The cast is needed because isspace is undefined for negative values, which bytes of UTF-8 text
// can be. A '\r' counts as blank, so it never ends up in a word.
bool Blank(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::vector<std::string> SrcWords(const std::string& text) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && Blank(text[i])) ++i;
    const size_t from = i;
    while (i < text.size() && !Blank(text[i])) ++i;
    // Blanks at the end leave i == from, so no empty word is stored.
    if (i > from) w.push_back(text.substr(from, i - from));
  }
  return w;
}

bool NextSrcLine(SrcText& src, SrcLine* line) {
  while (src.Pos < src.Text.size()) {
    size_t end = src.Text.find('\n', src.Pos);
    if (end == std::string::npos) end = src.Text.size();
    line->Text = src.Text.substr(src.Pos, end - src.Pos);
    // After a last line without '\n' this is one past the size, which ends the loop.
    src.Pos = end + 1;
    // Skipped lines are counted too, so the number matches the file.
    line->No = ++src.No;
    // Points into src, so a line must not be used for messages after its SrcText is gone.
    line->File = &src.File;
    line->Cut = line->Text.size();
    if (src.Comment == SrcComment::kLineStart) {
      line->W = SrcWords(line->Text);
      if (!line->W.empty() && line->W[0][0] == '#') line->W.clear();
    } else {
      // find gives npos without a '#', and min then keeps the text's size.
      line->Cut = std::min(line->Cut, line->Text.find('#'));
      line->W = SrcWords(line->Text.substr(0, line->Cut));
    }
    if (!line->W.empty()) return true;
  }
  return false;
}

namespace {

// The text of s after its first n words, without the blanks at either end.
std::string After(const std::string& s, size_t n) {
  // With fewer than n words p stops at the end and the result is empty. Blanks inside the rest are
  // kept, unlike in Join.
  size_t p = 0;
  for (size_t k = 0; k < n; ++k) {
    while (p < s.size() && Blank(s[p])) ++p;
    while (p < s.size() && !Blank(s[p])) ++p;
  }
  while (p < s.size() && Blank(s[p])) ++p;
  size_t e = s.size();
  while (e > p && Blank(s[e - 1])) --e;
  return s.substr(p, e - p);
}

}  // namespace

std::string SrcLine::Rest(size_t n) const { return After(Text.substr(0, Cut), n); }
std::string SrcLine::RestAsWritten(size_t n) const { return After(Text, n); }

std::string SrcLine::Join(size_t from) const {
  std::string s;
  for (size_t k = from; k < W.size(); ++k) s += (k > from ? " " : "") + W[k];
  return s;
}

std::string SrcLine::At() const { return (File ? *File : std::string()) + ":" + std::to_string(No); }

std::string SrcWhere(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

bool SrcFail(const SrcLine& line, const std::string& what, std::string* err) {
  // A null err is allowed; the message is then dropped.
  if (err) *err = line.Where() + what;
  return false;
}

bool SrcInt(const std::string& word, long lo, long hi, long* v) {
  // A lone "-" keeps i at 0 and fails the digit check; "-0x10" is read as decimal and fails at the
  // 'x'.
  size_t i = word.size() > 1 && word[0] == '-' ? 1 : 0;
  int base = 10;
  if (i == 0 && word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    i = 2;
  }
  if (i >= word.size()) return false;
  for (size_t k = i; k < word.size(); ++k)
    if (!(base == 16 ? isxdigit(static_cast<unsigned char>(word[k])) : isdigit(static_cast<unsigned char>(word[k]))))
      return false;
  errno = 0;
  const long x = strtol(word.c_str() + (base == 16 ? 2 : 0), nullptr, base);
  // strtol clamps on overflow, so errno is what tells a clamped value from a real one at the
  // limit.
  if (errno != 0 || x < lo || x > hi) return false;
  *v = x;
  return true;
}

bool SrcHex(const std::string& word, unsigned long hi, unsigned long* v) {
  // "0x" alone is not taken as a prefix, and its 'x' then fails the digit check.
  const size_t i = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X') ? 2 : 0;
  if (i >= word.size()) return false;
  for (size_t k = i; k < word.size(); ++k)
    if (!isxdigit(static_cast<unsigned char>(word[k]))) return false;
  errno = 0;
  const unsigned long x = strtoul(word.c_str() + i, nullptr, 16);
  if (errno != 0 || x > hi) return false;
  *v = x;
  return true;
}

bool SrcReal(const std::string& word, double lo, double hi, double* v) {
  size_t k = 0, digits = 0;
  while (k < word.size() && isdigit(static_cast<unsigned char>(word[k]))) ++k, ++digits;
  if (k < word.size() && word[k] == '.') {
    ++k;
    while (k < word.size() && isdigit(static_cast<unsigned char>(word[k]))) ++k, ++digits;
  }
  // Digits on either side of the point will do: ".5" and "72." pass, "." does not.
  if (digits == 0 || k != word.size()) return false;
  const double x = strtod(word.c_str(), nullptr);
  if (x < lo || x > hi) return false;
  *v = x;
  return true;
}

bool SrcRange(const std::string& word, long lo, long hi, long* a, long* b) {
  // The search starts at 1 so that a leading minus is not taken for the dash: "-5-3" is -5 to 3.
  const size_t dash = word.find('-', 1);
  if (dash == std::string::npos) {
    if (!SrcInt(word, lo, hi, a)) return false;
    *b = *a;
    return true;
  }
  return SrcInt(word.substr(0, dash), lo, hi, a) && SrcInt(word.substr(dash + 1), lo, hi, b) && *a <= *b;
}

std::vector<std::string> SrcSplit(const std::string& word, char sep) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t to; (to = word.find(sep, from)) != std::string::npos; from = to + 1)
    out.push_back(word.substr(from, to - from));
  // The piece after the last separator, so an empty word gives one empty piece.
  out.push_back(word.substr(from));
  return out;
}

// Appends to *out without clearing it; pieces before a bad one stay there. An empty piece is
// refused, as in "1,,3".
bool SrcIntList(const std::string& word, char sep, long lo, long hi, std::vector<int16_t>* out) {
  for (const std::string& piece : SrcSplit(word, sep)) {
    int16_t v;
    if (!SrcInt(piece, lo, hi, &v)) return false;
    out->push_back(v);
  }
  return true;
}
