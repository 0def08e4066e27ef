/*
 * Lets animations drive one sound source by name. Both play operations go through playOn, which
 * checks the mute flag and the source before changing anything. Setting the flag does not stop a
 * clip that is already playing.
 */
#include "game/toys/AnimationPlaySound.h"

#include "engine/core/Log.h"

void AnimationPlaySound::describe(eng::ClassBuilder<AnimationPlaySound>& c) {
    c.field("audioSource", &AnimationPlaySound::audioSource, "where the clips play");
    c.state("preventAudio", &AnimationPlaySound::preventAudio);
    c.op("PlaySoundOnce", &AnimationPlaySound::PlaySoundOnce);
    c.op("PlaySoundLoop", &AnimationPlaySound::PlaySoundLoop);
    c.op("StopSound", &AnimationPlaySound::StopSound);
    c.op("PreventSource", &AnimationPlaySound::PreventSource);
    c.op("RemovePreventSource", &AnimationPlaySound::RemovePreventSource);
}
ENG_REGISTER(AnimationPlaySound)

void AnimationPlaySound::onCreate() {
    // Reported once here, because playOn and StopSound return silently without a source.
    if (!audioSource) log().error("No audioSource on " + object().name());
}

void AnimationPlaySound::playOn(const std::shared_ptr<eng::SoundClip>& clip, bool loop) {
    if (preventAudio) return;
    eng::SoundSource* source = audioSource.get();
    if (!source) return;
    // Set on every play, as the source may still have the loop mode of the previous clip: a
    // PlaySoundOnce after a PlaySoundLoop must turn it off.
    source->setLoop(loop);
    source->setClip(clip);
    source->play();
}

void AnimationPlaySound::PlaySoundOnce(std::shared_ptr<eng::SoundClip> clip) {
    playOn(clip, false);
}

void AnimationPlaySound::PlaySoundLoop(std::shared_ptr<eng::SoundClip> clip) {
    playOn(clip, true);
}

void AnimationPlaySound::StopSound() {
    if (eng::SoundSource* source = audioSource.get()) source->stop();
}
