/*
 * Runs the builder that the first argument names and returns its result as the exit code, or 2
 * with the list of kinds for a bad call. The builders enter themselves in the map before main
 * starts.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "tools/content/contentc.h"

namespace {
std::map<std::string, ContentBuildFn>& Kinds() {
  static std::map<std::string, ContentBuildFn> k;
  return k;
}
}  // namespace

bool RegisterContentKind(const char* kind, ContentBuildFn fn) {
  Kinds()[kind] = fn;
  return true;
}

int main(int argc, char** argv) {
  if (argc != 4 || !Kinds().count(argv[1])) {
    fprintf(stderr, "usage: contentc <kind> <source> <out folder>\nkinds:");
    for (auto& [k, fn] : Kinds()) fprintf(stderr, " %s", k.c_str());
    fprintf(stderr, "\n");
    return 2;
  }
  int rc = Kinds()[argv[1]](argv[2], argv[3]);
  if (rc != 0) fprintf(stderr, "contentc %s: failed\n", argv[1]);
  return rc;
}
