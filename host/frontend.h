// The window front end: one SDL2 window and one audio device that outlive
// every program of the chain. It creates the shared machine, starts the first
// program, turns host keys and the mouse into BIOS key words and mouse-driver
// state, presents display memory through the palette, plays the FM card, and
// ends the chain safely when the window is closed.
#pragma once
#include <SDL2/SDL.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

// ---- Settings ---------------------------------------------------------------
struct FrontEndOptions {
  bool fullscreen = false;
  int scale = 0;              // window size in multiples of the picture; 0 = fit the display
  bool squarePixels = false;  // default: 4:3, pixels 1.2 times as tall as wide
  bool sound = true;
  bool help = false;
  std::string dataDir;        // the game folder; empty = "game" beside the program
  std::string script;         // scripted input handed to the programs
  std::string screenshotDir;  // where F12 writes its pictures; empty = current folder
  std::string start;          // "<program> <args...>"; empty = the default start
  // Test hooks: the last graphics frame at the end of the chain as the
  // machine held it, and the window's own picture as last presented.
  std::string screenshotAtExit;
  std::string windowShotAtExit;
  int quitAfterMs = 0;  // close the window by itself after this long (0 = never)
};

// -1 when the command line was understood, 0 with a message in *err.
int ParseFrontEndOptions(int argc, const char* const* argv, FrontEndOptions* o, std::string* err);
const char* FrontEndUsage();

// ---- The first program -------------------------------------------------------
// The game folder: dataDir when given, else "game" beside the program file.
std::string FrontEndGameDir(const FrontEndOptions& o, const std::string& selfPath);
// An installed game: the game folder under the data prefix beside the
// program's bin folder (<prefix>/share/mirel/game), and the player's own
// folder ($XDG_DATA_HOME/mirel, else ~/.local/share/mirel; "" without HOME).
std::string InstalledGameDir(const std::string& selfPath);
std::string UserGameDir();
// Makes the player's folder the game runs in: a copy of the installed
// MIREL.STG made on the first start and never overwritten after, and a
// link to every other file of the installed folder (the programs and the
// read-only data). False with a message when it cannot be made.
bool PrepareUserGameDir(const std::string& installed, const std::string& user, std::string* err);
// The real name in dir of the file named `name` without regard to letter
// case; empty when none.
std::string FindInDir(const std::string& dir, const std::string& name);
// Splits at blanks.
std::vector<std::string> SplitWords(const std::string& s);
// The program and its words: --start when given; else the launcher when
// the game folder has one; else the first chapter in keyboard mode with the
// launch token of the working slot (read from the game folder's MIREL.STG
// by the game's own state-file reader). -1 with words in *argv, 0 with a
// message in *err.
int ResolveStart(const FrontEndOptions& o, const std::string& gameDir, std::vector<std::string>* argv,
                 std::string* err);

enum : int { kWorkingSlot = 6 };
extern const char* const kLauncherName;
extern const char* const kFirstChapterName;

// ---- The chain of programs ----------------------------------------------------
// The programs replace one another in the same process (EXEC), so the chain
// is one child process: it ends when that process ends.
struct ChainRec {
  pid_t pid = -1;
  bool ended = false;
  int exitCode = 0;       // of the last program; 128 + signal when killed
  bool quitting = false;  // the window was closed or the front end signalled
  bool termSent = false;
  uint64_t termSentNs = 0;
};

// Finishes the state-file update a program of the chain killed in the middle
// of it left (MIREL.STG's journal in the game folder); the front end does it
// before the chain starts, and after it ends, when the journal is cleared
// too (`chainEnded`). -1 ok (also when there was nothing to do), 0 when the
// journal is there and cannot be acted on.
int RecoverStateFile(const std::string& gameDir, bool chainEnded);

// Starts argv[0] from dir with the machine's descriptor inherited. -1 ok.
int ChainStart(ChainRec* c, const std::string& dir, const std::vector<std::string>& argv);
// Looks whether the chain has ended (no waiting). True when it has.
bool ChainPoll(ChainRec* c);
// Asks the chain to end: quitRequested is set at once; the running program is
// sent SIGTERM only while no state-file write is in progress (ChainQuitStep,
// called until the chain has ended).
void ChainRequestQuit(ChainRec* c, MachineState& m);
void ChainQuitStep(ChainRec* c, MachineState& m, uint64_t nowNs);

// ---- Keyboard ----------------------------------------------------------------
// The BIOS key word (scan code high, character low) for a physical key with
// the given modifiers, as the BIOS keyboard service reads it; 0 for a key or
// a combination the BIOS gives nothing for. Keys are taken by position (US
// layout), so any host layout plays.
uint16_t KeyWordFromScancode(SDL_Scancode sc, uint16_t mods);
// The BIOS shift-state byte (right shift 1, left shift 2, ctrl 4, alt 8,
// num lock 0x20, caps lock 0x40) for the modifiers.
uint16_t BiosShiftFromMods(uint16_t mods);

// ---- Picture geometry -----------------------------------------------------------
struct PictureRect {
  int x, y, w, h;  // where the picture lies in the output
  int kx, ky;      // whole multiples drawn sharp before the last smoothing step
};
// The largest picture of the right shape centred in an output of outW x outH.
PictureRect FitPicture(int outW, int outH, bool squarePixels);
// The window size for --scale n (n >= 1), or for n = 0 the largest whole
// multiple that fits in dispW x dispH with room to spare.
void InitialWindowSize(int scale, bool squarePixels, int dispW, int dispH, int* w, int* h);
// An output position to a pixel of the 320 x 200 picture, kept inside it.
void OutputToPicture(const PictureRect& r, int ox, int oy, int* px, int* py);
// A picture pixel to the mouse driver's ranges (default 0..639 across).
void PictureToMouse(int px, int py, const MachineState& m, int16_t* mx, int16_t* my);

