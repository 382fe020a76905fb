/*
 * Reads the branch table into rows and looks them up by state. Parsing keeps one block open at a
 * time: a branch line opens it, the lines after it fill it in and an end line closes it. The small
 * parsers for stories, states, flags and walks only return true or false; ParseRoadBranches turns
 * a false into a message with the line and stops at the first fault. Rows stay in file order,
 * which FindRoadBranch relies on, and RoadStoryAfter applies the Story rule a row holds.
 */
#include "tools/writers/roadsrc.h"

#include <cctype>

#include "chapters/programs.h"
#include "tools/writers/sitesrc.h"
#include "tools/writers/srcline.h"

namespace {

// Three forms: "=" keeps the Story, a lone number sets it, and pairs map it. "3>5,7>8" turns 3
// into 5 and 7 into 8 and keeps the others. One bad pair refuses the whole word.
bool ParseStory(const std::string& s, RoadStory* out) {
  *out = RoadStory{};
  if (s == "=") return true;
  if (s.find('>') == std::string::npos) {
    out->keep = false;
    return SrcInt16(s, &out->value);
  }
  for (const std::string& pair : SrcSplit(s, ',')) {
    const size_t gt = pair.find('>');
    int16_t a, b;
    if (gt == std::string::npos || !SrcInt16(pair.substr(0, gt), &a) || !SrcInt16(pair.substr(gt + 1), &b))
      return false;
    out->map.push_back({a, b});
  }
  return !out->map.empty();
}

// "<Location> <Story> <EntryIdx> <NextProg>" from word 1 on.
bool ParseOut(const std::vector<std::string>& w, RoadOut* out) {
  // Five words, counting the keyword in w[0].
  if (w.size() != 5) return false;
  *out = RoadOut{};
  out->given = true;
  if (!SrcInt16(w[1], &out->location) || !ParseStory(w[2], &out->story) || !SrcInt16(w[4], &out->nextProg))
    return false;
  if (w[3] != "=") {
    out->keepEntry = false;
    if (!SrcInt16(w[3], &out->entry)) return false;
  }
  return out->location >= 0 && out->location <= 124;
}

// "[set F | clear F | record L | location L]..." from word i up to word end.
bool ParseFlagWords(const std::vector<std::string>& w, size_t i, size_t end, std::vector<int16_t>* set,
                    std::vector<int16_t>* clear, int16_t* record, int16_t* location = nullptr) {
  // Words go in pairs of keyword and number, so an odd one left over is refused. Flags run from 0
  // to 2509, records and Locations from 0 to 124.
  for (; i < end; i += 2) {
    int16_t f;
    if (i + 1 >= end || !SrcInt16(w[i + 1], &f)) return false;
    // A null pointer means the caller does not take that word; it then falls to the check below,
    // which accepts only set and clear. This is how a flags line refuses "record 3".
    if ((w[i] == "record" && record) || (w[i] == "location" && location)) {
      if (f < 0 || f > 124) return false;
      *(w[i] == "record" ? record : location) = f;
      continue;
    }
    if ((w[i] != "set" && w[i] != "clear") || f < 0 || f >= 10 + 20 * 125) return false;
    (w[i] == "set" ? set : clear)->push_back(f);
  }
  return true;
}

// "walk battle|story <site> <list> [entry N | cell C R CODE | after]
// [set F | clear F | record L | location L]... -> <end>"
bool ParseWalk(const std::vector<std::string>& w, RoadWalk* walk) {
  const size_t n = w.size();
  // The shortest walk is six words, as in "walk battle 3 1 -> exit". The arrow must be the last
  // word but one, and what lies between the list and the arrow is optional.
  if (n < 6 || w[n - 2] != "->" || (w[1] != "battle" && w[1] != "story")) return false;
  walk->story = w[1] == "story";
  walk->ends = w[n - 1];
  if (!SrcInt16(w[2], &walk->site) || !SrcInt16(w[3], &walk->list)) return false;
  // The bounds against n - 2 keep a start word from taking the arrow as its argument. An entry or
  // cell short of numbers matches no case here and is then refused by ParseFlagWords. Without a
  // start word the walk stays kArriving.
  size_t i = 4;
  if (i < n - 2 && w[i] == "after") {
    walk->start = RoadStart::kAfter;
    i += 1;
  } else if (i + 1 < n - 2 && w[i] == "entry") {
    walk->start = RoadStart::kEntry;
    if (!SrcInt16(w[i + 1], &walk->entry)) return false;
    i += 2;
  } else if (i + 3 < n - 2 && w[i] == "cell") {
    walk->start = RoadStart::kCell;
    if (!SrcInt16(w[i + 1], &walk->x) || !SrcInt16(w[i + 2], &walk->y) || !ParseMoveCode(w[i + 3], &walk->facing))
      return false;
    i += 4;
  }
  return ParseFlagWords(w, i, n - 2, &walk->set, &walk->clear, &walk->record, &walk->location);
}

}  // namespace

