// The game state file MIREL.STG: slots of one state block and one flag
// record per location; slot 6 is the working slot every program reads at
// start-up and writes before the next program starts, slot 5 the new-game
// template, the others saved games.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/data/keyed.h"

static_assert(std::endian::native == std::endian::little, "the state block is kept in memory in its stored byte order");

// One menu's remembered cursor: marked item and page (offsets from the start
// of the MenuRec, 0 = none) and the list length.
struct MenuCursor {
  uint16_t Item;
  uint16_t Page;
  uint16_t Len;
};

struct PartyItem {
  int16_t Pic;      // picture id in ZOV.PIC
  uint8_t Img[4];   // image slot, carried along
  int16_t BigPic;   // large picture id, negative = none
  int16_t Data[2];  // carried along
  int16_t Type;     // 1 = usable
  int16_t HpGain;
  int16_t GaugeGain;
};

struct AllyRec {
  int16_t Pic;
  uint8_t Img[4];
  int16_t Act;      // action record number
  int16_t AltFlag;  // non-zero: choosing the ally sets ActAlt, else ActAtk
};

constexpr int16_t kStateLen = 1090;
constexpr int16_t kTokenOfs = 12;
constexpr int16_t kTokenLen = 50;     // field size, NUL included
constexpr int16_t kLocFlagsLen = 20;  // flag bytes of a location record
constexpr int16_t kLocRecSize = 21;   // with its check byte
constexpr int16_t kMaxLocRecs = 125;
constexpr int16_t kSlotScratch = 1091 + 21 * 125;  // 3716
constexpr int16_t kWorkSlot = 6;
constexpr int16_t kTemplateSlot = 5;
constexpr int16_t kStgHeadOfs = 119;
constexpr int16_t kStgHeadSize = 10;

// The state block, laid out exactly as stored (1090 bytes, then the check
// byte).
struct StgState {
  int16_t Location;
  int16_t Story;
  int16_t GameMode;
  int16_t Word6;     // carried along, used by no program
  int16_t NextProg;  // <0 none, 0 BASE.bin, n VUN('@'+n).bin
  int16_t Site;
  char LaunchToken[kTokenLen];
  int16_t HeroX;
  int16_t HeroY;
  int16_t LeftFlag;
  int16_t EntryIdx;
  int16_t LastMove;
  int16_t ActAlt;
  int16_t ActAtk;
  int16_t ActGuard;
  int16_t MaxHp;
  int16_t Hp;
  int16_t HeroDef;
  int16_t MouseOn;
  int16_t PowerGauge;
  int16_t MusicOn;
  ::MenuCursor MenuCursor[20];
  uint8_t GlobalFlags[10];
  ::PartyItem PartyItem[45];
  ::AllyRec AllyRec[6];
  uint8_t Check;
};

static_assert(offsetof(StgState, NextProg) == 8);
static_assert(offsetof(StgState, LaunchToken) == kTokenOfs);
static_assert(offsetof(StgState, HeroX) == 62);
static_assert(offsetof(StgState, ActAlt) == 72);
static_assert(offsetof(StgState, MaxHp) == 78);
static_assert(offsetof(StgState, MouseOn) == 84);
static_assert(offsetof(StgState, MusicOn) == 88);
static_assert(offsetof(StgState, MenuCursor) == 90);
static_assert(offsetof(StgState, MenuCursor[10].Len) == 154);
static_assert(offsetof(StgState, MenuCursor[11].Len) == 160);
static_assert(offsetof(StgState, GlobalFlags) == 210);
static_assert(offsetof(StgState, PartyItem) == 220);
static_assert(sizeof(PartyItem) == 18 && sizeof(AllyRec) == 10);
static_assert(offsetof(StgState, AllyRec) == 1030);
static_assert(offsetof(StgState, Check) == kStateLen);

// ItemCount and AllyCount are the list lengths of menu cursors 10 and 11.
inline uint16_t& ItemCount(StgState& s) { return s.MenuCursor[10].Len; }
inline uint16_t& AllyCount(StgState& s) { return s.MenuCursor[11].Len; }

struct LocFlags {
  uint8_t Flag[kLocFlagsLen];
  uint8_t Check;
};
static_assert(sizeof(LocFlags) == kLocRecSize);

// ---- The program's state ---------------------------------------------------
extern StgState CurStg;       // the in-memory block with its check byte
extern LocFlags CurLocFlags;  // record of the current Location

// The state file as the program holds it: handle and header, the sizes the
// program set, and whether a write to the working slot failed.
struct StgFileRec {
  int16_t StgHandle = -1;  // MIREL.STG, opened at start-up
  FileHead FileHeadStg;
  int16_t StateLen = kStateLen;  // set by InitStgSizes
  int16_t TokenOfs = kTokenOfs;
  int16_t StgLocCount = 124;  // location records: 124, or 125 in story1 and VUNO
  // Set when a write to working slot 6 failed; the program then hands over
  // to no one, since the next program would find a damaged or stale slot.
  // A later LoadStgSlot, which writes the whole slot, clears it.
  bool Slot6WriteFailed = false;
  // The host's error of the first such write (errno), when the platform
  // noted one on the state file (0 none).
  int Slot6WriteErr = 0;
};
extern StgFileRec StgFile;

void InitStgSizes();
// Opens MIREL.STG into StgFile.StgHandle and StgFile.FileHeadStg; -1 or 0.
int16_t OpenStgFile();
// Frees the key and closes MIREL.STG (nothing when it is not open).
void CloseStgFile();

// Slot operations. They stage a slot in ImgBuf (at least kSlotScratch
// bytes) and return -1 for success, 0 for failure. Each write is one update
// of the file, all or nothing even when the program is killed (DosCritical*
// in platform/dos.h; wrap several in one such pair to make them one update).
// PutLocFlags holds its record back until PutStgState, which writes the
// records and the block as one update: the hand-over is whole or not at all.
// Any other slot operation, and CloseStgFile, writes held records first.
int16_t ReadStgSlot(int16_t n);
void TakeStgState();
int16_t LoadStgSlot(int16_t n);
// These have no result for the scripts, but report a failed write: -1 or 0.
int16_t PutStgState();
int16_t PutLocFlags(int16_t loc);
int16_t SwapLocFlags(int16_t a, int16_t b);
// The two halves of SwapLocFlags for a script that writes the swapped-out
// record only with the state block: ReadLocFlags reads record loc of slot 6
// (check byte verified; a record held back by PutLocRec is given as held)
// and writes nothing; PutLocRec holds rec back as record loc until
// PutStgState, as PutLocFlags does with CurLocFlags. -1 or 0.
int16_t ReadLocFlags(int16_t loc, LocFlags* out);
int16_t PutLocRec(int16_t loc, const LocFlags& rec);
int16_t SaveStgSlot(int16_t n);

// Flag numbers: 0..9 are bytes of GlobalFlags; f >= 10 is byte (f-10) mod 20
// of the record of location (f-10) div 20. In memory only the current
// location's record exists: FlagPtr gives null for any other.
int16_t FlagNo(int16_t loc, int16_t byteIdx);  // the number of a location flag
uint8_t* FlagPtr(int16_t f);
int16_t FlagLocation(int16_t f);  // the location a flag belongs to, -1 global
int16_t FlagByte(int16_t f);      // its byte within that record or GlobalFlags
bool FlagIsSet(int16_t f);
void SetFlag(int16_t f, uint8_t v);

// Tests: the state of this module (the state block, the open state file,
// MIREL.DAM's headers, the flag words, the image buffer) as a program finds
// it at its start, with the keys it holds freed; no file is touched.
void ResetDataForTest();
