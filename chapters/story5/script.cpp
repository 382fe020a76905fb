#include "chapters/story5/script.h"

#include "chapters/frame/chain.h"
#include "chapters/frame/frame.h"
#include "chapters/frame/story.h"
#include "engine/data/party.h"
#include "engine/data/stg.h"
#include "engine/site/site.h"

namespace {

const PartyItem kItems[] = {StoryItem(811, 256)};

}  // namespace

// The one branch: location 110 at Story 32, on to 109 and 108. Records 110
// and 109 and the state block are written together at the end, so a scene
// or walk that fails part-way leaves slot 6 as it came; what the file then
// holds is what swapping the records at the first walk's end would give.
int16_t RunStory32() {
  if (CurStg.Location != 110 || CurStg.Story != 32) return FrameNoBranch();
  SiteWalkLoad(kStorySite, 27);
  SiteWalkRun();
  SetFlag(2210, 0);
  SetFlag(2211, 1);
  const LocFlags rec110 = CurLocFlags;
  ReadLocFlags(109, &CurLocFlags);  // on a failure the record stays, as a failed swap leaves it
  FreeStorySite();
  SCENE_OR_FAIL(SceneSt32A);
  SCENE_OR_FAIL(SceneSt32B);
  SCENE_OR_FAIL(SceneSt32C);
  SCENE_OR_FAIL(SceneSt32D);
  AddItems(kItems, 1);
  CurStg.Story = 33;
  CurStg.Location = 109;
  CurStg.Site = 109;
  SetFlag(2190, 1);
  PlaceHero(10, 8, kFacesLeft);
  SiteWalk(kStorySite, 26);
  SetFlag(2190, 0);
  PutLocRec(110, rec110);
  PutLocFlags(109);
  CurStg.LeftFlag = -1;
  CurStg.EntryIdx = 1;
  CurStg.Location = 108;
  CurStg.Site = 108;
  CurStg.NextProg = 0;
  ChainFlag = -1;
  PutStgState();
  return -1;
}
