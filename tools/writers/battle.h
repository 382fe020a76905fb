// Writers of battle records (section 2 of MIREL.DAM) and hero action
// records (section 3), each stored as the two pieces its reader reads.
//
// Battle record: the 24-byte head (unread word, EndAtOnce, EnemyMaxHp,
// EnemyHp, EnemyDef, NStep, Steps = 24, PoseFrames, OverFrames, HitFrames,
// NFall, FallFrames), then the steps from offset 24 (8 bytes: type,
// defence, attack, text offset), the pose, overlay, hit and fall lists in
// that order (10-byte frames: id, 4 bytes 0, x, y), and the texts.
// Action record: the 8-byte head (NFrame, Frames = 8, Values, 0), then the
// frames from offset 8 and NFrame int16 values.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SeqFrameDesc {
  int16_t Id = -1;
  int16_t X = 0, Y = 0;
};

struct BattleStepDesc {
  int16_t Type = 1;
  int16_t Def = 0;
  int16_t Atk = 0;
  std::string Text;  // the stored bytes (Big5 or ASCII); empty = none
};

struct BattleRecDesc {
  int16_t EndAtOnce = 1;
  int16_t EnemyMaxHp = 40;
  int16_t EnemyHp = 40;
  int16_t EnemyDef = 0;
  std::vector<BattleStepDesc> Steps;
  // One frame a step each (empty: no list), and the fall frames.
  std::vector<SeqFrameDesc> Pose, Over, Hit, Fall;
};

struct ActRecDesc {
  std::vector<SeqFrameDesc> Frames;
  std::vector<int16_t> Values;
};

// The pieces {head, rest}; false with `error` when the lists do not match
// the steps or the record would pass 65535 bytes.
bool MakeBattleRec(const BattleRecDesc& desc, std::vector<std::string>* pieces, std::string* error);
bool MakeActRec(const ActRecDesc& desc, std::vector<std::string>* pieces, std::string* error);
