#pragma once
// A sound clip: 16-bit PCM samples decoded from a WAV file (asset kind "sound", sounds/NAME.wav in the
// asset folders, which include the sounds generated at build time).

#include "engine/core/Assets.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct SoundClip : Asset {
    int sampleRate = 22050;       // frames per second
    int channels = 1;             // 1 mono, 2 stereo (interleaved)
    std::vector<int16_t> samples; // frames × channels

    // The audio output's copy of the samples (a device buffer), made on first play and freed with the
    // clip; `deviceOwner` says which output made it.
    mutable std::shared_ptr<void> deviceData;
    mutable const void* deviceOwner = nullptr;

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    // Seconds at pitch 1.
    float length() const { return sampleRate > 0 ? float(double(frames()) / sampleRate) : 0.0f; }

    // Decodes WAV bytes (PCM 8/16/32-bit, float, ADPCM: whatever SDL reads) into 16-bit samples.
    // Returns "" or why the bytes are not a usable sound.
    static std::string decodeWav(const void* bytes, size_t size, SoundClip& out);
};

} // namespace eng
