// The window, the audio device and the loop that keeps them while the
// programs of the chain replace one another.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "host/frontend.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mousedrv.h"
#include "platform/png.h"
#include "platform/vga.h"

namespace {
constexpr int kPicW = kVgaW, kPicH = kVgaH, kPicPixels = kVgaBytes;
constexpr int kAudioRate = 48000, kAudioFrames = 1024;

volatile sig_atomic_t g_signalQuit = 0;
void OnQuitSignal(int) { g_signalQuit = 1; }

// ---- A display that goes away -------------------------------------------------
// When the X server goes away, Xlib calls its I/O error handler from inside
// whatever call met the broken connection (the loop's event pump, or the
// frame watcher's SDL_PushEvent waking the loop) and ends the process with
// exit() when the handler returns: the chain would be left to the kernel's
// parent-death signal, the journal to the next start. Our handler never
// returns: it ends the chain the way a closed window does, finishes what
// is left of a state-file update and leaves with _exit(1), touching neither
// the display nor SDL again.
std::mutex g_chainLock;       // the chain's record, between the loop and the handler
ChainRec* g_chain = nullptr;  // the running chain; null before and after it
std::string g_chainDir;       // its game folder
std::atomic<bool> g_displayLost{false};

[[noreturn]] void EndWithoutDisplay() {
  if (g_displayLost.exchange(true)) {
    // Another thread is ending the process; this one waits for the end.
    for (;;) pause();
  }
  fprintf(stderr, "mirel: the connection to the display was lost; ending the game\n");
  std::lock_guard<std::mutex> hold(g_chainLock);
  if (g_chain) {
    MachineState& m = Machine();
    if (!g_chain->quitting) ChainRequestQuit(g_chain, m);
    while (!ChainPoll(g_chain)) {
      ChainQuitStep(g_chain, m, HostNowNs());
      struct timespec nap {
        0, 10000000
      };
      nanosleep(&nap, nullptr);
    }
    m.runningPid.store(0);
    if (!RecoverStateFile(g_chainDir, true))
      fprintf(stderr, "mirel: the state file's unfinished update cannot be finished\n");
  }
  fflush(stderr);
  _exit(1);
}

int OnDisplayLost(void*) { EndWithoutDisplay(); }

// Puts our handler in Xlib's place when SDL drives the window through X11
// (Xlib is the one SDL loaded; the front end does not link it).
void CatchDisplayLoss() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || strcmp(driver, "x11") != 0) return;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) x11 = dlopen("libX11.so", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return;
  typedef int (*IoErrorFn)(void*);
  typedef IoErrorFn (*SetIoErrorFn)(IoErrorFn);
  auto set = reinterpret_cast<SetIoErrorFn>(dlsym(x11, "XSetIOErrorHandler"));
  if (set) set(OnDisplayLost);
  dlclose(x11);  // only drops the count this look added
}

struct ScreenRec {
  SDL_Window* win = nullptr;
  SDL_Renderer* ren = nullptr;
  SDL_Texture* src = nullptr;  // 320 x 200, drawn sharp
  SDL_Texture* mid = nullptr;  // kx, ky times as large, smoothed onto the window
  int midKx = 0, midKy = 0;
  bool targets = false;
  bool square = false;
  bool dirty = true;
  uint32_t argb[kPicPixels];
  // What was last presented, to present again only when it changed.
  uint8_t lastVram[kPicPixels];
  uint8_t lastDac[768];
  uint8_t lastMode = 0xFF, lastOn = 0xFF;
  // The last graphics frame shown (kept when the chain ends in text mode).
  bool haveShot = false;
  uint8_t shotVram[kPicPixels];
  uint8_t shotDac[768];
  uint16_t mouseButtons = 0;
};

struct AudioRec {
  SDL_AudioDeviceID dev = 0;
  FmSynthRec synth;
};

std::string AbsolutePath(const std::string& p) {
  if (p.empty() || p[0] == '/') return p;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return p;
  return std::string(cwd) + "/" + p;
}

