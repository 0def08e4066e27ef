/*
 * Turns a footfall call into a sound. The ground under the object is sampled for its area mask,
 * the table is searched for that mask, and the source that onStart cached plays the clip found.
 */
#include "game/leader/CharacterWalkSoundBank.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavigationWorld.h"

void CharacterWalkSoundBank::describe(eng::ClassBuilder<CharacterWalkSoundBank>& c) {
    c.field("pitchCoef", &CharacterWalkSoundBank::pitchCoef, "largest pitch change either way; default 0.2");
    c.field("dictionnary", &CharacterWalkSoundBank::dictionnary, "footstep clip per ground area mask");
    c.state("audio", &CharacterWalkSoundBank::audio);
    c.op("PlayWalkSound", &CharacterWalkSoundBank::PlayWalkSound);
}
ENG_REGISTER(CharacterWalkSoundBank)

void CharacterWalkSoundBank::onStart() {
    audio = object().getComponent<eng::SoundSource>();
    if (!audio) log().error("No audioSource on " + object().name());
}

void CharacterWalkSoundBank::PlayWalkSound() {
    // Whether a point was found does not matter: with no mesh in reach the mask reads 0.
    int mask = 0;
    if (eng::NavigationWorld* nav = scene().system<eng::NavigationWorld>())
        mask = nav->samplePosition(object().position(), kGroundReach).areaMask;
    const WalkSoundDictionnary* entry = nullptr;
    // Masks are compared whole, not bit by bit: an entry of 9 does not serve ground of mask 8. The
    // first of two equal entries wins.
    for (const WalkSoundDictionnary& e : dictionnary)
        if (e.areaMask == mask) {
            entry = &e;
            break;
        }
    if (!entry) {
        log().error("Can't find the current clip, for areaMask " + std::to_string(mask));
        return;
    }
    eng::SoundSource* source = audio.get();
    if (!source) return; // reported at start
    source->setClip(entry->clip);
    // With pitchCoef at 0.2 the pitch falls between 0.8 and 1.2, drawn anew for each step.
    source->setPitch(1 + random().range(-pitchCoef, pitchCoef));
    source->play();
}
