#include "chapters/story1/script.h"

#include "chapters/frame/frame.h"
#include "chapters/frame/steps.h"
#include "chapters/frame/story.h"
#include "engine/data/party.h"
#include "engine/data/stg.h"

namespace {

const int16_t kRemoved[] = {812};
const AllyRec kAlliesA[] = {Ally(797, 5, 1), Ally(798, 9, 0), Ally(799, 11, 0), Ally(800, 12, 0), Ally(801, 13, 0)};
const AllyRec kAlliesB[] = {Ally(797, 6, 1), Ally(798, 9, 0), Ally(799, 11, 0), Ally(800, 12, 0), Ally(801, 14, 0)};

// The night by the river, then the interlude at site 126: its walk runs as
// location 124 while the record in memory is still location 65's, so what
// its events alter is written back as record 65.
void Story24() {
  SetFlag(1311, 0);
  SetFlag(1312, 1);
  SiteWalk(kStorySite, 29);
  SCENE_OR_FAIL(SceneSt24A);
  SCENE_OR_FAIL(SceneSt24B);
  CurStg.Location = 124;
  CurStg.Site = 126;
  CurStg.EntryIdx = 0;
  CurStg.LeftFlag = -1;
  SiteWalk(kStorySite, 32);
  SCENE_OR_FAIL(SceneSt24C);
  SCENE_OR_FAIL(SceneSt24D);
  SCENE_OR_FAIL(SceneSt24E);
  DelItems(kRemoved, 1);
  SetAllyList(kAlliesA, 5, 20);
  CurStg.MaxHp = 100;
  PutLocFlags(65);
  PlaceHero(6, 8, kFacesRight);
  CurStg.Story = 25;
  CurStg.Location = 84;
  CurStg.Site = 84;
}

}  // namespace

int16_t RunStory22To26() {
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  if (loc == 65 && story == 22) {
    PlaySong(6);
    SiteWalk(kStorySite, 16);
    SCENE_OR_FAIL(DlgScene33);
    CurStg.Story = 23;
    PutLocFlags(CurStg.Location);
  } else if (loc == 65 && story == 24) {
    Story24();
  } else if (loc == 85 && story == 25) {
    SiteWalk(kStorySite, 19);
    SCENE_OR_FAIL(SceneSt25A);
    SCENE_OR_FAIL(SceneSt25B);
    SetAllyList(kAlliesB, 5, 21);
    CurStg.Story = 26;
    PutLocFlags(CurStg.Location);
  }
  // Each branch has written its own location record.
  return HandOver(0, false);
}