void AudioCallback(void* user, Uint8* stream, int len) {
  auto* a = static_cast<AudioRec*>(user);
  FmSynthRender(&a->synth, Machine(), reinterpret_cast<int16_t*>(stream), len / 4, HostNowNs());
}

// The host's sound libraries (ALSA) print lines of their own while SDL
// looks for a device that is not there; the front end says it in one line
// of its own instead, so stderr is held off while the device opens.
struct QuietStderr {
  int saved = -1;
  QuietStderr() {
    fflush(stderr);
    saved = dup(2);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    fflush(stderr);
    if (saved >= 0) {
      dup2(saved, 2);
      close(saved);
    }
  }
};

bool OpenAudio(AudioRec* a) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kAudioFrames;
  want.callback = AudioCallback;
  want.userdata = a;
  a->dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (!a->dev) return false;
  if (!FmSynthOpen(&a->synth, have.freq, have.samples)) {
    SDL_CloseAudioDevice(a->dev);
    a->dev = 0;
    return false;
  }
  SDL_PauseAudioDevice(a->dev, 0);
  return true;
}

void CloseAudio(AudioRec* a) {
  if (a->dev) SDL_CloseAudioDevice(a->dev);
  a->dev = 0;
  FmSynthClose(&a->synth);
}

// ---- Presenting ----------------------------------------------------------------
bool FrameChanged(ScreenRec* s, const MachineState& m) {
  bool changed = s->dirty || m.mode != s->lastMode || m.displayOn != s->lastOn || memcmp(m.dac, s->lastDac, 768) != 0 ||
                 memcmp(m.vram, s->lastVram, kPicPixels) != 0;
  if (!changed) return false;
  memcpy(s->lastVram, m.vram, kPicPixels);
  memcpy(s->lastDac, m.dac, 768);
  s->lastMode = m.mode;
  s->lastOn = m.displayOn;
  if (m.mode == 0x13 && m.displayOn) {
    memcpy(s->shotVram, m.vram, kPicPixels);
    memcpy(s->shotDac, m.dac, 768);
    s->haveShot = true;
  }
  s->dirty = false;
  return true;
}

// Draws the picture in s->argb into the window, scaled as the game is.
void DrawArgb(ScreenRec* s) {
  SDL_UpdateTexture(s->src, nullptr, s->argb, kPicW * 4);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(s->ren, &ow, &oh);
  PictureRect r = FitPicture(ow, oh, s->square);
  SDL_Rect dst{r.x, r.y, r.w, r.h};
  if (s->targets && (s->midKx != r.kx || s->midKy != r.ky || !s->mid)) {
    if (s->mid) SDL_DestroyTexture(s->mid);
    s->mid = SDL_CreateTexture(s->ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kPicW * r.kx, kPicH * r.ky);
    if (s->mid) SDL_SetTextureScaleMode(s->mid, SDL_ScaleModeLinear);
    s->midKx = r.kx;
    s->midKy = r.ky;
  }
  SDL_SetRenderTarget(s->ren, nullptr);
  SDL_SetRenderDrawColor(s->ren, 0, 0, 0, 255);
  SDL_RenderClear(s->ren);
  if (s->targets && s->mid) {
    // Whole multiples sharp, then only the last fraction smoothed.
    SDL_SetRenderTarget(s->ren, s->mid);
    SDL_RenderCopy(s->ren, s->src, nullptr, nullptr);
    SDL_SetRenderTarget(s->ren, nullptr);
    SDL_RenderCopy(s->ren, s->mid, nullptr, &dst);
  } else {
    SDL_RenderCopy(s->ren, s->src, nullptr, &dst);
  }
}

void Draw(ScreenRec* s, const MachineState& m) {
  MachineFrameArgb(m, s->argb);
  DrawArgb(s);
}

