// Battle and action records, the bars, the round starts, the set-up and the
// tear-down of a battle.
#include "engine/battle/battle.h"

#include <cstring>

#include "engine/data/dam.h"
#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "engine/pic/swap.h"
#include "engine/scene/pages.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "platform/dos.h"
#include "platform/le.h"

// Owns its Block, which the steps, frame lists and texts all point into, so none of them may be
// used after FreeBattleRec.
BattleHeadRec BattleHead = {};
ActRec AtkAct = {};
ActRec GuardAct = {};
// Records that Begin loaded AtkAct, so that the tear-down need not rely on CurStg.ActAtk still
// holding its earlier value.
bool AtkLoaded = false;
// In order: a point the hero has, a point the enemy has, and a lost point, which both bars share.
SprRef HpBarPics[3] = {{27, nullptr}, {28, nullptr}, {26, nullptr}};
RoundStartRec RoundStart[10] = {};
int16_t RoundIdx = 0;
int16_t FrameCount = 0;
int16_t FallNo = 0;
int16_t FallIdx = 0;
int16_t AtkFrameNo = -1;
int16_t GuardFrameNo = -1;
int16_t PauseReq = 0;
int16_t HpReserve = 0;
int16_t HpQuarter = 0;
int16_t CurSong = 0;
int16_t KeyItemFlag = 0;

namespace {

int16_t S16(const uint8_t* p) { return static_cast<int16_t>(GetLe16(p)); }

// Reads the two pieces of record n of a section: the head into `head`, the
// rest into a new far block (size - headSize bytes). The rest and its size,
// or null.
uint8_t* ReadTwoPieces(int16_t section, int16_t n, uint16_t headSize, uint8_t* head, uint16_t* restSize) {
  uint32_t ofs = 0;
  uint16_t size = 0;
  // A record no longer than its head is refused, which also keeps the size subtraction below from
  // wrapping.
  if (!ReadDamEntry(section, n, &ofs, &size) || size <= headSize) return nullptr;
  if (!ReadDamPiece(section, ofs, head, headSize)) return nullptr;
  *restSize = static_cast<uint16_t>(size - headSize);
  uint8_t* rest = static_cast<uint8_t*>(FarAlloc(*restSize));
  if (!rest) return nullptr;
  if (!ReadDamPiece(section, ofs + headSize, rest, *restSize)) {
    FarFree(rest);
    return nullptr;
  }
  return rest;
}

// A list of `count` frames at record offset `ofs` (0: none) lies inside
// the rest of a record whose head is headSize bytes.
bool ListFits(uint16_t ofs, int32_t count, uint32_t each, uint16_t headSize, uint16_t restSize) {
  if (ofs == 0) return true;
  // Offsets count from the start of the record, head included. With a head of 8, offset 28 and two
  // entries of 10, the list covers bytes 20 to 39 of the rest and needs restSize of at least 40.
  // The count must not be negative, since the cast would wrap it; callers test that first.
  return ofs >= headSize && ofs - headSize + each * static_cast<uint32_t>(count) <= restSize;
}

// Takes the picture number at byte 0 and the words at 6 and 8 of each entry. The image pointer
// starts null until LoadFrames fills it.
void ParseFrames(const uint8_t* at, int16_t n, SeqFrame* out) {
  for (int16_t k = 0; k < n; ++k) {
    const uint8_t* p = at + kSeqFrameSize * k;
    out[k] = {{S16(p), nullptr}, S16(p + 6), S16(p + 8)};
  }
}

// Loads one list's pictures / frees them (FreeSprList nulls the pointers).
int16_t LoadFrames(SeqFrame* list, int16_t n) {
  // A missing or empty list counts as success, because a battle record may leave out its over, hit
  // or fall list.
  if (!list || n <= 0) return -1;
  return LoadSprList(list, n);
}
void FreeFrames(SeqFrame* list, int16_t n) {
  if (!list || n <= 0) return;
  FreeSprList(list, n);
}

void DrawPoints(int16_t x, int16_t full, int16_t max, const SprRef& point) {
  // With x 10, full 3 and max 5, full points go to columns 10 to 12 and lost ones to 13 and 14. A
  // negative full draws lost points only, and a full above max draws no lost ones.
  for (int16_t i = 0; i < full; ++i)
    if (point.img) PutImg(static_cast<int16_t>(x + i), kBarY, point.img);
  for (int16_t i = full < 0 ? 0 : full; i < max; ++i)
    if (HpBarPics[2].img) PutImg(static_cast<int16_t>(x + i), kBarY, HpBarPics[2].img);
}

// The order matters: the pages must exist before the site is drawn, the battle record must be
// loaded before InitBattle reads its counts, and the bar pictures before DrawHpBars uses them.
int16_t Begin() {
  if (!InitAni(320, 200, 320, 200)) return 0;
  if (!ShowPic(PicFiles.site, &PicFiles.siteHead, &PageA, 1, kViewX, kViewY, BattleView)) return 0;
  if (!LoadBattleRec(BattleNo)) return 0;
  AtkLoaded = false;
  if (CurStg.ActAtk > 0) {
    if (!LoadActRec(BattleAct, &AtkAct)) return 0;
    AtkLoaded = true;
  }
  if (!LoadActRec(CurStg.ActGuard, &GuardAct)) return 0;
  InitBattle();
  if (!LoadSprList(HpBarPics, 3)) return 0;
  DrawHpBars();
  if (!LoadEnemyFrames()) return 0;
  if (!LoadFrames(GuardAct.Frames, GuardAct.NFrame)) return 0;
  if (AtkLoaded && !LoadFrames(AtkAct.Frames, AtkAct.NFrame)) return 0;
  MakeSwapKey(SwapKey, kSwapKeyLen);
  MenuObj = NewMenu(kMenuHeadSize, 1);
  if (!MenuObj) return 0;
  MenuBarsHook = DrawHpBars;
  return -1;
}

}  // namespace

