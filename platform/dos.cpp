#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/journal.h"
#include "platform/machine.h"
#include "platform/vga.h"

// ---- Files -----------------------------------------------------------------
namespace {
constexpr int kFirstHandle = 5;  // 0..4 belong to the console, as under DOS
constexpr int kMaxHandles = 64;
int g_fd[kMaxHandles] = {};  // host descriptor + 1; 0 = free

// Writes made inside a held-back-signals section: kept here, in ranges that
// neither overlap nor touch, until the section ends and the journal puts
// them on disk as one update. Reads, seeks and sizes inside the section see
// them as if they were written.
struct PendingFile {
  // The key is the file offset of a range's first byte. As ranges do not overlap, the last one in
  // the map also ends furthest, which SeenLen() relies on.
  std::map<uint32_t, std::vector<uint8_t>> ranges;
  int64_t cut = -1;  // length the file is cut to first, -1 none
  // Set by the first held write or cut; while it is false, reads and sizes take the direct path
  // and a commit has nothing to do.
  bool any = false;
};
PendingFile g_pend[kMaxHandles];
std::string g_name[kMaxHandles];  // the real name each handle was opened by
// For a file opened for reading because it may not be written: the host's
// reason, which a write to it then reports.
int g_readOnlyWhy[kMaxHandles] = {};
// Each handle's file position, kept here: a read or a write is one call to
// the host at its place (the host descriptor's own position is not used).
int64_t g_pos[kMaxHandles] = {};
bool g_readOnly[kMaxHandles] = {};

// The bytes after the last small read of one handle, read with it: a run of
// small reads one after another (a state slot's location records) is one
// call to the host. Any write, cut, seek, open or close forgets them.
struct ReadAheadRec {
  int16_t handle = -1;
  int64_t at = 0;
  uint32_t len = 0;
  uint8_t bytes[8192];
};
ReadAheadRec g_ahead;
constexpr uint32_t kSmallRead = 512;

void ForgetReadAhead() { g_ahead.handle = -1; }
int g_critical = 0;
bool g_updateFailed = false;

DosFailRec g_fail;

void NoteFail(int err, const char* name) {
  g_fail.any = true;
  g_fail.err = err;
  snprintf(g_fail.file, sizeof g_fail.file, "%s", name ? name : "");
}

// A failed call on handle h: errno as the host left it (EBADF for a handle
// that is not open; a write to a file opened for reading because it may not
// be written gives the reason it may not).
void NoteFailOn(int16_t h, int err, bool writing = false) {
  const bool open = h >= kFirstHandle && h < kMaxHandles && g_fd[h] != 0;
  if (!open) {
    NoteFail(EBADF, "");
    return;
  }
  if (writing && g_readOnlyWhy[h] && (err == EBADF || err == 0)) err = g_readOnlyWhy[h];
  NoteFail(err ? err : EIO, g_name[h].c_str());
}

bool NameIsPlain(const char* name) {
  if (!name || !*name) return false;
  if (strchr(name, '/') || strchr(name, '\\')) return false;
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  return true;
}

int16_t NewHandle(int fd, const std::string& name) {
  for (int i = kFirstHandle; i < kMaxHandles; ++i) {
    if (g_fd[i] == 0) {
      g_fd[i] = fd + 1;
      g_pend[i] = PendingFile{};
      g_name[i] = name;
      g_readOnlyWhy[i] = 0;
      g_pos[i] = 0;
      g_readOnly[i] = (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY;
      ForgetReadAhead();
      return static_cast<int16_t>(i);
    }
  }
  close(fd);
  NoteFail(EMFILE, name.c_str());
  return -1;
}

int HostFd(int16_t h) {
  if (h < kFirstHandle || h >= kMaxHandles || g_fd[h] == 0) return -1;
  return g_fd[h] - 1;
}

// Opens by name; an update that a killed program left half done is finished
// first (or, from a journal of the former kind, rolled back), and a file
// whose journal cannot be acted on is not opened.
int OpenByName(const char* name, int flags, std::string* used) {
  if (!NameIsPlain(name)) {
    NoteFail(EINVAL, name);
    return -1;
  }
  char real[256];
  const char* use = DosFindName(name, real, sizeof real) ? real : name;
  if (!(flags & O_CREAT) && use == name) {
    NoteFail(ENOENT, name);
    return -1;
  }
  ForgetReadAhead();  // putting an update in place writes the file
  errno = 0;
  if (JournalRecover(use) != 0) {
    NoteFail(errno ? errno : EIO, JournalPath(use).c_str());
    return -1;
  }
  *used = use;
  const int fd = open(use, flags | O_CLOEXEC, 0644);
  if (fd < 0) NoteFail(errno, use);
  return fd;
}

PendingFile* Pending(int16_t h) { return g_critical > 0 && HostFd(h) >= 0 ? &g_pend[h] : nullptr; }

int64_t HostSize(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// Length of the file's own bytes still seen, and of the file as seen.
int64_t BaseLen(int fd, const PendingFile& p) {
  int64_t n = HostSize(fd);
  // With 100 bytes on disk and a cut to 40 this gives 40, and it stays 40 when a later write
  // reaches further, so the old bytes above the cut do not come back.
  return p.cut >= 0 && p.cut < n ? p.cut : n;
}
int64_t SeenLen(int fd, const PendingFile& p) {
  int64_t n = BaseLen(fd, p);
  if (!p.ranges.empty()) {
    auto& last = *p.ranges.rbegin();
    n = std::max<int64_t>(n, last.first + static_cast<int64_t>(last.second.size()));
  }
  return n;
}

void PendWrite(PendingFile& p, uint32_t ofs, const uint8_t* src, uint32_t n) {
  uint64_t from = ofs, to = static_cast<uint64_t>(ofs) + n;
  p.any = true;
  // Every held range that overlaps or touches [from, to) joins the new one.
  auto it = p.ranges.upper_bound(ofs);
  if (it != p.ranges.begin()) {
    auto prev = std::prev(it);
    // Written on from where a held range ends, into nothing held: the range
    // grows (a slot's records, one after another).
    if (prev->first + prev->second.size() == from && (it == p.ranges.end() || it->first > to)) {
      prev->second.insert(prev->second.end(), src, src + n);
      return;
    }
    if (prev->first + prev->second.size() >= from) it = prev;
  }
  auto first = it;
  while (it != p.ranges.end() && it->first <= to) {
    from = std::min<uint64_t>(from, it->first);
    to = std::max<uint64_t>(to, it->first + it->second.size());
    ++it;
  }
  std::vector<uint8_t> joined(to - from);
  for (auto j = first; j != it; ++j) memcpy(joined.data() + (j->first - from), j->second.data(), j->second.size());
  memcpy(joined.data() + (ofs - from), src, n);
  p.ranges.erase(first, it);
  p.ranges.emplace(static_cast<uint32_t>(from), std::move(joined));
  p.any = true;
}

void PendCut(PendingFile& p, int fd, uint32_t len) {
  int64_t seen = SeenLen(fd, p);
  if (len > seen) {  // a longer file: zeros beyond its end
    std::vector<uint8_t> zeros(len - seen);
    PendWrite(p, static_cast<uint32_t>(seen), zeros.data(), static_cast<uint32_t>(zeros.size()));
    return;
  }
  for (auto it = p.ranges.begin(); it != p.ranges.end();) {
    if (it->first >= len) {
      it = p.ranges.erase(it);
    } else {
      if (it->first + it->second.size() > len) it->second.resize(len - it->first);
      ++it;
    }
  }
  // The cut can only shrink. After a cut to 40 and a write of [40, 60), a cut to 50 trims the
  // range to [40, 50) but leaves 40 here, because the disk's own bytes 40 to 49 are no longer part
  // of the file.
  if (p.cut < 0 || len < p.cut) p.cut = len;
  p.any = true;
}

// Reads at `pos` as the update so far has the file.
int32_t PendRead(PendingFile& p, int fd, int64_t pos, uint8_t* dst, uint32_t n) {
  int64_t seen = SeenLen(fd, p), base = BaseLen(fd, p);
  if (seen < 0) return -1;
  uint32_t cnt = pos >= seen ? 0 : static_cast<uint32_t>(std::min<int64_t>(n, seen - pos));
  memset(dst, 0, cnt);
  int64_t own = std::min<int64_t>(pos + cnt, base) - pos;
  for (int64_t done = 0; done < own;) {
    ssize_t r = pread(fd, dst + done, static_cast<size_t>(own - done), pos + done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return -1;
    done += r;
  }
  for (auto& [ofs, bytes] : p.ranges) {
    int64_t a = std::max<int64_t>(ofs, pos), b = std::min<int64_t>(ofs + bytes.size(), pos + cnt);
    if (a < b) memcpy(dst + (a - pos), bytes.data() + (a - ofs), static_cast<size_t>(b - a));
  }
  return static_cast<int32_t>(cnt);
}

// Puts a handle's held writes on disk as one update.
bool CommitPending(int16_t h) {
  PendingFile& p = g_pend[h];
  if (!p.any) return true;
  ForgetReadAhead();
  JournalUpdate u;
  u.cut = p.cut;
  for (auto& [ofs, bytes] : p.ranges) u.ranges.push_back({ofs, std::move(bytes)});
  p = PendingFile{};
  errno = 0;
  if (JournalApply(HostFd(h), g_name[h], u) != 0) return true;
  NoteFailOn(h, errno, true);
  return false;
}
}  // namespace

bool DosFindName(const char* name, char* out, size_t outSize) {
  if (!NameIsPlain(name)) return false;
  // An exact match wins over one that differs only in case.
  struct stat st;
  if (stat(name, &st) == 0 && S_ISREG(st.st_mode) && strlen(name) < outSize) {
    snprintf(out, outSize, "%s", name);
    return true;
  }
  DIR* d = opendir(".");
  if (!d) return false;
  bool found = false;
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
  std::string used;
  const DosFailRec before = g_fail;
  int fd = OpenByName(name, mode == kOpenReadWrite ? O_RDWR : O_RDONLY, &used);
  // The programs open several data files for reading and writing that they
  // never write; an installed game's files may be read-only. Such a file is
  // opened for reading, and a write to it then fails as a write would.
  int readOnlyWhy = 0;
  const int why = fd < 0 ? g_fail.err : 0;  // as OpenByName noted it
  if (fd < 0 && mode == kOpenReadWrite && (why == EACCES || why == EROFS || why == EPERM)) {
    readOnlyWhy = why;
    fd = OpenByName(name, O_RDONLY, &used);
    if (fd >= 0) g_fail = before;  // the open went well after all
  }
  if (fd < 0) return -1;
  const int16_t h = NewHandle(fd, used);
  if (h >= 0) g_readOnlyWhy[h] = readOnlyWhy;
  return h;
}

int16_t DosCreate(const char* name) {
  std::string used;
  // Inside an update the cut is one of its writes: the file keeps its old
  // bytes on disk until the update's end, and its record the new length.
  const bool held = g_critical > 0;
  int fd = OpenByName(name, O_RDWR | O_CREAT | (held ? 0 : O_TRUNC), &used);
  if (fd < 0) return -1;
  int16_t h = NewHandle(fd, used);
  if (h >= 0 && held) PendCut(g_pend[h], fd, 0);
  return h;
}

int16_t DosOpenCreate(const char* name) {
  std::string used;
  int fd = OpenByName(name, O_RDWR | O_CREAT, &used);
  return fd < 0 ? -1 : NewHandle(fd, used);
}

int32_t DosRead(int16_t h, void* buf, uint32_t n) {
  int fd = HostFd(h);
  if (fd < 0) {
    NoteFailOn(h, EBADF);
    return -1;
  }
  if (PendingFile* p = Pending(h); p && p->any) {
    int32_t got = PendRead(*p, fd, g_pos[h], static_cast<uint8_t*>(buf), n);
    if (got < 0) NoteFailOn(h, errno);
    if (got > 0) g_pos[h] += got;
    return got;
  }
  if (n <= kSmallRead) {
    ReadAheadRec& a = g_ahead;
    const int64_t pos = g_pos[h];
    if (a.handle != h || pos < a.at || pos + n > a.at + a.len) {
      ssize_t r;
      do r = pread(fd, a.bytes, sizeof a.bytes, pos);
      while (r < 0 && errno == EINTR);
      if (r < 0) {
        NoteFailOn(h, errno);
        ForgetReadAhead();
        return -1;
      }
      a.handle = h;
      a.at = pos;
      a.len = static_cast<uint32_t>(r);
    }
    const uint32_t got = static_cast<uint32_t>(std::min<int64_t>(n, a.at + a.len - pos));
    memcpy(buf, a.bytes + (pos - a.at), got);
    g_pos[h] += got;
    return static_cast<int32_t>(got);
  }
  uint32_t done = 0;
  while (done < n) {
    ssize_t r = pread(fd, static_cast<char*>(buf) + done, n - done, g_pos[h]);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      NoteFailOn(h, errno);
      return done ? static_cast<int32_t>(done) : -1;
    }
    if (r == 0) break;
    done += static_cast<uint32_t>(r);
    g_pos[h] += r;
  }
  return static_cast<int32_t>(done);
}

int32_t DosWrite(int16_t h, const void* buf, uint32_t n) {
  int fd = HostFd(h);
  if (fd < 0) {
    NoteFailOn(h, EBADF);
    return -1;
  }
  ForgetReadAhead();
  if (PendingFile* p = Pending(h)) {
    if (g_readOnly[h]) {  // as the write itself would
      NoteFailOn(h, EBADF, true);
      return -1;
    }
    const int64_t pos = g_pos[h];
    if (pos < 0 || n > INT32_MAX || pos + static_cast<int64_t>(n) > INT32_MAX) {
      NoteFailOn(h, EFBIG, true);
      return -1;
    }
    if (n == 0) return 0;
    PendWrite(*p, static_cast<uint32_t>(pos), static_cast<const uint8_t*>(buf), n);
    g_pos[h] = pos + n;
    return static_cast<int32_t>(n);
  }
  uint32_t done = 0;
  while (done < n) {
    ssize_t r = pwrite(fd, static_cast<const char*>(buf) + done, n - done, g_pos[h]);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      NoteFailOn(h, r < 0 ? errno : ENOSPC, true);
      return -1;
    }
    done += static_cast<uint32_t>(r);
    g_pos[h] += r;
  }
  return static_cast<int32_t>(done);
}

int32_t DosSeek(int16_t h, int32_t ofs, int16_t whence) {
  int fd = HostFd(h);
  if (fd < 0) {
    NoteFailOn(h, EBADF);
    return -1;
  }
  int64_t from = 0;
  if (whence == kSeekCur) {
    from = g_pos[h];
  } else if (whence == kSeekEnd) {
    PendingFile* p = Pending(h);
    from = p && p->any ? SeenLen(fd, *p) : HostSize(fd);
    if (from < 0) {
      NoteFailOn(h, errno);
      return -1;
    }
  }
  const int64_t r = from + ofs;
  if (r < 0) {  // the position stays
    NoteFailOn(h, EINVAL);
    return -1;
  }
  ForgetReadAhead();
  g_pos[h] = r;
  if (r > INT32_MAX) {
    NoteFailOn(h, EOVERFLOW);
    return -1;
  }
  return static_cast<int32_t>(r);
}

int32_t DosSize(int16_t h) {
  int fd = HostFd(h);
  if (PendingFile* p = Pending(h); p && p->any) {
    int64_t n = SeenLen(fd, *p);
    return n < 0 || n > INT32_MAX ? -1 : static_cast<int32_t>(n);
  }
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size > INT32_MAX) return -1;
  return static_cast<int32_t>(st.st_size);
}

