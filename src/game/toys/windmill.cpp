/*
 * Turns the wings by currentSpeed each frame, with a sound that follows the taps. A tap only flips
 * isOn and the sound; onFrame does the easing, so the wings can run on after the sound has
 * stopped.
 */
#include "game/toys/windmill.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <algorithm>

void windmill::describe(eng::ClassBuilder<windmill>& c) {
    c.base<Touchable>();
    c.field("wings", &windmill::wings, "the part that turns");
    c.field("wingsSoundClip", &windmill::wingsSoundClip, "the running sound");
    c.field("audioSource", &windmill::audioSource, "plays it");
    c.field("targetSpeed", &windmill::targetSpeed, "running speed, degrees per frame; default 0");
    c.field("accelerationCoef", &windmill::accelerationCoef, "blend per frame, 0..1; default 0");
    c.state("isOn", &windmill::isOn);
    c.state("currentSpeed", &windmill::currentSpeed, "degrees per frame");
}
ENG_REGISTER(windmill)

void windmill::onStart() {
    eng::SoundSource* source = audioSource.get();
    if (!source) {
        log().error("No audioSource on " + object().name());
        return;
    }
    source->setClip(wingsSoundClip);
    source->setLoop(true);
}

void windmill::OnTouch() {
    const bool wasOn = isOn;
    isOn = !isOn;
    eng::SoundSource* source = audioSource.get();
    // isOn has already changed, so a windmill with no source still answers the tap.
    if (!source) return;
    if (wasOn)
        source->stop();
    else
        source->play();
}

void windmill::turnWings() {
    if (eng::SceneObject* w = wings.get())
        w->setLocalRotation(w->localRotation() * eng::angleAxis(currentSpeed, eng::kForward));
}

void windmill::onFrame() {
    if (isOn) {
        // At target 4 and coefficient 0.1 the speed runs 0.4, 0.76, 1.08: each frame covers a
        // tenth of what is left.
        if (currentSpeed != targetSpeed)
            currentSpeed = eng::lerpClamped(currentSpeed, targetSpeed, accelerationCoef);
        turnWings();
    } else if (currentSpeed > 0) {
        turnWings();
        // The clamp keeps the factor within 0 to 1, so the speed cannot turn negative; a
        // coefficient of 1 stops the wings after one more frame.
        currentSpeed *= 1 - std::clamp(accelerationCoef, 0.0f, 1.0f);
    }
}
