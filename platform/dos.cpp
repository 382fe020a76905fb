#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/machine.h"

// ---- Files -----------------------------------------------------------------
namespace {
constexpr int kFirstHandle = 5;  // 0..4 belong to the console, as under DOS
constexpr int kMaxHandles = 64;
int g_fd[kMaxHandles] = {};      // host descriptor + 1; 0 = free

bool NameIsPlain(const char* name) {
  if (!name || !*name) return false;
  if (strchr(name, '/') || strchr(name, '\\')) return false;
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  return true;
}

int16_t NewHandle(int fd) {
  for (int i = kFirstHandle; i < kMaxHandles; ++i) {
    if (g_fd[i] == 0) {
      g_fd[i] = fd + 1;
      return static_cast<int16_t>(i);
    }
  }
  close(fd);
  return -1;
}

int HostFd(int16_t h) {
  if (h < kFirstHandle || h >= kMaxHandles || g_fd[h] == 0) return -1;
  return g_fd[h] - 1;
}

int OpenByName(const char* name, int flags) {
  if (!NameIsPlain(name)) return -1;
  char real[256];
  const char* use = DosFindName(name, real, sizeof real) ? real : name;
  if (!(flags & O_CREAT) && use == name) return -1;
  return open(use, flags | O_CLOEXEC, 0644);
}
}  // namespace

bool DosFindName(const char* name, char* out, size_t outSize) {
  if (!NameIsPlain(name)) return false;
  DIR* d = opendir(".");
  if (!d) return false;
  bool found = false;
  // An exact match wins over one that differs only in case.
  struct stat st;
  if (stat(name, &st) == 0 && S_ISREG(st.st_mode) && strlen(name) < outSize) {
    snprintf(out, outSize, "%s", name);
    found = true;
  }
  while (!found) {
    dirent* e = readdir(d);
    if (!e) break;
    if (strcasecmp(e->d_name, name) == 0 && strlen(e->d_name) < outSize) {
      snprintf(out, outSize, "%s", e->d_name);
      found = true;
    }
  }
  closedir(d);
  return found;
}

int16_t DosOpen(const char* name, int16_t mode) {
  int fd = OpenByName(name, mode == kOpenReadWrite ? O_RDWR : O_RDONLY);
  return fd < 0 ? -1 : NewHandle(fd);
}

int16_t DosCreate(const char* name) {
  int fd = OpenByName(name, O_RDWR | O_CREAT | O_TRUNC);
  return fd < 0 ? -1 : NewHandle(fd);
}

int16_t DosOpenCreate(const char* name) {
  int fd = OpenByName(name, O_RDWR | O_CREAT);
  return fd < 0 ? -1 : NewHandle(fd);
}

int32_t DosRead(int16_t h, void* buf, uint32_t n) {
  int fd = HostFd(h);
  if (fd < 0) return -1;
  uint32_t done = 0;
  while (done < n) {
    ssize_t r = read(fd, static_cast<char*>(buf) + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return done ? static_cast<int32_t>(done) : -1;
    if (r == 0) break;
    done += static_cast<uint32_t>(r);
  }
  return static_cast<int32_t>(done);
}

int32_t DosWrite(int16_t h, const void* buf, uint32_t n) {
  int fd = HostFd(h);
  if (fd < 0) return -1;
  uint32_t done = 0;
  while (done < n) {
    ssize_t r = write(fd, static_cast<const char*>(buf) + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return -1;
    done += static_cast<uint32_t>(r);
  }
  return static_cast<int32_t>(done);
}

int32_t DosSeek(int16_t h, int32_t ofs, int16_t whence) {
  int fd = HostFd(h);
  if (fd < 0) return -1;
  int w = whence == kSeekEnd ? SEEK_END : whence == kSeekCur ? SEEK_CUR : SEEK_SET;
  off_t r = lseek(fd, ofs, w);
  return r < 0 || r > INT32_MAX ? -1 : static_cast<int32_t>(r);
}

int32_t DosSize(int16_t h) {
  int fd = HostFd(h);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size > INT32_MAX) return -1;
  return static_cast<int32_t>(st.st_size);
}

int16_t DosTruncate(int16_t h, uint32_t len) {
  int fd = HostFd(h);
  return fd >= 0 && ftruncate(fd, len) == 0 ? 0 : -1;
}

int16_t DosClose(int16_t h) {
  int fd = HostFd(h);
  if (fd < 0) return -1;
  g_fd[h] = 0;
  return close(fd) == 0 ? 0 : -1;
}

void DosCloseAll() {
  for (int i = kFirstHandle; i < kMaxHandles; ++i)
    if (g_fd[i]) DosClose(static_cast<int16_t>(i));
}

int DosOpenCount() {
  int n = 0;
  for (int i = kFirstHandle; i < kMaxHandles; ++i) n += g_fd[i] != 0;
  return n;
}

// ---- Far memory ------------------------------------------------------------
namespace {
int g_failAfter = 0;
int g_live = 0;
}  // namespace

void* FarAlloc(uint32_t n) {
  if (g_failAfter > 0 && --g_failAfter == 0) return nullptr;
  void* p = calloc(1, n ? n : 1);
  if (p) ++g_live;
  return p;
}

void FarFree(void* p) {
  if (!p) return;
  free(p);
  --g_live;
}

void FarFailAfter(int n) { g_failAfter = n; }
int FarLiveCount() { return g_live; }

// ---- Exit handlers ---------------------------------------------------------
namespace {
std::vector<ExitFn>& Handlers() {
  static std::vector<ExitFn> h;
  return h;
}
bool g_hostHooked = false;
void HostExitHook() { RunExitHandlers(); }
}  // namespace

int AtExit(ExitFn fn) {
  if (!fn) return -1;
  if (!g_hostHooked) {
    g_hostHooked = true;
    std::atexit(HostExitHook);
  }
  Handlers().push_back(fn);
  return 0;
}

void RunExitHandlers() {
  auto& h = Handlers();
  while (!h.empty()) {
    ExitFn fn = h.back();
    h.pop_back();
    fn();
  }
}

void DosExit(int code) {
  RunExitHandlers();
  fflush(stdout);
  std::exit(code);
}

namespace {
int g_critical = 0;
sigset_t g_savedMask;
}  // namespace

void DosCriticalBegin() {
  if (g_critical++ == 0) {
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigaddset(&block, SIGTERM);
    sigaddset(&block, SIGHUP);
    sigprocmask(SIG_BLOCK, &block, &g_savedMask);
    Machine().stateWriteBusy.store(1);
  }
}

void DosCriticalEnd() {
  if (g_critical > 0 && --g_critical == 0) {
    Machine().stateWriteBusy.store(0);
    sigprocmask(SIG_SETMASK, &g_savedMask, nullptr);  // a held-back signal lands now
  }
}

// ---- Program execution -----------------------------------------------------
namespace {
ExecHook g_execHook = nullptr;
}

void SetExecHook(ExecHook hook) { g_execHook = hook; }

int DosExec(const char* name, const char* argText) {
  if (!NameIsPlain(name)) return -1;
  std::vector<std::string> words;
  words.emplace_back(name);
  std::string cur;
  for (const char* p = argText ? argText : ""; ; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '\0') {
      if (!cur.empty()) words.push_back(cur);
      cur.clear();
      if (!*p) break;
    } else {
      cur += *p;
    }
  }
  std::vector<const char*> argv;
  for (auto& w : words) argv.push_back(w.c_str());
  if (g_execHook) {
    DosCloseAll();
    return g_execHook(name, static_cast<int>(argv.size()), argv.data());
  }
  char real[256];
  if (!DosFindName(name, real, sizeof real)) return -1;
  std::string path = std::string("./") + real;
  if (access(path.c_str(), X_OK) != 0) return -1;
  DosCloseAll();
  fflush(stdout);
  argv.push_back(nullptr);
  execv(path.c_str(), const_cast<char* const*>(argv.data()));
  return -1;
}

