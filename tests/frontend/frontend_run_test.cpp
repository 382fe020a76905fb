// The front end run as a whole, as a player runs it: the window (SDL's
// dummy video driver, or a real X server under Xvfb), the shared machine,
// a chain of two programs that EXEC one another, scripted keys, and the
// pictures it writes compared with the same script's headless frame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/frontend.h"
#include "platform/journal.h"
#include "tests/support/testsupport.h"

namespace {
using Env = std::vector<std::pair<std::string, std::string>>;

struct RunResult {
  int code = -1;  // exit code; 128 + signal when killed
  bool timedOut = false;
  int64_t ms = 0;
};

// The sanitizer options of a run under a real X server: the X libraries'
// own allocations (D-Bus, unloaded drivers) outlive the window, so leaks are
// not checked there; the same front end runs with leak checks on the dummy
// driver.
std::string AsanOptionsWithoutLeakChecks() {
  const char* asan = getenv("ASAN_OPTIONS");
  return std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
}

// How a run goes beyond its words and environment.
struct RunHow {
  // Once this file exists, signal is sent to signalPid (0: the program run).
  std::string signalWhen;
  int signal = SIGINT;
  pid_t signalPid = 0;
  // When given, done instead of sending the signal.
  std::function<void()> action;
  std::string stderrTo;  // the program's stderr into this file
  int timeoutMs = 60000;
  // The program starts with SIGCHLD ignored, as some launchers leave it.
  bool sigchldIgnored = false;
};

// Runs argv[0] (a path) in cwd with env added to ours, the front end's and
// the programs' own variables cleared first.
RunResult RunChild(const std::vector<std::string>& argv, const Env& env, const std::string& cwd,
                   const RunHow& how = {}) {
  RunResult r;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (how.sigchldIgnored) signal(SIGCHLD, SIG_IGN);
    for (const char* v : {"MIREL_MACHINE_FD", "MIREL_INPUT_SCRIPT", "MIREL_INPUT_SCRIPT_POS", "MIREL_CAPTURE",
                          "MIREL_VIRTUAL_CLOCK", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"})
      unsetenv(v);
    for (auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    if (!how.stderrTo.empty()) {
      int fd = open(how.stderrTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
      close(fd);
    }
    std::vector<const char*> a;
    for (auto& s : argv) a.push_back(s.c_str());
    a.push_back(nullptr);
    execv(a[0], const_cast<char* const*>(a.data()));
    _exit(127);
  }
  bool sent = false;
  for (;;) {
    int status = 0;
    pid_t w = waitpid(pid, &status, WNOHANG);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    if (w == pid) {
      r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      r.ms = ms;
      return r;
    }
    struct stat st;
    if (!how.signalWhen.empty() && !sent && stat(how.signalWhen.c_str(), &st) == 0) {
      if (how.action)
        how.action();
      else
        kill(how.signalPid ? how.signalPid : pid, how.signal);
      sent = true;
    }
    if (ms > how.timeoutMs) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.timedOut = true;
      r.ms = ms;
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

bool ReadPng(const std::string& path, Image* img) {
  png_image pi{};
  pi.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&pi, path.c_str())) return false;
  pi.format = PNG_FORMAT_RGB;
  img->w = static_cast<int>(pi.width);
  img->h = static_cast<int>(pi.height);
  img->rgb.resize(PNG_IMAGE_SIZE(pi));
  bool ok = png_image_finish_read(&pi, nullptr, img->rgb.data(), 0, nullptr) != 0;
  png_image_free(&pi);
  return ok;
}

bool SameColour(const uint8_t* a, const uint8_t* b, int tol) {
  for (int k = 0; k < 3; ++k)
    if (std::abs(a[k] - b[k]) > tol) return false;
  return true;
}

// A game folder of its own for each test: the chain program linked in.
void LinkChain(const TempDir& dir) {
  ASSERT_EQ(symlink(FE_CHAIN_DIR "/FECHAIN.bin", dir.File("FECHAIN.bin").c_str()), 0);
}

const char* const kScript = "0 key a\n+30 key enter\n";

std::string HeadlessFrame(const TempDir& dir) {
  WriteFileBytes(dir.File("keys.txt"), kScript);
  std::string out = dir.File("headless.png");
  // Headless the machine ends with each program, so the reference does
  // both stages in one program.
  RunResult r = RunChild(
      {dir.File("FECHAIN.bin"), "ab"},
      {{"MIREL_INPUT_SCRIPT", dir.File("keys.txt")}, {"MIREL_VIRTUAL_CLOCK", "1"}, {"MIREL_CAPTURE", out}}, dir.path());
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.code, 0);
  return out;
}

std::vector<std::string> FrontEnd(const TempDir& dir, std::vector<std::string> extra) {
  std::vector<std::string> a = {FE_MIREL, "--data", dir.path()};
  for (auto& e : extra) a.push_back(e);
  return a;
}

bool HaveProgram(const char* name) {
  const char* path = getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string f = p.substr(start, end - start) + "/" + name;
    if (access(f.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Checks the chain's last picture against the headless frame, and the
// window's picture against it scaled into the expected place.
void CheckPictures(const TempDir& dir, const std::string& headless, bool square, int scale) {
  ASSERT_TRUE(ReadFileBytes(dir.File("fe.png")) == ReadFileBytes(headless))
      << "the window's chain ended on another picture than the headless run";
  Image frame, win;
  ASSERT_TRUE(ReadPng(headless, &frame));
  ASSERT_TRUE(ReadPng(dir.File("win.png"), &win));
  // The keys reached both programs: 'a' painted the top bar with colour
  // 0x61 (the pattern's block 17, 2), Enter's scan code 0x1C the bottom one
  // (block 4, 7).
  EXPECT_TRUE(SameColour(frame.At(0, 0), frame.At(17 * 8, 16), 0));
  EXPECT_TRUE(SameColour(frame.At(319, 199), frame.At(4 * 8, 7 * 8), 0));
  int shownH = square ? 200 : 240;
  ASSERT_EQ(win.w, 320 * scale);
  ASSERT_EQ(win.h, shownH * scale);
  // Every 8 x 8 block's centre, where smoothing meets only its own colour.
  int bad = 0;
  for (int by = 0; by < 25; ++by) {
    for (int bx = 0; bx < 40; ++bx) {
      int x = bx * 8 + 4, y = by * 8 + 4;
      int wx = x * win.w / 320, wy = y * win.h / 200;
      if (!SameColour(win.At(wx, wy), frame.At(x, y), 3)) ++bad;
    }
  }
  EXPECT_EQ(bad, 0) << "blocks shown in the wrong colour or place";
}

TEST(FrontEndRun, ChainKeepsPictureThroughExecAndMatchesHeadlessFrame) {
  struct Case {
    bool square;
    int scale;
    bool sound;
  };
  const Case cases[] = {{true, 2, true}, {false, 2, false}, {false, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "square " << c.square << " scale " << c.scale);
    TempDir dir;
    LinkChain(dir);
    std::string headless = HeadlessFrame(dir);
    std::vector<std::string> extra = {"--start",
                                      "FECHAIN.bin a",
                                      "--script",
                                      "keys.txt",
                                      "--scale",
                                      std::to_string(c.scale),
                                      "--screenshot-at-exit",
                                      "fe.png",
                                      "--window-shot-at-exit",
                                      "win.png"};
    if (c.square) extra.push_back("--square-pixels");
    if (!c.sound) extra.push_back("--nosound");
    RunResult r = RunChild(FrontEnd(dir, extra), {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}},
                           dir.path());
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.code, 0);
    CheckPictures(dir, headless, c.square, c.scale);
  }
}

TEST(FrontEndRun, UnderXvfbTheWindowShowsTheHeadlessFrame) {
  if (!HaveProgram("xvfb-run") || !HaveProgram("xauth")) GTEST_SKIP() << "no xvfb-run";
  TempDir dir;
  LinkChain(dir);
  std::string headless = HeadlessFrame(dir);
  std::vector<std::string> a = {"/usr/bin/env", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"};
  for (auto& w : FrontEnd(dir, {"--start", "FECHAIN.bin a", "--script", "keys.txt", "--scale", "2",
                                "--screenshot-at-exit", "fe.png", "--window-shot-at-exit", "win.png"}))
    a.push_back(w);
  const std::string asanOptions = AsanOptionsWithoutLeakChecks();
  RunResult r = RunChild(a, {{"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", asanOptions}}, dir.path());
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.code, 0);
  CheckPictures(dir, headless, false, 2);
}

TEST(FrontEndRun, ExitCodeOfTheChainAndStartFailures) {
  struct Case {
    const char* start;
    int code;
    bool sigchldIgnored = false;
  };
  const Case cases[] = {
      {"FECHAIN.bin nosuchstage", 2},        // the program's own failure comes through
      {"NOSUCH.bin", 1},                     // nothing to start
      {"fechain.BIN nosuchstage", 2},        // the name is found without regard to case
      {"FECHAIN.bin nosuchstage", 2, true},  // even when started with SIGCHLD ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << (c.sigchldIgnored ? ", SIGCHLD ignored" : ""));
    TempDir dir;
    LinkChain(dir);
    RunHow how;
    how.sigchldIgnored = c.sigchldIgnored;
    // A chain that fails is reported until the window closes: here by its
    // own timer.
    RunResult r = RunChild(FrontEnd(dir, {"--start", c.start, "--nosound", "--quit-after", "1000"}),
                           {{"SDL_VIDEODRIVER", "dummy"}}, dir.path(), how);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.code, c.code);
  }
}

pid_t StartXvfb(int* display);

// The window's picture of the report as ReportPicture draws it, at scale 2
// with square pixels: every picture pixel in its 2 x 2 block.
void CheckReportShot(const std::string& path, const std::string& line, int code) {
  Image win;
  ASSERT_TRUE(ReadPng(path, &win));
  ASSERT_EQ(win.w, 640);
  ASSERT_EQ(win.h, 400);
  std::vector<uint32_t> want(320 * 200);
  ReportPicture(line, code, want.data());
  int bad = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint32_t c = want[y * 320 + x];
      const uint8_t rgb[3] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
      if (!SameColour(win.At(2 * x, 2 * y), rgb, 3) || !SameColour(win.At(2 * x + 1, 2 * y + 1), rgb, 3)) ++bad;
    }
  EXPECT_EQ(bad, 0) << "pixels of the report shown otherwise in " << path;
}

// A chain that ends with an exit code other than 0 is reported: the
// failing program's line (or, when it wrote none, its name and how it
// ended) and the exit code, in the window until it is closed, and on the
// front end's error stream; the front end ends with the chain's code. A
// clean end closes at once with 0 and reports nothing.
TEST(FrontEndRun, AChainThatFailsIsReportedUntilTheWindowCloses) {
  struct Case {
    const char* start;
    int code;
    const char* line;  // "" for a clean end
  };
  const Case cases[] = {
      {"FECHAIN.bin fail", 3,
       "FECHAIN.bin: MIREL.DRA: a test of the window's report: the file is damaged or cut short"},
      {"FECHAIN.bin nosuchstage", 2, "FECHAIN.bin: ended with exit code 2"},
      {"FECHAIN.bin killed", 128 + SIGKILL, "FECHAIN.bin: ended by signal 9 (Killed)"},
      {"FECHAIN.bin a", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    TempDir dir;
    LinkChain(dir);
    WriteFileBytes(dir.File("keys.txt"), kScript);
    std::vector<std::string> extra = {"--start",  c.start,    "--nosound",
                                      "--scale",  "2",        "--square-pixels",
                                      "--script", "keys.txt", "--window-shot-at-exit",
                                      "win.png"};
    // The failures are closed by the window's own timer; a clean end needs none.
    if (*c.line) extra.insert(extra.end(), {"--quit-after", "1500"});
    RunHow how;
    how.stderrTo = dir.File("stderr.txt");
    RunResult r = RunChild(FrontEnd(dir, extra), {{"SDL_VIDEODRIVER", "dummy"}}, dir.path(), how);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.code, c.code);
    const std::string err = ReadFileBytes(dir.File("stderr.txt"));
    if (!*c.line) {
      EXPECT_EQ(err.find("the game stopped"), std::string::npos) << err;
      continue;
    }
    EXPECT_NE(err.find("mirel: the game stopped with exit code " + std::to_string(c.code) + ": " + c.line + "\n"),
              std::string::npos)
        << err;
    CheckReportShot(dir.File("win.png"), c.line, c.code);
  }
}

// Under a real X server the report stays until a key: the test presses one
// (xdotool) once the window shows it.
TEST(FrontEndRun, UnderXvfbTheReportWaitsForAKey) {
  if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "no Xvfb or no xdotool";
  TempDir dir;
  LinkChain(dir);
  int display = -1;
  pid_t xvfb = StartXvfb(&display);
  ASSERT_GT(xvfb, 0) << "Xvfb did not start";
  const std::string disp = ":" + std::to_string(display);
  const std::string asanOptions = AsanOptionsWithoutLeakChecks();
  RunHow how;
  how.signalWhen = dir.File("win.png");  // written once the report shows
  how.action = [disp] {
    pid_t p = fork();
    if (p == 0) {
      setenv("DISPLAY", disp.c_str(), 1);
      int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, 2);
      execlp("xdotool", "xdotool", "key", "space", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (p > 0) waitpid(p, nullptr, 0);
  };
  how.stderrTo = dir.File("stderr.txt");
  how.timeoutMs = 30000;
  RunResult r = RunChild(FrontEnd(dir, {"--start", "FECHAIN.bin fail", "--nosound", "--scale", "2", "--square-pixels",
                                        "--window-shot-at-exit", "win.png"}),
                         {{"DISPLAY", disp}, {"SDL_VIDEODRIVER", "x11"}, {"ASAN_OPTIONS", asanOptions}}, dir.path(),
                         how);
  kill(xvfb, SIGKILL);
  waitpid(xvfb, nullptr, 0);
  ASSERT_FALSE(r.timedOut) << "the report did not close at a key";
  EXPECT_EQ(r.code, 3);
  const char* line = "FECHAIN.bin: MIREL.DRA: a test of the window's report: the file is damaged or cut short";
  const std::string err = ReadFileBytes(dir.File("stderr.txt"));
  EXPECT_NE(err.find(std::string("mirel: the game stopped with exit code 3: ") + line), std::string::npos) << err;
  CheckReportShot(dir.File("win.png"), line, 3);
}

TEST(FrontEndRun, ClosingDuringAStateWriteLetsItFinish) {
  struct Case {
    const char* how;
    int signal;  // sent to the front end; 0: the window is closed
  };
  const Case cases[] = {{"window closed", 0}, {"Ctrl+C", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TempDir dir;
    LinkChain(dir);
    std::vector<std::string> extra = {"--start", "FECHAIN.bin slowwrite SLOT.DAT", "--nosound"};
    if (!c.signal) extra.insert(extra.end(), {"--quit-after", "400"});
    // The signal comes as soon as the write has begun.
    RunHow how;
    if (c.signal) {
      how.signalWhen = dir.File("SLOT.DAT");
      how.signal = c.signal;
    }
    RunResult r = RunChild(FrontEnd(dir, extra), {{"SDL_VIDEODRIVER", "dummy"}}, dir.path(), how);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.code, 0);
    // The write takes 1.5 seconds; the chain was asked to end long before.
    EXPECT_GE(r.ms, 1400);
    EXPECT_EQ(ReadFileBytes(dir.File("SLOT.DAT")), std::string(10000, 'S'));
  }
}

// Starts Xvfb on a display no one uses; its process, or -1 when it does not
// come up. *display is the display's number.
pid_t StartXvfb(int* display) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // The server writes its number once it takes connections.
  std::string got;
  for (;;) {
    struct pollfd p {
      fds[0], POLLIN, 0
    };
    if (poll(&p, 1, 30000) <= 0) break;
    char ch;
    if (read(fds[0], &ch, 1) != 1 || ch == '\n') break;
    got += ch;
  }
  close(fds[0]);
  if (got.empty() || pid < 0) {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    return -1;
  }
  *display = atoi(got.c_str());
  return pid;
}

// The X server stopped under the window while a program of the chain keeps
// rewriting the state file: the front end ends the chain as a closed window
// does and says why, with exit code 1, instead of leaving by Xlib's exit()
// (which aborted in the exit-time destructors, the chain left to the kernel).
TEST(FrontEndRun, AnXServerThatGoesAwayEndsTheChainSafely) {
  if (!HaveProgram("Xvfb")) GTEST_SKIP() << "no Xvfb: the X server cannot be stopped under the window";
  TempDir dir;
  LinkChain(dir);
  int display = -1;
  pid_t xvfb = StartXvfb(&display);
  ASSERT_GT(xvfb, 0) << "Xvfb did not start";
  const std::string asanOptions = AsanOptionsWithoutLeakChecks();
  // Once the first update is on disk the server is stopped, most likely
  // while the next one is being written.
  RunHow how;
  how.signalWhen = dir.File("CHURN.PID");
  how.signal = SIGTERM;
  how.signalPid = xvfb;
  how.stderrTo = dir.File("stderr.txt");
  RunResult r = RunChild(
      FrontEnd(dir, {"--start", "FECHAIN.bin churn MIREL.STG", "--nosound"}),
      {{"DISPLAY", ":" + std::to_string(display)}, {"SDL_VIDEODRIVER", "x11"}, {"ASAN_OPTIONS", asanOptions}},
      dir.path(), how);
  kill(xvfb, SIGKILL);  // when the front end never got as far
  waitpid(xvfb, nullptr, 0);
  ASSERT_FALSE(r.timedOut);
  const std::string err = ReadFileBytes(dir.File("stderr.txt"));
  EXPECT_EQ(r.code, 1) << err;
  EXPECT_EQ(err.find("terminate called"), std::string::npos) << err;
  EXPECT_NE(err.find("mirel: the connection to the display was lost"), std::string::npos) << err;
  // The chain's program has ended and the front end waited for it.
  const int pid = atoi(ReadFileBytes(dir.File("CHURN.PID")).c_str());
  ASSERT_GT(pid, 0);
  EXPECT_NE(access(("/proc/" + std::to_string(pid)).c_str(), F_OK), 0) << "the chain's program is still there";
  // The state file holds one whole update, and no journal waits.
  const std::string stg = ReadFileBytes(dir.File("MIREL.STG"));
  ASSERT_EQ(stg.size(), 10000u);
  EXPECT_EQ(stg, std::string(10000, stg[0]));
  const JournalView j = JournalLook(dir.File("MIREL.STG"));
  EXPECT_FALSE(j.pending || j.former);
  EXPECT_EQ(j.records, 0) << "cleared when the chain ended";
}

// With no sound device the window says so in one line of its own, whatever
// the host's sound library prints while SDL looks (ALSA: eight lines).
TEST(FrontEndRun, NoSoundDeviceIsSaidInOneLine) {
  TempDir dir;
  LinkChain(dir);
  RunHow how;
  how.stderrTo = dir.File("stderr.txt");
  RunResult r = RunChild(
      FrontEnd(dir, {"--start", "FECHAIN.bin bench 100"}),
      {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "mirel_no_such_device"}}, dir.path(),
      how);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.code, 0);
  const std::string err = ReadFileBytes(dir.File("stderr.txt"));
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("mirel: no sound device (", 0), 0u) << err;
  EXPECT_NE(err.find("playing silent; --nosound"), std::string::npos) << err;
}

