// Sound synthesis: short effects (clicks, coins, splashes, blasts, zaps, sirens) and looping
// music, as 16-bit mono WAV at 22 050 Hz. Every sound seeds its noise from its name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

inline constexpr int kSampleRate = 22050;

// Samples in -1..1 for a sound recipe; false with `error` for an unknown recipe.
bool synthesize(const SoundSpec& spec, std::vector<float>& samples, std::string& error);

// A RIFF/WAVE file of 16-bit mono samples (clipped to -1..1).
std::vector<uint8_t> encodeWav(const std::vector<float>& samples, int sampleRate = kSampleRate);

bool synthesizeWav(const SoundSpec& spec, std::vector<uint8_t>& wav, std::string& error);

}  // namespace assetgen
