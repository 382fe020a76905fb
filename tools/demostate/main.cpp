// demostate CONTENTDIR GAMEDIR PROGRAM L/S [eN]
// Writes GAMEDIR/MIREL.STG from the demo content with working slot 6 set
// for a branch as the hub leaves it (MakeDemoState: Location L, Story S,
// entry point N, 0 when not given) and prints the line that starts the
// program, for `mirel --start "..."` or to run headless from GAMEDIR.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/demostate/demostate.h"

namespace {

struct ProgramName {
  const char* name;
  char letter;
  int16_t recs;
};

const ProgramName kNames[] = {
    {"battle1", 'A', 124}, {"battle2", 'B', 124}, {"battle3", 'C', 124}, {"battle4", 'D', 124},
    {"battle5", 'E', 124}, {"battle6", 'F', 124}, {"battle7", 'G', 124}, {"battle8", 'H', 124},
    {"battle9", 'I', 124}, {"story1", 'J', 125},  {"vunk", 'K', 124},    {"story2", 'L', 124},
    {"story3", 'M', 124},  {"story4", 'N', 124},  {"vuno", 'O', 125},    {"story5", 'P', 124},
    {"vunq", 'Q', 124},    {"story6", 'R', 124},
};

int Usage() {
  fprintf(stderr, "usage: demostate CONTENTDIR GAMEDIR PROGRAM L/S [eN]\n  PROGRAM: ");
  for (const ProgramName& p : kNames) fprintf(stderr, "%s ", p.name);
  fprintf(stderr, "\n  e.g. demostate content build/game story1 65/24\n");
  return 2;
}

bool ParseInt(const char* s, int lo, int hi, int* out) {
  char* end = nullptr;
  long v = strtol(s, &end, 10);
  if (end == s || *end || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) return Usage();
  const ProgramName* prog = nullptr;
  for (const ProgramName& p : kNames)
    if (strcmp(p.name, argv[3]) == 0) prog = &p;
  int loc = 0, story = 0, entry = 0;
  std::string ls = argv[4];
  const size_t slash = ls.find('/');
  if (!prog || slash == std::string::npos || !ParseInt(ls.substr(0, slash).c_str(), 0, prog->recs - 1, &loc) ||
      !ParseInt(ls.substr(slash + 1).c_str(), 0, 32767, &story))
    return Usage();
  if (argc == 6 && (argv[5][0] != 'e' || !ParseInt(argv[5] + 1, 0, 32767, &entry))) return Usage();

  StgFileDesc desc;
  std::string err;
  if (!MakeDemoState(argv[1], static_cast<int16_t>(loc), static_cast<int16_t>(story), static_cast<int16_t>(entry),
                     &desc, &err)) {
    fprintf(stderr, "demostate: %s\n", err.c_str());
    return 1;
  }
  const StgSlotDesc& s6 = desc.slots[6];
  const std::string out = std::string(argv[2]) + "/MIREL.STG";
  if (!WriteStgFile(desc, out)) {
    fprintf(stderr, "demostate: cannot write %s\n", out.c_str());
    return 1;
  }
  printf("VUN%c.bin -K %s\n", prog->letter, s6.state.LaunchToken);
  return 0;
}
