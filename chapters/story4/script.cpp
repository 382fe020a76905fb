/*
 * Picks one branch from location and story number, plays its scenes and records the progress in
 * CurStg before HandOver. A pair that matches none changes nothing.
 */
#include "chapters/story4/script.h"

#include "chapters/frame/frame.h"
#include "chapters/frame/story.h"
#include "engine/data/party.h"
#include "engine/data/stg.h"

namespace {

const AllyRec kAllies[] = {Ally(797, 1, 1), Ally(798, 9, 0)};
const PartyItem kItems[] = {StoryItem(235, 251), StoryItem(237, 253)};

// Story bits: 2 = location 9 done, 1 = location 14 done; the two may come
// in either order.
enum : int16_t { kDone9 = 2, kDone14 = 1 };

}  // namespace

int16_t RunStory0To5() {
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  // Once location 9 is done the story is 2 or 3, and neither passes this test, so the branch
  // cannot run twice.
  if (loc == 9 && (story == 0 || story == kDone14)) {
    SiteWalk(kStorySite, CurStg.EntryIdx == 0 ? 30 : 31);
    SCENE_OR_FAIL(SceneSt0A);
    SetAllyList(kAllies, 2, 17);
    AddItems(kItems, 2);
    CurStg.MaxHp = CurStg.GameMode == 0 ? 35 : 39;
    // The OR keeps the other location's bit: 0 becomes 2 and 1 becomes 3, so both orders end on 3.
    CurStg.Story = static_cast<int16_t>(story | kDone9);
  } else if (loc == 14 && (story == 0 || story == kDone9)) {
    SCENE_OR_FAIL(SceneSt0B);
    SCENE_OR_FAIL(SceneSt0C);
    SCENE_OR_FAIL(SceneSt0D);
    PlaceHero(10, 8, kFacesRight);
    CurStg.Story = static_cast<int16_t>(story | kDone14);
  } else if (loc == 23 && story == 4) {
    SCENE_OR_FAIL(SceneSt4A);
    SCENE_OR_FAIL(SceneSt4B);
    SCENE_OR_FAIL(SceneSt4C);
    PlaceHero(10, 8, kFacesLeft);
    CurStg.Story = 5;
  }
  return HandOver(0, true);
}
