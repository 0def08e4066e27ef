/*
 * Finds a clip by name in a list and plays it on the object's sound source, replacing the clip set
 * there before.
 */
#include "game/toys/SoundBank.h"

#include "engine/core/Log.h"

void SoundBank::describe(eng::ClassBuilder<SoundBank>& c) {
    c.field("bank", &SoundBank::bank, "named clips; the first of a name is played");
    c.state("audioSource", &SoundBank::audioSource);
    c.op("PlayAudio", &SoundBank::PlayAudio);
}
ENG_REGISTER(SoundBank)

void SoundBank::onStart() {
    audioSource = object().getComponent<eng::SoundSource>();
}

void SoundBank::PlayAudio(std::string name) {
    for (const myBank& b : bank) {
        if (b.name != name) continue;
        if (!audioSource) audioSource = object().getComponent<eng::SoundSource>(); // asked before the start
        eng::SoundSource* source = audioSource.get();
        // Reached only when a name matches, so an unknown name stays silent even on an object with
        // no source.
        if (!source) {
            log().error("No audioSource on " + object().name());
            return;
        }
        source->setClip(b.clip);
        source->play();
        return;
    }
}
