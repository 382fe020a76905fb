/*
 * Plays the scene due at location 43 or 54 and moves the story on by one; any other state goes
 * straight to HandOver.
 */
#include "chapters/story2/script.h"

#include "chapters/frame/frame.h"
#include "chapters/frame/steps.h"
#include "engine/data/stg.h"

int16_t RunStory17To19() {
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  if (loc == 43 && story == 17) {
    SiteWalk(kStorySite, 8);
    SCENE_OR_FAIL(SceneSt17);
    CurStg.Story = 18;
  } else if (loc == 54 && story == 18) {
    SiteWalk(kStorySite, 12);
    PlaySong(4);
    SCENE_OR_FAIL(SceneSt18);
    CurStg.Story = 19;
  }
  return HandOver(0, true);
}
