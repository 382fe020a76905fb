/*
 * Gives tests a folder of their own, a machine in a known state, and ways to compare what was
 * drawn. TempDir moves the whole process into its folder, so relative file names in the code under
 * test land there until the destructor moves back. MatchesGoldenFrame goes through ScreenHash to
 * FrameHash and writes a picture only when the hashes differ.
 */
#include "tests/support/testsupport.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/inputscript.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "platform/program.h"
#include "tools/writers/bytesfile.h"

TempDir::TempDir() {
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd)) oldCwd_ = cwd;
  std::string tmpl = (std::filesystem::temp_directory_path() / "mirel-test-XXXXXX").string();
  char* p = mkdtemp(tmpl.data());
  path_ = p ? p : "";
  if (!path_.empty() && chdir(path_.c_str()) != 0) path_.clear();
}

TempDir::~TempDir() {
  // Files are closed and the old folder entered again before the removal, so the process is not
  // left standing in a deleted folder. Nested TempDirs must end in reverse order, as each returns
  // to the folder it found.
  DosCloseAll();
  if (!oldCwd_.empty() && chdir(oldCwd_.c_str()) != 0) {
  }
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void ResetMachineForTest() {
  ClockSetVirtual(true);
  ClockReset();
  SetFixedTime(true);
  FarFailAfter(0);
  MachineReset();
  InputResetForTest();
  DosClearFail();
  SayWhyStart(nullptr);
}

std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  ReadBytesFile(path, &bytes);
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) { WriteBytesFile(path, bytes); }

uint64_t FrameHash(const uint8_t* bytes, size_t n) {
  // The stored golden hashes depend on this start value, the multiplier and the xor coming before
  // the multiply; changing one of them invalidates them all. Overflow simply wraps at 64 bits, and
  // n = 0 gives the start value.
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

uint64_t ScreenHash() {
  std::vector<uint8_t> rgb(320 * 200 * 3);
  CaptureScreenRgb(rgb.data());
  return FrameHash(rgb.data(), rgb.size());
}

::testing::AssertionResult MatchesGoldenFrame(const std::string& name, uint64_t expected) {
  const uint64_t got = ScreenHash();
  if (got == expected) return ::testing::AssertionSuccess();
  const std::string folder = std::string(BUILD_DIR) + "/golden-failures";
  // An error here is not reported by itself: if the folder is missing, the capture fails and the
  // message says so.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string png = folder + "/" + name + ".png";
  const bool written = CaptureScreenPng(png);
  char hashes[80];
  snprintf(hashes, sizeof hashes, "0x%016llx, expected 0x%016llx", static_cast<unsigned long long>(got),
           static_cast<unsigned long long>(expected));
  return ::testing::AssertionFailure() << "golden frame " << name << ": hash " << hashes << "; the frame "
                                       << (written ? "is in " + png : "could not be written to " + png);
}

std::map<int, std::string> PictureListKinds(const std::string& path) {
  std::ifstream in(path);
  std::map<int, std::string> kinds;
  std::string line;
  while (std::getline(in, line)) {
    if (line.find('#') != std::string::npos) line.resize(line.find('#'));
    std::istringstream ls(line);
    std::string first, kind;
    // Lines without two words, or whose first word has anything but digits and dashes, are
    // skipped. "12-14 enemy" gives a = 12 and b = 14, so 12, 13 and 14 become "enemy"; a lone "12"
    // sets b to a.
    if (!(ls >> first >> kind) || first.find_first_not_of("0123456789-") != std::string::npos) continue;
    const int a = atoi(first.c_str());
    const size_t dash = first.find('-');
    const int b = dash == std::string::npos ? a : atoi(first.c_str() + dash + 1);
    for (int n = a; n <= b; ++n) kinds[n] = kind;
  }
  return kinds;
}

double BenchMinTime(double seconds) {
  const char* once = getenv("MIREL_BENCH_ONCE");
  // Only the first character counts: unset, empty or starting with 0 keeps the given seconds.
  return once && *once && *once != '0' ? 1e-6 : seconds;
}