bool WindowShot(ScreenRec* s, const std::string& path) {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(s->ren, &ow, &oh);
  if (ow <= 0 || oh <= 0) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(ow) * oh * 3);
  if (SDL_RenderReadPixels(s->ren, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), ow * 3) != 0) return false;
  return WriteRgbPng(path, rgb.data(), ow, oh);
}

// F12: the displayed picture into the screenshot folder, never over an
// earlier one.
void Screenshot(const std::string& dir) {
  std::string base = dir.empty() ? std::string(".") : dir;
  for (int n = 1; n < 10000; ++n) {
    char name[32];
    snprintf(name, sizeof name, "/mirel%04d.png", n);
    std::string path = base + name;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) continue;
    if (CaptureScreenPng(path)) {
      Machine().screenshotSerial.fetch_add(1);
      fprintf(stderr, "mirel: screenshot %s\n", path.c_str());
    } else {
      fprintf(stderr, "mirel: cannot write %s\n", path.c_str());
    }
    return;
  }
}

// ---- Input ---------------------------------------------------------------------
void MouseTo(ScreenRec* s, int wx, int wy) {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(s->win, &ww, &wh);
  SDL_GetRendererOutputSize(s->ren, &ow, &oh);
  if (ww <= 0 || wh <= 0) return;
  // Window points to output pixels (they differ on high-density screens).
  int ox = static_cast<int>(static_cast<int64_t>(wx) * ow / ww);
  int oy = static_cast<int>(static_cast<int64_t>(wy) * oh / wh);
  int px = 0, py = 0;
  OutputToPicture(FitPicture(ow, oh, s->square), ox, oy, &px, &py);
  MachineState& m = Machine();
  int16_t mx = 0, my = 0;
  PictureToMouse(px, py, m, &mx, &my);
  MouseDrvInput(mx, my, s->mouseButtons);
}

uint16_t ButtonBit(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

void HandleEvent(const SDL_Event& e, ScreenRec* s, ChainRec* chain, const FrontEndOptions& o) {
  MachineState& m = Machine();
  switch (e.type) {
    case SDL_QUIT: {
      std::lock_guard<std::mutex> hold(g_chainLock);
      if (!chain->quitting) ChainRequestQuit(chain, m);
      break;
    }
    case SDL_WINDOWEVENT: s->dirty = true; break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: s->dirty = true; break;
    case SDL_KEYDOWN: {
      SDL_Scancode sc = e.key.keysym.scancode;
      uint16_t mods = e.key.keysym.mod;
      m.kbShift = BiosShiftFromMods(mods);
      if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (mods & KMOD_ALT)) {
        if (!e.key.repeat) {
          bool fs = SDL_GetWindowFlags(s->win) & SDL_WINDOW_FULLSCREEN;
          SDL_SetWindowFullscreen(s->win, fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          s->dirty = true;
        }
        break;
      }
      if (sc == SDL_SCANCODE_F12) {
        if (!e.key.repeat) Screenshot(o.screenshotDir);
        break;
      }
      uint16_t word = KeyWordFromScancode(sc, mods);
      if (word) BiosPushKey(word);  // a full buffer drops the key, as the BIOS did
      break;
    }
    case SDL_KEYUP: m.kbShift = BiosShiftFromMods(e.key.keysym.mod); break;
    case SDL_MOUSEMOTION: MouseTo(s, e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint16_t bit = ButtonBit(e.button.button);
      if (e.type == SDL_MOUSEBUTTONDOWN)
        s->mouseButtons |= bit;
      else
        s->mouseButtons &= static_cast<uint16_t>(~bit);
      MouseTo(s, e.button.x, e.button.y);
      break;
    }
    default: break;
  }
}

// True when the renderer is OpenGL done in software (Mesa's llvmpipe,
// softpipe, swrast).
bool GlIsSoftware(SDL_Renderer* ren) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(ren, &info) != 0 || strncmp(info.name, "opengl", 6) != 0) return false;
  typedef const unsigned char* (*GetStringFn)(unsigned int);
  auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  const unsigned int kGlRenderer = 0x1F01;
  const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (!name) return false;
  return strstr(name, "llvmpipe") || strstr(name, "softpipe") || strstr(name, "swrast") ||
         strstr(name, "Software Rasterizer");
}

