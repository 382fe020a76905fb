// MIREL.DAM sections 2 and 3: the battles from content/battles/*.txt and
// the hero's actions from content/actions/*.txt.
//
// Battles:
//   battle <n> <title>
//   endatonce <0|1>          1: the battle ends the moment the enemy's HP is 0
//   enemy <hp> <defence>
//   step <type> <defence> <attack> <text>     one line a step, in order; the
//                                             text (the same for every step
//                                             of a battle, at most 184
//                                             pixels) is printed under the
//                                             view after each step
//   pose|over|hit <id> <x> <y> [<step>]       a list's frame for every step
//                                             (or for one step)
//   fall <id> <x> <y>                         one fall frame a line
// Actions:
//   action <n> <title>
//   frame <id> <x> <y> <value>                one line a frame
// Frame positions are in the 208 x 120 battle view; ids are ZOV.PIC's.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/content/contentc.h"
#include "tools/content/dam.h"
#include "tools/writers/battle.h"
#include "tools/writers/big5.h"
#include "tools/writers/srcline.h"

namespace {

// Collects the .txt files of one subdirectory. A directory that cannot be opened gives an empty
// list instead of an exception, and FillBattles then fails on the records it requires.
std::vector<std::string> SourceFiles(const std::string& contentDir, const char* sub) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(contentDir) / sub, ec))
    if (e.path().extension() == ".txt") files.push_back(e.path().string());
  // Directory iteration has no guaranteed order. Sorting makes the merge order, and so which of
  // two duplicate records is reported, the same on each run.
  std::sort(files.begin(), files.end());
  return files;
}

struct Parsed {
  std::map<uint16_t, BattleRecDesc> battles;
  std::map<uint16_t, ActRecDesc> acts;
  std::map<uint16_t, std::string> where;  // "file:line" of each record
};

bool Parse(const std::string& text, const std::string& file, bool actions, Parsed* out, std::string* error) {
  BattleRecDesc* b = nullptr;
  ActRecDesc* a = nullptr;
  SrcText src(text, file);
  for (SrcLine w; NextSrcLine(src, &w);) {
    auto fail = [&](const std::string& what) { return SrcFail(w, what, error); };
    std::vector<long> n(w.size(), 0);
    auto nums = [&](size_t from, size_t count) {
      if (w.size() < from + count) return false;
      for (size_t k = from; k < from + count; ++k)
        if (!SrcInt(w[k], -32768, 32767, &n[k])) return false;
      return true;
    };
    const std::string& op = w[0];
    if (op == (actions ? "action" : "battle")) {
      if (!nums(1, 1) || n[1] < 0) return fail("\"" + op + "\" needs a record number");
      const uint16_t num = static_cast<uint16_t>(n[1]);
      if (out->where.count(num)) return fail(op + " " + w[1] + " given twice");
      out->where[num] = w.At();
      if (actions)
        a = &out->acts[num];
      else
        b = &out->battles[num];
      continue;
    }
    if (actions) {
      if (!a) return fail("a line before the first \"action\"");
      if (op != "frame" || w.size() != 5 || !nums(1, 4)) return fail("\"frame <id> <x> <y> <value>\" expected");
      a->Frames.push_back({static_cast<int16_t>(n[1]), static_cast<int16_t>(n[2]), static_cast<int16_t>(n[3])});
      a->Values.push_back(static_cast<int16_t>(n[4]));
      continue;
    }
    if (!b) return fail("a line before the first \"battle\"");
    if (op == "endatonce") {
      if (w.size() != 2 || !nums(1, 1)) return fail("\"endatonce\" needs 0 or 1");
      b->EndAtOnce = static_cast<int16_t>(n[1]);
    } else if (op == "enemy") {
      if (w.size() != 3 || !nums(1, 2)) return fail("\"enemy <hp> <defence>\" expected");
      b->EnemyMaxHp = b->EnemyHp = static_cast<int16_t>(n[1]);
      b->EnemyDef = static_cast<int16_t>(n[2]);
    } else if (op == "step") {
      if (w.size() < 4 || !nums(1, 3)) return fail("\"step <type> <defence> <attack> [<text>]\" expected");
      BattleStepDesc s{static_cast<int16_t>(n[1]), static_cast<int16_t>(n[2]), static_cast<int16_t>(n[3]), ""};
      const std::string utf8 = w.Join(4);
      char32_t bad = 0;
      if (!utf8.empty() && !Utf8ToBig5(utf8, &s.Text, &bad)) return fail("a character of the text is not in Big5");
      b->Steps.push_back(s);
    } else if (op == "pose" || op == "over" || op == "hit") {
      if ((w.size() != 4 && w.size() != 5) || !nums(1, w.size() - 1))
        return fail("\"" + op + " <id> <x> <y> [<step>]\" expected");
      std::vector<SeqFrameDesc>& list = op == "pose" ? b->Pose : op == "over" ? b->Over : b->Hit;
      list.resize(b->Steps.size(),
                  SeqFrameDesc{static_cast<int16_t>(n[1]), static_cast<int16_t>(n[2]), static_cast<int16_t>(n[3])});
      const SeqFrameDesc f{static_cast<int16_t>(n[1]), static_cast<int16_t>(n[2]), static_cast<int16_t>(n[3])};
      if (w.size() == 5) {
        if (n[4] < 0 || static_cast<size_t>(n[4]) >= list.size()) return fail("no such step");
        list[static_cast<size_t>(n[4])] = f;
      } else {
        std::fill(list.begin(), list.end(), f);
      }
    } else if (op == "fall") {
      if (w.size() != 4 || !nums(1, 3)) return fail("\"fall <id> <x> <y>\" expected");
      b->Fall.push_back({static_cast<int16_t>(n[1]), static_cast<int16_t>(n[2]), static_cast<int16_t>(n[3])});
    } else {
      return fail("unknown word \"" + op + "\"");
    }
  }
  return true;
}

