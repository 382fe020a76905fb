#include "platform/inputscript.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

struct InputEvent {
  uint64_t atUs;  // script time (from the last start line, if any)
  EvKind kind;
  uint16_t word;  // key word, or mouse buttons
  int16_t x, y;
  std::string program;  // kStart: the program whose start it waits for
};

enum : uint64_t { kDefaultIdleLimitMs = 600000 };
// The most times one key line repeats its key.
enum : long { kMaxRepeat = 100000 };
// Empty polls in a row, each waiting at most a tick, before a loop counts as
// waiting for input (more than any bounded poll of the game's loops takes).
enum : uint32_t { kInputPollsBeforeSleep = 64 };

struct InputScriptRec {
  bool envChecked = false;
  std::vector<InputEvent> events;
  size_t next = 0;          // first event not yet delivered
  int64_t baseUs = 0;       // script time when the program's clock was 0
  std::string program;      // the name this program was started by
  bool startPassed = false; // this program has passed a start line
  uint64_t idleLimitMs = kDefaultIdleLimitMs;
  bool idling = false;      // inside a stretch of polls that found nothing
  uint64_t idleSinceUs = 0;
  uint32_t inputSeen = 0;   // the window's input serial when the last poll began
  uint32_t idleRun = 0;     // empty polls in a row with no other wait between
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
    if (part == "left") b |= 1;
    else if (part == "right") b |= 2;
    else if (part == "middle") b |= 4;
    else return false;
  }
  *out = b;
  return true;
}

