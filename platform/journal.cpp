#include "platform/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/le.h"

namespace {

constexpr char kTag[8] = {'M', 'I', 'R', 'E', 'L', 'R', 'D', 'O'};
constexpr char kFormerTag[8] = {'M', 'I', 'R', 'E', 'L', 'J', 'N', 'L'};
// A record: tag, sequence number, file length, range count, record length;
// the ranges (offset, length, bytes); the sum of all before it.
constexpr size_t kRecHead = 8 + 8 + 4 + 4 + 4;
constexpr size_t kRangeHead = 8;
constexpr size_t kSumLen = 4;
// A mark: the record's sum and its complement, then the boot it was made in.
constexpr size_t kBootLen = 40;
constexpr size_t kMarkLen = 8 + kBootLen;
constexpr uint32_t kJournalLen = 2 * kJournalAreaLen;  // its size, never cut
constexpr size_t kFormerHeadLen = 8 + 4 + 4;           // tag, file length, range count
constexpr off_t kMaxJournal = 64 << 20;                // far above any state file's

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

// Reads up to n bytes; the count read (short at the file's end), -1 on error.
ssize_t ReadAt(int fd, uint8_t* p, size_t n, off_t at) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = pread(fd, p + done, n - done, at + static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

bool ReadAllAt(int fd, uint8_t* p, size_t n, off_t at) { return ReadAt(fd, p, n, at) == static_cast<ssize_t>(n); }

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

// Hands what is written to the file on to the disk and waits until the disk
// has it, without a flush of the disk's cache; a flush where the file
// system cannot do that.
bool HandOnAndWait(int fd) {
  int r;
  do r = sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
  while (r != 0 && errno == EINTR);
  return r == 0 || Flush(fd);
}

// Hands it on without waiting.
void HandOn(int fd) {
  if (sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) != 0) Flush(fd);
}

// The machine's boot, as the kernel names it (empty when it does not).
const std::string& ThisBoot() {
  static const std::string boot = [] {
    std::string b;
    int fd = open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      char line[64];
      ssize_t n = read(fd, line, sizeof line);
      if (n > 0) b.assign(line, static_cast<size_t>(n));
      close(fd);
    }
    while (!b.empty() && (b.back() == '\n' || b.back() == ' ')) b.pop_back();
    if (b.size() > kBootLen) b.resize(kBootLen);
    return b;
  }();
  return boot;
}

// The mark of a record written in place in this boot.
std::vector<uint8_t> MarkBytes(const uint8_t* record, size_t n) {
  const uint32_t sum = n >= kSumLen ? GetLe32(record + n - kSumLen) : 0;
  std::vector<uint8_t> v;
  AppendLe32(v, sum);
  AppendLe32(v, ~sum);
  v.insert(v.end(), ThisBoot().begin(), ThisBoot().end());
  v.resize(kMarkLen);
  return v;
}

