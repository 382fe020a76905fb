// Writer of MIREL.GRD, the site file: one record per site.
//
//   11      FileHead (14 bytes plain: CodLen, Cod 0, index offset, Nelm,
//           4 unread bytes), the key after it at 25
//   index   Nelm SiteHead entries of 16 bytes, each one keyed transfer:
//           uint32 record offset, uint16 entry count, uint16 unread,
//           int16 first event, int16 event count, uint8 step period, uint8
//           unread, uint16 site picture
//   record  the grid, 231 cells of 8 bytes row by row (uint16 move-code
//           word, int16 EvtA, int16 EvtB, int16 foreground tile), one
//           transfer; then the entry points, 10 bytes each (int16 column,
//           int16 row, uint16 move code, two unread words), a second
//           transfer
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/writers/keyed.h"

struct GrdCell {
  uint16_t Mov = 0;
  int16_t EvtA = -1;
  int16_t EvtB = -1;
  int16_t Tile = -1;
};

struct GrdEntry {
  int16_t X = 0, Y = 0;
  uint16_t Move = 0;
  uint16_t Unread[2] = {0, 0};
};

struct GrdSite {
  std::array<GrdCell, 231> Cells{};
  std::vector<GrdEntry> Entries;
  int16_t FirstEvt = 0;
  int16_t EvtCount = 0;
  uint8_t StepPeriod = 0;
  uint16_t SitePic = 0;
  // Stored entry count when not negative (tests make damaged heads).
  int32_t EntryCountOverride = -1;
};

struct GrdFileDesc {
  std::vector<uint8_t> Key = {'G', 'r', 'd'};
  std::map<uint16_t, GrdSite> Sites;  // a number left out gets a head of zeros
  int32_t NelmOverride = -1;          // Nelm as stored; -1: highest number + 1
};

bool BuildGrdImage(const GrdFileDesc& desc, KeyedImage* img, std::string* error);
bool WriteGrdFile(const std::string& path, const GrdFileDesc& desc, std::string* error);
