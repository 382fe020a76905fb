#include "chapters/battle2/script.h"

#include "chapters/battle2/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "engine/data/engflags.h"
#include "engine/data/stg.h"
#include "gfxlib/music.h"

int16_t RunStory11To20() {
  TakeRetryBudget();
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  if (loc == 38 && story == 11) {
    // With the flag set both scenes play: this one before the walk (its
    // flag stays), DlgScene18 after it.
    if (FlagIsSet(771)) SCENE_OR_FAIL(DlgScene55);
    const BattleBranch b = {6,   23, 771, DlgScene18, "DlgScene18", 6, true, PlayWinScene6, "PlayWinScene6",
                            770, 12, 37,  1};
    return PlayBattleBranch(b, kFightStd);
  }
  if (loc == 55 && story == 19) {
    const BattleBranch b = {13,   -1, 1111, DlgScene28, "DlgScene28", 9, true, PlayWinSceneC, "PlayWinSceneC",
                            1110, 20, 54,   1};
    BranchWalk(b.kbd);
    if (CurStg.MusicOn) PlayMus(26, 1);  // the script's song is not this one
    FlaggedScene(b.sceneFlag, b.scene, b.sceneName);
    BranchSong(23);
    FightLoop(b.battle, CurStg.ActAtk, b.canRetry, kFightStd);
    return BranchOutcome(b, BattleOutcome(WinFlag != 0));
  }
  return HandOver(0, false);
}
