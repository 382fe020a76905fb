#include "chapters/vuno/script.h"

#include <vector>

#include "chapters/frame/frame.h"
#include "chapters/frame/steps.h"
#include "engine/data/stg.h"
#include "engine/scene/talk.h"

namespace {

// The speakers of the ending and where each is set.
TalkTurn T(int16_t portrait, int16_t bg, int16_t first, int16_t last, int16_t flags = 0) {
  return TalkTurn{portrait, bg, first, last, flags};
}
TalkTurn StarSpirit(int16_t f, int16_t l, int16_t flags = 0) { return T(523, 786, f, l, flags); }
TalkTurn Huntress(int16_t f, int16_t l, int16_t flags = 0) { return T(452, 787, f, l, flags); }
TalkTurn Hero(int16_t f, int16_t l, int16_t flags = 0) { return T(25, 788, f, l, flags); }
TalkTurn RiverBoy(int16_t f, int16_t l, int16_t flags = 0) { return T(67, 786, f, l, flags); }
TalkTurn Princess(int16_t f, int16_t l, int16_t flags = 0) { return T(488, 785, f, l, flags); }
TalkTurn VillageHead(int16_t f, int16_t l, int16_t flags = 0) { return T(483, 785, f, l, flags); }
TalkTurn Smith(int16_t f, int16_t l, int16_t flags = 0) { return T(462, 786, f, l, flags); }
TalkTurn Guard(int16_t f, int16_t l, int16_t flags = 0) { return T(478, 788, f, l, flags); }

// The last piece of the star stone: picture 723 with two caption lines.
int16_t SceneSt35A() {
  PlaySong(24);
  DlgIndexEntry rec{};
  if (!BeginTalkScene(57, &rec)) return 0;
  if (!FullPic(723)) return 0;
  CaptionLine(rec, 0);
  CaptionLine(rec, 1);
  EndTalkScene(&rec);
  return -1;
}

// The seven sequences of the light's return.
int16_t SceneSt35B() {
  struct Seq {
    std::vector<SeqFrame> frames;
    int16_t hold;
  };
  // Two of the sequences list their pictures one by one because they return to the first at the
  // end: 730 to 733 and then 730 again, and likewise 767.
  Seq seqs[] = {
      {MakeSeqRun(771, 5, {{0, 0}, {164, 119}, {166, 78}, {141, 74}, {53, 0}}), 2},
      {MakeSeqRun(723, 7, {{0, 0}, {100, 40}}), 3},
      {MakeSeq({730, 731, 732, 733, 730}, {{0, 0}}), 2},
      {MakeSeqRun(734, 21, {{0, 0}, {0, 110}}), 3},
      {MakeSeqRun(761, 6, {{5, 102}}), 3},
      {MakeSeqRun(755, 6, {{0, 0}, {60, 10}}), 2},
      {MakeSeq({767, 768, 769, 770, 767}, {{0, 0}}), 2},
  };
  // The first sequence that fails ends the scene, and the later ones are not played.
  for (Seq& s : seqs)
    if (!PlaySeq(s.frames, s.hold)) return 0;
  return -1;
}

// The spirit's farewell, the road home and the feast; with Story 37 it
// stops after the huntress's first words.
int16_t SceneSt35C() {
  DlgIndexEntry rec{};
  if (!BeginTalkScene(52, &rec)) return 0;
  TalkTurnStep(StarSpirit(0, 3), rec);
  // The spirit rises away to the right.
  if (!SlideOutFace(523, 126)) return 0;

  PlaySong(52);
  TalkTurnSteps(rec, {Huntress(4, 6), Hero(7, 7), Huntress(8, 10)});
  if (CurStg.Story == 37) {
    FadeOut();
    EndTalkScene(&rec);
    return -1;
  }
  TalkTurnSteps(rec, {Hero(11, 12), Huntress(13, 13), Hero(14, 23), Huntress(24, 24), Hero(25, 27), Huntress(28, 29)});
  CaptionLine(rec, 30);
  FadeOut();

  PlaySong(6);
  TalkTurnSteps(rec, {Hero(31, 32, kDlgFadeIn), RiverBoy(33, 33), Hero(34, 37), RiverBoy(38, 38), Princess(39, 39),
                      Hero(40, 41), RiverBoy(42, 45), VillageHead(46, 46), RiverBoy(47, 47), VillageHead(48, 57)});
  FaceOnlyTurn(67, 786, 0, true);
  CaptionLine(rec, 58);
  CaptionLine(rec, 59);
  TalkTurnStep(RiverBoy(60, 61, kDlgFadeOut), rec);

  StopSceneMusic();
  PlaySong(51);
  TalkTurnSteps(rec, {Smith(62, 68, kDlgFadeIn), Huntress(69, 70), Guard(71, 73), Princess(74, 79), Huntress(80, 80),
                      Guard(81, 81)});
  CaptionLine(rec, 82);
  CaptionLine(rec, 83);
  FadeOut();

  FaceOnlyTurn(75, 786, kDlgFadeIn, true);
  CaptionLine(rec, 84);
  CaptionLine(rec, 85);
  FadeOut();
  EndTalkScene(&rec);
  return -1;
}

// The princess and the hero on the city wall.
int16_t SceneSt35D() {
  PlaySong(4);
  // clang-format off
  static const TalkTurn kTurns[] = {
      T(488, 785, 0, 2, kDlgFadeIn), T(25, 788, 3, 3),   T(488, 785, 4, 4),   T(25, 788, 5, 5),
      T(488, 785, 6, 14),            T(25, 788, 15, 15), T(488, 785, 16, 16), T(25, 788, 17, 17),
      T(25, 788, 18, 18),            T(488, 785, 19, 19), T(25, 788, 20, 20), T(488, 785, 21, 29),
      T(25, 788, 30, 30),            T(488, 785, 31, 33), T(25, 788, 34, 36), T(488, 785, 37, 37),
      T(25, 788, 38, 38, kDlgFadeOut),
  };
  // clang-format on
  return PlayTalkScene(53, kTurns);
}

}  // namespace

int16_t RunStory35And37() {
  if (CurStg.Location != 110) return FrameNoBranch();
  // A scene that does not load ends the program with exit code 1, handing
  // nothing over (SceneOrFail).
  if (CurStg.Story == 35) {
    SCENE_OR_FAIL(SceneSt35A);
    SCENE_OR_FAIL(SceneSt35B);
    SCENE_OR_FAIL(SceneSt35C);
    SCENE_OR_FAIL(SceneSt35D);
    CurStg.Story = 36;
  } else if (CurStg.Story == 37) {
    PlaySong(24);
    SCENE_OR_FAIL(SceneSt35B);
    SCENE_OR_FAIL(SceneSt35C);
    CurStg.Story = 38;
  }
  // Every state at Location 110 goes on to VUNQ.
  return HandOver(17, false);
}
