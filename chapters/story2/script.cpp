/*
 * Location and story number together choose a walk and its scene, after which Story goes up by
 * one; with no match, control goes straight to HandOver.
 */
#include "chapters/story2/script.h"

#include "chapters/frame/frame.h"
#include "chapters/frame/story.h"
#include "engine/data/stg.h"

int16_t RunStory17To19() {
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  if (loc == 43 && story == 17) {
    StoryWalk(8);
    STORY_SCENE(SceneSt17);
    CurStg.Story = 18;
  } else if (loc == 54 && story == 18) {
    StoryWalk(12);
    StorySong(4);
    STORY_SCENE(SceneSt18);
    CurStg.Story = 19;
  }
  return HandOver(0, true);
}