// Whether OpenGL here is drawn by the processor, asked of a child process,
// so that the front end itself never loads the GL libraries (a software GL
// brings some 40 MiB of code) when it will not use them: true when SDL's own
// software renderer is the better choice (the GL one is software, or there
// is none). Called before SDL is started in this process.
bool PreferSoftwareRenderer() {
  if (getenv("SDL_RENDER_DRIVER")) return false;  // the player chose
  int fds[2];
  if (pipe(fds) != 0) return false;
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    char answer = 'n';  // no accelerated renderer
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      SDL_Window* w = SDL_CreateWindow("", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
      SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
      if (r) answer = GlIsSoftware(r) ? 's' : 'h';
    }
    ssize_t n = write(fds[1], &answer, 1);
    (void)n;
    _exit(0);  // nothing of ours to tidy: the X connection goes with the process
  }
  close(fds[1]);
  char answer = 'h';
  ssize_t n;
  while ((n = read(fds[0], &answer, 1)) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return n == 1 && answer != 'h';
}

bool OpenScreen(ScreenRec* s, const FrontEndOptions& o, bool software) {
  s->square = o.squarePixels;
  SDL_Rect usable{0, 0, 0, 0};
  SDL_GetDisplayUsableBounds(0, &usable);
  int w = 0, h = 0;
  InitialWindowSize(o.scale, o.squarePixels, usable.w, usable.h, &w, &h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  s->win = SDL_CreateWindow("Mirel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!s->win) return false;
  SDL_SetWindowMinimumSize(s->win, kPicW, kPicH);
  // OpenGL drawn by the processor (no graphics driver, a virtual machine,
  // Xvfb) costs several times what SDL's own software renderer does.
  if (!software)
    s->ren = SDL_CreateRenderer(s->win, -1,
                                SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!s->ren) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    s->ren = SDL_CreateRenderer(s->win, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!s->ren) return false;
  s->targets = SDL_RenderTargetSupported(s->ren);
  if (getenv("MIREL_FRONTEND_DEBUG")) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s->ren, &info);
    fprintf(stderr, "mirel: renderer %s, video %s\n", info.name, SDL_GetCurrentVideoDriver());
  }
  s->src = SDL_CreateTexture(s->ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kPicW, kPicH);
  if (!s->src) return false;
  SDL_SetTextureScaleMode(s->src, SDL_ScaleModeNearest);
  SDL_ShowCursor(SDL_DISABLE);  // the game draws its own cursor
  return true;
}

void CloseScreen(ScreenRec* s) {
  if (s->mid) SDL_DestroyTexture(s->mid);
  if (s->src) SDL_DestroyTexture(s->src);
  if (s->ren) SDL_DestroyRenderer(s->ren);
  if (s->win) SDL_DestroyWindow(s->win);
  *s = ScreenRec{};
}

// Wakes the window loop when the program changes the picture: a thread
// asleep on the machine's frame serial, which pushes one event and then
// sleeps until the loop has looked at the change.
struct FrameWatchRec {
  std::atomic<uint32_t> noticed{0};  // the serial the loop has looked at
  std::atomic<bool> pushed{false};   // an event is on its way
  std::atomic<bool> stop{false};
  Uint32 eventType = 0;
  std::thread thread;
};

void WatchFrames(FrameWatchRec* w) {
  MachineState& m = Machine();
  const uint64_t kNapNs = 500000000;  // a look now and then whatever happens
  while (!w->stop.load()) {
    const uint32_t serial = m.frameSerial.load();
    const uint32_t noticed = w->noticed.load();
    if (serial != noticed) {
      if (!w->pushed.exchange(true)) {
        SDL_Event e{};
        e.type = w->eventType;
        SDL_PushEvent(&e);
      }
      MachineWaitWord(&w->noticed, noticed, kNapNs);
      continue;
    }
    // The program wakes us only while we say we sleep (VgaChanged).
    m.frameWaiters.fetch_add(1);
    if (m.frameSerial.load() == serial) MachineWaitWord(&m.frameSerial, serial, kNapNs);
    m.frameWaiters.fetch_sub(1);
  }
}

