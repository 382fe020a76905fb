// A WAV file writer: 16-bit PCM, interleaved channels. The header's sizes
// are brought up to date now and then while samples arrive and at the
// close, so a program that ends without closing still leaves a readable file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct WavFile {
  FILE* f = nullptr;
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint32_t frames = 0;        // frames written so far
  uint32_t framesInHead = 0;  // frames the header on disk tells of
};

// The 44 header bytes for `frames` frames.
std::string WavHeaderBytes(uint32_t rate, uint16_t channels, uint32_t frames);

// Creates (or empties) the file and writes a header for no frames. The
// file is not handed to a program started by exec.
bool WavOpen(WavFile* w, const char* path, uint32_t rate, uint16_t channels);
// Opens a file this writer made to go on after its first `frames` frames
// (what was after them is cut off); false, and nothing changed, when the
// file is not there, is not of this rate and channel count, or holds fewer
// frames.
bool WavContinue(WavFile* w, const char* path, uint32_t rate, uint16_t channels, uint32_t frames);
// Brings the header up to date and writes out what is buffered.
bool WavFlush(WavFile* w);
// Appends `frames` frames of `channels` samples each.
bool WavWrite(WavFile* w, const int16_t* samples, uint32_t frames);
// Brings the header up to date and closes the file. Harmless when not open.
bool WavClose(WavFile* w);
