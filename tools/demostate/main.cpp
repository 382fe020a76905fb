// demostate CONTENTDIR GAMEDIR PROGRAM L/S [eN]
// Writes GAMEDIR/MIREL.STG from the demo content with working slot 6 set
// for a branch as the hub leaves it (MakeDemoState: Location L, Story S,
// entry point N, 0 when not given) and prints the line that starts the
// program, for `mirel --start "..."` or to run headless from GAMEDIR.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chapters/programs.h"
#include "tools/demostate/demostate.h"

namespace {

// The chapter programs by their folder names (chapters/programs.h); the
// hub is started by the chain alone.
const ChainProgram* ProgramNamed(const char* name) {
  const ChainProgram* p = ChainProgramNamed(name);
  return p && p->kind != ProgramKind::kHub ? p : nullptr;
}

int Usage() {
  fprintf(stderr, "usage: demostate CONTENTDIR GAMEDIR PROGRAM L/S [eN]\n  PROGRAM: ");
  for (const ChainProgram& p : kChainPrograms)
    if (p.kind != ProgramKind::kHub) fprintf(stderr, "%s ", p.folder);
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
  const ChainProgram* prog = ProgramNamed(argv[3]);
  int loc = 0, story = 0, entry = 0;
  std::string ls = argv[4];
  const size_t slash = ls.find('/');
  if (!prog || slash == std::string::npos || !ParseInt(ls.substr(0, slash).c_str(), 0, prog->locRecs - 1, &loc) ||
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
  printf("%s -K %s\n", prog->file, s6.state.LaunchToken);
  return 0;
}
