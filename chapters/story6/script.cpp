/*
 * Plays at most one of two scenes, picked by location and story number, and moves Story on only
 * once the scene has succeeded; any other state goes unchanged to HandOver.
 */
#include "chapters/story6/script.h"

#include "chapters/frame/frame.h"
#include "chapters/frame/story.h"
#include "engine/data/party.h"
#include "engine/data/stg.h"

namespace {

const PartyItem kItems[] = {StoryItem(236, 255)};

}  // namespace

int16_t RunStory5To7() {
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  if (loc == 22 && story == 5) {
    SiteWalk(kStorySite, 1);
    SCENE_OR_FAIL(SceneSt5);
    CurStg.Story = 6;
  } else if (loc == 26 && story == 6) {
    SiteWalk(kStorySite, 3);
    SCENE_OR_FAIL(SceneSt6);
    SetFlag(531, 1);
    AddItems(kItems, 1);
    CurStg.Story = 7;
  }
  return HandOver(0, true);
}