bool ParseRoadBranches(const std::string& text, std::vector<RoadBranch>* out, std::string* err,
                       const std::string& file) {
  // After a failure the vector still holds the rows read so far, the last perhaps half filled.
  out->clear();
  // Points at the last row inside the vector. Rows are pushed only while this is null, so growth
  // cannot leave it dangling.
  RoadBranch* cur = nullptr;
  SrcText src(text, file);
  SrcLine w;
  while (NextSrcLine(src, &w)) {
    const int n = w.No;
    auto fail = [&](const std::string& what) { return SrcFail(w, what, err); };
    if (!cur) {
      if (w[0] != "branch") return fail("'" + w[0] + "' outside a branch block");
      RoadBranch b;
      b.line = n;
      const bool shape = w.size() == 4 || (w.size() == 6 && w[4] == "entry");
      const ChainProgram* prog = w[1].size() == 1 ? ChainProgramOf(w[1][0]) : nullptr;
      // The hub's letter is refused as well as unknown ones; its kind has no rows in this table.
      if (!shape || !prog || prog->kind == ProgramKind::kHub || !SrcInt16(w[2], &b.location))
        return fail("a branch is 'branch <letter> <Location> <Story,...|*> [entry 0|other]'");
      b.letter = w[1][0];
      if (w[3] == "*") {
        b.anyStory = true;
      } else if (!SrcIntList(w[3], ',', -32768, 32767, &b.stories)) {
        return fail("the Story values '" + w[3] + "' do not read");
      }
      if (w.size() == 6) {
        if (w[5] == "0")
          b.entry = RoadBranch::Entry::kZero;
        else if (w[5] == "other")
          b.entry = RoadBranch::Entry::kOther;
        else
          return fail("entry is 0 or other");
      }
      out->push_back(b);
      cur = &out->back();
      continue;
    }
    const std::string& k = w[0];
    if (k == "end") {
      // A loss row alone does not satisfy this.
      if (!cur->out.given && !cur->finale) return fail("the branch writes no out state and is no finale");
      cur = nullptr;
    } else if (k == "walk") {
      RoadWalk walk;
      walk.line = n;
      if (!ParseWalk(w.W, &walk))
        return fail(
            "a walk is 'walk battle|story <site> <list> [entry N|cell C R CODE|after] "
            "[set F|clear F|record L|location L]... -> <end>'");
      cur->walks.push_back(walk);
    } else if (k == "dialogue" || k == "songs" || k == "actions" || k == "pictures" || k == "sitepictures" ||
               k == "menus") {
      // Repeated lines of one keyword add to the same list.
      std::vector<int16_t>& list = k == "dialogue"       ? cur->dialogue
                                   : k == "songs"        ? cur->songs
                                   : k == "actions"      ? cur->actions
                                   : k == "menus"        ? cur->menus
                                   : k == "sitepictures" ? cur->sitePictures
                                                         : cur->pictures;
      // A number, or a run a-b of them (a <= b).
      for (size_t i = 1; i < w.size(); ++i) {
        long a, b;
        if (!SrcRange(w[i], 0, 32767, &a, &b)) return fail(k + ": '" + w[i] + "' is no record number or run a-b");
        // "4-7" adds 4, 5, 6 and 7. The counter is a long because an int16_t could not step past
        // 32767 to end the loop.
        for (long v = a; v <= b; ++v) list.push_back(static_cast<int16_t>(v));
      }
    } else if (k == "battle") {
      const bool shape = (w.size() == 4 || (w.size() == 5 && w[4] == "rounds")) && w[2] == "flag";
      // The shape is tested first, so words 1 and 3 are read only when they exist.
      if (!shape || !SrcInt16(w[1], &cur->battle) || !SrcInt16(w[3], &cur->winFlag))
        return fail("a battle is 'battle <record> flag <win flag> [rounds]'");
      cur->byRounds = w.size() == 5;
    } else if (k == "sceneflag") {
      if (w.size() != 2 || !SrcInt16(w[1], &cur->sceneFlag) || cur->sceneFlag < 10)
        return fail("a scene flag is 'sceneflag <flag>'");
    } else if (k == "flags") {
      // At least one keyword and number must follow; the null record, with location left at its
      // default, limits them to set and clear.
      if (w.size() < 3 || !ParseFlagWords(w.W, 1, w.size(), &cur->setAfter, &cur->clearAfter, nullptr))
        return fail("a flags line is 'flags [set F|clear F]...'");
    } else if (k == "out" || k == "loss") {
      // A second line of the same kind replaces the first.
      if (!ParseOut(w.W, k == "out" ? &cur->out : &cur->loss))
        return fail("'" + k + "' is '" + k + " <Location> <Story> <EntryIdx> <NextProg>'");
    } else if (k == "finale") {
      cur->finale = true;
    } else {
      return fail("unknown line '" + k + "'");
    }
  }
  // A missing end shows only when the text runs out, so the fault is placed where reading stopped
  // and the message names the line that opened the block.
  w.No = src.No;
  if (cur) return SrcFail(w, "the branch of line " + std::to_string(cur->line) + " has no 'end'", err);
  return true;
}

