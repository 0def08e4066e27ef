/*
 * Plays a clip on the object's own sound source, varying the pitch; ForcePlaySound takes the same
 * path as a tap. A missing source or clip is logged and nothing is played.
 */
#include "game/toys/PlayAudioTouch.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

void PlayAudioTouch::describe(eng::ClassBuilder<PlayAudioTouch>& c) {
    c.base<Touchable>();
    c.field("clip", &PlayAudioTouch::clip, "sound played on a tap");
    c.field("pitchMin", &PlayAudioTouch::pitchMin, "lowest pitch; default 0.8");
    c.field("pitchMax", &PlayAudioTouch::pitchMax, "highest pitch; default 1.2");
    c.state("pAudio", &PlayAudioTouch::pAudio);
    c.op("ForcePlaySound", &PlayAudioTouch::ForcePlaySound);
}
ENG_REGISTER(PlayAudioTouch)

void PlayAudioTouch::onStart() {
    pAudio = object().getComponent<eng::SoundSource>();
}

void PlayAudioTouch::OnTouch() {
    if (!pAudio) pAudio = object().getComponent<eng::SoundSource>(); // a tap before the start
    eng::SoundSource* source = pAudio.get();
    if (!source) {
        log().error("No audioSource on " + object().name());
        return;
    }
    // Checked before the source is touched, so a missing clip leaves its current clip and pitch
    // alone.
    if (!clip) {
        log().error("AudioClip not define on " + object().name() + " !");
        return;
    }
    source->setClip(clip);
    // Drawn again on each tap, so repeated taps sound different: by default, between 0.8 and 1.2
    // times the recorded pitch.
    source->setPitch(random().range(pitchMin, pitchMax));
    source->play();
}
