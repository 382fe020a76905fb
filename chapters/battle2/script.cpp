#include "chapters/battle2/script.h"

#include "chapters/battle2/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "chapters/frame/steps.h"
#include "engine/data/engflags.h"
#include "engine/data/stg.h"

int16_t RunStory11To20() {
  TakeRetryBudget();
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  if (loc == 38 && story == 11) {
    // With the flag set both scenes play: this one before the walk (its
    // flag stays), DlgScene18 after it.
    if (FlagIsSet(771)) SCENE_OR_FAIL(DlgScene55);
    // clang-format off
    const BattleBranch b = {.keyList = 6, .song = 23, .scene = SCENE(DlgScene18), .sceneFlag = 771, .battle = 6,
                            .winScene = SCENE(PlayWinScene6), .winFlag = 770, .newStory = 12, .back = 37, .entry = 1};
    // clang-format on
    return PlayBattleBranch(b, kFightStd);
  }
  if (loc == 55 && story == 19) {
    // Song 23 comes right before the battle loop.
    // clang-format off
    const BattleBranch b = {.keyList = 13, .scene = SCENE(DlgScene28), .sceneFlag = 1111, .battle = 9,
                            .winScene = SCENE(PlayWinSceneC), .winFlag = 1110, .newStory = 20, .back = 54, .entry = 1};
    // clang-format on
    SiteWalk(kBattleSite, b.keyList);
    PlaySong(26, kSceneSong, 1);  // the script's song is not this one
    FlaggedScene(b.sceneFlag, b.scene);
    PlaySong(23, kBranchSong);
    FightLoop(b.battle, CurStg.ActAtk, b.retry, kFightStd);
    return BranchOutcome(b, BattleOutcome(WinFlag != 0));
  }
  return HandOver(0, false);
}