// Checks the whole record before building anything, and sets BattleHead only at the end, so a
// failure leaves the previous one untouched. It does not free that previous block; FreeBattleRec
// has to come before a second load.
int16_t LoadBattleRec(int16_t n) {
  uint8_t head[kBattleHeadSize];
  uint16_t restSize = 0;
  uint8_t* rest = ReadTwoPieces(kDamBattle, n, kBattleHeadSize, head, &restSize);
  if (!rest) return 0;
  BattleHeadRec h = {};
  h.Word0 = S16(head);
  h.EndAtOnce = S16(head + 2);
  h.EnemyMaxHp = S16(head + 4);
  h.EnemyHp = S16(head + 6);
  h.EnemyDef = S16(head + 8);
  h.NStep = S16(head + 10);
  const uint16_t pose = GetLe16(head + 14), over = GetLe16(head + 16), hit = GetLe16(head + 18);
  h.NFall = S16(head + 20);
  const uint16_t fall = GetLe16(head + 22);
  const uint32_t size = restSize;
  // The pose list is required while the over and hit lists may be absent. A record without fall
  // frames is accepted only if EndAtOnce is 1. The count tests come first because ListFits relies
  // on them.
  bool ok = h.NStep >= 1 && pose != 0 && h.NFall >= 0 && (h.NFall > 0 || h.EndAtOnce == 1) &&
            static_cast<uint32_t>(h.NStep) * kBattleStepSize <= size &&
            ListFits(pose, h.NStep, kSeqFrameSize, kBattleHeadSize, restSize) &&
            ListFits(over, h.NStep, kSeqFrameSize, kBattleHeadSize, restSize) &&
            ListFits(hit, h.NStep, kSeqFrameSize, kBattleHeadSize, restSize) &&
            ListFits(fall, h.NFall, kSeqFrameSize, kBattleHeadSize, restSize) && (h.NFall == 0 || fall != 0);
  // Every text starts inside the record and ends there.
  for (int16_t k = 0; ok && k < h.NStep; ++k) {
    const uint16_t t = GetLe16(rest + kBattleStepSize * k + 6);
    // Offset 0 means no text. Otherwise a zero byte must follow within the record, so that reading
    // the string cannot run past the block.
    ok = t == 0 || (t >= kBattleHeadSize && t - kBattleHeadSize < restSize &&
                    memchr(rest + t - kBattleHeadSize, 0, restSize - (t - kBattleHeadSize)));
  }
  if (!ok) {
    FarFree(rest);
    return 0;
  }
  // One block: the steps, the four frame lists, then the record's rest
  // (which the texts point into).
  const uint32_t nFrames = 3u * static_cast<uint32_t>(h.NStep) + static_cast<uint32_t>(h.NFall);
  // The typed arrays come first, at the aligned start of the block, and the raw bytes last, where
  // GetLe16 reads them bytewise. With 4 steps and 6 fall frames there is room for 18 frames; an
  // absent list leaves its share unused.
  const uint32_t typed = sizeof(BattleStep) * static_cast<uint32_t>(h.NStep) + sizeof(SeqFrame) * nFrames;
  uint8_t* block = static_cast<uint8_t*>(FarAlloc(typed + restSize));
  if (!block) {
    FarFree(rest);
    return 0;
  }
  memcpy(block + typed, rest, restSize);
  FarFree(rest);
  const uint8_t* raw = block + typed;
  h.Block = block;
  h.Steps = reinterpret_cast<BattleStep*>(block);
  SeqFrame* frames = reinterpret_cast<SeqFrame*>(block + sizeof(BattleStep) * static_cast<uint32_t>(h.NStep));
  for (int16_t k = 0; k < h.NStep; ++k) {
    const uint8_t* p = raw + kBattleStepSize * k;
    const uint16_t t = GetLe16(p + 6);
    h.Steps[k] = {S16(p), S16(p + 2), S16(p + 4),
                  t ? reinterpret_cast<const char*>(raw + t - kBattleHeadSize) : nullptr};
  }
  // Hands out the next n frames of the block and moves the cursor on, so the lists lie one behind
  // the other. A zero offset yields null and takes no room.
  auto place = [&](uint16_t ofs, int16_t n, SeqFrame** out) {
    *out = nullptr;
    if (ofs == 0) return;
    ParseFrames(raw + ofs - kBattleHeadSize, n, frames);
    *out = frames;
    frames += n;
  };
  place(pose, h.NStep, &h.PoseFrames);
  place(over, h.NStep, &h.OverFrames);
  place(hit, h.NStep, &h.HitFrames);
  place(fall, h.NFall, &h.FallFrames);
  BattleHead = h;
  return -1;
}