// The first fitting row wins, so a row for particular Story values must stand before a "*" row
// that covers the same state. The pointer is into the given vector and lasts only as long as its
// elements stay put.
const RoadBranch* FindRoadBranch(const std::vector<RoadBranch>& branches, char letter, int16_t location, int16_t story,
                                 int16_t entry) {
  for (const RoadBranch& b : branches) {
    if (b.letter != letter || b.location != location) continue;
    bool storyFits = b.anyStory;
    for (int16_t s : b.stories) storyFits = storyFits || s == story;
    if (!storyFits) continue;
    // kZero takes only entry 0 and kOther any entry but 0; kAny passes both tests.
    if (b.entry == RoadBranch::Entry::kZero && entry != 0) continue;
    if (b.entry == RoadBranch::Entry::kOther && entry == 0) continue;
    return &b;
  }
  return nullptr;
}

// With the map 3>5, an arriving 3 leaves 5 and an arriving 9 stays 9. If a value is mapped twice,
// the first pair counts.
int16_t RoadStoryAfter(const RoadStory& s, int16_t arriving) {
  if (!s.keep) return s.value;
  for (const auto& [a, b] : s.map)
    if (a == arriving) return b;
  return arriving;
}

std::string RoadProgramName(char letter) {
  const ChainProgram* p = ChainProgramOf(letter);
  if (!p) return "no program";
  // A program whose folder is its file's name (vunk) goes by the file's (VUNK).
  const std::string stem = std::string(p->file).substr(0, std::string(p->file).find('.'));
  std::string lower = stem;
  // The cast matters: tolower is undefined for a negative char.
  for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return lower == p->folder ? stem : p->folder;
}
