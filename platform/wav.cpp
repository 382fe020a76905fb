/*
 * Appends 16-bit samples behind a 44-byte header that is rewritten in place as the sound grows.
 * WavOpen or WavContinue must succeed first; after that the count in memory runs ahead of the one
 * on disk until WriteHead levels them. The frame count stays within MaxFrames, so the 32-bit sizes
 * cannot wrap.
 */
#include "platform/wav.h"

#include "platform/le.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The data chunk must stay below 4 GiB; frames past that are not written.
uint32_t MaxFrames(uint16_t channels) { return (0xFFFFFFFFu - 36u) / (2u * channels); }

bool WriteHead(WavFile* w) {
  std::string h = WavHeaderBytes(w->rate, w->channels, w->frames);
  long at = ftell(w->f);
  if (at < 0 || fseek(w->f, 0, SEEK_SET) != 0) return false;
  bool ok = fwrite(h.data(), 1, h.size(), w->f) == h.size();
  // The seek stands before ok so that it runs even after a failed write; otherwise the next
  // samples would land on the header.
  ok = fseek(w->f, at, SEEK_SET) == 0 && ok;
  fflush(w->f);
  if (ok) w->framesInHead = w->frames;
  return ok;
}
}  // namespace

std::string WavHeaderBytes(uint32_t rate, uint16_t channels, uint32_t frames) {
  // Two bytes a sample: 100 stereo frames give 400, and the RIFF size 436 is the 444-byte file
  // less its first 8 bytes.
  const uint32_t data = frames * 2u * channels;
  std::string h = "RIFF";
  AppendLe32(h, 36 + data);
  h += "WAVEfmt ";
  AppendLe32(h, 16);
  AppendLe16(h, 1);  // PCM
  AppendLe16(h, channels);
  AppendLe32(h, rate);
  AppendLe32(h, rate * 2u * channels);
  AppendLe16(h, static_cast<uint16_t>(2u * channels));
  AppendLe16(h, 16);
  h += "data";
  AppendLe32(h, data);
  return h;
}

bool WavOpen(WavFile* w, const char* path, uint32_t rate, uint16_t channels) {
  WavClose(w);
  if (!path || !*path || channels == 0 || rate == 0) return false;
  w->f = fopen(path, "wbe");
  if (!w->f) return false;
  w->rate = rate;
  w->channels = channels;
  w->frames = 0;
  std::string h = WavHeaderBytes(rate, channels, 0);
  if (fwrite(h.data(), 1, h.size(), w->f) != h.size()) {
    fclose(w->f);
    w->f = nullptr;
    return false;
  }
  w->framesInHead = 0;
  return true;
}

bool WavContinue(WavFile* w, const char* path, uint32_t rate, uint16_t channels, uint32_t frames) {
  if (!path || !*path || channels == 0 || rate == 0 || frames > MaxFrames(channels)) return false;
  FILE* f = fopen(path, "r+be");
  if (!f) return false;
  char head[44];
  struct stat st;
  const uint64_t want = 44u + static_cast<uint64_t>(frames) * 2u * channels;
  // The header up to the sizes is the one this writer makes for the rate
  // and channels; the sizes themselves may lag behind the samples.
  const std::string mine = WavHeaderBytes(rate, channels, 0);
  bool ok = fread(head, 1, sizeof head, f) == sizeof head && fstat(fileno(f), &st) == 0 &&
            static_cast<uint64_t>(st.st_size) >= want && mine.compare(0, 4, head, 4) == 0 &&
            mine.compare(8, 32, head + 8, 32) == 0;
  // Cuts the file only once every check has passed. The seek is also what C requires between
  // reading a stream and writing to it.
  ok = ok && ftruncate(fileno(f), static_cast<off_t>(want)) == 0 && fseek(f, 0, SEEK_END) == 0;
  if (!ok) {
    fclose(f);
    return false;
  }
  // The file w held stays open until here, so a refused file leaves w as it was.
  WavClose(w);
  w->f = f;
  w->rate = rate;
  w->channels = channels;
  w->frames = frames;
  w->framesInHead = 0;
  return WriteHead(w);
}

bool WavFlush(WavFile* w) { return w->f && WriteHead(w); }

bool WavWrite(WavFile* w, const int16_t* samples, uint32_t frames) {
  if (!w->f) return false;
  const uint32_t room = MaxFrames(w->channels) - w->frames;
  if (frames > room) frames = room;
  // Samples are stored little-endian whatever the host.
  std::string bytes;
  bytes.reserve(static_cast<size_t>(frames) * w->channels * 2);
  for (uint32_t i = 0; i < frames * w->channels; ++i) AppendLe16(bytes, static_cast<uint16_t>(samples[i]));
  // Frames are counted only after a full write, so the header never claims samples that failed to
  // go out.
  if (fwrite(bytes.data(), 1, bytes.size(), w->f) != bytes.size()) return false;
  w->frames += frames;
  // About every half second of sound the header catches up.
  if (w->frames - w->framesInHead >= w->rate / 2) WriteHead(w);
  return true;
}

bool WavClose(WavFile* w) {
  if (!w->f) return true;
  bool ok = WriteHead(w);
  // fclose comes first so that the file is closed even when the header write failed.
  ok = fclose(w->f) == 0 && ok;
  w->f = nullptr;
  return ok;
}