// A negative id passes unchecked, as it names no picture of the list. The count itself is already
// out of range: with 300 pictures, 299 passes and 300 fails.
bool PicOk(int16_t id, int zovCount) { return id < 0 || id < zovCount; }

// Step texts are printed at (136, 148) after every step, over what the
// steps before printed there (nothing clears the box while the rounds go
// on), one line to the screen's right edge: 8 pixels an ASCII character,
// 16 a Big5 one.
constexpr int kStepTextX = 136, kScreenW = 320;
int TextWidth(const std::string& big5) {
  int w = 0;
  for (size_t k = 0; k < big5.size(); ++k) {
    if (static_cast<unsigned char>(big5[k]) >= 0x80) {
      w += 16;
      ++k;
    } else {
      w += 8;
    }
  }
  return w;
}

bool FillBattles(const std::string& contentDir, DamFileDesc* desc, std::string* error) {
  Parsed p;
  for (const char* sub : {"battles", "actions"})
    for (const std::string& f : SourceFiles(contentDir, sub)) {
      std::string text;
      if (!ReadDamSource(f, &text, error)) return false;
      Parsed one;
      if (!Parse(text, f, std::string(sub) == "actions", &one, error)) return false;
      for (auto& [n, r] : one.battles) {
        if (p.battles.count(n)) return DamFail(error, one.where[n] + ": battle given twice");
        p.battles[n] = r;
      }
      for (auto& [n, r] : one.acts) {
        if (p.acts.count(n)) return DamFail(error, one.where[n] + ": action given twice");
        p.acts[n] = r;
      }
      for (auto& [n, w] : one.where) p.where[n + (std::string(sub) == "actions" ? 0x8000 : 0)] = w;
    }
  const int zov = PictureListCount((std::filesystem::path(contentDir) / "pictures" / "zov.txt").string());
  for (auto& [n, b] : p.battles) {
    const std::string at = "battle " + std::to_string(n) + " (" + p.where[n] + "): ";
    const size_t steps = b.Steps.size();
    if (steps < 1) return DamFail(error, at + "a battle needs a step");
    if (b.Pose.size() != steps)
      return DamFail(error, at + "every step needs a pose frame (a pose line after the steps)");
    if (!b.Over.empty() && b.Over.size() != steps) return DamFail(error, at + "an overlay list needs a frame a step");
    if (!b.Hit.empty() && b.Hit.size() != steps) return DamFail(error, at + "a hit list needs a frame a step");
    if (b.Fall.empty() && b.EndAtOnce != 1)
      return DamFail(error, at + "a battle that does not end at once needs fall frames");
    if (b.EnemyHp < 1 || b.EnemyHp > 115) return DamFail(error, at + "the enemy's bar holds 1 to 115 points");
    // The box under the view tells the player what to press: every step
    // carries the battle's one text (different texts would pile up at the
    // same place into an unreadable smear).
    for (const BattleStepDesc& st : b.Steps) {
      if (st.Text.empty()) return DamFail(error, at + "every step needs a text (what to press)");
      if (st.Text != b.Steps[0].Text)
        return DamFail(error, at + "the steps print their texts at one place: every step needs the same text");
    }
    if (kStepTextX + TextWidth(b.Steps[0].Text) > kScreenW)
      return DamFail(error, at + "the step text is " + std::to_string(TextWidth(b.Steps[0].Text)) +
                                " pixels wide; from x 136 only " + std::to_string(kScreenW - kStepTextX) + " fit");
    for (const auto* list : {&b.Pose, &b.Over, &b.Hit, &b.Fall})
      for (const SeqFrameDesc& f : *list)
        if (!PicOk(f.Id, zov)) return DamFail(error, at + "picture " + std::to_string(f.Id) + " is not in ZOV.PIC");
    if (!MakeBattleRec(b, &desc->Battles.Records[n].Pieces, error)) return DamFail(error, at + *error);
  }
  for (auto& [n, a] : p.acts) {
    const std::string at = "action " + std::to_string(n) + " (" + p.where[n + 0x8000] + "): ";
    if (a.Frames.empty()) return DamFail(error, at + "an action needs a frame");
    for (const SeqFrameDesc& f : a.Frames)
      if (!PicOk(f.Id, zov)) return DamFail(error, at + "picture " + std::to_string(f.Id) + " is not in ZOV.PIC");
    if (!MakeActRec(a, &desc->Acts.Records[n].Pieces, error)) return DamFail(error, at + *error);
  }
  // What the road fights with.
  for (int n : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18})
    if (!p.battles.count(static_cast<uint16_t>(n)))
      return DamFail(error, "battle " + std::to_string(n) + " is missing");
  for (int n : {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21})
    if (!p.acts.count(static_cast<uint16_t>(n))) return DamFail(error, "action " + std::to_string(n) + " is missing");
  return true;
}

}  // namespace

DAM_FILLER(kDamRankBattles, FillBattles);
