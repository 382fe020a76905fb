// Picture sequences that more than one program shows: the story chapters
// play them in their own scenes and VUNQ again in its review of the story.
// Each call gives a fresh list (image pointers empty), and the places of
// its frames are those the picture content is drawn for.
#pragma once
#include <cstdint>
#include <vector>

#include "chapters/frame/steps.h"

// story1: the shadow comes over the night field (15 frames, 627-641,
// frame 0 at 8,8) and strikes (3 frames, 642-644).
std::vector<SeqFrame> SeqShadowField();
std::vector<SeqFrame> SeqShadowStrike();
// story3: the dragon on the mountain road (10 frames, 708-717) and the
// sword in the stone (5 frames, 718-722, frame 0 at 8,8).
std::vector<SeqFrame> SeqDragonRoad();
std::vector<SeqFrame> SeqSwordStone();
// story4: the shadow army marches (11 frames, 602-612, frame 0 at 8,8) and
// the storm breaks (5 frames, 613-617).
std::vector<SeqFrame> SeqArmyMarch();
std::vector<SeqFrame> SeqStormBreaks();
// story5: the seven lists of the fall of the shadow's tower, k = 1 to 7
// (pictures 661 to 707 in order: 5, 12, 5, 10, 5, 5 and 5 frames); an
// empty list for any other k.
std::vector<SeqFrame> SeqTowerFalls(int k);
// The seven lists played: lists 1 and 2 loaded together before anything is
// drawn; list 1 as a sequence opened by `open` (hold 2); a hold of 9 and
// list 2 over list 1's last frame (every frame followed by a hold of 2);
// lists 3 to 7 as sequences (holds 2, 3, 2, 2, 2), each loaded just before
// it plays. -1, or 0 when a list does not load.
int16_t PlayTowerFalls(SeqOpen open);

// story3's scene of the dragon and the sword, shown again by VUNQ: the two
// lists as sequences, each loaded just before it plays. -1, or 0.
int16_t SceneSt15B();