int16_t LoadActRec(int16_t n, ActRec* head) {
  if (!head) return 0;
  uint8_t raw8[kActHeadSize];
  uint16_t restSize = 0;
  uint8_t* rest = ReadTwoPieces(kDamAct, n, kActHeadSize, raw8, &restSize);
  if (!rest) return 0;
  const int16_t nFrame = S16(raw8);
  // The frames word is only tested for being non-zero, while the values word is used as an offset
  // from the record's start.
  const uint16_t framesWord = GetLe16(raw8 + 2), values = GetLe16(raw8 + 4);
  // The frames always follow the head.
  const bool ok = nFrame >= 1 && framesWord != 0 && values != 0 &&
                  ListFits(kActHeadSize, nFrame, kSeqFrameSize, kActHeadSize, restSize) &&
                  ListFits(values, nFrame, 2, kActHeadSize, restSize);
  // Frames and values are both copied out into this block and nothing points into the raw rest, so
  // the rest can be freed before returning.
  uint8_t* block = ok ? static_cast<uint8_t*>(FarAlloc((sizeof(SeqFrame) + 2u) * static_cast<uint32_t>(nFrame)))
                      : nullptr;
  if (!block) {
    FarFree(rest);
    return 0;
  }
  ActRec a = {};
  a.NFrame = nFrame;
  a.Word6 = S16(raw8 + 6);
  a.Block = block;
  a.Frames = reinterpret_cast<SeqFrame*>(block);
  a.Values = reinterpret_cast<int16_t*>(block + sizeof(SeqFrame) * static_cast<uint32_t>(nFrame));
  ParseFrames(rest, nFrame, a.Frames);
  for (int16_t k = 0; k < nFrame; ++k) a.Values[k] = S16(rest + values - kActHeadSize + 2 * k);
  FarFree(rest);
  *head = a;
  return -1;
}

void FreeBattleRec() {
  FarFree(BattleHead.Block);
  // Zeroed counts and null lists turn a later FreeEnemyFrames into a no-op.
  BattleHead = {};
}

void FreeActRec(ActRec* head) {
  if (!head) return;
  FarFree(head->Block);
  *head = {};
}

int16_t LoadEnemyFrames() {
  const BattleHeadRec& h = BattleHead;
  if (!LoadFrames(h.PoseFrames, h.NStep) || !LoadFrames(h.OverFrames, h.NStep) || !LoadFrames(h.HitFrames, h.NStep) ||
      !LoadFrames(h.FallFrames, h.NFall))
    return 0;
  return -1;
}

// Must run before FreeBattleRec, because the lists holding the picture pointers lie in the block
// that it frees.
void FreeEnemyFrames() {
  const BattleHeadRec& h = BattleHead;
  FreeFrames(h.PoseFrames, h.NStep);
  FreeFrames(h.OverFrames, h.NStep);
  FreeFrames(h.HitFrames, h.NStep);
  FreeFrames(h.FallFrames, h.NFall);
}

