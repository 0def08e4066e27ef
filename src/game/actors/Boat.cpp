/*
 * After onStart picks the first landing, each frame with `isOn` set moves the boat one steer step
 * towards `target`, until it is closer than `distMin`. Mooring then clears `isOn` and swaps the
 * target, so the next tap sends it back the other way. Riders are affected through `vehicule`,
 * whose first seat group has its throw flipped at that moment.
 */
#include "game/actors/Boat.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/actors/Steer.h"
#include "game/actors/Vehicule.h"
#include "game/toys/PlayAnimationTouch.h"

void Boat::describe(eng::ClassBuilder<Boat>& c) {
    c.base<Touchable>();
    c.field("destination_A", &Boat::destination_A, "first landing, the first goal");
    c.field("destination_B", &Boat::destination_B, "second landing");
    c.field("vehicule", &Boat::vehicule, "the seats; the first group's throw is mirrored at each landing");
    c.field("speed", &Boat::speed, "units/s; default 2");
    c.field("distMin", &Boat::distMin, "units within which a landing counts as reached; default 1");
    c.state("target", &Boat::target);
    c.state("isOn", &Boat::isOn);
    c.field("soundInStation", &Boat::soundInStation, "played when the boat reaches a landing");
    c.field("audioSource", &Boat::audioSource, "plays soundInStation");
    c.op("switchTarget", &Boat::switchTarget);
}
ENG_REGISTER(Boat)

void Boat::onStart() {
    target = destination_A;
    if (eng::SoundSource* s = audioSource.get()) {
        s->setClip(soundInStation);
        s->setLoop(false);
    }
    if (Vehicule* v = vehicule.get())
        v->setEnabled(true);
    else
        log().error("Can't find the vehicule of " + object().name());
}

// A target other than destination_A yields destination_A, so repeated moorings alternate between
// the two landings.
eng::SceneObject* Boat::switchTarget() const {
    return target == destination_A.get() ? destination_B.get() : destination_A.get();
}

// `target` is left alone, so a boat stopped midway resumes towards the same landing.
void Boat::OnTouch() {
    isOn = !isOn;
}

void Boat::moor() {
    isOn = false;
    target = switchTarget();
    if (PlayAnimationTouch* a = object().getComponent<PlayAnimationTouch>())
        a->OnTouch();
    else
        log().error("Can't find PlayAnimationTouch on " + object().name());
    if (eng::SoundSource* s = audioSource.get()) s->play();
    // A throw with x = 3 becomes -3 at one landing and 3 again at the next; riders get the value
    // in force when they leave their seat.
    if (Vehicule* v = vehicule.get(); v && !v->hotspots.empty()) v->hotspots[0].outputForce.x *= -1;
}

void Boat::onFrame() {
    if (!isOn) return;
    const eng::SceneObject* goal = target.get();
    if (!goal) return;
    // The frame that moors takes no step, so the boat rests just under distMin from the landing's
    // position.
    if (glm::distance(goal->position(), object().position()) < distMin)
        moor();
    else
        steer::towards(object(), goal->position(), speed, time().deltaTime());
}