void StartFrameWatch(FrameWatchRec* w) {
  w->eventType = SDL_RegisterEvents(1);
  if (w->eventType == static_cast<Uint32>(-1)) return;
  w->noticed.store(Machine().frameSerial.load());
  w->thread = std::thread(WatchFrames, w);
}

void StopFrameWatch(FrameWatchRec* w) {
  if (!w->thread.joinable()) return;
  w->stop.store(true);
  w->noticed.fetch_add(1);
  MachineWakeWord(&w->noticed);
  Machine().frameSerial.fetch_add(1);
  MachineWakeWord(&Machine().frameSerial);
  w->thread.join();
}

// The loop looked at the picture as of `serial`.
void FramesNoticed(FrameWatchRec* w, uint32_t serial) {
  w->pushed.store(false);
  if (w->noticed.exchange(serial) != serial) MachineWakeWord(&w->noticed);
}

// A key that only modifies others (Shift, Ctrl, Alt, the system keys).
bool ModifierOnly(SDL_Scancode sc) {
  return sc == SDL_SCANCODE_LSHIFT || sc == SDL_SCANCODE_RSHIFT || sc == SDL_SCANCODE_LCTRL ||
         sc == SDL_SCANCODE_RCTRL || sc == SDL_SCANCODE_LALT || sc == SDL_SCANCODE_RALT || sc == SDL_SCANCODE_LGUI ||
         sc == SDL_SCANCODE_RGUI;
}

// The chain ended with an exit code other than 0: the report in the window
// until a key (one pressed after it showed), a click, the window's close, a
// termination signal or the test's quit timer; the window's picture of it
// into windowShotAtExit when asked. The line goes to the error stream too.
void ShowChainReport(ScreenRec* s, const FrontEndOptions& o, const std::string& line, int exitCode, uint64_t startNs) {
  fprintf(stderr, "mirel: the game stopped with exit code %d: %s\n", exitCode, line.c_str());
  fflush(stderr);
  ReportPicture(line, exitCode, s->argb);
  DrawArgb(s);
  const std::string shot = o.windowShotAtExit.empty() ? std::string() : AbsolutePath(o.windowShotAtExit);
  if (!shot.empty() && !WindowShot(s, shot + ".part"))
    fprintf(stderr, "mirel: cannot write %s\n", o.windowShotAtExit.c_str());
  SDL_RenderPresent(s->ren);
  // What was pressed before the report showed does not close it.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
  SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
  // The picture's file appears whole, and only once a key would close the
  // report (a test waits for it).
  if (!shot.empty()) rename((shot + ".part").c_str(), shot.c_str());
  const uint64_t quitNs = startNs + uint64_t(o.quitAfterMs) * 1000000ull;
  for (;;) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 100)) {
      if (e.type == SDL_QUIT || e.type == SDL_MOUSEBUTTONDOWN) return;
      if (e.type == SDL_KEYDOWN && !e.key.repeat && !ModifierOnly(e.key.keysym.scancode)) return;
      if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        DrawArgb(s);
        SDL_RenderPresent(s->ren);
      }
    }
    if (g_signalQuit) return;
    if (o.quitAfterMs > 0 && HostNowNs() >= quitNs) return;
  }
}

uint64_t FramePeriodNs(SDL_Window* win) {
  SDL_DisplayMode dm{};
  int hz = 60;
  if (SDL_GetWindowDisplayMode(win, &dm) == 0 && dm.refresh_rate >= 24 && dm.refresh_rate <= 500) hz = dm.refresh_rate;
  return 1000000000ull / static_cast<uint64_t>(hz);
}
}  // namespace

