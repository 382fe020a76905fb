// Writer of .MUS song files.
//
// File layout (little-endian):
//   0   16  QzHead, kind "MU", id 65
//   16  32  MusHead: +0 SongCount, +2 format (1), +4 0, +6 A (bytes of the
//           buffer's data area: the largest song's data), +8 N12 and +10 N24
//           (the most 12- and 24-byte records a song uses), +12 offset of the
//           song table, +16 of the 12-byte record table, +20 of the 24-byte
//           record table, +24 eight zero bytes
//   48      the song table: SongCount offsets (uint32); several numbers may
//           name the same song
//   then    the 12-byte records (instruments), the 24-byte records (drums)
//   then    each song: SongHead (24 bytes), S12 words (its instruments'
//           record numbers), S24 words (its drums'), the pointer table (12
//           words: word v the offset of voice v's event stream in the data
//           area, the rest 0), then the D data bytes (the voices' streams,
//           one after the other)
//   SongHead: +0 D, +2 the step length in ticks (8.8 fixed point; a quarter
//   note is 24 steps), +4 flags (bit 0: meant to loop), +6 0, +8 0, +10 R
//   (the number of voices, at most 9), +12 S12, +14 the song's length in
//   steps (low 16 bits), +16 S24, +18 0, +20 0, +22 0.
// The records and the event streams are those the music driver plays
// (platform/musdrv.h).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

typedef std::array<uint8_t, 12> MusRecord12;
typedef std::array<uint8_t, 24> MusRecord24;

struct MusSongDesc {
  uint16_t stepFp = 0x1800;  // step length in ticks, 8.8
  uint16_t flags = 0;
  uint16_t lengthSteps = 0;
  std::vector<std::string> voices;  // event streams (the end code is added), at most 12
  std::vector<uint16_t> list12;     // record numbers in the file's tables
  std::vector<uint16_t> list24;
  // What the SongHead tells, when it must differ from what the song holds
  // (damaged files for tests).
  std::optional<uint16_t> D, R, S12, S24;
};

struct MusDesc {
  std::vector<MusRecord12> table12;
  std::vector<MusRecord24> table24;
  std::vector<MusSongDesc> songs;
  // Song number k plays songs[songTable[k]]; empty: song k is songs[k].
  std::vector<uint16_t> songTable;
  // MusHead words, when they must differ from what the songs need.
  std::optional<uint16_t> songCount, A, N12, N24;
  std::optional<uint32_t> songTabAt;  // the song table's offset as stored
  std::string kind = "MU";
  uint16_t id = 65;
};

// Event stream pieces.
void MusPutLen(std::string& s, uint16_t len);  // 1..0x7FFF
std::string MusNote(uint8_t note, uint16_t len);
std::string MusRestFor(uint16_t len);
std::string MusInstrument(uint8_t slot);
std::string MusVolume(uint8_t att);
std::string MusGateOf(uint8_t eighths);
std::string MusDrumHit(uint8_t slot, uint16_t len);

// The step length (8.8 ticks) for a tempo in quarter notes a minute.
uint16_t MusStepFp(double bpm);

std::string MusFileBytes(const MusDesc& desc);
bool WriteMusFile(const std::string& path, const MusDesc& desc);
