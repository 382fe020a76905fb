// Content kind "stg": MIREL.STG from the readable state source (see
// ParseStgSource for its words).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/content/contentc.h"
#include "tools/writers/stg.h"

namespace {

int BuildStg(const std::string& source, const std::string& outDir) {
  std::ifstream in(source);
  if (!in) {
    fprintf(stderr, "stg: cannot read %s\n", source.c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  StgFileDesc desc;
  std::string err;
  if (!ParseStgSource(text.str(), desc, err)) {
    fprintf(stderr, "stg: %s: %s\n", source.c_str(), err.c_str());
    return 1;
  }
  std::string out = outDir + "/MIREL.STG";
  if (!WriteStgFile(desc, out)) {
    fprintf(stderr, "stg: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

CONTENT_KIND("stg", BuildStg);
