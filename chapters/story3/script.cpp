/*
 * Matches location and story number to one branch, which walks the site, plays its scenes and then
 * updates the party and story number in CurStg. A pair that matches no branch changes nothing
 * before HandOver.
 */
#include "chapters/story3/script.h"

#include "chapters/frame/frame.h"
#include "chapters/frame/seqlists.h"
#include "chapters/frame/steps.h"
#include "chapters/frame/story.h"
#include "engine/data/party.h"
#include "engine/data/stg.h"
#include "engine/site/site.h"

namespace {

const int16_t kRemoved[] = {236};
// The lengths of these lists, 2, 3 and 4, are written out again in the SetAllyList calls, so a row
// added here needs its count changed there.
const AllyRec kAlliesA[] = {Ally(797, 2, 1), Ally(798, 10, 0)};
const AllyRec kAlliesB[] = {Ally(797, 3, 1), Ally(798, 9, 0), Ally(799, 11, 0)};
const AllyRec kAlliesC[] = {Ally(797, 4, 1), Ally(798, 9, 0), Ally(799, 11, 0), Ally(800, 12, 0)};

void Story8() {
  PlaySong(51);
  SetFlag(2352, 1);
  SiteWalkLoad(kStorySite, 28);
  // Placed after the load: the walk starts at cell (11, 8) facing right.
  PlaceHero(11, 8, kFacesRight);
  SiteWalkRun();
  FreeStorySite();
  SCENE_OR_FAIL(SceneSt8);
  DelItems(kRemoved, 1);
  SetAllyList(kAlliesA, 2, 17);
  if (CurStg.GameMode == 0) {
    CurStg.MaxHp = 40;
    CurStg.HeroDef = 5;
  } else {
    CurStg.MaxHp = 41;
    CurStg.HeroDef = 10;
  }
  CurStg.Story = 9;
}

}  // namespace

int16_t RunStory8To17() {
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  if (loc == 117 && story == 8) {
    Story8();
  } else if (loc == 36 && story == 10) {
    // Loading and running are split so that the song starts between them.
    SiteWalkLoad(kStorySite, 5);
    PlaySong(51);
    SiteWalkRun();
    FreeStorySite();
    SCENE_OR_FAIL(SceneSt10);
    SetAllyList(kAlliesB, 3, 18);
    CurStg.MaxHp = 60;
    CurStg.Story = 11;
  } else if (loc == 40 && story == 12) {
    PlaySong(51);
    SiteWalk(kStorySite, 7);
    SCENE_OR_FAIL(SceneSt12);
    CurStg.Story = 13;
  } else if (loc == 52 && story == 15) {
    PlaySong(51);
    SiteWalk(kStorySite, 11);
    SCENE_OR_FAIL(SceneSt15A);
    SCENE_OR_FAIL(SceneSt15B);
    SCENE_OR_FAIL(SceneSt15C);
    // Set only after all three scenes, so story 16 means the whole talk has been played.
    CurStg.Story = 16;
  } else if (loc == 50 && story == 16) {
    PlaySong(52);
    SiteWalk(kStorySite, 10);
    SCENE_OR_FAIL(SceneSt16);
    SetAllyList(kAlliesC, 4, 19);
    CurStg.MaxHp = 80;
    CurStg.HeroDef = CurStg.GameMode == 0 ? 20 : 15;
    CurStg.Story = 17;
  }
  // No branch here calls PutLocFlags, so true is passed; story1, whose branches write their own
  // location record, passes false.
  return HandOver(0, true);
}
