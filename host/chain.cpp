#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "host/frontend.h"
#include "platform/journal.h"

namespace {
// How long a program has to end after SIGTERM before it is asked again.
constexpr uint64_t kTermGraceNs = 5000000000ull;

int MachineFdFromEnv() {
  const char* e = getenv("MIREL_MACHINE_FD");
  return e && *e ? atoi(e) : -1;
}
}  // namespace

int RecoverStateFile(const std::string& gameDir, bool chainEnded) {
  std::string real = FindInDir(gameDir, "MIREL.STG");
  if (real.empty()) return -1;
  const std::string path = gameDir + "/" + real;
  return (chainEnded ? JournalRetire(path) : JournalRecover(path)) == 0 ? -1 : 0;
}

int ChainStart(ChainRec* c, const std::string& dir, const std::vector<std::string>& argv) {
  *c = ChainRec{};
  if (argv.empty()) return 0;
  // Everything the child needs is made before the fork: after it only
  // async-signal-safe calls are allowed (SDL runs threads of its own).
  std::string path = dir + "/" + argv[0];
  std::vector<const char*> args;
  for (auto& w : argv) args.push_back(w.c_str());
  args.push_back(nullptr);
  int keepFd = MachineFdFromEnv();
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) return 0;
  if (pid == 0) {
    // Its own process group: Ctrl+C at the terminal reaches the front end,
    // which ends the chain safely, not the program in the middle of a write.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != keepFd) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(127);
    execv(path.c_str(), const_cast<char* const*>(args.data()));
    _exit(127);
  }
  setpgid(pid, pid);  // either side may win the race; both ask the same
  c->pid = pid;
  return -1;
}

bool ChainPoll(ChainRec* c) {
  if (c->ended || c->pid <= 0) return true;
  int status = 0;
  pid_t r = waitpid(c->pid, &status, WNOHANG);
  if (r == 0) return false;
  if (r < 0 && errno == EINTR) return false;
  c->ended = true;
  if (r == c->pid) {
    if (WIFEXITED(status))
      c->exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
      c->exitCode = 128 + WTERMSIG(status);
  } else {
    c->exitCode = 1;
  }
  return true;
}

void ChainRequestQuit(ChainRec* c, MachineState& m) {
  m.quitRequested.store(1);
  c->quitting = true;
}

void ChainQuitStep(ChainRec* c, MachineState& m, uint64_t nowNs) {
  if (!c->quitting || c->ended || c->pid <= 0) return;
  if (m.stateWriteBusy.load() != 0) return;  // a slot is being written: let it finish
  if (!c->termSent) {
    // A program entering a write after this look blocks the signal until
    // the write is done, so the slot is whole either way.
    kill(c->pid, SIGTERM);
    c->termSent = true;
    c->termSentNs = nowNs;
  } else if (nowNs - c->termSentNs > kTermGraceNs) {
    kill(c->pid, SIGTERM);  // never SIGKILL: it cannot be held back by a write
    c->termSentNs = nowNs;
  }
}
