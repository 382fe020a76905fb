#include "chapters/battle4/script.h"

#include "chapters/battle4/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "engine/data/stg.h"
#include "gfxlib/music.h"

namespace {

// The victory scene, song 4 (whatever MusicOn holds) and the talk after it.
int16_t WinScenes() {
  SCENE_OR_FAIL(PlayWinScene11);
  PlayMus(4, 0);
  SCENE_OR_FAIL(DlgScene32);
  return -1;
}

}  // namespace

int16_t RunStory21To22() {
  TakeRetryBudget();
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  if (loc == 60 && story == 21) {
    // Before the walk, with the scene flag set: song 51 and its stop are
    // made whatever MusicOn holds, and leave CurSong alone.
    if (FlagIsSet(1211)) {
      PlayMus(51, 0);
      SCENE_OR_FAIL(DlgScene31);
      StopMus();
    }
    // clang-format off
    const BattleBranch b = {.keyList = 15, .song = 20, .scene = SCENE(DlgScene56), .sceneFlag = 1211, .battle = 11,
                            .winScene = {WinScenes, "the victory scenes"}, .winFlag = 1210, .newStory = 22, .back = 59,
                            .entry = 1};
    // clang-format on
    return PlayBattleBranch(b, kFightStd);
  }
  return HandOver(0, false);
}
