// Helpers every test may use.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// A fresh temporary folder that becomes the current folder for the life of
// the object, and is removed (with its files) at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string oldCwd_;
};

// Puts the in-process machine in its power-on state with the virtual clock
// and a fixed time of day, so every test run is the same run.
void ResetMachineForTest();
// Puts every part of the engine the test program holds (engine/, the
// chapter frame, the launcher) in its state at a program's start, freeing
// what it holds. The test programs' main runs it before every test.
void ResetEngineForTest();

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// The kind each picture number of a picture list (content/pictures/*.txt)
// is drawn by, a later line winning over an earlier one, as the content
// compiler reads the list.
std::map<int, std::string> PictureListKinds(const std::string& path);

// The one hash of frames and other byte runs: FNV-1a, 64 bits.
uint64_t FrameHash(const uint8_t* bytes, size_t n);
// The displayed picture as the player sees it (CaptureScreenRgb), hashed.
uint64_t ScreenHash();

// The displayed picture against its golden hash. On a mismatch the picture
// is written as <name>.png to the golden-failures folder of the build tree
// and the message names it beside both hashes, so a failure shows a picture.
::testing::AssertionResult MatchesGoldenFrame(const std::string& name, uint64_t expected);

// The least time in seconds a benchmark that sets its own runs: `seconds`,
// or next to nothing (one iteration) when MIREL_BENCH_ONCE is set, as the
// tests' run of every benchmark program sets it.
double BenchMinTime(double seconds);
