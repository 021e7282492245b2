#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace hokm {

// The game's sounds are our own, made by a small synthesiser: clicks, card slides and landings,
// a shuffle, an impact, the trump chime, cheers, three rueful voice-line stand-ins and three
// calm music loops. Written as 16-bit mono WAV files at first start.
constexpr int kSynthRate = 22050;

// Samples in [-1, 1] of one named sound ("button", "shove1", "music2", ...); empty when the
// name is unknown.
std::vector<float> SynthesizeSound(const std::string& name);
std::vector<std::string> GameSoundNames();

// Writes every sound that `folder` lacks; returns false when a file could not be written.
bool WriteGameSounds(const std::filesystem::path& folder);

}  // namespace hokm
