#include "tools/writers/dra.h"

#include <cstdio>

#include "tools/writers/dlg.h"

std::string MakeDraRec(uint16_t number, const std::string& label) {
  std::string rec;
  PutWord(&rec, number);
  PutWord(&rec, 0);
  PutWord(&rec, 6);
  rec += label;
  rec.push_back('\0');
  return rec;
}

bool MakeDraFile(const std::map<uint16_t, std::string>& records, const std::vector<uint8_t>& key,
                 std::string* image) {
  if (key.empty() || key.size() > 0xFFFF) return false;
  uint32_t nelm = records.empty() ? 0 : static_cast<uint32_t>(records.rbegin()->first) + 1;
  if (nelm > 0xFFFF) return false;
  std::string out = "MIREL DRA FILE\x1A";
  out.resize(kDraHeadOfs, '\0');
  uint32_t indexOfs = kDraHeadOfs + kDraHeadSize + static_cast<uint32_t>(key.size());
  PutWord(&out, static_cast<uint16_t>(key.size()));
  PutWord(&out, 0);
  PutDword(&out, indexOfs);
  PutWord(&out, static_cast<uint16_t>(nelm));
  out.append(key.begin(), key.end());
  uint64_t recOfs = indexOfs + static_cast<uint64_t>(kDraEntrySize) * nelm;
  std::string body;
  for (uint32_t n = 0; n < nelm; ++n) {
    std::string entry;
    auto it = records.find(static_cast<uint16_t>(n));
    if (it == records.end() || it->second.empty()) {
      entry.assign(kDraEntrySize, '\0');
    } else {
      if (it->second.size() > 0xFFFF) return false;
      uint64_t at = recOfs + body.size();
      if (at > 0xFFFFFFFFu) return false;
      PutDword(&entry, static_cast<uint32_t>(at));
      PutWord(&entry, static_cast<uint16_t>(it->second.size()));
      body += Keyed(it->second, key);
    }
    out += Keyed(entry, key);
  }
  out += body;
  *image = out;
  return true;
}

bool WriteDraFile(const std::string& path, const std::map<uint16_t, std::string>& records,
                  const std::vector<uint8_t>& key) {
  std::string image;
  if (!MakeDraFile(records, key, &image)) return false;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(image.data(), 1, image.size(), f) == image.size();
  return fclose(f) == 0 && ok;
}
