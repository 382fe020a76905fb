#include "chapters/battle5/scenes.h"

#include "chapters/frame/steps.h"

int16_t DlgScene49() { return PlayCastScene(49); }

int16_t DlgScene50() { return PlayCastScene(50); }

// Song 12 before the record; after the last turn (which fades out) the
// screen is cleared with the main palette before the pages are freed.
int16_t DlgScene51() {
  PlaySong(12);
  DlgIndexEntry rec{};
  if (!BeginTalkScene(51, &rec)) return 0;
  for (const TalkTurn& t : FindTalkScene(51)->turns) TalkTurnStep(t, rec);
  ClearScrPal();
  EndTalkScene(&rec);
  return -1;
}

// Ends on a cleared screen with the main palette, for the talk scene that
// follows it.
int16_t PlayWinScene18() {
  FaceFrame banner[4] = {
      {{510, nullptr}, 34, 101, 101, 19, 78, 5},
      {{511, nullptr}, 34, 101, 101, 19, 64, 3},
      {{512, nullptr}, 34, 101, 101, 19, 49, 5},
      {{513, nullptr}, 34, 101, 101, 19, 0, 0},
  };
  if (!WinSceneC(509, 106, 20, 594, banner)) return 0;
  ClearScrPal();
  return -1;
}
