// Tile banks (FRG0.PIC, MOV0.PIC): a library picture bank of kind "IM" 16,
// the 32-byte bank head (id-table offset at 4, tile count at 8, tile width
// and height at 10 and 12, pixel offset at 14), the int16 tile ids, and the
// raw tiles, tile i at pixel offset + i x (w x h + 1). A site load reads a
// bank whole into memory; tiles are looked up by id.
#pragma once
#include <cstdint>

constexpr uint16_t kBankHeadBytes = 32;
// Tile pointers come from a 16-bit offset into the pixel block.
constexpr uint32_t kBankMaxPixels = 65536;

struct FileHeadBank {
  uint8_t raw[kBankHeadBytes];
  uint32_t idOfs;   // id-table offset from the file start
  uint16_t Nelm;    // number of tiles
  uint16_t w, h;    // tile size
  uint32_t pixOfs;  // pixel offset from the file start
};

struct TileIdEnt {
  int16_t id;
  uint8_t* pix;  // the tile's pixels inside the bank's pixel block
};

struct TileBank {
  FileHeadBank head;
  uint16_t tileBytes;  // w x h
  TileIdEnt* ids;      // Nelm entries, from a load to the site's free step
  uint8_t* pixels;     // Nelm x w x h bytes, tiles without gaps
};

// The two banks of the battle and story programs, with their handles.
struct TileBanksRec {
  int16_t frg = -1;
  TileBank frgBank;
  int16_t mov = -1;
  TileBank movBank;
};
extern TileBanksRec TileBanks;

// Opens the bank file (OpenQzPic) and reads its head. The handle, or -1
// when the file cannot be opened, is not an "IM" 16 bank or its head cannot
// be read whole (closed again then).
int16_t OpenTileBank(const char* name, TileBank* bank);
// Allocates the id table and the pixel block and reads all ids and tiles;
// what an earlier load left is freed first. -1, or 0 when an allocation
// fails (an id table already allocated stays until FreeTileBank), or when
// the head is damaged: tiles of no size, more than 65536 bytes of tiles, or
// an id table or tiles that do not lie inside the file.
int16_t LoadTileBank(int16_t handle, TileBank* bank);
// Reads all tiles into the pixel block and sets their pointers.
void ReadTileBank(int16_t handle, TileBank* bank);
// Reads the n pixel bytes of tile i of the bank being read.
void ReadTile(uint8_t* destination, uint16_t i, uint16_t n);
// The pixels of the first tile with that id, or null.
uint8_t* FindTile(const TileBank* bank, int16_t id);
// Frees the id table and pixel block (the site's free step).
void FreeTileBank(TileBank* bank);
// Frees the bank and closes its file (nothing for a negative handle).
void CloseTileBank(int16_t handle, TileBank* bank);
