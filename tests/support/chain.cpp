/*
 * Runs programs for the tests and reads back what they wrote. Spawn builds the argument list with
 * ArgvOf, waits for the child to end and returns its exit code, so the slot and location readers
 * can be called straight after it. A reader that cannot load its file records a test failure and
 * goes on with a zeroed result, while Spawn reports trouble only by returning -1. Names without a
 * folder mean the current folder, so a test enters its own folder first.
 */
#include "tests/support/chain.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "chapters/programs.h"
#include "platform/le.h"
#include "tests/support/testsupport.h"

extern char** environ;

std::vector<char*> ArgvOf(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

StgState SlotAfterRun(const StgFileDesc& desc, const std::string& path, int n) {
  StgState s{};
  EXPECT_TRUE(ReadBackStgState(desc, path, n, &s)) << "slot " << n << " of " << path;
  return s;
}

StgState SlotByIndex(const std::string& path, int n) {
  StgState s{};
  KeyedImage img;
  uint32_t indexOfs = 0;
  if (!LoadKeyedImage(img, path) || !KeyedLoadHead(img, kStgHeadOfs, &indexOfs, nullptr)) {
    ADD_FAILURE() << "cannot read " << path;
    return s;
  }
  uint8_t e[4] = {};
  // Index entries are 4 bytes each, so with the index at 100 the entry of slot 3 is at 112. The
  // sum is made in 64 bits so a large n cannot wrap round to a place inside the file.
  const uint64_t entry = indexOfs + 4ull * static_cast<uint32_t>(n);
  if (n < 0 || entry + 4 > img.bytes.size()) {
    ADD_FAILURE() << "slot " << n << " is not in the index of " << path;
    return s;
  }
  KeyedGet(img, static_cast<uint32_t>(entry), e, 4);
  const uint32_t ofs = GetLe32(e);
  if (static_cast<uint64_t>(ofs) + kStateLen + 1 > img.bytes.size()) {
    ADD_FAILURE() << "slot " << n << " lies past the end of " << path;
    return s;
  }
  KeyedGet(img, ofs, &s, kStateLen + 1);
  return s;
}

LocFlags LocAfterRun(const StgFileDesc& desc, const std::string& path, int n, int loc) {
  LocFlags rec{};
  KeyedImage img;
  uint32_t indexOfs = 0;
  uint16_t nelm = 0;
  if (!LoadKeyedImage(img, path) || !KeyedLoadHead(img, kStgHeadOfs, &indexOfs, &nelm)) {
    ADD_FAILURE() << "cannot read " << path;
    return rec;
  }
  // The slot's place comes from desc, not from the file's own index as in SlotByIndex, so desc
  // must match the file. Record 2 starts 2 * kLocRecSize after the state's kStateLen + 1 bytes.
  KeyedGet(img, StgSlotOffset(desc, n) + kStateLen + 1 + kLocRecSize * static_cast<uint32_t>(loc), &rec, kLocRecSize);
  return rec;
}

int Spawn(const std::string& path, const std::vector<std::string>& args, std::string* out, std::vector<std::string> env,
          std::string* err) {
  std::vector<std::string> words = {path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv = ArgvOf(words);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  for (char** e = environ; *e; ++e)
    if (strncmp(*e, "MIREL_", 6) != 0) envp.push_back(*e);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Runs in one folder reuse these fixed names; without O_TRUNC a short output would keep the tail
  // of a longer earlier one.
  if (out) posix_spawn_file_actions_addopen(&fa, 1, "spawn-out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (err) posix_spawn_file_actions_addopen(&fa, 2, "spawn-err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  // A child ended by a signal also gives -1 and leaves *out and *err untouched. Exit codes are 0
  // to 255, so -1 cannot be one.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  if (out) *out = ReadFileBytes("spawn-out.txt");
  if (err) *err = ReadFileBytes("spawn-err.txt");
  return WEXITSTATUS(status);
}

void CopyProgram(const std::string& from, const std::string& as) {
  std::filesystem::copy_file(from, as, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(as, std::filesystem::perms::owner_all);
}

void CopyAsEveryProgram(const std::string& from) {
  for (const ChainProgram& p : kChainPrograms) CopyProgram(from, p.file);
}

SharedMachine::SharedMachine() { fd = MachineCreateShared(&m); }

SharedMachine::~SharedMachine() {
  if (m) munmap(m, sizeof(MachineState));
  if (fd >= 0) close(fd);
}

std::string SharedMachine::Env() const { return "MIREL_MACHINE_FD=" + std::to_string(fd); }

void CopyGameData() {
  namespace fs = std::filesystem;
  for (auto& e : fs::directory_iterator(GAME_DIR)) {
    const std::string name = e.path().filename().string();
    // The length is tested first because size() - 4 would wrap for a shorter name and make substr
    // throw.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".bin") continue;
    fs::copy_file(e.path(), name, fs::copy_options::overwrite_existing);
  }
}