int16_t DosTruncate(int16_t h, uint32_t len) {
  int fd = HostFd(h);
  ForgetReadAhead();
  if (PendingFile* p = Pending(h)) {
    if (len > INT32_MAX) return -1;
    PendCut(*p, fd, len);
    return 0;
  }
  if (fd >= 0 && ftruncate(fd, len) == 0) return 0;
  NoteFailOn(h, fd < 0 ? EBADF : errno, true);
  return -1;
}

int16_t DosClose(int16_t h) {
  int fd = HostFd(h);
  if (fd < 0) {
    NoteFailOn(h, EBADF);
    return -1;
  }
  ForgetReadAhead();
  // A file closed inside an update takes its part of the update with it.
  bool kept = CommitPending(h);
  if (!kept) g_updateFailed = true;
  const bool closed = close(fd) == 0;
  if (!closed) NoteFailOn(h, errno);
  g_fd[h] = 0;
  g_name[h].clear();
  g_readOnlyWhy[h] = 0;
  return closed && kept ? 0 : -1;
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
  void* p = g_failAfter > 0 && --g_failAfter == 0 ? nullptr : calloc(1, n ? n : 1);
  if (p)
    ++g_live;
  else
    NoteFail(ENOMEM, "");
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
    // Taken off before it is called, so a handler that ends the program or runs the handlers again
    // is not entered twice. A handler registered meanwhile runs next.
    h.pop_back();
    fn();
  }
}

