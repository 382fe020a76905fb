// Content kind "music": MIREL.MUS from content/music/.
//
// instruments.txt, one record a line ('#' starts a comment):
//   inst <name> <11 register bytes in hex> [transposition]
//   drum <name> <11 register bytes in hex> <MIDI note>
// The register bytes: the modulator's 0x20 0x40 0x60 0x80 0xE0, the
// carrier's five, then 0xC0 (feedback and connection).
//
// songs.txt: "count N" (song numbers 0..N-1), "song K <file>" lines and
// "unused <numbers>" lines (numbers or ranges a-b that no program plays;
// they get one shared silent song). Every number below N is one or the
// other, and no file serves two numbers: each song number is its own piece.
//
// A song file: "tempo <quarters a minute>", optionally "loop" (marks a song
// meant to come round), and "voice <0..8> <notes>" lines; the lines of one
// voice join up. The notes:
//   c d e f g a b   a note, then + or # (sharp) or - (flat), then a length
//                   (1 2 4 8 16 32, 3 6 12 24 48 for triplets), then dots
//   r               a rest, with a length like a note's
//   o<n> < >        octave (o4 c is middle C), down, up
//   l<len>          the length for notes without one
//   @<name>         instrument; !<name><len> a drum hit
//   v<0..15>        loudness (15 loudest); q<1..8> a note sounds q eighths of its length
//   [ ... ]<n>      the part between the brackets n times
//   |               a bar line, for the eye
// Voices shorter than the longest end with a rest, so all come round together;
// in a song meant to loop every voice must be as long as the others, so that
// it comes round without a seam.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/musdrv.h"
#include "tools/content/contentc.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/mus.h"
#include "tools/writers/srcline.h"

namespace {
enum { kWhole = 4 * kMusStepsPerQuarter };

struct Library {
  std::map<std::string, uint16_t> inst, drum;
  MusDesc desc;
};

bool Fail(const std::string& where, const std::string& what) {
  fprintf(stderr, "music: %s: %s\n", where.c_str(), what.c_str());
  return false;
}

// Reads a source file into *text; false, saying so, when it cannot.
bool ReadSource(const std::string& path, std::string* text) {
  return ReadBytesFile(path, text) || Fail(path, "cannot read");
}

// 11 register bytes in hex from word `from` of the line.
bool ReadHexBytes(const SrcLine& l, size_t from, uint8_t* out) {
  for (size_t i = 0; i < 11; ++i) {
    unsigned long v;
    if (from + i >= l.size() || !SrcHex(l[from + i], 0xFF, &v)) return false;
    out[i] = static_cast<uint8_t>(v);
  }
  return true;
}

bool ReadInstruments(const std::string& path, Library* lib) {
  std::string text;
  if (!ReadSource(path, &text)) return false;
  SrcText src(text, path);
  for (SrcLine l; NextSrcLine(src, &l);) {
    const std::string at = l.At();
    if (l.size() < 2) return Fail(at, "a name is missing");
    const std::string& name = l[1];
    if (l[0] == "inst") {
      MusRecord12 r{};
      int shift = 0;
      if (!ReadHexBytes(l, 2, r.data()) || l.size() > 14) return Fail(at, "11 register bytes expected");
      if (l.size() == 14 && !SrcInt(l[13], -128, 127, &shift)) return Fail(at, "a transposition -128..127 expected");
      r[11] = static_cast<uint8_t>(static_cast<int8_t>(shift));
      if (lib->inst.count(name)) return Fail(at, "instrument " + name + " twice");
      lib->inst[name] = static_cast<uint16_t>(lib->desc.table12.size());
      lib->desc.table12.push_back(r);
    } else if (l[0] == "drum") {
      MusRecord24 r{};
      int note = -1;
      if (!ReadHexBytes(l, 2, r.data()) || l.size() != 14 || !SrcInt(l[13], 0, 127, &note))
        return Fail(at, "11 register bytes and a note expected");
      r[12] = static_cast<uint8_t>(note);
      for (size_t i = 0; i < 10 && i < name.size(); ++i) r[14 + i] = static_cast<uint8_t>(name[i]);
      if (lib->drum.count(name)) return Fail(at, "drum " + name + " twice");
      lib->drum[name] = static_cast<uint16_t>(lib->desc.table24.size());
      lib->desc.table24.push_back(r);
    } else {
      return Fail(at, "inst or drum expected");
    }
  }
  return true;
}

// Writes out [ ... ]n repeats.
bool Expand(const std::string& s, size_t* i, std::string* out, int depth, const std::string& at) {
  while (*i < s.size()) {
    const char c = s[*i];
    if (c == '[') {
      if (depth > 8) return Fail(at, "repeats nested too deep");
      ++*i;
      std::string inner;
      if (!Expand(s, i, &inner, depth + 1, at)) return false;
      if (*i >= s.size() || s[*i] != ']') return Fail(at, "a [ without its ]");
      ++*i;
      int n = 0;
      while (*i < s.size() && isdigit(static_cast<unsigned char>(s[*i]))) n = n * 10 + (s[(*i)++] - '0');
      if (n < 1 || n > 64) return Fail(at, "a repeat needs a count 1..64 after its ]");
      for (int k = 0; k < n; ++k) *out += inner + ' ';
    } else if (c == ']') {
      if (depth == 0) return Fail(at, "a ] without its [");
      return true;
    } else {
      *out += c;
      ++*i;
    }
  }
  return depth == 0 ? true : Fail(at, "a [ without its ]");
}

struct VoiceOut {
  std::string bytes;
  uint32_t steps = 0;
};

struct SongSlots {
  std::vector<uint16_t> list12, list24;
  uint8_t Slot(std::vector<uint16_t>& list, uint16_t record) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == record) return static_cast<uint8_t>(i);
    list.push_back(record);
    return static_cast<uint8_t>(list.size() - 1);
  }
};

