// The cast of the talk scenes: every portrait the programs show (its face
// picture in ZOV.PIC, where the face stands, and its eye and mouth frame
// pairs) and the talk scenes of the battle chapters and the launcher (which
// portrait speaks which lines of a MIREL.DLG record over which background).
// The chapters, the talk viewer and the tests of the demo data share them.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/scene/dlg.h"

// A frame pair of a portrait: pictures f0 and f1 of ZOV.PIC, shown on the
// screen rectangle x, y, w, h. f0 < 0: the portrait has no such pair.
struct PortraitPair {
  int16_t f0, f1;
  int16_t x, y, w, h;
};
struct PortraitRec {
  int16_t face, x, y;  // the face picture and its top-left corner
  PortraitPair eyes, mouth;
};

std::span<const PortraitRec> Portraits();
// The portrait of a face picture, or nullptr.
const PortraitRec* FindPortrait(int16_t face);

// A talk turn: the portrait of face `portrait` over background picture bg
// (ZOV.PIC, as every sprite list) speaks lines first..last of the record. A face-only turn
// (first kTalkFaceOnly) shows the portrait without its pairs or a caption.
struct TalkTurn {
  int16_t portrait, bg, first, last;
  int16_t flags = 0;  // kDlgFadeIn, kDlgFadeOut
};
enum : int16_t { kTalkFaceOnly = -1 };
struct TalkSceneRec {
  int16_t record;  // of MIREL.DLG
  std::vector<TalkTurn> turns;
};

const std::vector<TalkSceneRec>& TalkScenes();
// The scene of a record, or nullptr.
const TalkSceneRec* FindTalkScene(int16_t record);

// Plays one turn of a loaded record through PlayDlgScene (the work pages
// must exist); a line the record does not have is spoken as an empty line.
// -1, or 0 when the cast has no such portrait or a picture does not load.
int16_t PlayTalkTurn(const TalkTurn& turn, const DlgIndexEntry& rec);

// A portrait's eye and mouth pairs as face frames (image offsets 0,0, images
// not loaded).
struct FaceFrame;
void PortraitFrames(const PortraitRec& p, FaceFrame eyes[2], FaceFrame mouth[2]);
