#pragma once
// A sound source: plays one clip at a time on its object.
//
// The playing time is measured in game time (times the pitch), never read back from a device, so a run
// with the same frame times hears and reports the same thing, with or without speakers. A clip that is
// not looping stops at its end; a looping one wraps its time.

#include "engine/audio/AudioOutput.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Behaviour.h"

#include <memory>

namespace eng {

template <class T> class ClassBuilder;

class SoundSource : public Behaviour {
public:
    static void describe(ClassBuilder<SoundSource>& c);
    ~SoundSource() override;

    // --- settings (level data) ---
    const std::shared_ptr<SoundClip>& clip() const { return clip_; }
    // Changing the clip stops what is playing.
    void setClip(std::shared_ptr<SoundClip> clip);
    float pitch() const { return pitch_; }
    // Playback rate, clamped to [kMinPitch, kMaxPitch]; also how fast the playing time runs.
    void setPitch(float pitch);
    float volume() const { return volume_; }
    void setVolume(float volume); // clamped to [0, 1]
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool spatial() const { return spatial_; }
    void setSpatial(bool spatial) { spatial_ = spatial; }
    bool playOnStart = false; // plays the clip when the source starts; default false

    // --- playing ---
    // Plays the clip from its beginning (restarting it when it already plays). Without a clip: nothing.
    void play();
    // Stops; the time returns to 0.
    void stop();
    // True from play() until stop(), the end of a clip that does not loop, or the source is disabled.
    bool isPlaying() const;
    // Seconds into the clip (0 when not playing); wraps when looping.
    float time() const;
    // Jumps within the playing clip (ignored when not playing).
    void setTime(float seconds);

    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 8.0f;

    void onStart() override;
    void onEnable() override;
    void onDisable() override;

    // Called by the scene's audio system once per frame: ends finished sounds, moves the voice.
    void syncOutput(AudioOutput* output);

private:
    double now() const;
    double elapsed() const; // clip seconds since play, unwrapped
    VoiceSettings voiceSettings() const;
    void rebase(); // folds the elapsed time into the offset (before pitch or loop changes)
    void releaseVoice();

    std::shared_ptr<SoundClip> clip_;
    float pitch_ = 1;
    float volume_ = 1;
    bool loop_ = false;
    bool spatial_ = false;

    bool playing_ = false;
    double startedAt_ = 0; // game time of the last play() or rebase
    double offset_ = 0;    // clip seconds at startedAt_
    AudioOutput* output_ = nullptr;
    AudioOutput::Voice voice_ = 0;
};

} // namespace eng
