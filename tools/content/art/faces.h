// Faces: a portrait picture and the frames of its eyes and mouth, all cut
// from one drawing of the face in different states.
#pragma once
#include "tools/content/canvas.h"

struct PortraitDesc {
  int face = 0, fx = 0, fy = 0, fw = 0;
  int eye0 = -1, eye1 = -1, mouth0 = -1, mouth1 = -1;
  ArtRect eye, mouth;  // on the screen
};

enum EyeState { kEyesOpen, kEyesShut, kEyesSmile };

// The face drawn in its own picture coordinates (place fx, fy on screen),
// with the eyes and the mouth in the given states.
Canvas DrawFace(const PortraitDesc& p, EyeState eyes, bool mouthOpen);
