/*
 * Turns the command line into settings, then the settings and the game folder into the command
 * line of the first program. The game folder comes from the data option, the program's own path or
 * the user's environment, and a per-user folder can be filled from an installed one. The start is
 * the option's text, else the launcher, else the first chapter with a token read from the state
 * file. Reading that token changes the process's current folder for a moment, so no other thread
 * may depend on relative paths meanwhile. Parsing and resolving return -1 for success and 0 for
 * failure.
 */
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "host/frontend.h"

const char* const kLauncherName = "MIREL.bin";
const char* const kFirstChapterName = "VUNA.bin";

const char* FrontEndUsage() {
  return "Usage: mirel [options]\n"
         "  --fullscreen          start in fullscreen (Alt+Enter toggles)\n"
         "  --scale N             window of N times the picture (default: fit the screen)\n"
         "  --square-pixels       square pixels instead of the 4:3 picture\n"
         "  --nosound             no FM sound card\n"
         "  --data DIR            the game folder (default: game beside this program)\n"
         "  --script FILE         scripted keyboard and mouse input for the programs\n"
         "  --screenshot-dir DIR  where F12 writes its PNG pictures\n"
         "  --start \"PROG ARGS\"   the first program and its command line\n"
         "  --screenshot-at-exit FILE  the last picture of the chain as a PNG\n"
         "  --window-shot-at-exit FILE the window's last picture as a PNG\n"
         "  --quit-after MS       close the window by itself after MS milliseconds\n"
         "  --help                this text\n";
}

namespace {
bool ParseInt(const char* s, int lo, int hi, int* out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  long v = strtol(s, &end, 10);
  // The end must be the NUL, so "2x" fails at the x. strtol turns a number too big for long into
  // LONG_MAX or LONG_MIN, which the range test refuses.
  if (*end || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}
}  // namespace

// Callers may test the result only for zero or not, since success is -1. The settings are reset
// first, so nothing carries over from an earlier call; after a failure *o may hold those read
// before the bad argument.
int ParseFrontEndOptions(int argc, const char* const* argv, FrontEndOptions* o, std::string* err) {
  *o = FrontEndOptions{};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    // Takes the next argument as it stands, even one with dashes: "--data --nosound" names a
    // folder "--nosound" and leaves the sound on. Moving i keeps the loop from reading the value
    // as an option.
    auto value = [&](std::string* dst) {
      if (!next) {
        *err = a + " needs a value";
        return false;
      }
      *dst = next;
      ++i;
      return true;
    };
    if (a == "--fullscreen") {
      o->fullscreen = true;
    } else if (a == "--square-pixels") {
      o->squarePixels = true;
    } else if (a == "--nosound") {
      o->sound = false;
    } else if (a == "--help" || a == "-h") {
      o->help = true;
    } else if (a == "--scale" || a == "--quit-after") {
      bool scale = a == "--scale";
      if (!ParseInt(next, 1, scale ? 16 : 86400000, scale ? &o->scale : &o->quitAfterMs)) {
        *err = a + (scale ? " needs a whole number from 1 to 16" : " needs milliseconds");
        return 0;
      }
      ++i;
    } else if (a == "--data") {
      if (!value(&o->dataDir)) return 0;
    } else if (a == "--script") {
      if (!value(&o->script)) return 0;
    } else if (a == "--screenshot-dir") {
      if (!value(&o->screenshotDir)) return 0;
    } else if (a == "--start") {
      if (!value(&o->start)) return 0;
      if (SplitWords(o->start).empty()) {
        *err = "--start needs a program name";
        return 0;
      }
    } else if (a == "--screenshot-at-exit") {
      if (!value(&o->screenshotAtExit)) return 0;
    } else if (a == "--window-shot-at-exit") {
      if (!value(&o->windowShotAtExit)) return 0;
    } else {
      *err = "unknown option " + a;
      return 0;
    }
  }
  return -1;
}

// Runs of blanks give no empty words. Quotes have no special meaning here, so a word can't contain
// a blank.
std::vector<std::string> SplitWords(const std::string& s) {
  std::vector<std::string> words;
  std::string cur;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!cur.empty()) words.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) words.push_back(cur);
  return words;
}

// "/x/build/mirel" gives "/x/build/game"; a path without a slash gives "./game", which depends on
// the current folder.
std::string FrontEndGameDir(const FrontEndOptions& o, const std::string& selfPath) {
  if (!o.dataDir.empty()) return o.dataDir;
  std::string dir = selfPath;
  size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
  return dir + "/game";
}

std::string InstalledGameDir(const std::string& selfPath) {
  std::string dir = selfPath;
  size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
  return dir + "/../share/mirel/game";
}

// An empty result means there is no usable folder, and PrepareUserGameDir refuses it. A relative
// XDG_DATA_HOME counts as unset.
std::string UserGameDir() {
  const char* xdg = getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/mirel";
  const char* home = getenv("HOME");
  if (!home || !*home) return "";
  return std::string(home) + "/.local/share/mirel";
}

