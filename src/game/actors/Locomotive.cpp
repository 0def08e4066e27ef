/*
 * The train runs while `_isOn` is set, which taps toggle and the station clears. Each running
 * frame first settles the lap, by jumping from `_exit` to `_enter` or halting, and then steers
 * towards `_exit`. `alreadyStop` ties the two together: set by the halt and cleared by the jump,
 * it limits the station to one halt per lap.
 */
#include "game/actors/Locomotive.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/actors/Steer.h"

void Locomotive::describe(eng::ClassBuilder<Locomotive>& c) {
    c.base<Touchable>();
    c.field("_hotspotStop", &Locomotive::_hotspotStop, "the station");
    c.field("_exit", &Locomotive::_exit, "end of the track");
    c.field("_enter", &Locomotive::_enter, "start of the track");
    c.field("dist", &Locomotive::dist,
            "units within which _exit and the station count as reached; default 0.5");
    c.field("speed", &Locomotive::speed, "units/s; default 2");
    c.field("animators", &Locomotive::animators, "every animated part, with the states Move and Stop");
    c.field("soundInStation", &Locomotive::soundInStation, "played when the train halts at the station");
    c.field("audioSource", &Locomotive::audioSource, "plays soundInStation");
    c.state("_isOn", &Locomotive::_isOn);
    c.state("alreadyStop", &Locomotive::alreadyStop);
    c.op("inRange", &Locomotive::inRange, {"targ"});
    c.op("AnimationOnAll", &Locomotive::AnimationOnAll, {"anim"});
}
ENG_REGISTER(Locomotive)

void Locomotive::onStart() {
    if (eng::SoundSource* s = audioSource.get()) {
        s->setClip(soundInStation);
        s->setLoop(false);
    }
    if (!_exit || !_enter) log().error("Can't find the track ends of " + object().name());
}

// A missing object counts as out of range, so a train without a station runs on without halting by
// itself.
bool Locomotive::inRange(eng::SceneObject* targ) const {
    return targ && glm::distance(targ->position(), object().position()) < dist;
}

void Locomotive::AnimationOnAll(const std::string& anim) {
    for (eng::Ref<eng::AnimationController>& a : animators)
        if (eng::AnimationController* c = a.get()) c->play(anim);
}

void Locomotive::onFrame() {
    if (!_isOn) return;
    eng::SceneObject* exit = _exit.get();
    if (!exit) return;
    // The end of the track is tested first: in a frame that reaches it the station is not
    // considered, and the step below starts from `_enter`.
    if (inRange(exit)) {
        if (eng::SceneObject* enter = _enter.get()) object().setPosition(enter->position());
        alreadyStop = false;
    } else if (!alreadyStop && inRange(_hotspotStop.get())) {
        _isOn = false;
        AnimationOnAll("Stop");
        // Without this flag, a tap at the station would start the train only for the next frame to
        // halt it again, as it is still within `dist`.
        alreadyStop = true;
        if (eng::SoundSource* s = audioSource.get()) s->play();
    }
    // Also in the frame it halts: the station brakes it over one last step.
    steer::towards(object(), exit->position(), speed, time().deltaTime());
}

void Locomotive::OnTouch() {
    const bool wasOn = _isOn;
    _isOn = !_isOn;
    AnimationOnAll(wasOn ? "Stop" : "Move");
}
