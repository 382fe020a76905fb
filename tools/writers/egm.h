// Writer of MIREL.EGM, the site events.
//
//   13      FileHead (10 bytes plain: CodLen, Cod 0, index offset, Nelm),
//           the key after it at 23
//   index   Nelm RecIndexEntry of 6 bytes, each one keyed transfer: uint32
//           record offset, uint16 record size (0: no record)
//   records each one keyed transfer:
//           head (20 bytes): int16 flag, type, battle, view, frame count,
//           uint16 frame list offset, int16 box count, uint16 box list
//           offset, int16 item count, uint16 item list offset (offsets from
//           the record's first byte, 0 = none)
//           frames (26 bytes): int16 picture id, 4 unread bytes, sprite x,
//           y, rectangle x, y, w, h, overlay block column, row, x, y
//           text boxes (10 bytes): x, y, cols, rows, uint16 text offset
//           items (18 bytes, the party item layout of the state block)
//           the texts, NUL-terminated
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/writers/keyed.h"

struct EgmFrame {
  int16_t Pic = -1;
  int16_t SprX = 0, SprY = 0;
  int16_t X = 0, Y = 0, W = 0, H = 0;
  int16_t Col = 0, Row = 0;
  int16_t BlockX = 0, BlockY = 0;
};

struct EgmBox {
  int16_t X = 0, Y = 0, Cols = 0, Rows = 0;
  bool HasText = true;
  std::string Text;  // the game's bytes (ASCII and Big5), no NUL
};

struct EgmItem {
  int16_t Pic = 0;
  int16_t BigPic = -1;
  int16_t Data[2] = {0, 0};
  int16_t Type = 0;
  int16_t HpGain = 0;
  int16_t GaugeGain = 0;
};

struct EgmEvent {
  int16_t FlagNo = 0;
  int16_t Type = 0;
  int16_t Battle = 0;
  int16_t View = 0;
  std::vector<EgmFrame> Frames;
  std::vector<EgmBox> Boxes;
  std::vector<EgmItem> Items;
};

// The record's bytes; false when it would not fit 16-bit offsets.
bool MakeEgmRec(const EgmEvent& evt, std::string* rec);

struct EgmFileDesc {
  std::vector<uint8_t> Key = {'E', 'g', 'm'};
  std::map<uint16_t, std::string> Records;  // plain bytes; empty or left out: size 0
  int32_t NelmOverride = -1;
};

bool BuildEgmImage(const EgmFileDesc& desc, KeyedImage* img, std::string* error);
bool WriteEgmFile(const std::string& path, const EgmFileDesc& desc, std::string* error);
