#include "chapters/battle9/scenes.h"

#include "chapters/frame/steps.h"
#include "engine/pic/pic.h"

int16_t DlgScene29() { return PlayCastScene(29); }

// Music stopped first; song 50 comes in the middle, and face 153 is carried
// off to the right over the background its last turn left on page A.
int16_t DlgScene30() {
  StopSceneMusic();
  DlgIndexEntry rec{};
  if (!BeginTalkScene(30, &rec)) return 0;
  const std::vector<TalkTurn>& turns = FindTalkScene(30)->turns;
  for (size_t i = 0; i < 4; ++i) TalkTurnStep(turns[i], rec);
  PlaySong(50);
  for (size_t i = 4; i < 6; ++i) TalkTurnStep(turns[i], rec);
  if (!SlideOutFace(153, 153)) return 0;
  for (size_t i = 6; i < turns.size(); ++i) TalkTurnStep(turns[i], rec);
  EndTalkScene(&rec);
  return -1;
}