bool ParseScript(const std::string& text, std::vector<InputEvent>* out, std::string* err) {
  std::vector<InputEvent> evs;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  uint64_t prevUs = 0;
  bool anyMouse = false;
  auto fail = [&](const char* what) {
    if (err) *err = "line " + std::to_string(lineNo) + ": " + what + ": " + line;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t p = 0;
    while (p < line.size() && isspace(static_cast<unsigned char>(line[p]))) ++p;
    if (p == line.size() || line[p] == '#') continue;
    std::istringstream ls(line.substr(p));
    std::string when, verb;
    ls >> when;
    if (when == "start") {
      std::string name, extra;
      if (!(ls >> name) || name.find('/') != std::string::npos) return fail("start needs a program name");
      if (ls >> extra) return fail("text after the program name");
      evs.push_back({0, EvKind::kStart, 0, 0, 0, name});
      prevUs = 0;  // the times after it count from that program's start
      continue;
    }
    ls >> verb;
    bool rel = !when.empty() && when[0] == '+';
    std::string num = rel ? when.substr(1) : when;
    if (num.empty() || num.find_first_not_of("0123456789") != std::string::npos ||
        num.size() > 12)
      return fail("bad time");
    uint64_t us = std::stoull(num) * 1000;
    uint64_t at = rel ? prevUs + us : us;
    if (at < prevUs) return fail("time goes back");
    if (verb == "key") {
      std::string name, extra;
      ls >> name;
      uint16_t w;
      if (!KeyWordFromName(name.c_str(), &w)) return fail("unknown key");
      long count = 1;
      if (ls >> extra) {
        if (extra != "repeat") return fail("text after the key");
        if (!rel || us == 0) return fail("repeat needs a time after the event before");
        std::string more;
        if (!(ls >> count) || count < 1 || count > kMaxRepeat) return fail("bad repeat count");
        if (ls >> more) return fail("text after the repeat count");
      }
      for (long i = 0; i < count; ++i) {
        if (i) at += us;
        evs.push_back({at, EvKind::kKey, w, 0, 0, {}});
      }
    } else if (verb == "type") {
      std::string rest;
      std::getline(ls, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      if (rest.empty()) return fail("nothing to type");
      for (char c : rest) {
        uint16_t w;
        if (!KeyWordFromChar(c, &w)) return fail("a character no key types");
        evs.push_back({at, EvKind::kKey, w, 0, 0, {}});
      }
    } else if (verb == "mouse") {
      long x, y;
      std::string b, extra;
      if (!(ls >> x >> y >> b)) return fail("mouse needs x, y and buttons");
      if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return fail("bad position");
      uint16_t bt;
      if (!ParseButtons(b, &bt)) return fail("bad buttons");
      if (ls >> extra) return fail("text after the buttons");
      evs.push_back({at, EvKind::kMouse, bt, static_cast<int16_t>(x), static_cast<int16_t>(y), {}});
      anyMouse = true;
    } else {
      return fail("unknown event");
    }
    prevUs = at;
  }
  *out = std::move(evs);
  if (anyMouse && !Machine().frontEnd) Machine().mousePresent = 1;
  return true;
}

void HandOn();

int64_t ScriptNowUs() { return InputScript.baseUs + static_cast<int64_t>(ClockNowUs()); }

// A start line is passed by the first program of its name that meets it,
// once, as the first start line that program meets: the events after it
// then count their times from that moment on this program's clock.
bool PassStart() {
  if (InputScript.next >= InputScript.events.size()) return false;
  const InputEvent& e = InputScript.events[InputScript.next];
  if (e.kind != EvKind::kStart || InputScript.startPassed || e.program != InputScript.program) return false;
  InputScript.startPassed = true;
  InputScript.baseUs = -static_cast<int64_t>(ClockNowUs());
  ++InputScript.next;
  HandOn();
  return true;
}

// The next event this program can deliver: none when the script is done or
// waits for another program's start.
bool Deliverable() {
  if (InputScript.next >= InputScript.events.size()) return false;
  return InputScript.events[InputScript.next].kind != EvKind::kStart;
}

void HandOn() {
  if (InputScript.events.empty()) return;
  char buf[64];
  const int64_t now = ScriptNowUs();
  snprintf(buf, sizeof buf, "%zu %llu %d", InputScript.next,
           static_cast<unsigned long long>(now > 0 ? now / 1000 : 0), InputScript.startPassed ? 1 : 0);
  setenv("MIREL_INPUT_SCRIPT_POS", buf, 1);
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
  if (!InputScriptLoad(path, &err)) {
    fprintf(stderr, "input script %s: %s\n", path, err.c_str());
    fflush(stderr);
    DosExit(kInputGiveUpExit);
  }
  if (const char* pos = getenv("MIREL_INPUT_SCRIPT_POS")) {
    unsigned long long n = 0, ms = 0;
    int ownStretch = 0;
    if (sscanf(pos, "%llu %llu %d", &n, &ms, &ownStretch) >= 2) {
      if (n > InputScript.events.size()) n = InputScript.events.size();
      InputScript.next = static_cast<size_t>(n);
      InputScript.baseUs = static_cast<int64_t>(ms * 1000);
      // What the program before left of its own stretch is not for this one.
      if (ownStretch == 1)
        while (InputScript.next < InputScript.events.size() &&
               InputScript.events[InputScript.next].kind != EvKind::kStart)
          ++InputScript.next;
    }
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
    const InputEvent& e = InputScript.events[InputScript.next];
    if (static_cast<int64_t>(e.atUs) > ScriptNowUs()) break;
    if (e.kind == EvKind::kKey) {
      if (!BiosPushKey(e.word)) break;  // full: waits for room
    } else {
      MouseDrvInput(e.x, e.y, e.word);
    }
    ++InputScript.next;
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
  if (limitMs && !pending && !Machine().frontEnd &&
      now - InputScript.idleSinceUs > limitMs * 1000) {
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
  // guard's stretch. A poll among other work (a key looked at between two
  // timed steps, a held button polled a few times) waits no more than a tick.
  if (ClockWaits() != InputScript.waitsAfterIdle) InputScript.idleRun = 0;
  ++InputScript.idleRun;
  uint64_t latest = kClockNever;
  if (InputScript.idleRun <= kInputPollsBeforeSleep) {
    latest = 0;
  } else if (pending) {
    const int64_t at = static_cast<int64_t>(InputScript.events[InputScript.next].atUs) - InputScript.baseUs;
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
  InputScript.events.clear();
  InputScript.next = 0;
  InputScript.baseUs = 0;
  std::vector<InputEvent> evs;
  if (!ParseScript(text, &evs, err)) return false;
  InputScript.events = std::move(evs);
  return true;
}

bool InputScriptLoad(const std::string& path, std::string* err) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (err) *err = "cannot read the file";
    InputScriptSetText("", nullptr);
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return InputScriptSetText(ss.str(), err);
}

int InputScriptPending() {
  return static_cast<int>(InputScript.events.size() - InputScript.next);
}

void InputScriptStart(const char* argv0) {
  const char* slash = argv0 ? strrchr(argv0, '/') : nullptr;
  InputScript.program = slash ? slash + 1 : argv0 ? argv0 : "";
  InputScript.startPassed = false;
  if (!InputScript.envChecked) LoadFromEnv();
  else PassStart();
}

void InputSetIdleLimitMs(uint64_t ms) { InputScript.idleLimitMs = ms; }

void InputScriptInstall() { SetInputPollHook({InputPump, InputIdle, InputActive}); }

void InputResetForTest(bool readEnv) {
  InputScriptInstall();
  InputScript = InputScriptRec{};
  InputScript.envChecked = !readEnv;
}
