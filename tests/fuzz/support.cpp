#include "tests/fuzz/support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos.h"
#include "tests/support/testsupport.h"

namespace {
std::string g_dir;

void RemoveDir() {
  std::error_code ec;
  if (!g_dir.empty()) std::filesystem::remove_all(g_dir, ec);
}
}  // namespace

void FuzzInit() {
  if (!g_dir.empty()) return;
  std::string tmpl = (std::filesystem::temp_directory_path() / "mirel-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data()) || chdir(tmpl.c_str()) != 0) {
    fprintf(stderr, "fuzz: no private folder\n");
    abort();
  }
  g_dir = tmpl;
  atexit(RemoveDir);
  ResetMachineForTest();
}

void FuzzGameFile(const char* name) {
  std::error_code ec;
  std::filesystem::copy_file(std::string(GAME_DIR) + "/" + name, name,
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    fprintf(stderr, "fuzz: no %s in the game folder\n", name);
    abort();
  }
}

void FuzzFile(const char* name, const uint8_t* data, size_t size) {
  // A new file each time: ext4 writes a file cut to length 0 and written
  // again out to the disk when it is closed, at a few ms a run.
  unlink(name);
  std::ofstream f(name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void FuzzAllGivenBack(int farLive) {
  if (DosOpenCount() != 0 || FarLiveCount() > farLive) {
    fprintf(stderr, "fuzz: %d files still open, %d far blocks taken (%d expected)\n", DosOpenCount(), FarLiveCount(),
            farLive);
    abort();
  }
}
