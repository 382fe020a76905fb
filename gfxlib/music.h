// Music, the tick counter and the FM card test.
//
// The music driver (ADLIB.DRV, reached through MusDrvTab) plays one song at
// a time from a buffer the library owns and keeps the tick counter, 1165
// ticks a second from the moment it was started, card or no card. The
// library opens a song file, sizes the buffer from its MusHead, and loads a
// song into the buffer before the driver starts it.
#pragma once
#include <cstdint>

// The MusHead of the open music file (the words the library reads).
struct MusHeadRec {
  uint16_t SongCount;
  uint16_t A;    // bytes of the buffer's data area
  uint16_t N12;  // room for 12-byte records
  uint16_t N24;  // room for 24-byte records
  uint32_t SongTab;
  uint32_t Tab12;
  uint32_t Tab24;
};

// The library's music state.
struct MusicRec {
  int16_t fd;    // the music file, -1 when none
  uint8_t* buf;  // the music buffer, null when none
  uint32_t cap;  // its capacity in bytes (a 16-bit size: at most 65535)
  MusHeadRec head;
};
extern int16_t MusAvail;  // 1 when music plays: the driver can and a card answers
extern MusicRec Music;

enum : uint16_t { kMusBufStart = 10240, kMusMaxList = 512, kMusNameMax = 59 };

int16_t LoadMusDrv(int16_t kind);
void CloseMus();
int16_t OpenMus(const char* name);
int16_t PlayMus(uint16_t n, int16_t mode);
void StopMus();
uint32_t GetTick();
int16_t MusStat(void* buffer);
int32_t MusOp7(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
int32_t MusOp8(uint16_t a, void* p, uint16_t ms);
int32_t MusOp9();
void AdlOut(int16_t reg, int16_t value);
int16_t ChkAdlib();

// Tests: back to the start state (no file, no buffer, MusAvail 0); the
// buffer is freed and the file closed, and the music driver reset.
void ResetMusicForTest();
