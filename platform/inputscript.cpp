#include "platform/inputscript.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/inputpoll.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mousedrv.h"

namespace {

enum class EvKind { kKey, kMouse, kStart };

// One event as it is delivered.
struct InputEvent {
  uint64_t atUs;  // script time (from the last start line, if any)
  EvKind kind;
  uint16_t word;  // key word, or mouse buttons
  int16_t x, y;
};

// One line of the script as read. The events it stands for (a key and its
// repeats, the characters of a type line) are made from it one at a time,
// so a line costs the same however many events it holds.
struct ScriptLine {
  uint64_t ofs;  // where the line starts in the script
  uint32_t lineNo;
  uint64_t prevUs;  // the time "+<ms>" counts from: the event before the line's
  EvKind kind;
  uint64_t atUs;    // the first event's script time
  uint64_t stepUs;  // a repeat: from one event to the next
  uint32_t count;   // events it stands for
  uint16_t word;    // key word, or mouse buttons
  int16_t x, y;
  std::string text;  // a type line's characters; a start line's program
};

// Where reading goes on: the next line's offset and number, and the time
// "+<ms>" on it counts from.
struct ScriptPos {
  uint64_t ofs = 0;
  uint32_t lineNo = 0;  // of the last line read
  uint64_t prevUs = 0;
};

enum : uint64_t { kDefaultIdleLimitMs = 600000 };
// The most times one key line repeats its key.
enum : long { kMaxRepeat = 100000 };
// The most events a whole script stands for, and the most characters of a
// type line; a script past them is refused at the line that goes past.
enum : uint64_t { kMaxEvents = 1000000 };
enum : size_t { kMaxTypeChars = 1000 };
// The longest line that is read (a comment may be longer: it is skipped).
enum : size_t { kMaxLineBytes = 4096 };
// The latest script time an event can have: twelve digits of milliseconds,
// and repeats that end within a thousand times that.
constexpr uint64_t kMaxScriptUs = 1000000000000000000ull;
// Empty polls in a row, each waiting at most a tick, before a loop counts as
// waiting for input (more than any bounded poll of the game's loops takes).
enum : uint32_t { kInputPollsBeforeSleep = 64 };

struct InputScriptRec {
  bool envChecked = false;
  // The script: text handed over (parsed whole into lines), or the chain's
  // file, read a line at a time from where the program before left it.
  FILE* file = nullptr;
  std::string path;
  ScriptPos readPos;
  bool atEnd = true;              // nothing more to read
  std::vector<ScriptLine> lines;  // read and not yet delivered (text: the whole script)
  size_t cur = 0;                 // the line of the next event
  uint32_t sub = 0;               // events of that line delivered
  bool anyMouse = false;          // the script has a mouse line (the whole script's)
  int64_t baseUs = 0;             // script time when the program's clock was 0
  std::string program;            // the name this program was started by
  bool startPassed = false;       // this program has passed a start line
  bool stopKnown = false;         // stopPos found: once a start line is passed,
  ScriptPos stopPos;              // where the next start line lies
  uint64_t idleLimitMs = kDefaultIdleLimitMs;
  bool idling = false;  // inside a stretch of polls that found nothing
  uint64_t idleSinceUs = 0;
  uint32_t inputSeen = 0;       // the window's input serial when the last poll began
  uint32_t idleRun = 0;         // empty polls in a row with no other wait between
  uint64_t waitsAfterIdle = 0;  // ClockWaits() when the last of them ended
  bool givingUp = false;
};
InputScriptRec InputScript;

bool ParseButtons(const std::string& s, uint16_t* out) {
  if (s.empty()) return false;
  if (isdigit(static_cast<unsigned char>(s[0]))) {
    char* end = nullptr;
    unsigned long v = strtoul(s.c_str(), &end, 0);
    if (*end || v > 7) return false;
    *out = static_cast<uint16_t>(v);
    return true;
  }
  uint16_t b = 0;
  std::stringstream ss(s);
  std::string part;
  while (std::getline(ss, part, '+')) {
    if (part == "none") continue;
    if (part == "left")
      b |= 1;
    else if (part == "right")
      b |= 2;
    else if (part == "middle")
      b |= 4;
    else
      return false;
  }
  *out = b;
  return true;
}

// Reads one line (without its end) from text at *ofs or from the file;
// false at the end. A line longer than kMaxLineBytes is cut there and
// *tooLong set.
bool NextLine(const std::string* text, FILE* file, uint64_t* ofs, std::string* line, bool* tooLong) {
  line->clear();
  *tooLong = false;
  if (text) {
    if (*ofs >= text->size()) return false;
    const size_t from = static_cast<size_t>(*ofs);
    const size_t nl = text->find('\n', from);
    const size_t end = nl == std::string::npos ? text->size() : nl;
    *ofs = nl == std::string::npos ? text->size() : nl + 1;
    *tooLong = end - from > kMaxLineBytes;
    line->assign(*text, from, *tooLong ? kMaxLineBytes : end - from);
    return true;
  }
  if (!file) return false;
  int c = getc(file);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = getc(file)) {
    ++*ofs;
    if (line->size() < kMaxLineBytes) {
      line->push_back(static_cast<char>(c));
    } else {
      *tooLong = true;
    }
  }
  if (c == '\n') ++*ofs;
  return true;
}

