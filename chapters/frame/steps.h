// The steps every scene of the chapter programs and the launcher is made of:
// talk scenes and turns, holds, songs, fades, picture sequences, path moves,
// caption lines, single pictures and the victory-scene shapes. A scene
// routine is a fixed list of these calls with its own data; it returns -1
// when played and 0 as soon as a load fails (what it loaded before stays
// allocated then; the program ends soon after without saving).
//
// Timing: every step paces itself by the tick counter in units of 64 ticks
// (Hold n is Delay64(n), n x 64 ticks). No step reads input.
//
// Drawing: sequences, captions and single pictures draw on the display (the
// drawing target is the display again whenever a step returns). Steps that
// draw through the work pages (talk turns, path moves, caption lines, single
// pictures, the victory shapes) need the pages of InitAni; the talk-scene
// routine and the victory shapes make and free their own.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "engine/pic/pic.h"      // SprRef, SeqFrame
#include "engine/scene/cast.h"   // TalkTurn, kTalkFaceOnly, the portraits
#include "engine/scene/dlg.h"    // DlgIndexEntry
#include "engine/scene/pages.h"  // FaceFrame, PathStep, PageA, PageB

// ---- Talk scenes ---------------------------------------------------------

// Lines of a loaded record are taken with DlgLine (engine/scene/dlg.h): an
// index outside the record gives an empty line, never a read past it.

// The opening of a talk scene: LoadDlg(record), then the work pages. -1, or
// 0 when the record does not load or InitAni fails (the record then stays
// loaded, as the scene's failure leaves it).
int16_t BeginTalkScene(int16_t record, DlgIndexEntry* rec);
// Its close: FreeAni, then the record.
void EndTalkScene(DlgIndexEntry* rec);

// One talk turn of a loaded record (the work pages must exist): the
// portrait turn.portrait over background turn.bg speaks lines turn.first to
// turn.last, each line past the record's end spoken as an empty line; flags
// kDlgFadeIn / kDlgFadeOut. turn.first == kTalkFaceOnly is a face-only
// turn. A turn whose portrait is unknown or whose pictures fail to load
// shows nothing; the scene goes on.
void TalkTurnStep(const TalkTurn& turn, const DlgIndexEntry& rec);
// Turns of one record in order.
void TalkTurnSteps(const DlgIndexEntry& rec, std::initializer_list<TalkTurn> turns);
// A face-only turn: background and face, then a hold of 9, with the fades
// of flags. pairs: whether the portrait's eye and mouth pairs are passed
// (they are loaded but not drawn, since no line is spoken).
void FaceOnlyTurn(int16_t portrait, int16_t bg, int16_t flags = 0, bool pairs = false);

// A whole talk scene made only of turns: BeginTalkScene, the turns in
// order, EndTalkScene. -1, or 0 when the opening fails.
int16_t PlayTalkScene(int16_t record, std::span<const TalkTurn> turns);
// The same for a scene of the shared cast (TalkScenes()); 0 also when the
// cast has no scene for the record.
int16_t PlayCastScene(int16_t record);

// ---- Holds, songs, fades -------------------------------------------------

// Delay64(n).
void Hold(int16_t n);
// Song n: PlayMus(n, mode) when the state's MusicOn is set; nothing
// otherwise. A scene's song (kSceneSong) leaves CurSong alone. A battle
// script's branch song (kBranchSong) becomes CurSong, the song the battle
// rounds start again, even with MusicOn 0, so that music switched on in the
// pause menu brings it back.
enum SongOf : int16_t { kSceneSong = 0, kBranchSong = 1 };
void PlaySong(int16_t n, SongOf of = kSceneSong, int16_t mode = 0);
// StopMus, whatever MusicOn holds.
void StopSceneMusic();
// FadePal from black to the main palette, and back, 40 ms a step.
void FadeIn();
void FadeOut();
// Display off, all colours from the main palette, ClearScr(15) on the
// display, display on: what follows a fade out without a fade in.
void ClearScrPal();

// ---- Picture sequences and moves -----------------------------------------

// Sequence lists (SeqFrame, engine/pic/pic.h) are drawn opaque at each
// frame's x, y; they are loaded and freed as a whole, a repeated id loaded
// once.

// A list of the pictures `ids` in order (a number may come back), frame k
// at places[k]; frames past the places given stand at the last one.
typedef std::pair<int16_t, int16_t> SeqPlace;
std::vector<SeqFrame> MakeSeq(std::initializer_list<int16_t> ids, std::initializer_list<SeqPlace> places);
// The same for n pictures numbered from `first`.
std::vector<SeqFrame> MakeSeqRun(int16_t first, int16_t n, std::initializer_list<SeqPlace> places);

