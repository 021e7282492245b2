/*
 * Builds the game's sounds from sine tones and filtered noise and stores them as WAV files.
 * WriteGameSounds walks the name list, has SynthesizeSound turn each missing name into samples,
 * and passes them to WriteWav. A sound starts as a silent buffer of fixed length, and AddTone and
 * AddNoise mix layers into it. Random draws come from generators seeded per sound, so the order of
 * the layers is part of the result.
 */
#include "frontend/sound_synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "platform/runtime/log.h"
#include "platform/runtime/random.h"

namespace hokm {
namespace {
constexpr float kTau = 6.2831853f;

using Samples = std::vector<float>;

Samples Silence(double seconds) {
  return Samples(static_cast<size_t>(seconds * kSynthRate), 0);
}

float Envelope(float t, float attack, float decay) {
  return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// Noise through a one-pole low-pass; `tone` 0..1 from dull to bright.
void AddNoise(Samples& s, size_t from, double seconds, float gain, float tone, float attack,
              float decay, Random& rng) {
  float lp = 0;
  const size_t n = static_cast<size_t>(seconds * kSynthRate);
  // A layer that runs past the end of the buffer is cut there; it never makes the sound longer.
  for (size_t i = 0; i < n && from + i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSynthRate;
    // Moves the fraction `tone` of the way to a fresh random value: 1 passes the noise unfiltered,
    // while small values smooth it and also make it quieter.
    lp += tone * (rng.Range(-1.0f, 1.0f) - lp);
    s[from + i] += gain * lp * Envelope(t, attack, decay);
  }
}

void AddTone(Samples& s, size_t from, double seconds, float freq, float gain, float attack,
             float decay, float glide = 0) {
  const size_t n = static_cast<size_t>(seconds * kSynthRate);
  float phase = 0;
  for (size_t i = 0; i < n && from + i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSynthRate;
    // The phase is summed step by step so that a changing pitch stays continuous. `glide` is in Hz
    // per second: Place's variant 0 starts at 150 Hz and, at -300 over 0.12 s, ends near 114 Hz.
    phase += kTau * (freq + glide * t) / kSynthRate;
    const float wave = std::sin(phase) + 0.25f * std::sin(2 * phase) + 0.1f * std::sin(3 * phase);
    s[from + i] += gain * wave * Envelope(t, attack, decay);
  }
}

size_t At(double seconds) {
  return static_cast<size_t>(seconds * kSynthRate);
}

Samples Shove(int variant, Random& rng) {
  Samples s = Silence(0.16);
  AddNoise(s, 0, 0.16, 0.5f, 0.25f + 0.08f * variant, 0.03f, 0.04f, rng);
  return s;
}

Samples Place(int variant, Random& rng) {
  Samples s = Silence(0.12);
  AddTone(s, 0, 0.12, 150.0f + 25 * variant, 0.5f, 0.002f, 0.025f, -300);
  AddNoise(s, 0, 0.05, 0.4f, 0.6f, 0.001f, 0.01f, rng);
  return s;
}

Samples Shuffle(Random& rng) {
  Samples s = Silence(1.0);
  // Bursts of 0.05 s start 0.03 s apart, so neighbours overlap; the last starts at 0.86 s and ends
  // at 0.91 s, inside the buffer.
  for (int i = 0; i < 28; ++i)
    AddNoise(s, At(0.05 + i * 0.03), 0.05, 0.35f, 0.45f, 0.002f, 0.012f, rng);
  return s;
}

Samples Cheers(Random& rng) {
  Samples s = Silence(2.0);
  AddNoise(s, 0, 2.0, 0.25f, 0.3f, 0.5f, 0.8f, rng);  // the crowd's swell
  for (int i = 0; i < 40; ++i)                        // claps
    AddNoise(s, At(rng.Range(0.1f, 1.7f)), 0.04, 0.35f, 0.8f, 0.001f, 0.008f, rng);
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
  for (int i = 0; i < 4; ++i) AddTone(s, At(0.1 + i * 0.12), 0.9, notes[i], 0.15f, 0.01f, 0.3f);
  return s;
}

// A falling "aww" in place of a recorded voice line.
Samples Velto(int variant) {
  Samples s = Silence(0.9);
  AddTone(s, 0, 0.9, 330.0f - 30 * variant, 0.35f, 0.05f, 0.35f, -160);
  return s;
}

// A calm loop: a soft pad under a pentatonic melody, seeded so each track keeps its tune.
Samples Music(int variant) {
  Random rng(1000 + variant);
  const float roots[3][4] = {{220.0f, 174.61f, 196.0f, 164.81f},
                             {196.0f, 164.81f, 174.61f, 146.83f},
                             {233.08f, 196.0f, 207.65f, 174.61f}};
  const float scale[] = {1.0f, 1.125f, 1.25f, 1.5f, 1.6875f, 2.0f};
  const double bar = 2.4;
  Samples s = Silence(bar * 8);
  for (int b = 0; b < 8; ++b) {
    const float root = roots[variant % 3][b % 4];
    // A major triad an octave below the root: 220 Hz gives 110, 137.5 and 165 Hz. Each chord lasts
    // 0.4 s longer than its bar to blend into the next.
    for (float ratio : {1.0f, 1.25f, 1.5f})
      AddTone(s, At(b * bar), bar + 0.4, root * ratio / 2, 0.07f, 0.6f, 1.2f);
    for (int beat = 0; beat < 4; ++beat) {
      // A rest also skips the draw for the note, so changing this test shifts the whole melody
      // that follows.
      if (rng.Range(0, 4) == 0) continue;
      const float note = root * 2 * scale[rng.Range(0, 6)];
      AddTone(s, At(b * bar + beat * bar / 4), bar / 2, note, 0.09f, 0.01f, 0.35f);
    }
  }
  return s;
}

// Writes the low byte first whatever the host's byte order: 22050 (0x5622) in 4 bytes becomes 22
// 56 00 00.
void WriteLe(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& file, const Samples& samples) {
  const std::filesystem::path temp = file.string() + ".tmp";
  std::ofstream out(temp, std::ios::binary);
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8 leading bytes, hence 36 of the 44 header bytes plus the
  // data.
  WriteLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  WriteLe(out, 16, 4);
  WriteLe(out, 1, 2);  // PCM
  WriteLe(out, 1, 2);  // mono
  WriteLe(out, kSynthRate, 4);
  WriteLe(out, kSynthRate * 2, 4);
  WriteLe(out, 2, 2);
  WriteLe(out, 16, 2);
  out.write("data", 4);
  WriteLe(out, dataBytes, 4);
  // Clamping before the cast keeps loud mixes within 16 bits: 1.2 is stored as 32000, and -1.0 as
  // -32000 in two's complement.
  for (float v : samples)
    WriteLe(out, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32000)),
            2);
  // Closing flushes the last bytes, so the check below also catches a failure there, and the file
  // is complete before it is renamed.
  out.close();
  std::error_code ec;
  if (!out) return false;
  std::filesystem::rename(temp, file, ec);  // a half-written file never carries the real name
  return !ec;
}
}  // namespace