// Parses one line read at pos (its number already counted): 1 with *out
// filled, 0 for a blank or comment line, -1 with *err naming the line.
// *total counts the events the lines so far stand for.
int ParseLine(std::string line, bool tooLong, ScriptPos* pos, uint64_t lineOfs, uint64_t* total, ScriptLine* out,
              bool* anyMouse, std::string* err) {
  auto fail = [&](const char* what) {
    if (err) *err = "line " + std::to_string(pos->lineNo) + ": " + what + ": " + line;
    return -1;
  };
  if (!line.empty() && line.back() == '\r') line.pop_back();
  size_t p = 0;
  while (p < line.size() && isspace(static_cast<unsigned char>(line[p]))) ++p;
  if (p == line.size() || line[p] == '#') return 0;
  if (tooLong) {
    line.resize(40);
    line += "...";
    return fail(("longer than " + std::to_string(kMaxLineBytes) + " bytes").c_str());
  }
  ScriptLine l{};
  l.ofs = lineOfs;
  l.lineNo = pos->lineNo;
  l.prevUs = pos->prevUs;
  l.count = 1;
  std::istringstream ls(line.substr(p));
  std::string when, verb;
  ls >> when;
  if (when == "start") {
    std::string name, extra;
    if (!(ls >> name) || name.find('/') != std::string::npos) return fail("start needs a program name");
    if (ls >> extra) return fail("text after the program name");
    l.kind = EvKind::kStart;
    l.text = name;
    pos->prevUs = 0;  // the times after it count from that program's start
  } else {
    ls >> verb;
    bool rel = !when.empty() && when[0] == '+';
    std::string num = rel ? when.substr(1) : when;
    if (num.empty() || num.find_first_not_of("0123456789") != std::string::npos || num.size() > 12)
      return fail("bad time");
    const uint64_t us = std::stoull(num) * 1000;
    const uint64_t at = rel ? pos->prevUs + us : us;
    if (at < pos->prevUs) return fail("time goes back");
    if (at > kMaxScriptUs) return fail("bad time");
    l.atUs = at;
    if (verb == "key") {
      std::string name, extra;
      ls >> name;
      if (!KeyWordFromName(name.c_str(), &l.word)) return fail("unknown key");
      long count = 1;
      if (ls >> extra) {
        if (extra != "repeat") return fail("text after the key");
        if (!rel || us == 0) return fail("repeat needs a time after the event before");
        std::string more;
        if (!(ls >> count) || count < 1 || count > kMaxRepeat) return fail("bad repeat count");
        if (ls >> more) return fail("text after the repeat count");
      }
      // The last repeat stays within the times a script can name.
      if (count > 1 && us > (kMaxScriptUs - at) / static_cast<uint64_t>(count - 1)) return fail("bad time");
      l.kind = EvKind::kKey;
      l.stepUs = count > 1 ? us : 0;
      l.count = static_cast<uint32_t>(count);
    } else if (verb == "type") {
      std::string rest;
      std::getline(ls, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      if (rest.empty()) return fail("nothing to type");
      if (rest.size() > kMaxTypeChars)
        return fail(("more than " + std::to_string(kMaxTypeChars) + " characters to type").c_str());
      for (char c : rest) {
        uint16_t w;
        if (!KeyWordFromChar(c, &w)) return fail("a character no key types");
      }
      l.kind = EvKind::kKey;
      l.text = rest;
      l.count = static_cast<uint32_t>(rest.size());
    } else if (verb == "mouse") {
      long x, y;
      std::string b, extra;
      if (!(ls >> x >> y >> b)) return fail("mouse needs x, y and buttons");
      if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return fail("bad position");
      if (!ParseButtons(b, &l.word)) return fail("bad buttons");
      if (ls >> extra) return fail("text after the buttons");
      l.kind = EvKind::kMouse;
      l.x = static_cast<int16_t>(x);
      l.y = static_cast<int16_t>(y);
      *anyMouse = true;
    } else {
      return fail("unknown event");
    }
    pos->prevUs = at + l.stepUs * (l.count - 1);
  }
  *total += l.count;
  if (*total > kMaxEvents)
    return fail(("the script stands for more than " + std::to_string(kMaxEvents) + " events").c_str());
  *out = std::move(l);
  return 1;
}

// Reads and parses lines from pos to the end of text or file: every line
// into *out when out is given, else only checked. False with *err naming
// the first line that is not an event.
bool ParseRest(const std::string* text, FILE* file, ScriptPos pos, std::vector<ScriptLine>* out, bool* anyMouse,
               std::string* err) {
  uint64_t total = 0;
  std::string line;
  bool tooLong = false;
  for (;;) {
    const uint64_t at = pos.ofs;
    if (!NextLine(text, file, &pos.ofs, &line, &tooLong)) return true;
    ++pos.lineNo;
    ScriptLine l;
    const int r = ParseLine(line, tooLong, &pos, at, &total, &l, anyMouse, err);
    if (r < 0) return false;
    if (r > 0 && out) out->push_back(std::move(l));
  }
}

void MousePresentIf(bool anyMouse) {
  if (!anyMouse) return;
  InputScript.anyMouse = true;
  if (!Machine().frontEnd) Machine().mousePresent = 1;
}

void CloseScript() {
  if (InputScript.file) fclose(InputScript.file);
  InputScript.file = nullptr;
  InputScript.path.clear();
  InputScript.lines.clear();
  InputScript.cur = InputScript.sub = 0;
  InputScript.readPos = ScriptPos{};
  InputScript.atEnd = true;
  InputScript.anyMouse = false;
  InputScript.stopKnown = false;
}

[[noreturn]] void BadScript(const char* path, const std::string& err) {
  fprintf(stderr, "input script %s: %s\n", path, err.c_str());
  fflush(stderr);
  DosExit(kInputGiveUpExit);
}

// Makes sure the line of the next event has been read, when the script
// has one: the chain's file is read a line at a time, as delivery comes to
// it. A line that cannot be parsed (the file changed under the chain) ends
// the program as a bad script does.
void ReadOn() {
  InputScriptRec& s = InputScript;
  if (s.cur < s.lines.size() || s.atEnd || !s.file) return;
  // What was delivered goes; the line being delivered stays.
  s.lines.clear();
  s.cur = 0;
  std::string line, err;
  bool tooLong = false, anyMouse = false;
  uint64_t total = 0;
  for (;;) {
    const uint64_t at = s.readPos.ofs;
    if (!NextLine(nullptr, s.file, &s.readPos.ofs, &line, &tooLong)) {
      s.atEnd = true;
      return;
    }
    ++s.readPos.lineNo;
    ScriptLine l;
    const int r = ParseLine(line, tooLong, &s.readPos, at, &total, &l, &anyMouse, &err);
    if (r < 0) BadScript(s.path.c_str(), err);
    if (r > 0) {
      MousePresentIf(anyMouse);
      s.lines.push_back(std::move(l));
      return;
    }
  }
}

bool HaveLine() {
  ReadOn();
  return InputScript.cur < InputScript.lines.size();
}

InputEvent EventAt(const ScriptLine& l, uint32_t sub) {
  InputEvent e{l.atUs + l.stepUs * sub, l.kind, l.word, l.x, l.y};
  if (l.kind == EvKind::kKey && !l.text.empty()) KeyWordFromChar(l.text[sub], &e.word);
  return e;
}

// The next event to deliver; HaveLine() must hold.
InputEvent NextEvent() { return EventAt(InputScript.lines[InputScript.cur], InputScript.sub); }

void Advance() {
  if (++InputScript.sub >= InputScript.lines[InputScript.cur].count) {
    ++InputScript.cur;
    InputScript.sub = 0;
  }
}

void HandOn();

int64_t ScriptNowUs() { return InputScript.baseUs + static_cast<int64_t>(ClockNowUs()); }

// A start line is passed by the first program of its name that meets it,
// once, as the first start line that program meets: the events after it
// then count their times from that moment on this program's clock.
bool PassStart() {
  if (!HaveLine()) return false;
  const ScriptLine& l = InputScript.lines[InputScript.cur];
  if (l.kind != EvKind::kStart || InputScript.startPassed || l.text != InputScript.program) return false;
  InputScript.startPassed = true;
  InputScript.baseUs = -static_cast<int64_t>(ClockNowUs());
  Advance();
  HandOn();
  return true;
}

// The next event this program can deliver: none when the script is done or
// waits for another program's start.
bool Deliverable() { return HaveLine() && InputScript.lines[InputScript.cur].kind != EvKind::kStart; }

// Once this program has passed a start line, where the next start line
// lies: found once, by reading on from where delivery is without keeping
// what lies before it (the end of the script when there is none).
ScriptPos StopPos() {
  InputScriptRec& s = InputScript;
  for (size_t i = s.cur; i < s.lines.size(); ++i)
    if (s.lines[i].kind == EvKind::kStart) return ScriptPos{s.lines[i].ofs, s.lines[i].lineNo - 1, s.lines[i].prevUs};
  if (s.stopKnown) return s.stopPos;
  ScriptPos pos = s.readPos;
  if (!s.atEnd) {
    const long back = ftell(s.file);
    std::string line;
    bool tooLong = false, anyMouse = false;
    uint64_t total = 0;
    for (;;) {
      const uint64_t lineOfs = pos.ofs;
      if (!NextLine(nullptr, s.file, &pos.ofs, &line, &tooLong)) break;
      ++pos.lineNo;
      ScriptLine l;
      if (ParseLine(line, tooLong, &pos, lineOfs, &total, &l, &anyMouse, nullptr) > 0 && l.kind == EvKind::kStart) {
        pos = ScriptPos{l.ofs, l.lineNo - 1, l.prevUs};
        break;
      }
    }
    if (back < 0 || fseek(s.file, back, SEEK_SET) != 0) s.atEnd = true;
  }
  s.stopKnown = true;
  s.stopPos = pos;
  return pos;
}

// What the next program of the chain goes on from, in MIREL_INPUT_SCRIPT_POS:
// the next event not delivered (the offset of its line, the line's number
// less one, how many of the line's events are delivered, the time "+<ms>"
// on the line counts from), the script time reached, and whether the
// script has a mouse line. Once this program has passed a start line it is
// the next start line instead (what it leaves of its own stretch is not for
// the next one). Only the chain's file is handed on.
void HandOn() {
  const InputScriptRec& s = InputScript;
  if (!s.file) return;
  ScriptPos at = s.readPos;
  uint32_t sub = 0;
  if (s.startPassed) {
    at = StopPos();
  } else if (s.cur < s.lines.size()) {
    const ScriptLine& l = s.lines[s.cur];
    at = ScriptPos{l.ofs, l.lineNo - 1, l.prevUs};
    sub = s.sub;
  }
  char buf[160];
  const int64_t now = ScriptNowUs();
  snprintf(buf, sizeof buf, "%llu %lu %lu %llu %llu %d", static_cast<unsigned long long>(at.ofs),
           static_cast<unsigned long>(at.lineNo), static_cast<unsigned long>(sub),
           static_cast<unsigned long long>(at.prevUs), static_cast<unsigned long long>(now > 0 ? now / 1000 : 0),
           s.anyMouse ? 1 : 0);
  setenv("MIREL_INPUT_SCRIPT_POS", buf, 1);
}

// Opens the chain's script for reading from pos (the file read once here
// by the first program of the chain to check it whole).
bool OpenScriptFile(const std::string& path, const ScriptPos& pos, bool check, std::string* err) {
  CloseScript();
  FILE* f = fopen(path.c_str(), "rbe");
  if (!f) {
    if (err) *err = "cannot read the file";
    return false;
  }
  bool anyMouse = false;
  if (check && !ParseRest(nullptr, f, ScriptPos{}, nullptr, &anyMouse, err)) {
    fclose(f);
    return false;
  }
  MousePresentIf(anyMouse);
  if (pos.ofs > 0x7FFFFFFFull || fseek(f, static_cast<long>(pos.ofs), SEEK_SET) != 0) {
    fclose(f);
    if (err) *err = "the position handed on lies outside the file";
    return false;
  }
  InputScript.file = f;
  InputScript.path = path;
  InputScript.readPos = pos;
  InputScript.atEnd = false;
  return true;
}

void LoadFromEnv() {
  InputScript.envChecked = true;
  if (const char* lim = getenv("MIREL_INPUT_IDLE_LIMIT_S")) {
    char* end = nullptr;
    unsigned long long v = strtoull(lim, &end, 10);
    if (*lim && !*end) {
      InputScript.idleLimitMs = v * 1000;
    }
  }
  const char* path = getenv("MIREL_INPUT_SCRIPT");
  if (!path || !*path) return;
  std::string err;
  unsigned long long ofs = 0, prevUs = 0, ms = 0;
  unsigned long lineNo = 0, sub = 0;
  int mouse = 0;
  const char* pos = getenv("MIREL_INPUT_SCRIPT_POS");
  if (pos && sscanf(pos, "%llu %lu %lu %llu %llu %d", &ofs, &lineNo, &sub, &prevUs, &ms, &mouse) == 6) {
    // The first program of the chain checked the whole script; this one
    // reads on from where the program before left it.
    if (!OpenScriptFile(path, ScriptPos{ofs, static_cast<uint32_t>(lineNo), prevUs}, false, &err)) BadScript(path, err);
    MousePresentIf(mouse == 1);
    InputScript.baseUs = static_cast<int64_t>(ms * 1000);
    if (HaveLine() && sub < InputScript.lines[InputScript.cur].count) InputScript.sub = static_cast<uint32_t>(sub);
  } else if (!InputScriptLoad(path, &err)) {
    BadScript(path, err);
  }
  PassStart();
}

}  // namespace

