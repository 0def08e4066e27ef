/*
 * Turns WAV bytes into 16-bit samples with SDL and registers the loader for the "sound" asset
 * kind. The loader locates the file, reads it whole and hands the bytes to decodeWav(), whose
 * empty result means success; any other text becomes the asset error and the clip is dropped.
 */
#include "engine/audio/SoundClip.h"

#include "engine/core/Engine.h"

#include <SDL.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {

namespace {
// A sound longer than this is not a sound effect; refusing it keeps a bad file from eating memory.
constexpr double kMaxSeconds = 10 * 60;
} // namespace

// Channel count and sample rate are kept; only the sample format changes. The clip may already be
// filled when a late check fails, so callers must discard it unless the result is empty.
std::string SoundClip::decodeWav(const void* bytes, size_t size, SoundClip& out) {
    // Also keeps the size within the int that SDL_RWFromConstMem takes.
    if (size > size_t(INT_MAX) / 4) return "the file is too large for a sound effect";
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    if (!rw) return SDL_GetError();
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw itself, on failure too.
    if (!SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length))
        return std::string("not a readable WAV file: ") + SDL_GetError();
    struct Free {
        Uint8* p;
        ~Free() { SDL_FreeWAV(p); }
    } freeWav{buffer};
    if (format.channels < 1 || format.channels > 2) return "only mono and stereo sounds are supported";
    if (format.freq < 4000 || format.freq > 192000)
        return "sample rate " + std::to_string(format.freq) + " is out of range";

    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS,
                                  format.channels, format.freq);
    if (built < 0) return std::string("cannot convert the samples: ") + SDL_GetError();
    // SDL converts in place, so the buffer needs room for the largest intermediate stage, len *
    // len_mult bytes.
    std::vector<Uint8> work(size_t(length) * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::copy(buffer, buffer + length, work.begin());
    cvt.len = int(length);
    cvt.buf = work.data();
    if (built > 0 && SDL_ConvertAudio(&cvt) < 0)
        return std::string("cannot convert the samples: ") + SDL_GetError();
    // When built is 0 the samples are already in the wanted format and the length stands. For 1000
    // bytes of 8-bit mono, len_cvt is 2000, giving 1000 samples.
    size_t bytesOut = built > 0 ? size_t(cvt.len_cvt) : size_t(length);

    out.sampleRate = format.freq;
    out.channels = format.channels;
    out.samples.resize(bytesOut / sizeof(int16_t));
    std::memcpy(out.samples.data(), work.data(), out.samples.size() * sizeof(int16_t));
    if (out.frames() == 0) return "the sound holds no samples";
    if (out.length() > kMaxSeconds) return "the sound is longer than ten minutes";
    return {};
}

namespace {
const AssetKindRegistrar soundKind(
    typeid(SoundClip), "sound",
    [](Engine& engine, const std::string& name, std::string& error) -> std::shared_ptr<void> {
        std::filesystem::path file = engine.assets().locate("sounds/" + name + ".wav");
        if (file.empty()) {
            error = "unknown sound \"" + name + "\" (no sounds/" + name + ".wav in the asset folders)";
            return nullptr;
        }
        // A file that cannot be opened yields no bytes, which decodeWav() reports as an error.
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto clip = std::make_shared<SoundClip>();
        clip->name = name;
        std::string why = SoundClip::decodeWav(bytes.data(), bytes.size(), *clip);
        if (!why.empty()) {
            error = file.lexically_normal().string() + ": " + why;
            return nullptr;
        }
        return clip;
    });
} // namespace

} // namespace eng
