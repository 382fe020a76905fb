// mirel: the game in a window.
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "host/frontend.h"

int main(int argc, char** argv) {
  FrontEndOptions o;
  std::string err;
  if (!ParseFrontEndOptions(argc, argv, &o, &err)) {
    fprintf(stderr, "mirel: %s\n%s", err.c_str(), FrontEndUsage());
    return 2;
  }
  // The whole command line is parsed before this test, so --help together with a bad option still
  // exits with 2.
  if (o.help) {
    fputs(FrontEndUsage(), stdout);
    return 0;
  }
  char self[PATH_MAX];
  // readlink writes no terminating NUL, so the string is built from the length n.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string selfPath = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(argv[0]);
  return RunFrontEnd(o, selfPath);
}