namespace {
int g_lateExitCode = 0;
}  // namespace

void DosSetLateExitCode(int code) { g_lateExitCode = code; }
int DosLateExitCode() { return g_lateExitCode; }

void DosExit(int code) {
  RunExitHandlers();
  // Read after the handlers have run, because one of them may have set it.
  if (g_lateExitCode != 0) code = g_lateExitCode;
  fflush(stdout);
  std::exit(code);
}

namespace {
sigset_t g_savedMask;
}  // namespace

void DosCriticalBegin() {
  // Only the outermost call saves the signal mask; a nested one would save the blocked mask over
  // the original, and the signals would stay blocked after the end.
  if (g_critical++ == 0) {
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigaddset(&block, SIGTERM);
    sigaddset(&block, SIGHUP);
    sigprocmask(SIG_BLOCK, &block, &g_savedMask);
    Machine().stateWriteBusy.store(1);
    g_updateFailed = false;
  }
}

int16_t DosCriticalEnd() {
  if (g_critical == 0) return 0;
  // Nothing is written at an inner end; -1 here means that a file closed earlier in the section
  // could not be committed.
  if (g_critical > 1) {
    --g_critical;
    return g_updateFailed ? -1 : 0;
  }
  // The outermost end: every file's writes go to disk, each as one update.
  bool ok = !g_updateFailed;
  // A failure does not stop the loop, so the remaining files still get their writes.
  for (int i = kFirstHandle; i < kMaxHandles; ++i)
    if (g_fd[i] && !CommitPending(static_cast<int16_t>(i))) ok = false;
  g_critical = 0;
  // The flag is cleared before the mask is restored, because a waiting signal may end the program
  // right at that call.
  Machine().stateWriteBusy.store(0);
  sigprocmask(SIG_SETMASK, &g_savedMask, nullptr);  // a held-back signal lands now
  return ok ? 0 : -1;
}