bool CompileVoice(const std::string& text, const Library& lib, SongSlots* slots, VoiceOut* out, const std::string& at) {
  std::string s;
  size_t i = 0;
  if (!Expand(text, &i, &s, 0, at)) return false;
  i = 0;
  int octave = 4, defLen = kWhole / 4;
  bool haveInst = false;
  auto number = [&](int* v) {
    if (i >= s.size() || !isdigit(static_cast<unsigned char>(s[i]))) return false;
    *v = 0;
    while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) *v = *v * 10 + (s[i++] - '0');
    return true;
  };
  auto length = [&](int* steps) {
    int l = 0;
    if (number(&l)) {
      if (l < 1 || kWhole % l) return Fail(at, "a length must divide a whole note into steps");
      *steps = kWhole / l;
    } else {
      *steps = defLen;
    }
    int add = *steps;
    while (i < s.size() && s[i] == '.') {
      ++i;
      if (add % 2) return Fail(at, "too many dots");
      add /= 2;
      *steps += add;
    }
    return true;
  };
  auto name = [&]() {
    std::string n;
    while (i < s.size() && (isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) n += s[i++];
    return n;
  };
  auto emit = [&](const std::string& b, int steps) {
    out->bytes += b;
    out->steps += static_cast<uint32_t>(steps);
  };
  while (i < s.size()) {
    const char c = static_cast<char>(tolower(static_cast<unsigned char>(s[i++])));
    if (isspace(static_cast<unsigned char>(c)) || c == '|') continue;
    static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (c >= 'a' && c <= 'g') {
      int n = 12 * (octave + 1) + kSemis[c - 'a'];
      while (i < s.size() && (s[i] == '+' || s[i] == '#' || s[i] == '-')) n += s[i++] == '-' ? -1 : 1;
      int steps = 0;
      if (!length(&steps)) return false;
      if (!haveInst) return Fail(at, "a note before any instrument");
      if (n < 12 || n > 107) return Fail(at, "a note outside octaves 0 to 7");
      emit(MusNote(static_cast<uint8_t>(n), static_cast<uint16_t>(steps)), steps);
    } else if (c == 'r') {
      int steps = 0;
      if (!length(&steps)) return false;
      emit(MusRestFor(static_cast<uint16_t>(steps)), steps);
    } else if (c == 'o') {
      if (!number(&octave) || octave > 7) return Fail(at, "o needs an octave 0..7");
    } else if (c == '<' || c == '>') {
      octave += c == '>' ? 1 : -1;
      if (octave < 0 || octave > 7) return Fail(at, "octave outside 0..7");
    } else if (c == 'l') {
      int l = 0;
      if (!number(&l) || l < 1 || kWhole % l) return Fail(at, "l needs a length");
      defLen = kWhole / l;
    } else if (c == 'v') {
      int v = 0;
      if (!number(&v) || v > 15) return Fail(at, "v needs 0..15");
      emit(MusVolume(static_cast<uint8_t>((15 - v) * 4)), 0);
    } else if (c == 'q') {
      int q = 0;
      if (!number(&q) || q < 1 || q > 8) return Fail(at, "q needs 1..8");
      emit(MusGateOf(static_cast<uint8_t>(q)), 0);
    } else if (c == '@') {
      const std::string n = name();
      auto it = lib.inst.find(n);
      if (it == lib.inst.end()) return Fail(at, "no instrument " + n);
      emit(MusInstrument(slots->Slot(slots->list12, it->second)), 0);
      haveInst = true;
    } else if (c == '!') {
      std::string n;
      while (i < s.size() && isalpha(static_cast<unsigned char>(s[i]))) n += s[i++];
      auto it = lib.drum.find(n);
      if (it == lib.drum.end()) return Fail(at, "no drum " + n);
      int steps = 0;
      if (!length(&steps)) return false;
      emit(MusDrumHit(slots->Slot(slots->list24, it->second), static_cast<uint16_t>(steps)), steps);
    } else {
      return Fail(at, std::string("unknown sign '") + c + "'");
    }
    if (out->steps > 0x7FFF * 8u) return Fail(at, "the voice is too long");
  }
  return true;
}