namespace {

// mkdir -p of an absolute path.
bool MakeDirs(const std::string& path) {
  // Starting at 1 skips the root slash: "/a/b" makes "/a" at 2 and "/a/b" at 4, the end of the
  // string.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  // mkdir also reports EEXIST for a plain file of that name, so the last part must prove to be a
  // folder.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CopyFile(const std::string& from, const std::string& to) {
  FILE* in = fopen(from.c_str(), "rb");
  if (!in) return false;
  // O_EXCL: a copy made meanwhile (or the player's own) is never overwritten.
  const std::string tmp = to + ".new";
  FILE* out = fopen(tmp.c_str(), "wbx");
  bool ok = out != nullptr;
  char buf[65536];
  size_t n;
  while (ok && (n = fread(buf, 1, sizeof buf, in)) > 0) ok = fwrite(buf, 1, n, out) == n;
  ok = !ferror(in) && ok;
  fclose(in);
  // Buffered bytes may reach the disk only at fclose, so a full disk can show up here first.
  if (out && fclose(out) != 0) ok = false;
  // link fails if the name exists, where rename would replace it. The final name also appears only
  // once the whole file is written.
  if (ok) ok = link(tmp.c_str(), to.c_str()) == 0;
  unlink(tmp.c_str());
  return ok;
}

}  // namespace

bool PrepareUserGameDir(const std::string& installedPath, const std::string& user, std::string* err) {
  char real[PATH_MAX];
  // The links need an absolute target, because a relative one would be looked up from the user's
  // folder. If realpath fails, the path is kept as given and opendir decides.
  const std::string installed = realpath(installedPath.c_str(), real) ? std::string(real) : installedPath;
  auto fail = [&](const std::string& what) {
    if (err) *err = what;
    return false;
  };
  if (user.empty() || user[0] != '/') return fail("no folder for the saved games (HOME is not set)");
  if (!MakeDirs(user)) return fail("cannot make " + user);
  DIR* d = opendir(installed.c_str());
  if (!d) return fail("no installed game folder " + installed);
  std::vector<std::string> names;
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  closedir(d);
  for (const std::string& name : names) {
    const std::string from = installed + "/" + name, to = user + "/" + name;
    struct stat st;
    // lstat looks at the link itself, so even a link whose target is gone counts as present and is
    // left alone.
    if (lstat(to.c_str(), &st) == 0) continue;  // the player's state, or a link made before
    if (strcasecmp(name.c_str(), "MIREL.STG") == 0) {
      // The saved games are the player's own: a copy, made once.
      if (!CopyFile(from, to) && lstat(to.c_str(), &st) != 0) return fail("cannot copy " + from);
    } else if (symlink(from.c_str(), to.c_str()) != 0 && errno != EEXIST) {
      return fail("cannot link " + to);
    }
  }
  return true;
}

// Returns the spelling on disk, or "" when nothing matches or the folder can't be opened. Among
// several inexact spellings, the last one readdir gives is returned.
std::string FindInDir(const std::string& dir, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return "";
  DIR* d = opendir(dir.c_str());
  if (!d) return "";
  std::string found;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      if (found == name) break;  // an exact match wins over another spelling
    }
  }
  closedir(d);
  return found;
}

namespace {
// The launch token of the working slot, read in the game folder by the
// game's own state-file reader with the checks every program makes.
bool ReadLaunchToken(const std::string& gameDir, std::string* token) {
  // OpenStgFile takes no path, so the folder is changed for the read and put back on success and
  // failure alike.
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd) || chdir(gameDir.c_str()) != 0) return false;
  std::vector<uint8_t> scratch(kSlotScratch);
  SetImgBuf(scratch.data(), static_cast<uint32_t>(scratch.size()));
  InitStgSizes();
  bool ok = OpenStgFile() && ReadStgSlot(kWorkSlot);
  const char* field = reinterpret_cast<const char*>(scratch.data() + kTokenOfs);
  // The field must hold a NUL within its own length; otherwise building the string below would run
  // on into the bytes after it.
  ok = ok && memchr(field, '\0', kTokenLen) != nullptr;
  std::string read = ok ? field : "";
  CloseStgFile();
  // Detached before scratch is freed at the return, so the reader isn't left with a dangling
  // buffer. The token was copied out above.
  SetImgBuf(nullptr, 0);
  if (chdir(cwd) != 0) return false;
  if (!ok || SplitWords(read).size() < 2) return false;  // a token has two words or more
  *token = read;
  return true;
}
}  // namespace

// Tries three sources in order and fills argv with the program name first. With no start option
// and no launcher, the token "HERO OF MIREL" gives VUNA.bin -K HERO OF MIREL.
int ResolveStart(const FrontEndOptions& o, const std::string& gameDir, std::vector<std::string>* argv,
                 std::string* err) {
  argv->clear();
  if (!o.start.empty()) {
    *argv = SplitWords(o.start);
    if (argv->empty()) {
      *err = "--start needs a program name";
      return 0;
    }
    return -1;
  }
  if (!FindInDir(gameDir, kLauncherName).empty()) {
    // The constant's spelling is passed on, not the one found on disk, so whoever runs it has to
    // match names without regard to case.
    argv->push_back(kLauncherName);
    return -1;
  }
  std::string token;
  if (FindInDir(gameDir, kFirstChapterName).empty() || !ReadLaunchToken(gameDir, &token)) {
    *err = std::string("no launcher in ") + gameDir +
           " and no launch token to start the first chapter; give --start \"PROG ARGS\"";
    return 0;
  }
  argv->push_back(kFirstChapterName);
  argv->push_back("-K");
  for (auto& w : SplitWords(token)) argv->push_back(w);
  return -1;
}
