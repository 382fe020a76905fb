#include "chapters/vunk/script.h"

#include "chapters/frame/frame.h"
#include "chapters/frame/steps.h"
#include "engine/data/stg.h"

int16_t RunStory14And29() {
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  if (loc == 46) {
    // battle6 starts VUNK after its won battle; at any other Story the game
    // ends here without writing.
    if (story != 14) return FrameNoBranch();
    PlaySong(6);
    SCENE_OR_FAIL(SceneSt14A);
    PlaySong(4);
    SCENE_OR_FAIL(SceneSt14B);
    CurStg.Story = 15;
  } else if (loc == 106 && story == 29) {
    SiteWalk(kStorySite, 23);
    PlaySong(52);
    SCENE_OR_FAIL(SceneSt29);
    CurStg.Story = 30;
  }
  return HandOver(0, true);
}
