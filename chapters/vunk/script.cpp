#include "chapters/vunk/script.h"

#include "chapters/frame/frame.h"
#include "chapters/frame/story.h"
#include "engine/data/stg.h"

int16_t RunStory14And29() {
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  if (loc == 46) {
    // battle6 starts VUNK after its won battle; at any other Story the game
    // ends here without writing.
    if (story != 14) return FrameNoBranch();
    StorySong(6);
    STORY_SCENE(SceneSt14A);
    StorySong(4);
    STORY_SCENE(SceneSt14B);
    CurStg.Story = 15;
  } else if (loc == 106 && story == 29) {
    StoryWalk(23);
    StorySong(52);
    STORY_SCENE(SceneSt29);
    CurStg.Story = 30;
  }
  return HandOver(0, true);
}