void DrawHpBars() {
  if (!AniReady()) return;
  SetVScr(&PageA);
  SetDrawVScr(1);
  DrawPoints(kHeroBarX, CurStg.Hp, CurStg.MaxHp, HpBarPics[0]);
  DrawPoints(kEnemyBarX, BattleHead.EnemyHp, BattleHead.EnemyMaxHp, HpBarPics[1]);
  // Drawing goes back to the display, so that later calls do not land on page A by accident.
  SetDrawVScr(0);
}

void RollPatterns() {
  bool anyPlays = false;
  for (RoundStartRec& r : RoundStart) {
    // A roll may name a step the battle does not have; with NStep 2, a 3 stays as it is.
    r.Step = Random(4);
    if (r.Step < BattleHead.NStep) anyPlays = true;
  }
  // If none of the ten rolls names an existing step, all take the last one. With NStep 1 and no 0
  // rolled, each becomes 0.
  if (!anyPlays)
    for (RoundStartRec& r : RoundStart) r.Step = static_cast<int16_t>(BattleHead.NStep - 1);
}

void InitBattle() {
  const BattleHeadRec& h = BattleHead;
  // Counts the fall frames plus NStep for each list present: 6 fall frames and 4 steps without an
  // over list give 6 + 4 + 4 = 14.
  FrameCount = h.NFall;
  for (const SeqFrame* list : {h.PoseFrames, h.OverFrames, h.HitFrames})
    if (list) FrameCount = static_cast<int16_t>(FrameCount + h.NStep);
  WinFlag = 0;
  FallNo = 0;
  FallIdx = 0;
  FallPending = -1;
  RetryFlag = 0;
  AtkFrameNo = -1;
  GuardFrameNo = -1;
  RollPatterns();
}

int16_t BeginBattle() {
  if (!Begin()) return 0;
  // Changes the loaded copy only, so it has to follow Begin, and the next load brings the full
  // value back. The division drops the remainder: 15 becomes 7.
  if (CurStg.Story == 9 && CurStg.GameMode == 0) BattleHead.EnemyDef = static_cast<int16_t>(BattleHead.EnemyDef / 2);
  return -1;
}

int16_t BeginBattleStd() { return Begin(); }

// KeyItemFlag must be set before this call, as it is read only once here.
int16_t BeginBattleKey() {
  if (!Begin()) return 0;
  if (KeyItemFlag) {
    BattleHead.EnemyDef = static_cast<int16_t>(BattleHead.EnemyDef / 2);
    if (CurStg.GameMode != 0) {
      // This index is valid because LoadBattleRec refuses a record with fewer than one step.
      BattleStep& last = BattleHead.Steps[BattleHead.NStep - 1];
      last.Atk = static_cast<int16_t>(last.Atk / 2);
    }
  }
  return -1;
}

// Pictures go before the records whose blocks hold their pointers, for the enemy and for both
// actions alike.
void EndBattle() {
  DeleteMenu(MenuObj, 3);
  MenuObj = nullptr;
  MenuBarsHook = nullptr;
  FreeSprList(HpBarPics, 3);
  FreeEnemyFrames();
  FreeBattleRec();
  if (AtkLoaded) {
    FreeFrames(AtkAct.Frames, AtkAct.NFrame);
    FreeActRec(&AtkAct);
  }
  AtkLoaded = false;
  FreeFrames(GuardAct.Frames, GuardAct.NFrame);
  FreeActRec(&GuardAct);
  FreeAni();
  // The gauge does not carry over into the next battle.
  CurStg.PowerGauge = 0;
}

void ResetBattleForTest() {
  FreeSprList(HpBarPics, 3);
  // Puts the picture numbers back as well as the null pointers, in case a test replaced them.
  const SprRef bars[3] = {{27, nullptr}, {28, nullptr}, {26, nullptr}};
  for (int k = 0; k < 3; ++k) HpBarPics[k] = bars[k];
  FreeEnemyFrames();
  FreeBattleRec();
  if (AtkLoaded) FreeFrames(AtkAct.Frames, AtkAct.NFrame);
  FreeActRec(&AtkAct);
  FreeFrames(GuardAct.Frames, GuardAct.NFrame);
  FreeActRec(&GuardAct);
  AtkLoaded = false;
  for (RoundStartRec& r : RoundStart) r = {};
  RoundIdx = FrameCount = FallNo = FallIdx = 0;
  AtkFrameNo = GuardFrameNo = -1;
  PauseReq = HpReserve = HpQuarter = CurSong = KeyItemFlag = 0;
}