int RunFrontEnd(const FrontEndOptions& o, const std::string& selfPath) {
  // SIGCHLD left ignored by whoever started us would have the system reap
  // our children: the chain's end could not be read.
  signal(SIGCHLD, SIG_DFL);
  std::string gameDir = AbsolutePath(FrontEndGameDir(o, selfPath));
  // Installed (no game folder beside the program): the game runs in the
  // player's own folder, beside links to the installed one.
  struct stat beside;
  if (o.dataDir.empty() && stat(gameDir.c_str(), &beside) != 0) {
    std::string err;
    const std::string user = UserGameDir();
    if (!PrepareUserGameDir(AbsolutePath(InstalledGameDir(selfPath)), user, &err)) {
      fprintf(stderr, "mirel: %s\n", err.c_str());
      return 1;
    }
    gameDir = user;
  }
  if (!RecoverStateFile(gameDir, false)) {
    fprintf(stderr, "mirel: the state file in %s has an unfinished update that cannot be finished\n", gameDir.c_str());
    return 1;
  }
  std::vector<std::string> argv;
  std::string err;
  if (!ResolveStart(o, gameDir, &argv, &err)) {
    fprintf(stderr, "mirel: %s\n", err.c_str());
    return 1;
  }
  std::string real = FindInDir(gameDir, argv[0]);
  if (real.empty()) {
    fprintf(stderr, "mirel: no program %s in %s\n", argv[0].c_str(), gameDir.c_str());
    return 1;
  }
  argv[0] = real;

  // The machine every program of the chain maps.
  MachineState* shared = nullptr;
  int fd = MachineCreateShared(&shared);
  if (fd < 0) {
    fprintf(stderr, "mirel: cannot create the machine\n");
    return 1;
  }
  setenv("MIREL_MACHINE_FD", std::to_string(fd).c_str(), 1);
  if (!MachineIsShared()) {
    fprintf(stderr, "mirel: cannot map the machine\n");
    return 1;
  }
  MachineState& m = Machine();
  m.frontEnd = 1;
  m.mousePresent = 1;
  m.fmPresent = o.sound ? 1 : 0;
  m.soundOn = 0;
  if (!o.script.empty()) setenv("MIREL_INPUT_SCRIPT", AbsolutePath(o.script).c_str(), 1);
  unsetenv("MIREL_INPUT_SCRIPT_POS");  // the chain starts the script from its beginning
  std::string shotDir = AbsolutePath(o.screenshotDir);

  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  const bool software = PreferSoftwareRenderer();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    fprintf(stderr, "mirel: no window: %s\n", SDL_GetError());
    return 1;
  }
  CatchDisplayLoss();
  SDL_StopTextInput();      // keys are read by position; no input method wanted
  static ScreenRec screen;  // large: kept out of the stack
  if (!OpenScreen(&screen, o, software)) {
    fprintf(stderr, "mirel: no window: %s\n", SDL_GetError());
    CloseScreen(&screen);
    SDL_Quit();
    return 1;
  }
  static AudioRec audio;
  if (o.sound) {
    if (OpenAudio(&audio))
      m.soundOn = 1;
    else
      fprintf(stderr, "mirel: no sound device (%s), playing silent; --nosound starts without one\n",
              *SDL_GetError() ? SDL_GetError() : "none found");
  }

  ChainRec chain;
  if (!ChainStart(&chain, gameDir, argv)) {
    fprintf(stderr, "mirel: cannot start %s\n", argv[0].c_str());
    CloseAudio(&audio);
    CloseScreen(&screen);
    SDL_Quit();
    return 1;
  }
  m.runningPid.store(static_cast<uint32_t>(chain.pid));
  {
    std::lock_guard<std::mutex> hold(g_chainLock);
    g_chain = &chain;
    g_chainDir = gameDir;
  }

  FrontEndOptions opts = o;
  opts.screenshotDir = shotDir;
  uint64_t period = FramePeriodNs(screen.win);
  uint64_t startNs = HostNowNs();
  uint64_t nextNs = startNs;
  // The loop sleeps until an event, a changed picture (the watcher's event)
  // or, at the longest, kLookMs, for the chain's end and the quit timer.
  const int kLookMs = 100;
  static FrameWatchRec watch;
  StartFrameWatch(&watch);
  uint32_t shownSerial = m.frameSerial.load() - 1;  // the first picture is due
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type != watch.eventType || !watch.eventType) HandleEvent(e, &screen, &chain, opts);
    uint64_t now = HostNowNs();
    {
      // Never held across a call that may reach the display.
      std::lock_guard<std::mutex> hold(g_chainLock);
      if (!chain.quitting &&
          (g_signalQuit || (o.quitAfterMs > 0 && now - startNs >= uint64_t(o.quitAfterMs) * 1000000ull)))
        ChainRequestQuit(&chain, m);
      ChainQuitStep(&chain, m, now);
      if (ChainPoll(&chain)) break;
    }
    if (!audio.dev) FmRingDiscard(m);
    const uint32_t serial = m.frameSerial.load();
    FramesNoticed(&watch, serial);
    // No faster than the display: vsync holds the present back where there
    // is one; the frame clock does where there is none, however often
    // input wakes the loop.
    const bool pending = serial != shownSerial || screen.dirty;
    if (pending && FrameDue(&nextNs, now, period)) {
      shownSerial = serial;
      if (FrameChanged(&screen, m)) {
        Draw(&screen, m);
        SDL_RenderPresent(screen.ren);
      }
    }
    int waitMs = kLookMs;
    now = HostNowNs();
    if (serial != shownSerial || screen.dirty)
      waitMs = nextNs > now ? static_cast<int>((nextNs - now + 999999ull) / 1000000ull) : 0;
    if (o.quitAfterMs > 0 && !chain.quitting) {
      const uint64_t quitNs = startNs + uint64_t(o.quitAfterMs) * 1000000ull;
      const int toQuit = quitNs > now ? static_cast<int>((quitNs - now + 999999ull) / 1000000ull) : 0;
      if (toQuit < waitMs) waitMs = toQuit;
    }
    if (waitMs > 0) SDL_WaitEventTimeout(nullptr, waitMs);
  }
  StopFrameWatch(&watch);
  {
    std::lock_guard<std::mutex> hold(g_chainLock);
    g_chain = nullptr;
    m.runningPid.store(0);
    if (!RecoverStateFile(gameDir, true))
      fprintf(stderr, "mirel: the state file's unfinished update cannot be finished\n");
  }

  // The chain has ended: its last picture, then close.
  if (!o.screenshotAtExit.empty()) {
    bool ok;
    if (m.mode == 0x13 && m.displayOn)
      ok = CaptureScreenPng(AbsolutePath(o.screenshotAtExit));
    else if (screen.haveShot)
      ok = WritePalettedPng(AbsolutePath(o.screenshotAtExit), screen.shotVram, kPicW, kPicH, screen.shotDac);
    else
      ok = CaptureScreenPng(AbsolutePath(o.screenshotAtExit));
    if (!ok) fprintf(stderr, "mirel: cannot write %s\n", o.screenshotAtExit.c_str());
  }
  // A chain that failed is reported until the player has read it; a clean
  // end, or the window's close, closes at once.
  const bool failed = !chain.quitting && chain.exitCode != 0;
  if (!o.windowShotAtExit.empty() && !failed) {
    screen.dirty = true;
    FrameChanged(&screen, m);
    Draw(&screen, m);
    if (!WindowShot(&screen, AbsolutePath(o.windowShotAtExit)))
      fprintf(stderr, "mirel: cannot write %s\n", o.windowShotAtExit.c_str());
    SDL_RenderPresent(screen.ren);
  }
  CloseAudio(&audio);
  if (failed) ShowChainReport(&screen, o, ChainEndLine(m, chain.exitCode), chain.exitCode, startNs);
  CloseScreen(&screen);
  SDL_Quit();
  return chain.quitting ? 0 : chain.exitCode;
}
