/*
 * Picks the battle that fits the current location and story, describes it in a BattleBranch and
 * lets PlayBattleBranch run it.
 */
#include "chapters/battle3/script.h"

#include "chapters/battle3/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory26To28() {
  TakeRetryBudget();
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  if (loc == 91 && story == 26) {
    // clang-format off
    const BattleBranch b = {.keyList = 20, .song = 20, .scene = SCENE(DlgScene40), .sceneFlag = 1831, .battle = 13,
                            .winScene = SCENE(PlayWinScene13), .winFlag = 1830, .newStory = 27, .back = 90, .entry = 2};
    // clang-format on
    return PlayBattleBranch(b, kFightStd);
  }
  // 27 is the newStory of the branch above and 91 its location, used here as back, so the two
  // records must be changed together.
  if (loc == 92 && story == 27) {
    // clang-format off
    const BattleBranch b = {.keyList = 21, .song = 8, .scene = SCENE(DlgScene41), .sceneFlag = 1851, .battle = 14,
                            .winScene = SCENE(PlayWinScene14), .winFlag = 1850, .newStory = 28, .back = 91, .entry = 1};
    // clang-format on
    return PlayBattleBranch(b, kFightStd);
  }
  // Any other state plays nothing and hands over to program 0.
  return HandOver(0, false);
}
