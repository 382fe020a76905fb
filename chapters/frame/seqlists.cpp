/*
 * Builds the frame lists of shared picture sequences from a first picture number, a count and a
 * few places, and plays two scenes made from them. The lists come back unloaded, so they must be
 * loaded before drawing and freed after it. PlaySeq does both, while PlayTowerFalls does so by
 * hand for its first two lists.
 */
#include "chapters/frame/seqlists.h"

std::vector<SeqFrame> SeqShadowField() { return MakeSeqRun(627, 15, {{8, 8}, {50, 92}}); }
std::vector<SeqFrame> SeqShadowStrike() { return MakeSeqRun(642, 3, {{50, 92}, {16, 89}, {8, 87}}); }

// MakeSeqRun repeats the last place once the places run out, so frames 3 to 9 (711 to 717) all
// stand at 144,99.
std::vector<SeqFrame> SeqDragonRoad() { return MakeSeqRun(708, 10, {{0, 0}, {144, 99}, {98, 99}, {144, 99}}); }
std::vector<SeqFrame> SeqSwordStone() { return MakeSeqRun(718, 5, {{8, 8}, {48, 112}, {63, 102}, {63, 112}}); }

std::vector<SeqFrame> SeqArmyMarch() { return MakeSeqRun(602, 11, {{8, 8}, {8, 29}, {8, 8}, {8, 29}}); }
std::vector<SeqFrame> SeqStormBreaks() { return MakeSeqRun(613, 5, {{8, 8}, {17, 8}, {10, 8}, {8, 8}, {8, 16}}); }

std::vector<SeqFrame> SeqTowerFalls(int k) {
  switch (k) {
    case 1: return MakeSeqRun(661, 5, {{8, 8}, {103, 35}, {101, 35}, {101, 62}, {115, 89}});
    case 2: return MakeSeqRun(666, 12, {{123, 85}});
    case 3: return MakeSeqRun(678, 5, {{0, 0}});
    case 4: return MakeSeqRun(683, 10, {{8, 8}, {8, 100}});
    case 5: return MakeSeqRun(693, 5, {{151, 66}});
    case 6: return MakeSeqRun(698, 5, {{0, 0}});
    case 7: return MakeSeqRun(703, 5, {{0, 0}, {60, 20}});
    default: return {};
  }
}

int16_t PlayTowerFalls(SeqOpen open) {
  std::vector<SeqFrame> l1 = SeqTowerFalls(1), l2 = SeqTowerFalls(2);
  const int16_t n1 = static_cast<int16_t>(l1.size()), n2 = static_cast<int16_t>(l2.size());
  // Loading list 2 here keeps a load from coming between the two lists on screen.
  if (!LoadSprList(l1.data(), n1) || !LoadSprList(l2.data(), n2)) return 0;
  DrawSeq(l1.data(), n1, 2, open);
  FreeSprList(l1.data(), n1);
  Hold(9);
  DrawSeqOver(l2.data(), n2, 2);
  FreeSprList(l2.data(), n2);
  static const int16_t kHolds[] = {2, 3, 2, 2, 2};
  // Only list 1 takes `open`; these open with PlaySeq's default. List 4, for example, takes
  // kHolds[1], a hold of 3.
  for (int k = 3; k <= 7; ++k) {
    std::vector<SeqFrame> list = SeqTowerFalls(k);
    if (!PlaySeq(list, kHolds[k - 3])) return 0;
  }
  return -1;
}

int16_t SceneSt15B() {
  std::vector<SeqFrame> a = SeqDragonRoad();
  if (!PlaySeq(a)) return 0;
  std::vector<SeqFrame> b = SeqSwordStone();
  return PlaySeq(b);
}
