// mirel-check DIR: reads every file of the game folder DIR as the programs
// do and names what they would refuse; exit code 0 only for a clean folder.
#include <unistd.h>

#include <cstdio>

#include "tools/mirelcheck/check.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: mirel-check DIR\n");
    return 2;
  }
  if (chdir(argv[1]) != 0) {
    fprintf(stderr, "mirel-check: cannot enter %s\n", argv[1]);
    return 2;
  }
  std::vector<std::string> faults;
  CheckGameFolder(&faults);
  for (const std::string& f : faults) printf("%s\n", f.c_str());
  if (faults.empty()) printf("%s: clean\n", argv[1]);
  return faults.empty() ? 0 : 1;
}
