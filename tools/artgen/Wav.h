#pragma once
// 16-bit mono PCM WAV files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

// Samples in [-1, 1]; "" or the error.
std::string writeWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate);

} // namespace artgen
