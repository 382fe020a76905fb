// MIREL.DAM section 4, the menu records, from content/menus/*.txt (the
// words of ParseMenuSource).
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/content/dam.h"
#include "tools/writers/menu.h"

namespace {

bool FillMenus(const std::string& contentDir, DamFileDesc* desc, std::string* error) {
  const std::filesystem::path dir = std::filesystem::path(contentDir) / "menus";
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".txt") files.push_back(e.path().string());
  if (ec) {
    *error = "cannot list " + dir.string();
    return false;
  }
  std::sort(files.begin(), files.end());
  std::map<uint16_t, MenuSourceRec> records;
  for (const std::string& f : files) {
    std::string text;
    if (!ReadDamSource(f, &text, error)) return false;
    if (!ParseMenuSource(text, f, &records, error)) return false;
  }
  for (const auto& [n, rec] : records) {
    std::string bytes;
    if (!MakeMenuRec(rec.Desc, &bytes, error)) {
      *error = "menu " + std::to_string(n) + ": " + *error;
      return false;
    }
    desc->Menus.Records[n].Pieces = {bytes};
  }
  return true;
}

}  // namespace

DAM_FILLER(kDamRankMenus, FillMenus);