// ---- Program execution -----------------------------------------------------
namespace {
ExecHook g_execHook = nullptr;
BeforeExecFn g_beforeExec[4] = {};
}  // namespace

void SetExecHook(ExecHook hook) { g_execHook = hook; }

bool DosAddBeforeExec(BeforeExecFn fn) {
  if (!fn) return false;
  for (BeforeExecFn& slot : g_beforeExec) {
    if (slot == fn) return true;
    if (!slot) {
      slot = fn;
      return true;
    }
  }
  return false;
}

namespace {
// MIREL_CHAIN_LOG=DIR: every hand-over appends a line to DIR/chain.log, the
// program started and its words, then, after tabs, the handing program's
// clock in milliseconds, the host's monotonic clock in nanoseconds, the
// handing program's peak resident memory in KiB and the host time of its
// last change of the display; and keeps a copy of the state file as it is
// at that moment, DIR/<n>.STG for the n-th line (from 1). Each program's
// main appends "<n> <host ns>" to DIR/starts.log as it starts, n being the
// line of its own start (0 for the first program); its first change of the
// display the same to DIR/frames.log, and the first change that leaves a
// picture on the screen (the display on, some pixel not black) the same to
// DIR/seen.log. A program
// that ends without handing over appends "<n> <exit code>" and the same
// three figures to DIR/end.log. Every picture a chapter's scene asks for
// appends "<n> <file> <picture>" to DIR/pictures.log. A whole run of the
// chain can so be followed step by step.
struct ChainLogRec {
  bool looked = false;
  std::string dir;    // empty: no log asked for
  int startLine = 0;  // the chain.log line that started this program
  bool frameSeen = false;
  bool pictureSeen = false;  // a change has left something to see
  uint64_t lastFrameNs = 0;  // host time of this program's last display change
};
ChainLogRec ChainLog;

// The log, looked for once: null when none is asked for. No hand-over comes
// before this program's end, so the line of its start stays what it was.
ChainLogRec* OpenChainLog() {
  if (!ChainLog.looked) {
    ChainLog.looked = true;
    const char* dir = getenv("MIREL_CHAIN_LOG");
    if (dir && *dir) {
      ChainLog.dir = dir;
      if (FILE* f = fopen((ChainLog.dir + "/chain.log").c_str(), "r")) {
        for (int c; (c = fgetc(f)) != EOF;)
          if (c == '\n') ++ChainLog.startLine;
        fclose(f);
      }
    }
  }
  return ChainLog.dir.empty() ? nullptr : &ChainLog;
}

void AppendToLog(const ChainLogRec& log, const char* file, const std::string& line) {
  if (FILE* f = fopen((log.dir + "/" + file).c_str(), "a")) {
    fputs(line.c_str(), f);
    fclose(f);
  }
}

long PeakRssKiB() {
  long kib = -1;
  if (FILE* f = fopen("/proc/self/status", "r")) {
    char line[128];
    while (fgets(line, sizeof line, f))
      if (strncmp(line, "VmHWM:", 6) == 0) kib = strtol(line + 6, nullptr, 10);
    fclose(f);
  }
  return kib;
}

// The handing program's clock, host time and peak memory, tab-separated.
std::string Figures() {
  char buf[80];
  snprintf(buf, sizeof buf, "\t%llu\t%llu\t%ld", static_cast<unsigned long long>(ClockNowUs() / 1000),
           static_cast<unsigned long long>(HostNowNs()), PeakRssKiB());
  return buf;
}

// The copy of the state file first, then the line: its host time is taken
// as near the exec as the log allows.
void LogHandOver(const std::vector<std::string>& words) {
  ChainLogRec* log = OpenChainLog();
  if (!log) return;
  char real[256];
  if (DosFindName("MIREL.STG", real, sizeof real)) {
    std::string bytes;
    if (FILE* in = fopen(real, "rb")) {
      char buf[65536];
      for (size_t n; (n = fread(buf, 1, sizeof buf, in)) > 0;) bytes.append(buf, n);
      fclose(in);
      const std::string copyPath = log->dir + "/" + std::to_string(log->startLine + 1) + ".STG";
      if (FILE* out = fopen(copyPath.c_str(), "wb")) {
        fwrite(bytes.data(), 1, bytes.size(), out);
        fclose(out);
      }
    }
  }
  std::string line;
  for (size_t i = 0; i < words.size(); ++i) line += (i ? " " : "") + words[i];
  line += Figures() + "\t" + std::to_string(log->lastFrameNs) + "\n";
  AppendToLog(*log, "chain.log", line);
}
}  // namespace

