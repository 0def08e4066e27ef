/*
 * Keeps the scene's sounds in step with game time and the installed AudioOutput. Sources register
 * through add() and are synchronised once per frame, while playAt() starts one-shots that stay in
 * live_ until their end time. Sources follow a change of output; a one-shot stays with the output
 * it started on, or silent if there was none.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/Engine.h"

#include <algorithm>

namespace eng {

namespace {
const SystemRegistrar audioSystem(200, [](Scene& s) { return std::make_unique<AudioSystem>(s); });
} // namespace

// The saved pointer is compared with the installed output before it is used, because that output
// may have been closed or replaced since the sound began.
AudioSystem::~AudioSystem() {
    for (auto& l : live_)
        if (l.output && l.voice && l.output == output()) l.output->stop(l.voice);
}

AudioOutput* AudioSystem::output() const {
    return scene_.engine().service<AudioOutput>();
}

void AudioSystem::playAt(const std::shared_ptr<SoundClip>& clip, const Vec3& position, float volume) {
    if (!clip || clip->frames() == 0) return;
    double now = scene_.engine().time().gameTime;
    volume = std::clamp(volume, 0.0f, 1.0f);
    history_.push_back({clip->name, position, now, volume});
    if (history_.size() > kHistory) history_.pop_front();
    Live l;
    l.clip = clip;
    l.endsAt = now + clip->length();
    l.output = output();
    if (l.output) {
        VoiceSettings s;
        s.volume = volume;
        s.spatial = true;
        s.position = position;
        l.voice = l.output->start(*clip, s, 0);
    }
    // Kept even when no voice was started, so oneShotsPlaying() counts by game time alone.
    live_.push_back(std::move(l));
}

void AudioSystem::add(SoundSource& s) {
    if (std::find(sources_.begin(), sources_.end(), Ref<SoundSource>(&s)) == sources_.end())
        sources_.emplace_back(&s);
}

void AudioSystem::remove(SoundSource& s) {
    auto it = std::find(sources_.begin(), sources_.end(), Ref<SoundSource>(&s));
    if (it != sources_.end()) sources_.erase(it);
}

void AudioSystem::releaseOutput() {
    for (auto& ref : sources_)
        if (SoundSource* s = ref.get()) s->syncOutput(nullptr);
    for (auto& l : live_) {
        if (l.output && l.voice) l.output->stop(l.voice);
        l.output = nullptr;
        l.voice = 0;
    }
}

void AudioSystem::afterFrameSteps(Scene&, float) {
    AudioOutput* out = output();
    double now = scene_.engine().time().gameTime;
    if (out) {
        if (SceneObject* cam = scene_.findWithTag("MainCamera"))
            out->setListener(cam->position(), cam->rotation());
        else
            out->setListener(Vec3(0), Quat(1, 0, 0, 0));
    }
    // Dead references go first, since the loop below dereferences its entries unchecked.
    std::erase_if(sources_, [](const Ref<SoundSource>& r) { return !r; });
    for (auto& ref : sources_)
        ref->syncOutput(out);
    std::erase_if(live_, [&](Live& l) {
        // The small tolerance absorbs rounding: with endsAt 1.5, a clock at 1.4999999999 already
        // ends the sound.
        if (now + 1e-9 < l.endsAt) return false;
        if (l.output && l.voice && l.output == out) l.output->stop(l.voice);
        return true;
    });
}

} // namespace eng
