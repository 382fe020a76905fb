// Helpers every test may use.
#pragma once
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

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
