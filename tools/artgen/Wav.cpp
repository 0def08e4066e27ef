/*
 * Writes a 44-byte header and then the samples, each number lowest byte first whatever the host's
 * byte order.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace artgen {

namespace {
void put32(std::ofstream& o, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        o.put(char((v >> (8 * i)) & 0xff));
}
void put16(std::ofstream& o, uint16_t v) {
    o.put(char(v & 0xff));
    o.put(char(v >> 8));
}
} // namespace

std::string writeWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate) {
    std::ofstream o(file, std::ios::binary);
    if (!o) return "cannot write " + file.string();
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    o.write("RIFF", 4);
    // This size leaves out the 8 bytes of "RIFF" and the size itself: 44 - 8 = 36.
    put32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 1); // PCM
    put16(o, 1); // mono
    put32(o, uint32_t(sampleRate));
    put32(o, uint32_t(sampleRate) * 2);
    put16(o, 2);
    put16(o, 16);
    o.write("data", 4);
    put32(o, dataBytes);
    // Clamping comes first because 1.2 would scale to 39320 and wrap negative in 16 bits; -1
    // becomes -32767.
    for (float s : samples)
        put16(o, uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    return o ? std::string() : "cannot write " + file.string();
}

} // namespace artgen