void ChainLogEnd(int code) {
  if (ChainLogRec* log = OpenChainLog())
    AppendToLog(*log, "end.log", std::to_string(log->startLine) + " " + std::to_string(code) + Figures() + "\n");
}

void ChainLogScenePicture(const char* file, int16_t picture) {
  if (ChainLogRec* log = OpenChainLog())
    AppendToLog(*log, "pictures.log",
                std::to_string(log->startLine) + " " + file + " " + std::to_string(picture) + "\n");
}

int ChainLogLine() {
  const ChainLogRec* log = OpenChainLog();
  return log ? log->startLine : 0;
}

void ChainLogStart() {
  const uint64_t now = HostNowNs();
  if (ChainLogRec* log = OpenChainLog())
    AppendToLog(*log, "starts.log", std::to_string(log->startLine) + " " + std::to_string(now) + "\n");
}

namespace {
// The display shows a picture: it is on and some pixel's colour is not black.
bool SomethingToSee() {
  const MachineState& m = Machine();
  if (m.mode != 0x13 || !m.displayOn) return false;
  bool lit[256];
  bool any = false;
  for (int c = 0; c < 256; ++c) any |= lit[c] = (m.dac[c * 3] | m.dac[c * 3 + 1] | m.dac[c * 3 + 2]) != 0;
  if (!any) return false;
  for (uint32_t i = 0; i < kVgaBytes; ++i)
    if (lit[m.vram[i]]) return true;
  return false;
}
}  // namespace

