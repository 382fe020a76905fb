// The line reader of the readable content sources (content/*): every source
// is lines of words separated by blanks; '#' starts a comment, blank lines
// are skipped, and a fault names the file and the line
// ("content/menus/title.txt:12: ..."). Each source's parser reads its own
// rows from the lines this gives:
//
//   SrcText src(text, file);
//   for (SrcLine l; NextSrcLine(src, &l);)
//     if (l[0] == "count" && !(l.size() == 2 && SrcInt(l[1], 1, 99, &n)))
//       return SrcFail(l, "count needs a number from 1 to 99", err);
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Where a comment may start: anywhere on a line, or only as the first
// thing on it (the sources whose rows end in a free text that may hold one).
enum class SrcComment { kAnywhere, kLineStart };

struct SrcText {
  SrcText(const std::string& text, std::string file, SrcComment comment = SrcComment::kAnywhere)
      : Text(text), File(std::move(file)), Comment(comment) {}
  const std::string& Text;
  std::string File;
  SrcComment Comment;
  size_t Pos = 0;
  int No = 0;  // the number of the last line read
};

// One line that holds a word.
struct SrcLine {
  const std::string* File = nullptr;
  int No = 0;                  // 1 for the first line of the file
  std::string Text;            // as written, without its line end
  size_t Cut = 0;              // where its comment starts (Text's size: none)
  std::vector<std::string> W;  // the words, the comment cut off
  size_t size() const { return W.size(); }
  const std::string& operator[](size_t i) const { return W[i]; }
  // The text after the first n words, without the blanks at either end:
  // without the comment, or of the line as written (a '#' in it kept).
  std::string Rest(size_t n) const;
  std::string RestAsWritten(size_t n) const;
  // Words from..end joined by one blank.
  std::string Join(size_t from) const;
  // "file:line", and "file:line: " to put before a message.
  std::string At() const;
  std::string Where() const { return At() + ": "; }
};

// The next line that holds a word; false at the end of the text.
bool NextSrcLine(SrcText& src, SrcLine* line);

// The blank-separated words of a text.
std::vector<std::string> SrcWords(const std::string& text);

// "file:line: " for a line of a file.
std::string SrcWhere(const std::string& file, int line);

// Sets *err to the line's place and `what`; gives false.
bool SrcFail(const SrcLine& line, const std::string& what, std::string* err);

// A whole word as a whole number from lo to hi: decimal (an optional '-',
// leading zeros read as decimal) or hexadecimal after "0x".
bool SrcInt(const std::string& word, long lo, long hi, long* v);
template <typename T>
bool SrcInt(const std::string& word, long lo, long hi, T* v) {
  long x;
  if (!SrcInt(word, lo, hi, &x)) return false;
  *v = static_cast<T>(x);
  return true;
}
// The same as an int16_t field (-32768 to 32767).
inline bool SrcInt16(const std::string& word, int16_t* v) { return SrcInt(word, -32768, 32767, v); }
// A word of hexadecimal digits (an optional "0x" before them) up to hi.
bool SrcHex(const std::string& word, unsigned long hi, unsigned long* v);
// A number with an optional fraction ("96", "72.5") from lo to hi.
bool SrcReal(const std::string& word, double lo, double hi, double* v);
// "a" or "a-b" (a <= b) of numbers from lo to hi.
bool SrcRange(const std::string& word, long lo, long hi, long* a, long* b);
// The pieces of a word between the `sep` characters ("1,,3": "1", "", "3").
std::vector<std::string> SrcSplit(const std::string& word, char sep);
// Numbers from lo to hi separated by `sep` ("1,3"); at least one.
bool SrcIntList(const std::string& word, char sep, long lo, long hi, std::vector<int16_t>* out);
