#include "chapters/frame/story.h"

#include "chapters/frame/frame.h"
#include "chapters/frame/steps.h"
#include "engine/site/site.h"
#include "engine/site/walk.h"
#include "gfxlib/music.h"
#include "platform/dos.h"

void StoryLoadSite(int16_t kbd) {
  DosClearFail();
  if (!LoadStorySite(kbd)) FrameSiteFailed("cannot be set up");
}

void StoryRunSite() {
  if (!RunSite()) FrameSiteFailed("the hero's start is not inside the site");
  FreeStorySite();
}

void StoryWalk(int16_t kbd) {
  StoryLoadSite(kbd);
  StoryRunSite();
}

void StorySong(int16_t n) {
  if (CurStg.MusicOn) PlayMus(static_cast<uint16_t>(n), 0);
}

void StoryScene(int16_t (*scene)(), const char* name) {
  if (!PlayScene(scene)) FrameSceneFailed(name);
}

int16_t SlideOutFace(int16_t p, int16_t w0) {
  const PortraitRec* portrait = FindPortrait(p);
  SprRef face{p, nullptr};
  if (!portrait || !LoadSprList(&face, 1)) return 0;
  FaceSlideOut(face.img, portrait->x, portrait->y, w0);
  FreeSprList(&face, 1);
  return -1;
}
