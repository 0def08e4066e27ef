#pragma once
// Sounds for animations: animation events (or other by-name messages) start, loop or stop clips on a
// sound source, and can mute it for a while. Enabling always unmutes.
// Operations: PlaySoundOnce, PlaySoundLoop, StopSound, PreventSource, RemovePreventSource

#include "engine/audio/SoundSource.h"
#include "engine/core/Registry.h"

class AnimationPlaySound : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<AnimationPlaySound>& c);

    eng::Ref<eng::SoundSource> audioSource; // level data: where the clips play; default none
    bool preventAudio = false;              // state: muted, the play operations do nothing

    // Reports a missing sound source.
    void onCreate() override;
    // Unmutes.
    void onEnable() override { preventAudio = false; }

    // Plays clip once from its start, unless muted.
    void PlaySoundOnce(std::shared_ptr<eng::SoundClip> clip);
    // Plays clip looping from its start, unless muted.
    void PlaySoundLoop(std::shared_ptr<eng::SoundClip> clip);
    // Stops the source, muted or not.
    void StopSound();
    void PreventSource() { preventAudio = true; }
    void RemovePreventSource() { preventAudio = false; }

private:
    void playOn(const std::shared_ptr<eng::SoundClip>& clip, bool loop);
};
