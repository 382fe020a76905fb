#include "chapters/frame/story.h"

#include "chapters/frame/steps.h"

int16_t SlideOutFace(int16_t p, int16_t w0) {
  const PortraitRec* portrait = FindPortrait(p);
  SprRef face{p, nullptr};
  if (!portrait || !LoadSprList(&face, 1)) return 0;
  FaceSlideOut(face.img, portrait->x, portrait->y, w0);
  FreeSprList(&face, 1);
  return -1;
}
