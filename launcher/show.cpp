/*
 * Plays the launcher's menu show (text pages, then framed picture pairs alternating with banner
 * pairs) and its opening talk. Text boxes and framed pictures are composed on PageB, then copied
 * to the display in one go. ImgBuf is scratch space that both overwrite, so nothing in it outlasts
 * a step. A step that returns 0 ends the show at once; -1 means done.
 */
#include "chapters/frame/banners.h"
#include "chapters/frame/steps.h"
#include "engine/data/imgbuf.h"
#include "engine/scene/dlg.h"
#include "engine/scene/pages.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "gfxlib/music.h"
#include "gfxlib/text.h"
#include "launcher/launcher.h"
#include "platform/dos.h"

int16_t ShowTextPages() {
  SprRef bg{74, nullptr};
  if (!LoadSpr(&bg)) return 0;
  DlgIndexEntry rec{};
  if (!LoadDlg(0, &rec)) return 0;
  SetDrawVScr(0);
  ScrOnOff(0);
  if (bg.img) PutImg(0, 0, bg.img);
  ScrOnOff(1);
  SceneFrameShown();
  // The box's background, under each page of text.
  GetImg(192, 32, 112, 144, ImgBuf);
  for (int16_t p = 0; p < 3; ++p) {
    SetVScr(&PageB);
    SetDrawVScr(1);
    PutImg(0, 0, ImgBuf);
    for (int16_t i = 0; i < 9; ++i) PutStrXY(0, static_cast<int16_t>(16 * i), DlgLine(rec, 9 * p + i));
    SetDrawVScr(0);
    VScrToScrXY(192, 32, 112, 144, 0, 0);
    SceneFrameShown();
    Hold(36);
  }
  FarFree(bg.img);
  FreeDlg(&rec);
  return -1;
}

int16_t ShowPicFade(SprRef pair[2], int16_t x, int16_t y) {
  SprRef frame{954, nullptr};
  if (!LoadSprList(&frame, 1)) return 0;
  SetVScr(&PageA);
  SetDrawVScr(1);
  if (frame.img) PutImg(0, 0, frame.img);
  SetDrawVScr(0);
  // The frame's pixels stay on PageA, so its image is freed before the pair is loaded.
  FreeSprList(&frame, 1);
  if (!LoadSprList(pair, 2)) return 0;
  SetVScr(&PageB);
  SetDrawVScr(1);
  if (pair[0].img) PutImg(0, 0, pair[0].img);
  if (pair[1].img) PutImgT(x, y, pair[1].img);
  FreeSprList(pair, 2);
  // The frame over both pictures.
  SetVScr(&PageA);
  GetImg(0, 0, 320, 200, ImgBuf);
  SetVScr(&PageB);
  PutImgT(0, 0, ImgBuf);
  SetDrawVScr(0);
  FadeOut();
  VScrToScrXY(0, 0, 320, 200, 0, 0);
  FadeIn();
  Hold(36);
  return -1;
}

int16_t PlayMenuShow() {
  PlaySong(13);
  if (!ShowTextPages()) return 0;
  static const struct {
    int16_t bg, face, x, y;
  } kFramed[kBannerPairs] = {
      {786, 25, 52, 2}, {780, 75, 48, 3}, {425, 488, 74, 2}, {789, 67, 32, 8}, {791, 452, 58, 15}};
  for (int k = 1; k <= kBannerPairs; ++k) {
    // Banner pairs count from 1, the table from 0: k = 1 takes pictures 786 and 25, the latter at
    // (52, 2).
    const auto& f = kFramed[k - 1];
    SprRef pair[2] = {{f.bg, nullptr}, {f.face, nullptr}};
    if (!ShowPicFade(pair, f.x, f.y) || !ShowBannerPair(k, false)) return 0;
  }
  StopSceneMusic();
  return -1;
}

int16_t PlayOpeningTalk() {
  PlaySong(1);
  DlgIndexEntry rec{};
  if (!LoadDlg(7, &rec)) return 0;
  // With no talk scene 7 no turn is played, yet the result is still -1.
  if (const TalkSceneRec* s = FindTalkScene(7))
    for (const TalkTurn& t : s->turns) TalkTurnStep(t, rec);
  FreeDlg(&rec);
  StopSceneMusic();
  return -1;
}