bool CompileSong(const std::string& path, const Library& lib, MusSongDesc* song) {
  std::string text;
  if (!ReadSource(path, &text)) return false;
  std::map<int, std::string> voices;
  double tempo = 0;
  bool loop = false;
  SrcText src(text, path);
  for (SrcLine l; NextSrcLine(src, &l);) {
    const std::string at = l.At();
    if (l[0] == "tempo") {
      if (l.size() != 2 || !SrcReal(l[1], 20, 400, &tempo)) return Fail(at, "tempo 20..400 expected");
    } else if (l[0] == "loop") {
      loop = true;
    } else if (l[0] == "voice") {
      int v = -1;
      if (l.size() < 2 || !SrcInt(l[1], 0, kMusVoices - 1, &v)) return Fail(at, "voice 0..8 expected");
      voices[v] += " " + l.Join(2) + ' ';
    } else {
      return Fail(at, "tempo, loop or voice expected");
    }
  }
  if (tempo == 0) return Fail(path, "no tempo");
  if (voices.empty()) return Fail(path, "no voices");
  const int count = voices.rbegin()->first + 1;
  SongSlots slots;
  std::vector<VoiceOut> outs(static_cast<size_t>(count));
  uint32_t longest = 0;
  for (auto& [v, text] : voices) {
    if (!CompileVoice(text, lib, &slots, &outs[static_cast<size_t>(v)], path + " voice " + std::to_string(v)))
      return false;
    longest = std::max(longest, outs[static_cast<size_t>(v)].steps);
  }
  if (longest == 0) return Fail(path, "the song has no length");
  if (loop)
    for (auto& [v, text] : voices)
      if (outs[static_cast<size_t>(v)].steps != longest)
        return Fail(path, "voice " + std::to_string(v) + " is shorter than the song: it would not loop seamlessly");
  song->voices.clear();
  for (VoiceOut& o : outs) {
    for (uint32_t left = longest - o.steps; left > 0;) {
      const uint32_t piece = left > 0x7FFF ? 0x7FFF : left;
      o.bytes += MusRestFor(static_cast<uint16_t>(piece));
      left -= piece;
    }
    song->voices.push_back(o.bytes);
  }
  song->stepFp = MusStepFp(tempo);
  song->flags = loop ? 1 : 0;
  song->lengthSteps = static_cast<uint16_t>(longest);
  song->list12 = slots.list12;
  song->list24 = slots.list24;
  return true;
}

