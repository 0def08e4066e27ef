#pragma once
// The OpenAL Soft back end: one context on the default device, a small pool of sources, one buffer
// per clip (kept with the clip, freed with it). Nothing outside src/engine/audio sees OpenAL.

#include "engine/audio/AudioOutput.h"

#include <memory>
#include <vector>

namespace eng {

class OpenAlOutput : public AudioOutput {
public:
    // Opens the default device (ALSOFT_DRIVERS chooses the driver, "null" for a silent one).
    // nullptr with `error` when there is no device.
    static std::unique_ptr<OpenAlOutput> open(std::string& error);
    ~OpenAlOutput() override;

    std::string description() const override;
    Voice start(const SoundClip& clip, const VoiceSettings& settings, float offset) override;
    void update(Voice voice, const VoiceSettings& settings) override;
    void seek(Voice voice, float offset) override;
    void stop(Voice voice) override;
    bool isSounding(Voice voice) const override;
    void setListener(const Vec3& position, const Quat& rotation) override;

    // Sounds that can play at once; a start beyond that is refused.
    static constexpr size_t kMaxVoices = 32;

private:
    struct Channel {
        unsigned source = 0; // OpenAL source name
        unsigned buffer = 0; // buffer attached while playing
        uint32_t generation = 0;
        bool busy = false;
    };
    OpenAlOutput() = default;
    Channel* channelOf(Voice voice);
    const Channel* channelOf(Voice voice) const;
    unsigned bufferFor(const SoundClip& clip);
    void apply(const Channel& c, const VoiceSettings& s);
    void releaseBuffer(unsigned buffer);

    void* device_ = nullptr;  // ALCdevice
    void* context_ = nullptr; // ALCcontext
    std::string deviceName_;
    std::vector<Channel> channels_;
    // Read by the buffer deleters kept on clips: once the output is gone they leave the buffer alone.
    std::shared_ptr<OpenAlOutput*> self_;
};

} // namespace eng