// ---- Time, random numbers, console -----------------------------------------
namespace {
bool g_fixedTime = false;
DosTime g_fixT = {12, 0, 0, 0};
DosDate g_fixD = {1995, 1, 1};
uint32_t g_seed = 1;
}  // namespace

void SetFixedTime(bool on, DosTime t, DosDate d) {
  g_fixedTime = on;
  g_fixT = t;
  g_fixD = d;
}

DosTime GetDosTime() {
  if (g_fixedTime || ClockIsVirtual()) {
    // A fixed time of day that moves with the virtual clock.
    uint64_t cs = ClockNowUs() / 10000 + g_fixT.hundredths +
                  100ull * (g_fixT.second + 60ull * (g_fixT.minute + 60ull * g_fixT.hour));
    cs %= 100ull * 86400;
    return {static_cast<uint8_t>(cs / 360000), static_cast<uint8_t>(cs / 6000 % 60),
            static_cast<uint8_t>(cs / 100 % 60), static_cast<uint8_t>(cs % 100)};
  }
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm lt;
  localtime_r(&ts.tv_sec, &lt);
  return {static_cast<uint8_t>(lt.tm_hour), static_cast<uint8_t>(lt.tm_min),
          static_cast<uint8_t>(lt.tm_sec), static_cast<uint8_t>(ts.tv_nsec / 10000000)};
}

DosDate GetDosDate() {
  if (g_fixedTime || ClockIsVirtual()) return g_fixD;
  time_t now = time(nullptr);
  tm lt;
  localtime_r(&now, &lt);
  return {static_cast<uint16_t>(lt.tm_year + 1900), static_cast<uint8_t>(lt.tm_mon + 1),
          static_cast<uint8_t>(lt.tm_mday)};
}

void SRand(uint32_t seed) { g_seed = seed; }

int16_t Rand() {
  g_seed = g_seed * 0x015A4E35u + 1u;
  return static_cast<int16_t>((g_seed >> 16) & 0x7FFF);
}

int16_t Random(int16_t m) {
  return static_cast<int16_t>((static_cast<int32_t>(Rand()) * m) / 32768);
}

void RandomizeFromClock() {
  DosTime t = GetDosTime();
  SRand(static_cast<uint32_t>(t.hundredths) | (static_cast<uint32_t>(t.second) << 8) |
        (static_cast<uint32_t>(t.minute) << 16) | (static_cast<uint32_t>(t.hour) << 24));
}

void ConPuts(const char* s) {
  fputs(s, stdout);
  fflush(stdout);
}

// ---- File time -------------------------------------------------------------
int16_t DosSetFTime(int16_t h, uint16_t time, uint16_t date) {
  int fd = HostFd(h);
  if (fd < 0) return -1;
  struct tm t = {};
  t.tm_year = ((date >> 9) & 0x7F) + 80;
  t.tm_mon = ((date >> 5) & 0x0F) - 1;
  t.tm_mday = date & 0x1F;
  t.tm_hour = (time >> 11) & 0x1F;
  t.tm_min = (time >> 5) & 0x3F;
  t.tm_sec = (time & 0x1F) * 2;
  t.tm_isdst = -1;
  time_t when = mktime(&t);
  if (when == static_cast<time_t>(-1)) return -1;
  struct timespec ts[2] = {{when, 0}, {when, 0}};
  return futimens(fd, ts) == 0 ? 0 : -1;
}