// ---- Display ------------------------------------------------------------------
// The displayed picture as 0xAARRGGBB: display memory through the palette,
// black in text mode or while blanked.
void MachineFrameArgb(const MachineState& m, uint32_t* out320x200);
// The frame clock of the window loop, which any event wakes: true when a
// picture may be presented at nowNs (at most once a period); *nextNs then
// moves on by a period, or to a period from now after a stall.
bool FrameDue(uint64_t* nextNs, uint64_t nowNs, uint64_t periodNs);

// ---- FM sound -------------------------------------------------------------------
enum : int { kOplRate = 49716 };

class CNemuopl;

// What the register writes say about the chip's envelopes: which channels
// are keyed (the melodic channels of both register banks and the rhythm
// instruments), each operator's release rate, and for each channel the chip
// sample by which the release of its last key-off has surely run out. A
// chip with nothing keyed and every release run out is at rest: nothing is
// heard until the next key-on.
enum : int { kOplChannels = 18, kOplOperators = 36 };
struct FmRestRec {
  uint8_t keyed[kOplChannels] = {};
  uint8_t rhythm = 0;                      // register 0xBD: rhythm mode and its five keys
  bool csm = false;                        // register 0x08 bit 7: the timer keys every channel
  uint8_t release[kOplOperators] = {};     // release rate 0..15 (0: the level holds)
  uint64_t releaseEnd[kOplChannels] = {};  // chip sample; UINT64_MAX: a release that never ends
};
// Follows one register write made at chip sample `now`.
void FmRestWrite(FmRestRec* r, uint16_t reg, uint8_t val, uint64_t now);
// True when at chip sample `now` nothing is keyed and every release has run out.
bool FmRestAt(const FmRestRec& r, uint64_t now);
struct FmSynthRec {
  CNemuopl* opl = nullptr;
  int devRate = 48000;
  uint64_t latencyNs = 0;  // a write is heard this long after it was made
  bool anchored = false;
  double playNs = 0;    // host time of the writes the next chip sample reflects
  double pos = 1;       // resampler: place between prev and cur (0..1)
  double errNs = 0;     // smoothed distance from the host clock
  double errSumNs = 0;  // its sum over time (ns x s)
  double speed = 1;     // chip samples made per host-clock sample
  int16_t prev[2] = {0, 0}, cur[2] = {0, 0};
  // A silent chip is not clocked: see FmSynthRender.
  bool idle = false;
  uint32_t zeroRun = 0;       // chip samples in a row that were quiet
  uint64_t synthSamples = 0;  // chip samples made by the synthesis
  FmRestRec rest;             // key-on and releases, followed from the writes
};

// Opens the chip for a device of devRate Hz that takes frames per callback.
bool FmSynthOpen(FmSynthRec* s, int devRate, int frames);
void FmSynthClose(FmSynthRec* s);
// Fills frames stereo samples, the first to be heard about now: the chip's
// writes from the ring are played at their time + the latency. Keeps in step
// with the host clock (no drift) by a slight change of the resampling rate.
// Once the chip has been quiet for a second with every operator keyed off
// and its envelope off, and no write is waiting, the chip is left unclocked
// (zeros out) until the next write is due.
void FmSynthRender(FmSynthRec* s, MachineState& m, int16_t* out, int frames, uint64_t nowNs);

// Takes from the machine's FM ring every write made up to untilNs, in order,
// passing each to fn; returns how many. The counts fmHead and fmTail run on
// without end; a write lies at its count modulo the ring's size.
typedef void (*FmWriteFn)(void* ctx, uint16_t reg, uint8_t val);
int FmRingTake(MachineState& m, uint64_t untilNs, FmWriteFn fn, void* ctx);
// Drops everything waiting (no audio device).
void FmRingDiscard(MachineState& m);

// ---- The report of a chain that failed -----------------------------------------
// When the chain ends with an exit code other than 0 (not by the window's
// close), the window shows why until a key, a click or its close, and the
// front end says it on its error stream and exits with that code: the line
// the failing program wrote on its error stream (MachineState::failLine),
// or for one that wrote none, its name and how it ended.
enum : int { kReportGlyphs = 95 };                    // ' ' to '~'
extern const uint8_t kReportFont[kReportGlyphs][16];  // 8 x 16, bit 7 leftmost
// The line to report for a chain that ended with exitCode (128 + n: killed
// by signal n).
std::string ChainEndLine(const MachineState& m, int exitCode);
// The line in rows of at most `cols` characters, broken at blanks (a longer
// word is cut); characters outside printable ASCII become '?'.
std::vector<std::string> WrapReportLine(const std::string& line, size_t cols);
// The report as a 320 x 200 picture in 0xAARRGGBB: a title, the line, the
// exit code and how to close the window.
void ReportPicture(const std::string& line, int exitCode, uint32_t* out320x200);

// ---- The whole front end ------------------------------------------------------
// Runs the window and the chain; the process exit code.
int RunFrontEnd(const FrontEndOptions& o, const std::string& selfPath);