// MIREL_WAV across a headless chain: each program started by EXEC goes on
// at the end of the sound of the one before, in the same file; a chain
// started again makes the file anew.
TEST(FrontEndRun, AHeadlessChainWritesEveryProgramsSoundToOneWav) {
  TempDir dir;
  LinkChain(dir);
  const std::string wav = dir.File("chain.wav");
  const Env env = {{"MIREL_VIRTUAL_CLOCK", "1"}, {"MIREL_WAV", wav}};
  const uint32_t rate = 49716;
  struct Case {
    std::vector<std::string> words;
    std::vector<int> ms;  // each program's tone
  } cases[] = {
      {{"tone", "300", "tone", "200", "tone", "100"}, {300, 200, 100}},
      {{"tone", "250"}, {250}},  // a new chain: the file anew
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {dir.File("FECHAIN.bin")};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    RunResult r = RunChild(argv, env, dir.path());
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.code, 0);
    const std::string f = ReadFileBytes(wav);
    ASSERT_GE(f.size(), 44u);
    const auto u32 = [&](size_t at) {
      return static_cast<uint32_t>(static_cast<uint8_t>(f[at]) | static_cast<uint8_t>(f[at + 1]) << 8 |
                                   static_cast<uint8_t>(f[at + 2]) << 16 | static_cast<uint8_t>(f[at + 3]) << 24);
    };
    const size_t frames = (f.size() - 44) / 4;
    EXPECT_EQ(u32(40), frames * 4) << "the header tells of every frame";
    size_t want = 0;
    for (int ms : c.ms) want += static_cast<size_t>(ms) * rate / 1000;
    EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(want), 4.0 * c.ms.size());
    // Each program's stretch holds its tone.
    size_t from = 0;
    for (int ms : c.ms) {
      const size_t to = from + static_cast<size_t>(ms) * rate / 1000;
      int peak = 0;
      for (size_t i = 44 + (from + 50) * 4; i + 1 < f.size() && i < 44 + (to - 50) * 4; i += 2)
        peak = std::max(
            peak, std::abs(static_cast<int16_t>(static_cast<uint8_t>(f[i]) | static_cast<uint8_t>(f[i + 1]) << 8)));
      EXPECT_GT(peak, 1000) << "the tone of " << ms << " ms";
      from = to;
    }
  }
}