void InputPump() {
  if (!InputScript.envChecked) LoadFromEnv();
  // Read before the poll looks, so input that comes after the look cuts the
  // idle sleep short.
  InputScript.inputSeen = Machine().inputSerial.load();
  bool delivered = PassStart();
  while (Deliverable()) {
    const InputEvent e = NextEvent();
    if (static_cast<int64_t>(e.atUs) > ScriptNowUs()) break;
    if (e.kind == EvKind::kKey) {
      if (!BiosPushKey(e.word)) break;  // full: waits for room
    } else {
      MouseDrvInput(e.x, e.y, e.word);
    }
    Advance();
    delivered = true;
  }
  if (delivered) {
    InputActive();
    HandOn();
  }
}

void InputActive() {
  InputScript.idling = false;
  InputScript.idleRun = 0;
}

void InputIdle() {
  uint64_t now = ClockNowUs();
  if (!InputScript.idling || now < InputScript.idleSinceUs) {
    InputScript.idling = true;
    InputScript.idleSinceUs = now;
  }
  uint64_t limitMs = InputScript.givingUp ? 1000 : InputScript.idleLimitMs;
  bool pending = Deliverable();
  if (limitMs && !pending && !Machine().frontEnd && now - InputScript.idleSinceUs > limitMs * 1000) {
    fprintf(stderr,
            "No input to come: waited %llu s on the %s clock with nothing to deliver; ending "
            "the program.\n",
            static_cast<unsigned long long>((now - InputScript.idleSinceUs) / 1000000),
            ClockIsVirtual() ? "virtual" : "wall");
    fflush(stderr);
    if (InputScript.givingUp) {
      fflush(stdout);
      _Exit(kInputGiveUpExit);
    }
    InputScript.givingUp = true;
    InputScript.idling = false;
    DosExit(kInputGiveUpExit);
  }
  // A loop that does nothing but poll sleeps until the next input: the
  // window's (it wakes us), the script's next event, or the end of the
  // guard's stretch; the virtual clock jumps there. A poll among other work
  // (a key looked at between two timed steps, a held button polled a few
  // times) waits no more than a tick.
  if (ClockWaits() != InputScript.waitsAfterIdle) InputScript.idleRun = 0;
  ++InputScript.idleRun;
  uint64_t latest = kClockNever;
  if (InputScript.idleRun <= kInputPollsBeforeSleep) {
    latest = 0;
  } else if (pending) {
    const int64_t at = static_cast<int64_t>(NextEvent().atUs) - InputScript.baseUs;
    latest = at > 0 ? static_cast<uint64_t>(at) : 0;
  } else if (limitMs && !Machine().frontEnd) {
    latest = InputScript.idleSinceUs + limitMs * 1000 + 1;
  }
  if (Machine().frontEnd)
    ClockIdleUntil(latest, &Machine().inputSerial, InputScript.inputSeen);
  else
    ClockIdleUntil(latest);
  InputScript.waitsAfterIdle = ClockWaits();
}

