#pragma once
// The thin back end between the engine's sounds and a device. The engine keeps every sound's state
// (playing, time) itself in game time; an output only mirrors it to the speakers. With no output
// installed (tests, headless runs, machines without a device) sounds run silently all the same.
// Installed as a service: engine.setService<AudioOutput>(...), see Audio::openDefaultDevice.

#include "engine/core/Math.h"

#include <cstdint>
#include <string>

namespace eng {

struct SoundClip;

// How one playing sound should sound.
struct VoiceSettings {
    float pitch = 1;  // playback rate, 1 = as recorded
    float volume = 1; // gain, 0..1
    bool loop = false;
    bool spatial = false; // at `position` in the world; otherwise flat, centred on the listener
    Vec3 position{0};
};

class AudioOutput {
public:
    using Voice = uint32_t; // 0: none

    virtual ~AudioOutput() = default;
    // Short description for the log ("OpenAL Soft: <device name>").
    virtual std::string description() const = 0;
    // Starts `clip` at `offset` seconds; 0 when it cannot be played (no free channel, bad clip).
    virtual Voice start(const SoundClip& clip, const VoiceSettings& settings, float offset) = 0;
    // Changes a playing voice (pitch, volume, loop, position). Unknown voices are ignored.
    virtual void update(Voice voice, const VoiceSettings& settings) = 0;
    // Moves a playing voice to `offset` seconds of its clip.
    virtual void seek(Voice voice, float offset) = 0;
    // Stops and frees a voice. Unknown voices are ignored.
    virtual void stop(Voice voice) = 0;
    // Whether the device is still playing the voice (it may end a little before game time says so).
    virtual bool isSounding(Voice voice) const = 0;
    // Where the listener is (the main camera).
    virtual void setListener(const Vec3& position, const Quat& rotation) = 0;
};

} // namespace eng
