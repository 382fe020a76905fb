// The talk scenes of the shared cast (engine/scene/cast.cpp) against the
// dialogue sources (content/dialogue) and the MIREL.DLG of the game folder:
// a scene speaks every line of its record once, in order, each line by the
// portrait its source line names, and the compiled record holds those lines.
// What both sides hold apart (the records the cast plays, the portraits that
// speak, the roster of the sources' README) agrees both ways. A fault names
// the record, the line and both speakers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/cast.h"
#include "engine/scene/dlg.h"
#include "platform/dos.h"
#include "tests/support/testsupport.h"
#include "tools/writers/dlg.h"

namespace {

namespace fs = std::filesystem;

// The dialogue sources, each record with the file it is written in.
struct Sources {
  std::map<uint16_t, DlgSourceRec> recs;
  std::map<uint16_t, std::string> file;
};

// The cast's side: its portraits (by face) and its talk scenes.
struct Cast {
  std::set<int> faces;
  std::vector<TalkSceneRec> scenes;
};

// The sources whose spoken records the cast's talk scenes play: the battle
// chapters' and the launcher's (the story chapters hold their turns in
// their own scenes).
const char* const kCastSources[] = {"battle1.dlg", "battle2.dlg", "battle3.dlg", "battle4.dlg", "battle5.dlg",
                                    "battle6.dlg", "battle7.dlg", "battle8.dlg", "battle9.dlg", "launcher.dlg"};

std::string DialogueDir() { return std::string(SOURCE_DIR) + "/content/dialogue"; }

// Adds the records of one source file.
void AddSource(const std::string& name, const std::string& text, Sources* s) {
  std::map<uint16_t, DlgSourceRec> one;
  std::string error;
  EXPECT_TRUE(ParseDlgSource(text, name, &one, &error)) << error;
  for (auto& [n, rec] : one) {
    EXPECT_EQ(s->recs.count(n), 0u) << "record " << n << " is in " << s->file[n] << " and in " << name;
    s->file[n] = name;
    s->recs[n] = std::move(rec);
  }
}

Sources ReadSources() {
  Sources s;
  for (const auto& e : fs::directory_iterator(DialogueDir()))
    if (e.path().extension() == ".dlg") AddSource(e.path().filename().string(), ReadFileBytes(e.path().string()), &s);
  return s;
}

Cast ReadCast() {
  Cast c;
  for (const PortraitRec& p : Portraits()) c.faces.insert(p.face);
  c.scenes = TalkScenes();
  return c;
}

// The roster of the sources' README, its "Who is who:" block: each entry a
// face number and a name ("  25   雲飛   the hero, ..."); lines that go on
// with an entry's words start without a number. Speaker 0 is not a portrait.
std::map<int, std::string> ReadRoster(const std::string& readme) {
  std::map<int, std::string> roster;
  std::istringstream in(readme);
  std::string line;
  bool inBlock = false;
  while (std::getline(in, line)) {
    if (!inBlock) {
      inBlock = line.rfind("Who is who:", 0) == 0;
      continue;
    }
    if (line.find_first_not_of(' ') == std::string::npos) break;
    std::istringstream row(line);
    int face = -1;
    std::string name;
    if (!(row >> face >> name)) continue;
    if (face > 0) roster[face] = name;
  }
  return roster;
}

std::string Who(int face, const std::map<int, std::string>& roster) {
  if (face == 0) return "0 (no portrait)";
  const auto it = roster.find(face);
  return std::to_string(face) + (it == roster.end() ? "" : " (" + it->second + ")");
}

// Every way a talk scene and the source of its record disagree.
std::vector<std::string> SceneFaults(const Sources& src, const Cast& cast, const std::map<int, std::string>& roster) {
  std::vector<std::string> faults;
  for (const TalkSceneRec& s : cast.scenes) {
    const std::string rec = "record " + std::to_string(s.record);
    const auto it = src.recs.find(static_cast<uint16_t>(s.record));
    if (s.record < 0 || it == src.recs.end()) {
      faults.push_back(rec + " has a talk scene but no dialogue source");
      continue;
    }
    const std::string of = rec + " (" + src.file.at(it->first) + ")";
    const std::vector<DlgSourceLine>& lines = it->second.Lines;
    int next = 0;
    for (size_t t = 0; t < s.turns.size(); ++t) {
      const TalkTurn& turn = s.turns[t];
      if (turn.first == kTalkFaceOnly) continue;  // the face alone, no lines
      if (turn.first != next || turn.last < turn.first)
        faults.push_back(of + ": turn " + std::to_string(t) + " speaks lines " + std::to_string(turn.first) + ".." +
                         std::to_string(turn.last) + " where line " + std::to_string(next) + " comes next");
      for (int k = turn.first; k <= turn.last; ++k) {
        const std::string line = of + " line " + std::to_string(k);
        if (k < 0 || k >= static_cast<int>(lines.size())) {
          faults.push_back(line + ": speaker " + Who(turn.portrait, roster) +
                           " in the talk scene, no such line in the source");
          continue;
        }
        if (lines[k].Speaker != turn.portrait)
          faults.push_back(line + " \"" + lines[k].Text + "\": speaker " + Who(lines[k].Speaker, roster) +
                           " in the source, " + Who(turn.portrait, roster) + " in the talk scene");
      }
      next = std::max(next, turn.last + 1);
    }
    if (next != static_cast<int>(lines.size()))
      faults.push_back(of + ": the source holds " + std::to_string(lines.size()) + " lines, the talk scene speaks " +
                       std::to_string(next));
  }
  return faults;
}

// A kind of number written both in the sources and in the cast: the set
// each side holds, and what a number of that set is; each number of one set
// must be in the other.
struct Copied {
  const char* what;  // "record", "portrait"
  const char* sourceSide;
  std::set<int> (*source)(const Sources&, const std::map<int, std::string>& roster);
  const char* castSide;
  std::set<int> (*cast)(const Cast&);
};

std::set<int> SpokenCastRecords(const Sources& src, const std::map<int, std::string>&) {
  std::set<int> out;
  for (const auto& [n, rec] : src.recs) {
    if (std::find(std::begin(kCastSources), std::end(kCastSources), src.file.at(n)) == std::end(kCastSources)) continue;
    for (const DlgSourceLine& l : rec.Lines)
      if (l.Speaker != 0) out.insert(n);
  }
  return out;
}
std::set<int> Speakers(const Sources& src, const std::map<int, std::string>&) {
  std::set<int> out;
  for (const auto& [n, rec] : src.recs)
    for (const DlgSourceLine& l : rec.Lines)
      if (l.Speaker != 0) out.insert(l.Speaker);
  return out;
}
std::set<int> RosterFaces(const Sources&, const std::map<int, std::string>& roster) {
  std::set<int> out;
  for (const auto& [face, name] : roster) out.insert(face);
  return out;
}
std::set<int> SceneRecords(const Cast& cast) {
  std::set<int> out;
  for (const TalkSceneRec& s : cast.scenes) out.insert(s.record);
  return out;
}
std::set<int> CastFaces(const Cast& cast) { return cast.faces; }

const Copied kCopied[] = {
    {"record", "spoken by a portrait in the battle chapters' or the launcher's dialogue source", SpokenCastRecords,
     "played by a talk scene of the cast", SceneRecords},
    {"portrait", "named as a speaker in a dialogue source", Speakers, "in the cast", CastFaces},
    {"portrait", "in the roster of content/dialogue/README.txt", RosterFaces, "in the cast", CastFaces},
};

std::vector<std::string> CopiedFaults(const Sources& src, const Cast& cast, const std::map<int, std::string>& roster) {
  std::vector<std::string> faults;
  for (const Copied& c : kCopied) {
    const std::set<int> a = c.source(src, roster), b = c.cast(cast);
    for (int n : a)
      if (!b.count(n))
        faults.push_back(std::string(c.what) + " " + std::to_string(n) + " is " + c.sourceSide + " but is not " +
                         c.castSide);
    for (int n : b)
      if (!a.count(n))
        faults.push_back(std::string(c.what) + " " + std::to_string(n) + " is " + c.castSide + " but is not " +
                         c.sourceSide);
  }
  return faults;
}

std::string Listed(const std::vector<std::string>& faults) {
  std::string s;
  for (const std::string& f : faults) s += "\n  " + f;
  return s;
}

std::map<int, std::string> Roster() { return ReadRoster(ReadFileBytes(DialogueDir() + "/README.txt")); }

TEST(TalkScenesContent, EveryLineIsSpokenByThePortraitItsSourceNames) {
  const Sources src = ReadSources();
  const Cast cast = ReadCast();
  ASSERT_FALSE(cast.scenes.empty());
  const std::vector<std::string> faults = SceneFaults(src, cast, Roster());
  EXPECT_TRUE(faults.empty()) << Listed(faults);
}

TEST(TalkScenesContent, RecordsAndPortraitsAgreeBothWays) {
  const std::map<int, std::string> roster = Roster();
  ASSERT_FALSE(roster.empty()) << "content/dialogue/README.txt has no \"Who is who:\" block";
  const std::vector<std::string> faults = CopiedFaults(ReadSources(), ReadCast(), roster);
  EXPECT_TRUE(faults.empty()) << Listed(faults);
}

// The compiled file: each scene's record holds the lines of its source, as
// many as the scene speaks.
TEST(TalkScenesContent, TheGameFolderHoldsTheLinesOfEveryScene) {
  const Sources src = ReadSources();
  const std::string image = ReadFileBytes(std::string(GAME_DIR) + "/MIREL.DLG");
  ASSERT_FALSE(image.empty()) << "the game folder has no MIREL.DLG";
  TempDir dir;
  WriteFileBytes(dir.File("MIREL.DLG"), image);
  DlgFiles.DlgFile = OpenDatFile("MIREL.DLG", &DlgFiles.FileHeadDlg, kDlgFileHeadOfs, kDlgDraHeadSize);
  ASSERT_GE(DlgFiles.DlgFile, 0);
  for (const TalkSceneRec& s : TalkScenes()) {
    int spoken = 0;
    for (const TalkTurn& t : s.turns)
      if (t.first != kTalkFaceOnly) spoken = std::max(spoken, t.last + 1);
    DlgIndexEntry e{};
    if (!LoadDlg(s.record, &e)) {
      ADD_FAILURE() << "record " << s.record << " of a talk scene does not load from MIREL.DLG";
      continue;
    }
    EXPECT_EQ(int{e.Nstr}, spoken) << "record " << s.record << ": lines in MIREL.DLG, lines its talk scene speaks";
    const auto it = src.recs.find(static_cast<uint16_t>(s.record));
    if (it != src.recs.end()) {
      const std::vector<DlgSourceLine>& lines = it->second.Lines;
      EXPECT_EQ(size_t{e.Nstr}, lines.size()) << "record " << s.record << ": lines in MIREL.DLG, in its source";
      for (size_t k = 0; k < e.Nstr && k < lines.size(); ++k)
        EXPECT_EQ(std::string(DlgLine(e, static_cast<int32_t>(k))), lines[k].Big5)
            << "record " << s.record << " line " << k << " of MIREL.DLG is not \"" << lines[k].Text << "\"";
    }
    FreeDlg(&e);
  }
  DosClose(DlgFiles.DlgFile);
  DlgFiles.DlgFile = -1;
  FreeCod(&DlgFiles.FileHeadDlg);
}

// One drift put into a small cast and its sources (a speaker, a turn, a
// line, a record, a portrait of the cast or of the roster) is found and
// named; the fixture as it stands has no fault.
TEST(TalkScenesContent, ADriftBetweenSourceAndCastIsNamed) {
  Sources fixtureSrc;
  AddSource("battle1.dlg", "== 10 森林\n587 站住！\n587 報上名來。\n25 我叫雲飛。\n587 來吧！\n", &fixtureSrc);
  AddSource("story1.dlg", "== 33 渡口\n472 從前。\n0 霧起了。\n", &fixtureSrc);
  const Cast fixtureCast{
      {25, 472, 587},
      {{10, {{587, 781, 0, 1}, {25, 782, 2, 2}, {25, 782, kTalkFaceOnly, kTalkFaceOnly}, {587, 781, 3, 3}}}}};
  const std::map<int, std::string> fixtureRoster{{25, "雲飛"}, {472, "柳先生"}, {587, "青藤"}};
  using Drift = std::function<void(Sources&, Cast&, std::map<int, std::string>&)>;
  struct Case {
    const char* what;
    Drift drift;
    const char* fault;  // the message the drift gives; "" for none at all
  } cases[] = {
      {"nothing changed", [](Sources&, Cast&, std::map<int, std::string>&) {}, ""},
      {"a speaker changed in a source",
       [](Sources& s, Cast&, std::map<int, std::string>&) { s.recs[10].Lines[2].Speaker = 587; },
       "record 10 (battle1.dlg) line 2 \"我叫雲飛。\": speaker 587 (青藤) in the source, 25 (雲飛) in the talk "
       "scene"},
      {"a turn given to another portrait",
       [](Sources&, Cast& c, std::map<int, std::string>&) { c.scenes[0].turns[0].portrait = 472; },
       "record 10 (battle1.dlg) line 1 \"報上名來。\": speaker 587 (青藤) in the source, 472 (柳先生) in the "
       "talk scene"},
      {"a line added to a source",
       [](Sources& s, Cast&, std::map<int, std::string>&) { s.recs[10].Lines.push_back(s.recs[10].Lines[0]); },
       "record 10 (battle1.dlg): the source holds 5 lines, the talk scene speaks 4"},
      {"a turn past the source's last line",
       [](Sources&, Cast& c, std::map<int, std::string>&) { c.scenes[0].turns[3].last = 4; },
       "record 10 (battle1.dlg) line 4: speaker 587 (青藤) in the talk scene, no such line in the source"},
      {"a line left out between two turns",
       [](Sources&, Cast& c, std::map<int, std::string>&) { c.scenes[0].turns[0].last = 0; },
       "record 10 (battle1.dlg): turn 1 speaks lines 2..2 where line 1 comes next"},
      {"a talk scene's record moved", [](Sources&, Cast& c, std::map<int, std::string>&) { c.scenes[0].record = 11; },
       "record 11 has a talk scene but no dialogue source"},
      {"a spoken record of a battle chapter no scene plays",
       [](Sources& s, Cast&, std::map<int, std::string>&) { AddSource("battle2.dlg", "== 18 重逢\n25 師父！\n", &s); },
       "record 18 is spoken by a portrait in the battle chapters' or the launcher's dialogue source but is not "
       "played by a talk scene of the cast"},
      {"a speaker outside the cast",
       [](Sources& s, Cast&, std::map<int, std::string>&) { s.recs[33].Lines[1].Speaker = 26; },
       "portrait 26 is named as a speaker in a dialogue source but is not in the cast"},
      {"a portrait no source names",
       [](Sources&, Cast& c, std::map<int, std::string>& r) {
         c.faces.insert(600);
         r[600] = "某人";
       },
       "portrait 600 is in the cast but is not named as a speaker in a dialogue source"},
      {"a portrait left out of the roster", [](Sources&, Cast&, std::map<int, std::string>& r) { r.erase(472); },
       "portrait 472 is in the cast but is not in the roster of content/dialogue/README.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sources src = fixtureSrc;
    Cast cast = fixtureCast;
    std::map<int, std::string> roster = fixtureRoster;
    c.drift(src, cast, roster);
    std::vector<std::string> faults = SceneFaults(src, cast, roster);
    for (std::string& f : CopiedFaults(src, cast, roster)) faults.push_back(std::move(f));
    if (!*c.fault)
      EXPECT_TRUE(faults.empty()) << Listed(faults);
    else
      EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end()) << "faults:" << Listed(faults);
  }
}

}  // namespace
