#pragma once
// The scene's sound bookkeeping: the enabled sound sources, the clips played once at a point, and the
// listener (the main camera). Once per frame, after the frame steps, it ends the sounds whose game time
// is over and mirrors the rest to the audio output, when there is one.

#include "engine/audio/AudioOutput.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSystem.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class SoundSource;

class AudioSystem : public SceneSystem {
public:
    explicit AudioSystem(Scene& scene) : scene_(scene) {}
    ~AudioSystem() override;

    // A clip played once at a world point, as remembered for tests and the development view.
    struct OneShot {
        std::string clip;
        Vec3 position{0};
        double startedAt = 0; // game time
        float volume = 1;
    };

    // Plays `clip` once at `position`; nothing without a clip.
    void playAt(const std::shared_ptr<SoundClip>& clip, const Vec3& position, float volume = 1);
    // One-shots still sounding in game time.
    size_t oneShotsPlaying() const { return live_.size(); }
    // The most recent one-shots (up to kHistory), oldest first.
    const std::deque<OneShot>& oneShotHistory() const { return history_; }
    static constexpr size_t kHistory = 256;

    void add(SoundSource& s);
    void remove(SoundSource& s);
    // Stops every voice on the current output (before the output is closed).
    void releaseOutput();

    void afterFrameSteps(Scene&, float dt) override;
    int order() const override { return 200; }

private:
    struct Live {
        std::shared_ptr<SoundClip> clip;
        double endsAt = 0;
        AudioOutput* output = nullptr;
        AudioOutput::Voice voice = 0;
    };
    AudioOutput* output() const;

    Scene& scene_;
    std::vector<Ref<SoundSource>> sources_;
    std::vector<Live> live_;
    std::deque<OneShot> history_;
};

} // namespace eng
