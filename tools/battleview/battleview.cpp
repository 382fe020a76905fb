// battleview: fight one battle of the game's data.
//
//   battleview [--data DIR] [--out DIR] [--every N] [--mouse]
//              [--attack | --guard | --idle | --keys K,K,...]
//              [--act N] [--guard-act N] [--hp N] BATTLE [VIEW]
//
// Sets up battle record BATTLE of MIREL.DAM with the view VIEW of SITE.PIC
// (default 7) and the hero's attack and guard actions (default 9 and 17,
// the first ally list's), and plays it with the game's rounds. Headless it
// runs on the virtual clock with scripted input: --attack presses Enter all
// the time, --guard alternates Enter and Ins, --idle does nothing (the
// default), --keys gives keys 150 ms apart; with --out every N-th frame
// shown is written as DIR/frame_NNNNN.png. Started by the window front end
// it is fought live:
//   build/mirel --data build/tools/battleview --start "battleview 7"
// Prints the outcome. Exit code 0 when fought, 1 when the battle could not
// be set up, 2 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/battle/battle.h"
#include "engine/data/stg.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/inputscript.h"
#include "tools/viewer/viewer.h"

namespace {

int Usage() {
  fprintf(stderr,
          "usage: battleview [--data DIR] [--out DIR] [--every N] [--mouse] [--attack|--guard|--idle|--keys K,...]\n"
          "                  [--act N] [--guard-act N] [--hp N] BATTLE [VIEW]\n");
  return 2;
}

// Key events every 40 ms for two minutes of clock time.
std::string Stream(bool guard) {
  std::string text;
  const uint64_t now = ClockNowUs() / 1000;
  for (uint64_t t = now, k = 0; t < now + 120000; t += 40, ++k)
    text += std::to_string(t) + " key " + (guard && k % 8 >= 4 ? "ins" : "enter") + "\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data, out, keys, mode = "idle";
  int nums[2] = {-1, 7}, nNums = 0, act = 9, guardAct = 17, hp = 100;
  bool mouse = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--data" || a == "--out" || a == "--every" || a == "--keys" || a == "--act" || a == "--guard-act" ||
         a == "--hp") &&
        i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--data") data = v;
      if (a == "--out") out = v;
      if (a == "--keys") keys = v, mode = "keys";
      if (a == "--act") act = atoi(v.c_str());
      if (a == "--guard-act") guardAct = atoi(v.c_str());
      if (a == "--hp") hp = atoi(v.c_str());
      if (a == "--every" && (Viewer.every = atoi(v.c_str())) < 1) return Usage();
    } else if (a == "--attack" || a == "--guard" || a == "--idle") {
      mode = a.substr(2);
    } else if (a == "--mouse") {
      mouse = true;
    } else if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos && nNums < 2) {
      nums[nNums++] = atoi(a.c_str());
    } else {
      return Usage();
    }
  }
  if (nums[0] < 0) return Usage();
  if (!ViewerStart("battleview", data, out) || !ViewerOpen("battleview")) return 1;
  std::string err;
  if (!ViewerInWindow() && !getenv("MIREL_INPUT_SCRIPT")) {
    const bool ok = mode == "keys"   ? ViewerKeys(keys, 150, &err)
                    : mode == "idle" ? InputScriptSetText("", &err)
                                     : InputScriptSetText(Stream(mode == "guard"), &err);
    if (!ok) {
      fprintf(stderr, "battleview: %s\n", err.c_str());
      return 2;
    }
  }
  CurStg.MouseOn = mouse ? -1 : 0;
  CurStg.MaxHp = CurStg.Hp = static_cast<int16_t>(hp);
  CurStg.HeroDef = 10;
  CurStg.ActAlt = CurStg.ActAtk = static_cast<int16_t>(act);
  CurStg.ActGuard = static_cast<int16_t>(guardAct);
  BattleNo = static_cast<int16_t>(nums[0]);
  BattleView = static_cast<int16_t>(nums[1]);
  BattleAct = CurStg.ActAtk;
  RandomizeFromClock();
  if (!BeginBattleStd()) {
    fprintf(stderr, "battleview: battle %d does not set up (record, actions, pictures or menu 1)\n", nums[0]);
    return 1;
  }
  RunBattle();
  printf("battleview: battle %d %s; hero %d of %d, enemy %d of %d%s%s\n", nums[0],
         WinFlag          ? "won"
         : CurStg.Hp <= 0 ? "lost"
                          : "left",
         CurStg.Hp, CurStg.MaxHp, BattleHead.EnemyHp, BattleHead.EnemyMaxHp, QuitFlag ? ", quit" : "",
         AbortFlag ? ", given up" : "");
  if (!out.empty()) printf("battleview: %ld frames shown, %ld written\n", Viewer.shown, Viewer.written);
  EndBattle();
  ViewerClose();
  return Viewer.failed ? 1 : 0;
}