bool InputScriptSetText(const std::string& text, std::string* err) {
  InputScript.envChecked = true;
  CloseScript();
  InputScript.baseUs = 0;
  std::vector<ScriptLine> lines;
  bool anyMouse = false;
  if (!ParseRest(&text, nullptr, ScriptPos{}, &lines, &anyMouse, err)) return false;
  MousePresentIf(anyMouse);
  InputScript.lines = std::move(lines);
  return true;
}

bool InputScriptLoad(const std::string& path, std::string* err) {
  InputScript.envChecked = true;
  InputScript.baseUs = 0;
  if (OpenScriptFile(path, ScriptPos{}, true, err)) return true;
  CloseScript();
  return false;
}

int InputScriptPending() {
  uint64_t n = 0;
  for (size_t i = InputScript.cur; i < InputScript.lines.size(); ++i) n += InputScript.lines[i].count;
  n -= InputScript.cur < InputScript.lines.size() ? InputScript.sub : 0;
  return static_cast<int>(n);
}

void InputScriptStart(const char* argv0) {
  const char* slash = argv0 ? strrchr(argv0, '/') : nullptr;
  InputScript.program = slash ? slash + 1 : argv0 ? argv0 : "";
  InputScript.startPassed = false;
  InputScript.stopKnown = false;
  if (!InputScript.envChecked)
    LoadFromEnv();
  else
    PassStart();
}

void InputSetIdleLimitMs(uint64_t ms) { InputScript.idleLimitMs = ms; }

void InputScriptInstall() { SetInputPollHook({InputPump, InputIdle, InputActive}); }

void InputResetForTest(bool readEnv) {
  InputScriptInstall();
  CloseScript();
  InputScript = InputScriptRec{};
  InputScript.envChecked = !readEnv;
}
