/*
 * Streams 16-bit samples to a WAV file whose header is first written for zero frames, then
 * rewritten in place as sound arrives. WavFile carries the stream and two frame counts, written
 * and in the header; their gap decides when a write refreshes the header. A write before a
 * successful open fails.
 */
#include "platform/wav.h"

#include "platform/le.h"

namespace {

// The data chunk must stay below 4 GiB; frames past that are not written.
uint32_t MaxFrames(uint16_t channels) { return (0xFFFFFFFFu - 36u) / (2u * channels); }

bool WriteHead(WavFile* w) {
  std::string h = WavHeaderBytes(w->rate, w->channels, w->frames);
  long at = ftell(w->f);
  if (at < 0 || fseek(w->f, 0, SEEK_SET) != 0) return false;
  bool ok = fwrite(h.data(), 1, h.size(), w->f) == h.size();
  // The seek stands before && so the position returns to the end of the samples even when the
  // header write failed.
  ok = fseek(w->f, at, SEEK_SET) == 0 && ok;
  fflush(w->f);
  if (ok) w->framesInHead = w->frames;
  return ok;
}
}  // namespace

std::string WavHeaderBytes(uint32_t rate, uint16_t channels, uint32_t frames) {
  const uint32_t data = frames * 2u * channels;
  std::string h = "RIFF";
  // 36 is the 44 header bytes less the 8 that end with this field.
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
  w->f = fopen(path, "wb");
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

bool WavWrite(WavFile* w, const int16_t* samples, uint32_t frames) {
  if (!w->f) return false;
  const uint32_t room = MaxFrames(w->channels) - w->frames;
  // Stereo stops at 1073741814 frames; the excess is dropped and the call still returns true. The
  // cap also keeps the 32-bit sample count below from wrapping.
  if (frames > room) frames = room;
  // Samples are stored little-endian whatever the host.
  std::string bytes;
  bytes.reserve(static_cast<size_t>(frames) * w->channels * 2);
  for (uint32_t i = 0; i < frames * w->channels; ++i) AppendLe16(bytes, static_cast<uint16_t>(samples[i]));
  if (fwrite(bytes.data(), 1, bytes.size(), w->f) != bytes.size()) return false;
  w->frames += frames;
  // About every half second of sound the header catches up.
  if (w->frames - w->framesInHead >= w->rate / 2) WriteHead(w);
  return true;
}

bool WavClose(WavFile* w) {
  if (!w->f) return true;
  bool ok = WriteHead(w);
  // fclose runs even if the header update failed, so the stream is released.
  ok = fclose(w->f) == 0 && ok;
  w->f = nullptr;
  return ok;
}