int64_t SizeOf(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

void AppendLe64(std::vector<uint8_t>& v, uint64_t x) {
  AppendLe32(v, static_cast<uint32_t>(x));
  AppendLe32(v, static_cast<uint32_t>(x >> 32));
}
uint64_t GetLe64(const uint8_t* p) { return GetLe32(p) | static_cast<uint64_t>(GetLe32(p + 4)) << 32; }

// ---- The journal as found ----------------------------------------------------

struct FoundRecord {
  JournalRecord rec;
  uint32_t at = 0;   // its offset in the journal
  uint32_t len = 0;  // its length (the mark follows)
  // Marked as written in place in this boot: the file had its bytes, and
  // its flush had ended, with no power cut since.
  bool doneThisBoot = false;
};

struct FoundJournal {
  bool present = false;
  bool regular = false;
  bool former = false;            // a journal of the former kind with bytes in it
  std::vector<uint8_t> bytes;     // the whole journal (a regular one of a plausible size)
  std::vector<FoundRecord> live;  // the newest record and the one before it, oldest first
  std::vector<uint32_t> tags;     // the offsets of every whole record
};

// Reads the open journal. False when it cannot be read.
bool ReadJournalFd(int jfd, const struct stat& st, FoundJournal* j) {
  *j = FoundJournal{};
  j->present = true;
  j->regular = S_ISREG(st.st_mode) && st.st_size <= kMaxJournal;
  if (!j->regular) return true;
  j->bytes.resize(static_cast<size_t>(st.st_size));
  if (!j->bytes.empty() && !ReadAllAt(jfd, j->bytes.data(), j->bytes.size(), 0)) return false;
  const std::vector<uint8_t>& b = j->bytes;
  if (b.size() >= sizeof kFormerTag && memcmp(b.data(), kFormerTag, sizeof kFormerTag) == 0) {
    j->former = true;
    return true;
  }
  std::vector<FoundRecord> found;
  for (uint32_t at : {0u, kJournalAreaLen, 2 * kJournalAreaLen}) {
    if (at >= b.size()) break;
    FoundRecord f;
    size_t used = 0;
    if (!JournalRecordParse(b.data() + at, b.size() - at, &f.rec, &used)) continue;
    // Within its area, but for the one after both areas.
    if (at < 2 * kJournalAreaLen && used + kMarkLen > kJournalAreaLen) continue;
    f.at = at;
    f.len = static_cast<uint32_t>(used);
    const std::vector<uint8_t> mark = MarkBytes(b.data() + at, used);
    f.doneThisBoot = !ThisBoot().empty() && at + used + kMarkLen <= b.size() &&
                     memcmp(b.data() + at + used, mark.data(), kMarkLen) == 0;
    j->tags.push_back(at);
    found.push_back(std::move(f));
  }
  if (found.empty()) return true;
  auto newest = std::max_element(found.begin(), found.end(),
                                 [](const FoundRecord& a, const FoundRecord& b) { return a.rec.seq < b.rec.seq; });
  const uint64_t seq = newest->rec.seq;
  for (FoundRecord& f : found)
    if (seq > 0 && f.rec.seq == seq - 1) {
      j->live.push_back(f);
      break;
    }
  j->live.push_back(*newest);
  return true;
}

// Reads the journal. False when it is there and cannot be read.
bool ReadJournal(const std::string& jpath, FoundJournal* j) {
  *j = FoundJournal{};
  int jfd = open(jpath.c_str(), O_RDONLY | O_CLOEXEC);
  if (jfd < 0) return errno == ENOENT;
  struct stat st;
  bool ok = fstat(jfd, &st) == 0 && ReadJournalFd(jfd, st, j);
  close(jfd);
  if (!ok) {
    *j = FoundJournal{};
    j->present = true;
  }
  return ok;
}

// What this program knows of the journal its last update wrote: enough for
// the next update to go on without reading it again, while both areas
// still begin as they did (no other program has written a record since).
struct KnownJournal {
  std::string jpath;  // empty: nothing known
  ino_t ino = 0;
  uint8_t heads[2][kRecHead] = {};
  uint64_t newestSeq = 0;
};
KnownJournal g_known;

// The newest record's sequence number from what is known, if it still holds.
bool StillKnown(int jfd, const std::string& jpath, const struct stat& st, uint64_t* seq) {
  if (g_known.jpath != jpath || g_known.ino != st.st_ino || st.st_size < kJournalLen) return false;
  uint8_t h[kRecHead];
  for (int a = 0; a < 2; ++a)
    if (!ReadAllAt(jfd, h, sizeof h, a * kJournalAreaLen) || memcmp(h, g_known.heads[a], sizeof h) != 0) return false;
  *seq = g_known.newestSeq;
  return true;
}

// The file as the live records have it: their bytes, the newer over the
// older, below the newest's length.
struct FileImage {
  std::map<uint32_t, std::vector<uint8_t>> ranges;  // none overlapping
  uint32_t fileLen = 0;
};

void Overlay(std::map<uint32_t, std::vector<uint8_t>>& m, const JournalRange& r) {
  if (r.bytes.empty()) return;
  const uint64_t from = r.ofs, to = r.ofs + static_cast<uint64_t>(r.bytes.size());
  std::map<uint32_t, std::vector<uint8_t>> keep;
  for (auto it = m.begin(); it != m.end();) {
    const uint64_t a = it->first, b = a + it->second.size();
    if (b <= from || a >= to) {
      ++it;
      continue;
    }
    if (a < from) keep.emplace(it->first, std::vector<uint8_t>(it->second.begin(), it->second.begin() + (from - a)));
    if (b > to)
      keep.emplace(static_cast<uint32_t>(to), std::vector<uint8_t>(it->second.begin() + (to - a), it->second.end()));
    it = m.erase(it);
  }
  m.insert(keep.begin(), keep.end());
  m.emplace(r.ofs, r.bytes);
}

using ImageRange = std::pair<const uint32_t, std::vector<uint8_t>>;

FileImage ImageOf(const std::vector<FoundRecord>& live) {
  FileImage img;
  for (const FoundRecord& f : live)
    for (const JournalRange& r : f.rec.ranges) Overlay(img.ranges, r);
  img.fileLen = live.back().rec.fileLen;
  for (auto it = img.ranges.begin(); it != img.ranges.end();) {
    if (it->first >= img.fileLen) {
      it = img.ranges.erase(it);
      continue;
    }
    if (it->first + it->second.size() > img.fileLen) it->second.resize(img.fileLen - it->first);
    ++it;
  }
  return img;
}

// A record's length stands for bytes of its own, or for a cut: never for a
// file longer than both its bytes and the file now.
bool ImagePlausible(const FileImage& img, int64_t size) {
  uint64_t end = 0;
  if (!img.ranges.empty()) end = img.ranges.rbegin()->first + img.ranges.rbegin()->second.size();
  return img.fileLen <= std::max<uint64_t>(end, static_cast<uint64_t>(size));
}

// The ranges of the image whose bytes the file lacks. False on a read error.
bool Lacking(int fd, const FileImage& img, std::vector<const ImageRange*>* out) {
  std::vector<uint8_t> buf;
  for (const auto& r : img.ranges) {
    buf.resize(r.second.size());
    ssize_t got = ReadAt(fd, buf.data(), buf.size(), r.first);
    if (got < 0) return false;
    if (static_cast<size_t>(got) != buf.size() || memcmp(buf.data(), r.second.data(), buf.size()) != 0)
      out->push_back(&r);
  }
  return true;
}

// ---- The former kind -------------------------------------------------------

// Puts the old bytes back and the file to its old length.
bool PutBack(int fd, const JournalImage& j) {
  for (const JournalRange& r : j.ranges)
    if (!WriteAllAt(fd, r.bytes.data(), r.bytes.size(), r.ofs)) return false;
  return ftruncate(fd, j.fileLen) == 0 && Flush(fd);
}

int16_t RollBackFormer(const std::string& filePath, const FoundJournal& fj) {
  const std::string jpath = JournalPath(filePath);
  JournalImage j;
  if (JournalParse(fj.bytes.data(), fj.bytes.size(), &j)) {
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

// ---- A program's end ------------------------------------------------------

std::vector<std::string>& ToRetire() {
  static std::vector<std::string> paths;
  return paths;
}
bool g_retiring = false;

void RetireAtExit() {
  g_retiring = true;
  for (const std::string& p : ToRetire()) JournalRetire(p);
}

// The file's journal is cleared at this program's normal end (not when it
// starts another: the next one goes on with the records).
void RetireAtEnd(const std::string& filePath) {
  if (g_retiring) return;
  std::string abs = filePath;
  if (abs.empty() || abs[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return;
    abs = std::string(cwd) + "/" + filePath;
  }
  std::vector<std::string>& paths = ToRetire();
  if (std::find(paths.begin(), paths.end(), abs) != paths.end()) return;
  if (paths.empty()) atexit(RetireAtExit);
  paths.push_back(abs);
}

// Writes what the journal's records hold and the file lacks; with `retire`,
// then flushes the file and clears the records.
int16_t Recover(const std::string& filePath, bool retire) {
  const std::string jpath = JournalPath(filePath);
  g_known = KnownJournal{};  // its marks and clearings are not the last update's
  FoundJournal fj;
  if (!ReadJournal(jpath, &fj)) return -1;  // cannot tell what it holds: the file stays unused
  if (!fj.present) return 0;
  if (!fj.regular) {
    // Anything but a file of a journal's size is no journal of ours.
    if (unlink(jpath.c_str()) != 0 && errno != ENOENT) return -1;
    return 0;
  }
  if (fj.former) return RollBackFormer(filePath, fj);
  if (fj.tags.empty()) return 0;  // none, or all cleared
  int fd = open(filePath.c_str(), O_RDWR | O_CLOEXEC);
  bool writable = fd >= 0;
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : -1;  // no file to bring up to date
  bool ok = true;
  if (!fj.live.empty()) {
    const FileImage img = ImageOf(fj.live);
    const FoundRecord& newest = fj.live.back();
    const int64_t size = SizeOf(fd);
    std::vector<const ImageRange*> lack;
    ok = size >= 0 && Lacking(fd, img, &lack);
    const bool lacks = !lack.empty() || size != img.fileLen;
    if (ok && newest.doneThisBoot) {
      // The file had the records' bytes and has lost them since without a
      // power cut: it was written anew behind the journal, and is its
      // writer's now. It goes to disk as its writer left it, and the records
      // go, so no later open takes them for an update left unfinished.
      if (lacks) {
        ok = Flush(fd);
        int jfd = ok ? open(jpath.c_str(), O_WRONLY | O_CLOEXEC) : -1;
        static const uint8_t zeros[sizeof kTag] = {};
        ok = jfd >= 0;
        for (uint32_t at : fj.tags) ok = ok && WriteAllAt(jfd, zeros, sizeof zeros, at);
        ok = ok && Flush(jfd);
        if (jfd >= 0) close(jfd);
        fj.tags.clear();
      }
    } else if (ok) {
      // Killed before the mark, or a boot since: whatever the file lacks is
      // written, all of it flushed, and the newest record marked.
      if (ImagePlausible(img, size) && lacks) {
        ok = writable;
        for (size_t i = 0; ok && i < lack.size(); ++i)
          ok = WriteAllAt(fd, lack[i]->second.data(), lack[i]->second.size(), lack[i]->first);
        ok = ok && (size == img.fileLen || ftruncate(fd, img.fileLen) == 0);
      }
      ok = ok && Flush(fd);
      if (ok && !retire) {
        int jfd = open(jpath.c_str(), O_WRONLY | O_CLOEXEC);
        const std::vector<uint8_t> mark = MarkBytes(fj.bytes.data() + newest.at, newest.len);
        if (jfd >= 0) {
          WriteAllAt(jfd, mark.data(), mark.size(), newest.at + newest.len);
          close(jfd);
        }
      }
    }
  }
  if (ok && retire && !fj.tags.empty()) {
    ok = Flush(fd);
    int jfd = ok ? open(jpath.c_str(), O_WRONLY | O_CLOEXEC) : -1;
    ok = jfd >= 0;
    static const uint8_t zeros[sizeof kTag] = {};
    for (uint32_t at : fj.tags) ok = ok && WriteAllAt(jfd, zeros, sizeof zeros, at);
    if (jfd >= 0) close(jfd);
  }
  close(fd);
  if (!ok) return -1;
  if (!retire) RetireAtEnd(filePath);
  return 0;
}

// ---- An update -------------------------------------------------------------

// The record of an update to a file `oldLen` long: its ranges, and zeros
// for whatever lies between them past the bytes the file keeps.
JournalRecord RecordOf(const JournalUpdate& u, uint64_t seq, uint32_t oldLen) {
  JournalRecord rec;
  rec.seq = seq;
  const uint64_t kept = u.cut >= 0 ? std::min<uint64_t>(static_cast<uint64_t>(u.cut), oldLen) : oldLen;
  uint64_t len = u.cut >= 0 ? static_cast<uint64_t>(u.cut) : oldLen;
  for (const JournalRange& r : u.ranges) len = std::max<uint64_t>(len, r.ofs + static_cast<uint64_t>(r.bytes.size()));
  rec.fileLen = static_cast<uint32_t>(len);
  uint64_t at = kept;  // past `kept`, every byte up to the length is the record's
  for (const JournalRange& r : u.ranges) {
    if (r.bytes.empty()) continue;
    if (r.ofs > at) rec.ranges.push_back({static_cast<uint32_t>(at), std::vector<uint8_t>(r.ofs - at)});
    rec.ranges.push_back(r);
    at = std::max<uint64_t>(at, r.ofs + static_cast<uint64_t>(r.bytes.size()));
  }
  if (len > at) rec.ranges.push_back({static_cast<uint32_t>(at), std::vector<uint8_t>(len - at)});
  return rec;
}

// The update in place, without a journal: the cut, then the bytes.
bool WriteNew(int fd, const JournalUpdate& u, bool steps) {
  if (u.cut >= 0 && ftruncate(fd, u.cut) != 0) return false;
  bool first = true;
  for (const JournalRange& r : u.ranges) {
    size_t half = first ? r.bytes.size() / 2 : 0;
    if (half && !WriteAllAt(fd, r.bytes.data(), half, r.ofs)) return false;
    if (first && steps) Step(kJournalFileHalfWritten);
    first = false;
    if (!WriteAllAt(fd, r.bytes.data() + half, r.bytes.size() - half, static_cast<off_t>(r.ofs + half))) return false;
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

std::vector<uint8_t> JournalRecordBytes(const JournalRecord& r) {
  size_t len = kRecHead + kSumLen;
  for (const JournalRange& x : r.ranges) len += kRangeHead + x.bytes.size();
  std::vector<uint8_t> v(kTag, kTag + sizeof kTag);
  v.reserve(len + kMarkLen);
  AppendLe64(v, r.seq);
  AppendLe32(v, r.fileLen);
  AppendLe32(v, static_cast<uint32_t>(r.ranges.size()));
  AppendLe32(v, static_cast<uint32_t>(len));
  for (const JournalRange& x : r.ranges) {
    AppendLe32(v, x.ofs);
    AppendLe32(v, static_cast<uint32_t>(x.bytes.size()));
    v.insert(v.end(), x.bytes.begin(), x.bytes.end());
  }
  AppendLe32(v, JournalSum(v.data(), v.size()));
  return v;
}

bool JournalRecordParse(const uint8_t* p, size_t n, JournalRecord* out, size_t* used) {
  if (!p || n < kRecHead + kSumLen || memcmp(p, kTag, sizeof kTag) != 0) return false;
  const uint32_t len = GetLe32(p + 24);
  if (len < kRecHead + kSumLen || len > n) return false;
  if (GetLe32(p + len - kSumLen) != JournalSum(p, len - kSumLen)) return false;
  JournalRecord r;
  r.seq = GetLe64(p + 8);
  r.fileLen = GetLe32(p + 16);
  const uint32_t count = GetLe32(p + 20);
  size_t at = kRecHead;
  const size_t end = len - kSumLen;
  uint64_t past = 0;  // the end of the range before
  for (uint32_t i = 0; i < count; ++i) {
    if (end - at < kRangeHead) return false;
    JournalRange x;
    x.ofs = GetLe32(p + at);
    const uint32_t n8 = GetLe32(p + at + 4);
    at += kRangeHead;
    if (n8 > end - at || x.ofs < past || static_cast<uint64_t>(x.ofs) + n8 > r.fileLen) return false;
    x.bytes.assign(p + at, p + at + n8);
    at += n8;
    past = static_cast<uint64_t>(x.ofs) + n8;
    r.ranges.push_back(std::move(x));
  }
  if (at != end) return false;
  if (out) *out = std::move(r);
  if (used) *used = len;
  return true;
}

std::vector<uint8_t> JournalFileBytes(const std::vector<JournalRecord>& records) {
  std::vector<uint8_t> v(kJournalLen);
  for (const JournalRecord& r : records) {
    const std::vector<uint8_t> b = JournalRecordBytes(r);
    const size_t at = b.size() + kMarkLen <= kJournalAreaLen ? (r.seq % 2) * kJournalAreaLen : kJournalLen;
    if (v.size() < at + b.size() + kMarkLen) v.resize(at + b.size() + kMarkLen);
    std::copy(b.begin(), b.end(), v.begin() + static_cast<long>(at));
  }
  return v;
}

std::vector<uint8_t> JournalBytes(const JournalImage& j) {
  std::vector<uint8_t> v(kFormerTag, kFormerTag + sizeof kFormerTag);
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
  if (!p || n < kFormerHeadLen + kSumLen || memcmp(p, kFormerTag, sizeof kFormerTag) != 0) return false;
  if (GetLe32(p + n - kSumLen) != JournalSum(p, n - kSumLen)) return false;
  JournalImage j;
  j.fileLen = GetLe32(p + 8);
  uint32_t count = GetLe32(p + 12);
  size_t at = kFormerHeadLen;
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
  const std::string jpath = JournalPath(filePath);
  bool fresh = false;
  int jfd = open(jpath.c_str(), O_RDWR | O_CLOEXEC);
  if (jfd < 0 && errno == ENOENT) {
    jfd = open(jpath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    fresh = true;
  }
  struct stat st;
  if (jfd < 0 || fstat(jfd, &st) != 0) {
    if (jfd >= 0) close(jfd);
    return 0;
  }
  // The newest record: as this program's last update left it, or read.
  uint64_t newestSeq = 0;
  bool newestDone = true;           // in place in this boot, or no record
  uint8_t heads[2][kRecHead] = {};  // how the areas begin
  FoundJournal fj;
  if (StillKnown(jfd, jpath, st, &newestSeq)) {
    memcpy(heads, g_known.heads, sizeof heads);
  } else {
    g_known = KnownJournal{};
    bool ok = ReadJournalFd(jfd, st, &fj) && fj.regular;
    if (ok && fj.former) {
      // Its old bytes go back first: they are the file this update changes.
      close(jfd);
      jfd = -1;
      ok = JournalRecover(filePath) == 0 && (jfd = open(jpath.c_str(), O_RDWR | O_CLOEXEC)) >= 0 &&
           fstat(jfd, &st) == 0 && ReadJournalFd(jfd, st, &fj) && fj.regular;
    }
    if (!ok) {
      if (jfd >= 0) close(jfd);
      return 0;
    }
    if (!fj.live.empty()) {
      newestSeq = fj.live.back().rec.seq;
      newestDone = fj.live.back().doneThisBoot;
    }
    for (int a = 0; a < 2; ++a)
      if (fj.bytes.size() >= a * kJournalAreaLen + kRecHead)
        memcpy(heads[a], fj.bytes.data() + a * kJournalAreaLen, kRecHead);
  }
  const int64_t oldLen = SizeOf(fd);
  if (oldLen < 0 || oldLen > UINT32_MAX) {
    close(jfd);
    return 0;
  }
  const uint64_t seq = newestSeq + 1;
  JournalRecord rec = RecordOf(u, seq, static_cast<uint32_t>(oldLen));
  std::vector<uint8_t> rb = JournalRecordBytes(rec);
  const size_t recLen = rb.size();
  rb.resize(recLen + kMarkLen);  // not marked until written in place
  const bool fits = rb.size() <= kJournalAreaLen;
  const uint32_t at = fits ? static_cast<uint32_t>(seq % 2) * kJournalAreaLen : 2 * kJournalAreaLen;

  // 1. The journal at its size, and the update before on the disk.
  bool ok = true;
  if (st.st_size < kJournalLen) {
    // Laid out anew: whatever records a short one holds, and a file that
    // its maker may not have flushed, go to disk first.
    static const std::vector<uint8_t> zeros(kJournalLen);
    ok = Flush(fd) && WriteAllAt(jfd, zeros.data(), zeros.size(), 0) && Flush(jfd) && (!fresh || FlushFolder(filePath));
    memset(heads, 0, sizeof heads);
  } else if (!fits || !newestDone) {
    // Written over by this record, or not known to be in place after a
    // flush that ended: whatever the journal holds goes to disk first.
    ok = Flush(fd);
  } else {
    ok = HandOnAndWait(fd);
  }
  if (!ok) {
    close(jfd);
    return 0;
  }
  Step(kJournalReady);

  // 2-3. The record and the flush that commits it.
  ok = WriteAllAt(jfd, rb.data(), rb.size(), at);
  if (ok) Step(kJournalWritten);
  ok = ok && Flush(jfd);
  if (!ok) {
    static const uint8_t zeros[sizeof kTag] = {};
    WriteAllAt(jfd, zeros, sizeof zeros, at);  // never committed
    close(jfd);
    return 0;
  }
  Step(kJournalFlushed);

  // 4-7. In place, the mark, and on to the disk.
  JournalUpdate inPlace;
  inPlace.ranges = std::move(rec.ranges);
  if (rec.fileLen < oldLen) inPlace.cut = rec.fileLen;
  ok = WriteNew(fd, inPlace, true);
  if (!ok) {
    close(jfd);
    return 0;  // committed: the next open writes it
  }
  Step(kJournalFileWritten);
  const std::vector<uint8_t> mark = MarkBytes(rb.data(), recLen);
  // Lost, the next update flushes first.
  if (WriteAllAt(jfd, mark.data(), mark.size(), at + recLen) && fits) {
    memcpy(heads[at == 0 ? 0 : 1], rb.data(), kRecHead);
    g_known.jpath = jpath;
    g_known.ino = st.st_ino;
    memcpy(g_known.heads, heads, sizeof heads);
    g_known.newestSeq = seq;
  } else {
    g_known = KnownJournal{};
  }
  close(jfd);
  Step(kJournalMarked);
  if (rec.fileLen != oldLen)
    Flush(fd);  // the new length: the file system's own records
  else
    HandOn(fd);
  Step(kJournalFileHandedOn);
  RetireAtEnd(filePath);
  return -1;
}

int16_t JournalRecover(const std::string& filePath) { return Recover(filePath, false); }

int16_t JournalRetire(const std::string& filePath) { return Recover(filePath, true); }

JournalView JournalLook(const std::string& filePath) {
  JournalView v;
  FoundJournal fj;
  ReadJournal(JournalPath(filePath), &fj);
  v.present = fj.present;
  v.former = fj.former && !fj.bytes.empty();
  v.records = static_cast<int>(fj.live.size());
  if (fj.live.empty()) return v;
  const FileImage img = ImageOf(fj.live);
  v.fileLen = img.fileLen;
  int fd = open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return v;
  std::vector<const ImageRange*> lack;
  const int64_t size = SizeOf(fd);
  const bool lacks = !Lacking(fd, img, &lack) || !lack.empty() || size != img.fileLen;
  v.pending = lacks && !fj.live.back().doneThisBoot && ImagePlausible(img, size);
  close(fd);
  return v;
}

void SetJournalStepHook(JournalStepHook hook) { g_hook = hook; }

void SetJournalEnabled(bool on) { g_enabled = on; }
