// What the story chapter scripts share: the walk of a branch, its song,
// the check of each scene's result, and the constant records they hand to
// the party lists.
#pragma once
#include <cstdint>

#include "engine/data/stg.h"

// LoadStorySite(kbd), RunSite, FreeStorySite. A site that cannot be set up
// ends the program (FrameSiteFailed).
void StoryWalk(int16_t kbd);
// LoadStorySite(kbd) alone, ending the program the same way when it fails;
// then the script may place the hero before StoryRunSite walks and frees it.
void StoryLoadSite(int16_t kbd);
void StoryRunSite();
// PlayMus(n, 0) when MusicOn is set.
void StorySong(int16_t n);
// A scene's result: on 0 the program ends with the scene's name on the
// error stream (FrameSceneFailed), handing nothing over.
void StoryScene(int16_t (*scene)(), const char* name);
#define STORY_SCENE(s) StoryScene(s, #s)

// Portrait p's face picture loaded, carried off to the right from the
// face's place with width w0 (the face slide-out), freed. -1, or 0 when it
// does not load or the portrait is unknown.
int16_t SlideOutFace(int16_t p, int16_t w0);

// An ally as the scripts list it (picture, action record, flag), image 0.
constexpr AllyRec Ally(int16_t pic, int16_t act, int16_t alt) { return AllyRec{pic, {0, 0, 0, 0}, act, alt}; }
// A story item: picture, first word of its data (the large picture), the
// rest 0.
constexpr PartyItem StoryItem(int16_t pic, int16_t big) { return PartyItem{pic, {0, 0, 0, 0}, big, {0, 0}, 0, 0, 0}; }