// Names must match the files LoadClips asks for and the stems SynthesizeSound knows; an unknown
// one would yield a WAV without samples.
std::vector<std::string> GameSoundNames() {
  return {"button", "shuffle", "impact", "hokm",   "cheers", "shove1", "shove2", "shove3", "place1",
          "place2", "place3",  "velto1", "velto2", "velto3", "music1", "music2", "music3"};
}

Samples SynthesizeSound(const std::string& name) {
  Random rng(std::hash<std::string>{}(name));
  if (name.empty()) return {};
  // Only the last digit is split off: "shove2" becomes stem "shove" with variant 1.
  const bool numbered = std::isdigit(static_cast<unsigned char>(name.back()));
  const int variant = numbered ? name.back() - '1' : 0;
  const std::string stem = numbered ? name.substr(0, name.size() - 1) : name;
  if (stem == "button") {
    Samples s = Silence(0.05);
    AddTone(s, 0, 0.05, 1800, 0.4f, 0.001f, 0.008f);
    AddNoise(s, 0, 0.01, 0.2f, 0.9f, 0.0005f, 0.003f, rng);
    return s;
  }
  if (stem == "impact") {
    Samples s = Silence(0.35);
    AddTone(s, 0, 0.35, 110, 0.7f, 0.002f, 0.09f, -150);
    AddNoise(s, 0, 0.2, 0.4f, 0.2f, 0.001f, 0.05f, rng);
    return s;
  }
  if (stem == "hokm") {
    Samples s = Silence(0.8);
    AddTone(s, 0, 0.8, 659.25f, 0.3f, 0.005f, 0.25f);
    AddTone(s, At(0.12), 0.68, 987.77f, 0.3f, 0.005f, 0.25f);
    return s;
  }
  if (stem == "shuffle") return Shuffle(rng);
  if (stem == "cheers") return Cheers(rng);
  if (stem == "shove") return Shove(variant, rng);
  if (stem == "place") return Place(variant, rng);
  if (stem == "velto") return Velto(variant);
  if (stem == "music") return Music(variant);
  return {};
}

bool WriteGameSounds(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  bool ok = true;
  for (const auto& name : GameSoundNames()) {
    const auto file = folder / (name + ".wav");
    // Existing files are kept, so a change to the synthesis is heard only once the old file has
    // been removed.
    if (std::filesystem::exists(file, ec)) continue;
    if (!WriteWav(file, SynthesizeSound(name))) {
      Log("Sound not written: " + file.string());
      ok = false;
    }
  }
  return ok;
}

}  // namespace hokm
