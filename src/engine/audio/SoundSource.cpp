/*
 * Runs a clip on the game clock and mirrors it to an output voice. The position is derived from
 * offset_, startedAt_ and pitch_, so nothing is advanced per frame. play() sets the starting point
 * and asks for a voice; syncOutput() then ends a finished sound, moves a playing one to a changed
 * output or passes on the current settings. A voice of 0 means silence, not that the source has
 * stopped.
 */
#include "engine/audio/SoundSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Properties with a setter go through it, so values set this way get the same clamping and
// rebasing as calls from code. isPlaying and time have none and are read-only.
void SoundSource::describe(ClassBuilder<SoundSource>& c) {
    c.property<std::shared_ptr<SoundClip>>(
        "clip", [](const SoundSource& s) { return s.clip_; },
        [](SoundSource& s, std::shared_ptr<SoundClip> v) { s.setClip(std::move(v)); }, true,
        "sound asset name; default none");
    c.property<float>(
        "pitch", [](const SoundSource& s) { return s.pitch_; },
        [](SoundSource& s, float v) { s.setPitch(v); }, true, "playback rate, 0.05..8; default 1");
    c.property<float>(
        "volume", [](const SoundSource& s) { return s.volume_; },
        [](SoundSource& s, float v) { s.setVolume(v); }, true, "gain 0..1; default 1");
    c.property<bool>(
        "loop", [](const SoundSource& s) { return s.loop_; }, [](SoundSource& s, bool v) { s.setLoop(v); },
        true, "starts again at the end; default false");
    c.property<bool>(
        "spatial", [](const SoundSource& s) { return s.spatial_; },
        [](SoundSource& s, bool v) { s.setSpatial(v); }, true,
        "panned by the object's position; otherwise centred; default false");
    c.field("playOnStart", &SoundSource::playOnStart, "plays the clip when the source starts; default false");
    c.property<bool>(
        "isPlaying", [](const SoundSource& s) { return s.isPlaying(); }, nullptr, false);
    c.property<float>(
        "time", [](const SoundSource& s) { return s.time(); }, nullptr, false, "seconds into the clip");
    c.op("play", &SoundSource::play);
    c.op("stop", &SoundSource::stop);
}
ENG_REGISTER(SoundSource)

SoundSource::~SoundSource() {
    releaseVoice();
}

double SoundSource::now() const {
    return object().scene().engine().time().gameTime;
}

// With offset_ 1, two game seconds at pitch 1.5 give 1 + 2 * 1.5 = 4 clip seconds, even when the
// clip is shorter.
double SoundSource::elapsed() const {
    return offset_ + (now() - startedAt_) * double(pitch_);
}

// Without this a new pitch would apply to time already played: after 2 s at pitch 1, switching to
// 2 would jump the position to 4. A looping position is wrapped too: 4 s into a 1.5 s clip becomes
// 1.
void SoundSource::rebase() {
    if (!playing_) return;
    offset_ =
        loop_ && clip_ && clip_->length() > 0 ? std::fmod(elapsed(), double(clip_->length())) : elapsed();
    startedAt_ = now();
}

void SoundSource::setClip(std::shared_ptr<SoundClip> clip) {
    if (clip == clip_) return;
    stop();
    clip_ = std::move(clip);
}

void SoundSource::setPitch(float pitch) {
    // NaN would pass through std::clamp, so it is refused first.
    if (!std::isfinite(pitch)) return;
    rebase();
    pitch_ = std::clamp(pitch, kMinPitch, kMaxPitch);
}

void SoundSource::setVolume(float volume) {
    if (std::isfinite(volume)) volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void SoundSource::setLoop(bool loop) {
    if (loop == loop_) return;
    // Must precede the change, while loop_ still tells rebase() to wrap. Otherwise turning looping
    // off 3 s into a 2 s clip would end it at once instead of at the end of the current pass.
    rebase();
    loop_ = loop;
}

void SoundSource::play() {
    releaseVoice();
    playing_ = false;
    // A source about to be enabled on an active object may already play (its owner's enable ran first).
    if (!clip_ || clip_->frames() == 0 || !enabled() || !object().activeInHierarchy()) return;
    playing_ = true;
    offset_ = 0;
    startedAt_ = now();
    output_ = object().scene().engine().service<AudioOutput>();
    // A refused start leaves voice_ at 0, and the playing time runs on silently.
    if (output_) voice_ = output_->start(*clip_, voiceSettings(), 0);
}

void SoundSource::stop() {
    playing_ = false;
    offset_ = 0;
    releaseVoice();
}

// playing_ can stay set past the clip's end until the next syncOutput(), so the time is checked
// here too.
bool SoundSource::isPlaying() const {
    if (!playing_ || !clip_) return false;
    return loop_ || elapsed() < double(clip_->length());
}

float SoundSource::time() const {
    if (!isPlaying()) return 0;
    double t = elapsed();
    return float(loop_ ? std::fmod(t, double(clip_->length())) : t);
}

void SoundSource::setTime(float seconds) {
    if (!isPlaying() || !std::isfinite(seconds)) return;
    // Jumping to the end or beyond finishes a clip that does not loop: 9 on a 2 s clip becomes 2,
    // which isPlaying() no longer accepts.
    offset_ = std::clamp(double(seconds), 0.0, double(clip_->length()));
    startedAt_ = now();
    if (output_ && voice_) output_->seek(voice_, float(offset_));
}

VoiceSettings SoundSource::voiceSettings() const {
    VoiceSettings s;
    s.pitch = pitch_;
    s.volume = volume_;
    s.loop = loop_;
    s.spatial = spatial_;
    s.position = object().position();
    return s;
}

void SoundSource::releaseVoice() {
    if (output_ && voice_) output_->stop(voice_);
    voice_ = 0;
}

void SoundSource::onStart() {
    if (playOnStart) play();
}

void SoundSource::onEnable() {
    if (auto* audio = scene().system<AudioSystem>()) audio->add(*this);
}

void SoundSource::onDisable() {
    // The voice is released here because the audio system stops synchronising the source once it
    // is removed.
    stop();
    if (auto* audio = scene().system<AudioSystem>()) audio->remove(*this);
}

void SoundSource::syncOutput(AudioOutput* output) {
    if (playing_ && !isPlaying()) {
        // The clip ended in game time.
        playing_ = false;
        offset_ = 0;
    }
    if (!playing_) {
        releaseVoice();
        return;
    }
    if (output != output_) {
        // The device appeared or went away while the sound plays: carry on at the same time.
        releaseVoice();
        // Set only after releaseVoice(), which needs the old output to stop the old voice.
        output_ = output;
        if (output_) voice_ = output_->start(*clip_, voiceSettings(), time());
        return;
    }
    if (output_ && voice_) output_->update(voice_, voiceSettings());
}

} // namespace eng