// How a sequence opens: display off, cleared with colour 15, frame 0,
// display on (kSeqShow); the same but the palette faded in from black
// instead of the display turned on (kSeqFadeIn); or cleared and frame 0
// drawn with the display left on, then faded in (kSeqClearFadeIn). Then a
// hold of 9 in every case.
enum SeqOpen : int16_t { kSeqShow = 0, kSeqFadeIn = 1, kSeqClearFadeIn = 2 };

// A sequence of a loaded list: its opening, then frames 1 .. n-1 each
// followed by hold `hold` (a frame without a picture still takes its hold).
void DrawSeq(const SeqFrame* list, int16_t n, int16_t hold, SeqOpen open = kSeqShow);
// All n frames of a loaded list over what the display shows, each followed
// by hold `hold`.
void DrawSeqOver(const SeqFrame* list, int16_t n, int16_t hold);

// Load, DrawSeq, free. -1, or 0 when the list does not load.
int16_t PlaySeq(SeqFrame* list, int16_t n, int16_t hold = 2, SeqOpen open = kSeqShow);
// Load, DrawSeqOver, free. -1, or 0.
int16_t PlaySeqOver(SeqFrame* list, int16_t n, int16_t hold = 2);
// Frame 0 exactly `ahead` units after the call, whatever the load takes,
// then frames over the display as PlaySeqOver with hold 2.
int16_t PlaySeqTimed(SeqFrame* list, int16_t n, int16_t ahead = 9);
// The same on a list made by MakeSeq.
inline int16_t PlaySeq(std::vector<SeqFrame>& list, int16_t hold = 2, SeqOpen open = kSeqShow) {
  return PlaySeq(list.data(), static_cast<int16_t>(list.size()), hold, open);
}
inline int16_t PlaySeqOver(std::vector<SeqFrame>& list, int16_t hold = 2) {
  return PlaySeqOver(list.data(), static_cast<int16_t>(list.size()), hold);
}
inline int16_t PlaySeqTimed(std::vector<SeqFrame>& list, int16_t ahead = 9) {
  return PlaySeqTimed(list.data(), static_cast<int16_t>(list.size()), ahead);
}

// A picture moved along n block steps over page A's background (AnimPath):
// picture `pic` of ZOV.PIC loaded for the move and freed after it. -1, or 0
// when it does not load.
int16_t PathMove(int16_t pic, const PathStep* steps, int16_t n);
// The same with an image already loaded (a face frame's).
void PathMoveImg(const Img* img, const PathStep* steps, int16_t n);

// The path of a picture w x h through the given places, one a step: each
// step's block is the smallest that holds the picture's previous place and
// its new one (the first step's the new place alone), cut at the right and
// bottom edges of the screen, with the picture at the new place inside it,
// so each step erases the place before.
std::vector<PathStep> PathOfPlaces(std::initializer_list<SeqPlace> places, int16_t w, int16_t h);

// The 8 steps that carry a face of width w0 at x0, y0 off to the right:
// with d = 0, 1, 2, 8, 32, 64, 64, 64, step k's block starts at
// x0 + d0 + .. + d(k-1), is w0 + dk wide and 180 - y0 high, and the image
// sits dk to the right inside it. Blocks past the screen are cut.
enum : int16_t { kSlideSteps = 8 };
void SlideOutSteps(int16_t x0, int16_t y0, int16_t w0, PathStep out[kSlideSteps]);
void FaceSlideOut(const Img* img, int16_t x0, int16_t y0, int16_t w0);
// Portrait p's face picture loaded, carried off to the right from the
// face's place with width w0 (the face slide-out), freed. -1, or 0 when it
// does not load or the portrait is unknown.
int16_t SlideOutFace(int16_t p, int16_t w0);

// ---- Captions and single pictures ----------------------------------------

// Line i of the record centred in the caption strip (background from page
// A), then a hold of 4 units a two-byte character. Returns the characters.
int16_t CaptionLine(const DlgIndexEntry& rec, int16_t i);
// Picture q full screen through page A (ShowPicFull). -1, or 0.
int16_t FullPic(int16_t q);
// Picture q at (8,8) of `page` (PageA or PageB), cleared with colour 15
// first, the page then copied whole to the display. -1, or 0.
int16_t InsetPic(int16_t q, VScr* page);

// ---- Victory scenes ------------------------------------------------------

// Shape A/B: portrait picture f at x, y over background b; frames[0] the
// mouth frame, frames[1] the whole-face frame whose rectangle is the face's
// place and size. Makes and frees its own work pages. -1, or 0 on a failed
// load (the work pages then stay; pictures that did load are freed again).
int16_t WinSceneAB(int16_t f, int16_t x, int16_t y, int16_t b, FaceFrame frames[2]);
// Shape C: the same portrait and background on both pages, then four frames
// on one rectangle (a banner bouncing by their image offsets), hold 9 and a
// fade out. -1, or 0.
int16_t WinSceneC(int16_t f, int16_t x, int16_t y, int16_t b, FaceFrame frames[4]);
