// The readable table of the chapter programs' branches (content/road/
// branches.txt): for each program letter, the states each branch plays,
// its walks, the records its scenes name and the states it leaves. The
// content compiler follows the road through it and the hub's table; the
// chain tests run every branch and compare what it writes with its row.
// The file's own comment tells the lines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A Story written: set to a value, kept, or mapped (a>b pairs, others kept).
struct RoadStory {
  bool keep = true;
  int16_t value = 0;
  std::vector<std::pair<int16_t, int16_t>> map;
};

// A state a branch writes.
struct RoadOut {
  bool given = false;
  int16_t location = 0;
  RoadStory story;
  bool keepEntry = true;
  int16_t entry = 0;
  int16_t nextProg = 0;
};

enum class RoadStart { kArriving, kEntry, kCell, kAfter };

struct RoadWalk {
  bool story = false;  // the story walk, else the battle walk
  int16_t site = 0, list = 0;
  RoadStart start = RoadStart::kArriving;
  int16_t entry = 0;                // kEntry
  int16_t x = 0, y = 0;             // kCell
  uint16_t facing = 0;              // kCell: the LastMove word
  std::vector<int16_t> set, clear;  // flags the script changes before it (kAfter: between)
  int16_t record = -1;              // the location record in memory, -1: the Location's
  int16_t location = -1;            // the Location while it runs, -1: the site's number
  std::string ends;                 // "battle", "exit" or an event's name
  int line = 0;
  // The Location the walk runs at.
  int16_t RunsAt() const { return location >= 0 ? location : site; }
};

struct RoadBranch {
  char letter = 0;
  int16_t location = 0;
  bool anyStory = false;
  std::vector<int16_t> stories;
  enum class Entry { kAny, kZero, kOther } entry = Entry::kAny;
  std::vector<RoadWalk> walks;
  std::vector<int16_t> dialogue, songs, actions, pictures, sitePictures, menus;
  int16_t battle = -1, winFlag = -1;
  int16_t sceneFlag = -1;                     // the flagged talk scene after the battle walk clears it
  std::vector<int16_t> setAfter, clearAfter;  // what the script changes after its walks
  bool byRounds = false;
  RoadOut out, loss;
  bool finale = false;
  int line = 0;
};

// The branch rows in file order; false with the line and what is wrong.
bool ParseRoadBranches(const std::string& text, std::vector<RoadBranch>* out, std::string* err,
                       const std::string& file = "branches.txt");

// The first branch of program `letter` that plays (location, story, entry),
// or nullptr.
const RoadBranch* FindRoadBranch(const std::vector<RoadBranch>& branches, char letter, int16_t location, int16_t story,
                                 int16_t entry);

// The Story an out row leaves for an arriving Story.
int16_t RoadStoryAfter(const RoadStory& s, int16_t arriving);

// "battle1" .. "VUNQ", for messages: the program's folder name for a letter
// (chapters/programs.h), or its file's name where the folder is named after
// the file.
std::string RoadProgramName(char letter);
