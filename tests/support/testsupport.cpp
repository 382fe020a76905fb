#include "tests/support/testsupport.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/inputscript.h"
#include "platform/machine.h"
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
}

std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  ReadBytesFile(path, &bytes);
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) { WriteBytesFile(path, bytes); }