// Real pointer events of 5 ms under Xvfb, far shorter than the 100 ms
// between the program's looks at the mouse: every click is seen.
TEST(FrontEndRun, UnderXvfbClicksOfFiveMillisecondsAreSeen) {
  if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  TempDir dir;
  LinkChain(dir);
  int display = -1;
  pid_t xvfb = StartXvfb(&display);
  ASSERT_GT(xvfb, 0) << "Xvfb did not start";
  const std::string disp = ":" + std::to_string(display);
  const std::string asanOptions = AsanOptionsWithoutLeakChecks();
  RunResult r;
  std::thread frontEnd([&] {
    RunHow how;
    how.timeoutMs = 40000;
    r = RunChild(FrontEnd(dir, {"--start", "FECHAIN.bin clicks 6", "--nosound", "--scale", "1"}),
                 {{"DISPLAY", disp}, {"SDL_VIDEODRIVER", "x11"}, {"ASAN_OPTIONS", asanOptions}}, dir.path(), how);
  });
  struct stat st;
  for (int k = 0; k < 2000 && stat(dir.File("READY").c_str(), &st) != 0; ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The pointer into the middle of the window once it shows, then the
  // clicks; xdotool is given at most 30 s.
  std::string cmd = "DISPLAY=" + disp +
                    " timeout 30 xdotool search --sync --onlyvisible --name '^Mirel$' mousemove --window %1 160 120"
                    " sleep 0.3";
  for (int k = 0; k < 6; ++k)
    cmd += std::string(" mousedown ") + (k % 2 ? "3" : "1") + " sleep 0.005 mouseup " + (k % 2 ? "3" : "1") +
           " sleep 0.35";
  const int xdo = system(cmd.c_str());
  frontEnd.join();
  kill(xvfb, SIGKILL);
  waitpid(xvfb, nullptr, 0);
  EXPECT_EQ(xdo, 0);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("CLICKS.TXT")), "3 3\n") << "left and right clicks seen";
}

}  // namespace