void ChainLogFrame() {
  if (ChainLog.looked && ChainLog.dir.empty()) return;  // the display's hot path: one look
  ChainLogRec* log = OpenChainLog();
  if (!log) return;
  log->lastFrameNs = HostNowNs();
  if (log->frameSeen && log->pictureSeen) return;
  const std::string at = std::to_string(log->startLine) + " " + std::to_string(log->lastFrameNs) + "\n";
  if (!log->frameSeen) {
    log->frameSeen = true;
    AppendToLog(*log, "frames.log", at);
  }
  if (!log->pictureSeen && SomethingToSee()) {
    log->pictureSeen = true;
    AppendToLog(*log, "seen.log", at);
  }
}

int DosExec(const char* name, const char* argText) {
  if (!NameIsPlain(name)) {
    NoteFail(EINVAL, name);
    return -1;
  }
  std::vector<std::string> words;
  words.emplace_back(name);
  std::string cur;
  for (const char* p = argText ? argText : "";; ++p) {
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
  if (!DosFindName(name, real, sizeof real)) {
    NoteFail(ENOENT, name);
    return -1;
  }
  std::string path = std::string("./") + real;
  if (access(path.c_str(), X_OK) != 0) {
    NoteFail(errno, real);
    return -1;
  }
  DosCloseAll();
  LogHandOver(words);
  for (BeforeExecFn fn : g_beforeExec)
    if (fn) fn();
  fflush(stdout);
  argv.push_back(nullptr);
  execv(path.c_str(), const_cast<char* const*>(argv.data()));
  NoteFail(errno, real);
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
  return {static_cast<uint8_t>(lt.tm_hour), static_cast<uint8_t>(lt.tm_min), static_cast<uint8_t>(lt.tm_sec),
          static_cast<uint8_t>(ts.tv_nsec / 10000000)};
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
  // The product wraps at 32 bits, which the sequence depends on. From seed 1 the next seed is
  // 0x015A4E36, and its bits 16 to 30 give 0x015A = 346.
  g_seed = g_seed * 0x015A4E35u + 1u;
  return static_cast<int16_t>((g_seed >> 16) & 0x7FFF);
}

int16_t Random(int16_t m) { return static_cast<int16_t>((static_cast<int32_t>(Rand()) * m) / 32768); }

void RandomizeFromClock() {
  DosTime t = GetDosTime();
  SRand(static_cast<uint32_t>(t.hundredths) | (static_cast<uint32_t>(t.second) << 8) |
        (static_cast<uint32_t>(t.minute) << 16) | (static_cast<uint32_t>(t.hour) << 24));
}

void ConPuts(const char* s) {
  fputs(s, stdout);
  fflush(stdout);
}

void ErrPuts(const char* s) {
  fputs(s, stderr);
  fflush(stderr);
}

// ---- What went wrong --------------------------------------------------------
DosFailRec DosLastFail() { return g_fail; }
void DosClearFail() { g_fail = DosFailRec{}; }
void DosNoteRefused(int16_t h) {
  if (HostFd(h) < 0) return;
  // A host error on this file, or memory that ran out, that made the
  // reader refuse says more than the refusal.
  if (g_fail.any && g_fail.err != 0 && (!g_fail.file[0] || g_name[h] == g_fail.file)) return;
  NoteFail(0, g_name[h].c_str());
}

// ---- File time -------------------------------------------------------------
int16_t DosSetFTime(int16_t h, uint16_t time, uint16_t date) {
  int fd = HostFd(h);
  if (fd < 0) return -1;
  struct tm t = {};
  // The packed year counts from 1980 and tm_year from 1900. The date word 0x1E21 holds year 15,
  // month 1, day 1, which is 1 January 1995.
  t.tm_year = ((date >> 9) & 0x7F) + 80;
  t.tm_mon = ((date >> 5) & 0x0F) - 1;
  t.tm_mday = date & 0x1F;
  t.tm_hour = (time >> 11) & 0x1F;
  t.tm_min = (time >> 5) & 0x3F;
  // The packed form counts seconds in steps of two, so odd seconds cannot occur.
  t.tm_sec = (time & 0x1F) * 2;
  // Lets mktime() work out whether summer time applies on that date.
  t.tm_isdst = -1;
  time_t when = mktime(&t);
  if (when == static_cast<time_t>(-1)) return -1;
  // Access and modification time get the same moment. A later write moves the modification time
  // again, so this call belongs after the last one.
  struct timespec ts[2] = {{when, 0}, {when, 0}};
  return futimens(fd, ts) == 0 ? 0 : -1;
}