// The song of the numbers that no program plays: one silent bar.
MusSongDesc SilentSong() {
  MusSongDesc song;
  song.voices = {MusRestFor(kWhole)};
  song.stepFp = MusStepFp(120);
  song.lengthSteps = kWhole;
  return song;
}

int BuildMusic(const std::string& source, const std::string& outDir) {
  Library lib;
  if (!ReadInstruments(source + "/instruments.txt", &lib)) return 1;
  const std::string index = source + "/songs.txt";
  std::string text;
  if (!ReadSource(index, &text)) return 1;
  int count = -1;
  std::map<int, std::string> files;
  std::map<std::string, int> numberOf;
  std::set<int> unused;
  SrcText src(text, index);
  for (SrcLine l; NextSrcLine(src, &l);) {
    const std::string at = l.At();
    const std::string& what = l[0];
    int k = -1;
    if (what == "count" && l.size() == 2 && SrcInt(l[1], 1, 1024, &count)) continue;
    if (what == "song" && l.size() == 3 && SrcInt(l[1], 0, 1023, &k)) {
      const std::string& file = l[2];
      if (files.count(k) || unused.count(k)) return Fail(at, "song " + std::to_string(k) + " twice"), 1;
      if (numberOf.count(file))
        return Fail(at,
                    file + " is song " + std::to_string(numberOf[file]) + " already: every number is its own piece"),
               1;
      files[k] = file;
      numberOf[file] = k;
      continue;
    }
    if (what == "unused" && l.size() > 1) {
      for (size_t w = 1; w < l.size(); ++w) {
        long lo = 0, hi = 0;
        if (!SrcRange(l[w], 0, 1023, &lo, &hi)) return Fail(at, "a number or a range a-b expected, not " + l[w]), 1;
        for (long n = lo; n <= hi; ++n) {
          if (files.count(static_cast<int>(n)) || unused.count(static_cast<int>(n)))
            return Fail(at, "song " + std::to_string(n) + " twice"), 1;
          unused.insert(static_cast<int>(n));
        }
      }
      continue;
    }
    return Fail(at, "count, song or unused expected"), 1;
  }
  if (count < 0) count = files.empty() ? 0 : files.rbegin()->first + 1;
  if (files.empty() || files.rbegin()->first >= count) return Fail(index, "songs outside count"), 1;
  if (!unused.empty() && *unused.rbegin() >= count) return Fail(index, "unused numbers outside count"), 1;
  for (auto& [k, file] : files) {
    MusSongDesc song;
    if (!CompileSong(source + "/" + file, lib, &song)) return 1;
    lib.desc.songs.push_back(song);
  }
  uint16_t silent = 0;
  if (!unused.empty()) {
    silent = static_cast<uint16_t>(lib.desc.songs.size());
    lib.desc.songs.push_back(SilentSong());
  }
  for (int k = 0; k < count; ++k) {
    auto it = files.find(k);
    if (it == files.end() && !unused.count(k))
      return Fail(index, "song " + std::to_string(k) + " has no piece of its own (nor is it marked unused)"), 1;
    lib.desc.songTable.push_back(it != files.end() ? static_cast<uint16_t>(std::distance(files.begin(), it)) : silent);
  }
  const std::string out = outDir + "/MIREL.MUS";
  if (!WriteMusFile(out, lib.desc)) return Fail(out, "cannot write"), 1;
  return 0;
}
}  // namespace

CONTENT_KIND("music", BuildMusic);
