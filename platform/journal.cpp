#include "platform/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/le.h"

namespace {

constexpr char kTag[8] = {'M', 'I', 'R', 'E', 'L', 'J', 'N', 'L'};
constexpr size_t kHeadLen = 8 + 4 + 4;   // tag, file length, range count
constexpr size_t kSumLen = 4;
constexpr off_t kMaxJournal = 64 << 20;  // far above any state file's

JournalStepHook g_hook = nullptr;
int g_killAfter = -1;  // -2 once the environment has been read and names none
bool g_enabled = true;

void Step(int step) {
  if (g_killAfter == -1) {
    const char* e = getenv("MIREL_JOURNAL_KILL_AFTER");
    g_killAfter = e && *e ? atoi(e) : -2;
  }
  if (g_killAfter == step) raise(SIGKILL);
  if (g_hook) g_hook(step);
}

bool WriteAllAt(int fd, const uint8_t* p, size_t n, off_t at) {
  while (n > 0) {
    ssize_t w = pwrite(fd, p, n, at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
    at += w;
  }
  return true;
}

bool ReadAllAt(int fd, uint8_t* p, size_t n, off_t at) {
  while (n > 0) {
    ssize_t r = pread(fd, p, n, at);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
    at += r;
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool FlushFolder(const std::string& filePath) {
  int d = open(FolderOf(filePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return false;
  bool ok = fsync(d) == 0;
  close(d);
  return ok;
}

bool Flush(int fd) {
  int r;
  do r = fdatasync(fd);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

// Puts the old bytes back and the file to its old length.
bool PutBack(int fd, const JournalImage& j) {
  for (const JournalRange& r : j.ranges)
    if (!WriteAllAt(fd, r.bytes.data(), r.bytes.size(), r.ofs)) return false;
  return ftruncate(fd, j.fileLen) == 0 && Flush(fd);
}

// The old bytes of the ranges an update overwrites or cuts off.
bool OldImage(int fd, const JournalUpdate& u, JournalImage* j) {
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size > UINT32_MAX) return false;
  j->fileLen = static_cast<uint32_t>(st.st_size);
  std::vector<std::pair<uint64_t, uint64_t>> spans;  // [from, to) below the length
  for (const JournalRange& r : u.ranges) {
    uint64_t to = std::min<uint64_t>(r.ofs + r.bytes.size(), j->fileLen);
    if (r.ofs < to) spans.emplace_back(r.ofs, to);
  }
  if (u.cut >= 0 && static_cast<uint64_t>(u.cut) < j->fileLen) spans.emplace_back(u.cut, j->fileLen);
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<uint64_t, uint64_t>> merged;
  for (auto& s : spans) {
    if (!merged.empty() && s.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, s.second);
    else
      merged.push_back(s);
  }
  for (auto& s : merged) {
    JournalRange r;
    r.ofs = static_cast<uint32_t>(s.first);
    r.bytes.resize(s.second - s.first);
    if (!ReadAllAt(fd, r.bytes.data(), r.bytes.size(), static_cast<off_t>(s.first))) return false;
    j->ranges.push_back(std::move(r));
  }
  return true;
}

bool WriteNew(int fd, const JournalUpdate& u, bool steps) {
  if (u.cut >= 0 && ftruncate(fd, u.cut) != 0) return false;
  bool first = true;
  for (const JournalRange& r : u.ranges) {
    size_t half = first ? r.bytes.size() / 2 : 0;
    if (half && !WriteAllAt(fd, r.bytes.data(), half, r.ofs)) return false;
    if (first && steps) Step(kJournalFileHalfWritten);
    first = false;
    if (!WriteAllAt(fd, r.bytes.data() + half, r.bytes.size() - half, static_cast<off_t>(r.ofs + half)))
      return false;
  }
  return true;
}

}  // namespace

std::string JournalPath(const std::string& filePath) { return filePath + "-journal"; }

// FNV-1a.
uint32_t JournalSum(const uint8_t* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

std::vector<uint8_t> JournalBytes(const JournalImage& j) {
  std::vector<uint8_t> v(kTag, kTag + sizeof kTag);
  AppendLe32(v, j.fileLen);
  AppendLe32(v, static_cast<uint32_t>(j.ranges.size()));
  for (const JournalRange& r : j.ranges) {
    AppendLe32(v, r.ofs);
    AppendLe32(v, static_cast<uint32_t>(r.bytes.size()));
    v.insert(v.end(), r.bytes.begin(), r.bytes.end());
  }
  AppendLe32(v, JournalSum(v.data(), v.size()));
  return v;
}

bool JournalParse(const uint8_t* p, size_t n, JournalImage* out) {
  if (!p || n < kHeadLen + kSumLen || memcmp(p, kTag, sizeof kTag) != 0) return false;
  if (GetLe32(p + n - kSumLen) != JournalSum(p, n - kSumLen)) return false;
  JournalImage j;
  j.fileLen = GetLe32(p + 8);
  uint32_t count = GetLe32(p + 12);
  size_t at = kHeadLen;
  const size_t end = n - kSumLen;
  for (uint32_t i = 0; i < count; ++i) {
    if (end - at < 8) return false;
    JournalRange r;
    r.ofs = GetLe32(p + at);
    uint32_t len = GetLe32(p + at + 4);
    at += 8;
    if (len > end - at || static_cast<uint64_t>(r.ofs) + len > j.fileLen) return false;
    r.bytes.assign(p + at, p + at + len);
    at += len;
    j.ranges.push_back(std::move(r));
  }
  if (at != end) return false;
  if (out) *out = std::move(j);
  return true;
}

int16_t JournalApply(int fd, const std::string& filePath, const JournalUpdate& u) {
  if (u.ranges.empty() && u.cut < 0) return -1;
  if (!g_enabled) return WriteNew(fd, u, false) ? -1 : 0;
  JournalImage old;
  if (!OldImage(fd, u, &old)) return 0;
  const std::string jpath = JournalPath(filePath);
  std::vector<uint8_t> jb = JournalBytes(old);
  // The journal stays beside the file, empty, from one update to the next;
  // only a new one needs its folder flushed for its name to be on disk.
  bool fresh = false;
  int jfd = open(jpath.c_str(), O_WRONLY | O_CLOEXEC);
  if (jfd < 0 && errno == ENOENT) {
    jfd = open(jpath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    fresh = true;
  }
  if (jfd < 0) return 0;
  bool ok = ftruncate(jfd, 0) == 0 && WriteAllAt(jfd, jb.data(), jb.size(), 0);
  if (ok) Step(kJournalWritten);
  ok = ok && Flush(jfd);
  if (ok) Step(kJournalFlushed);
  ok = ok && (!fresh || FlushFolder(filePath));
  if (!ok) {
    ftruncate(jfd, 0);  // nothing was written in place
    close(jfd);
    return 0;
  }
  Step(kJournalFolderFlushed);
  ok = WriteNew(fd, u, true);
  if (ok) Step(kJournalFileWritten);
  ok = ok && Flush(fd);
  if (!ok) {
    // The old bytes go back now; failing that, the journal stays for the
    // next open to put them back.
    if (PutBack(fd, old)) ftruncate(jfd, 0);
    close(jfd);
    return 0;
  }
  Step(kJournalFileFlushed);
  // Emptied, not flushed: should the power fail before this reaches the
  // disk, the next open puts the old bytes back, and the file is as it
  // was before the update, still whole.
  ftruncate(jfd, 0);
  close(jfd);
  Step(kJournalEmptied);
  return -1;
}

int16_t JournalRollBack(const std::string& filePath) {
  const std::string jpath = JournalPath(filePath);
  int jfd = open(jpath.c_str(), O_RDONLY | O_CLOEXEC);
  if (jfd < 0) return errno == ENOENT ? 0 : -1;
  struct stat st;
  std::vector<uint8_t> jb;
  bool read = fstat(jfd, &st) == 0;
  // Anything but a file of a journal's size is no journal of ours.
  bool plausible = read && S_ISREG(st.st_mode) && st.st_size <= kMaxJournal;
  if (plausible) {
    jb.resize(static_cast<size_t>(st.st_size));
    read = jb.empty() || ReadAllAt(jfd, jb.data(), jb.size(), 0);
  }
  close(jfd);
  if (!read) return -1;  // cannot tell what it holds: the file stays unused
  if (plausible && jb.empty()) return 0;  // the journal between updates
  JournalImage j;
  if (plausible && JournalParse(jb.data(), jb.size(), &j)) {
    int fd = open(filePath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) return -1;
    if (fd >= 0) {
      bool ok = PutBack(fd, j);
      close(fd);
      if (!ok) return -1;
    }
    // The old bytes are on disk. Should emptying the journal not reach the
    // disk, the next open puts them back once more.
    return truncate(jpath.c_str(), 0) == 0 ? 0 : -1;
  }
  // Never whole, so never acted on: it goes, the file as it is.
  if (unlink(jpath.c_str()) != 0 && errno != ENOENT) return -1;
  return 0;
}

void SetJournalStepHook(JournalStepHook hook) { g_hook = hook; }

void SetJournalEnabled(bool on) { g_enabled = on; }
