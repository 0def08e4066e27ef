/*
 * Plays one named state on the object's own controller at start, with an optional gate on game
 * time.
 */
#include "game/toys/ForceAnimatorPlay.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

void ForceAnimatorPlay::describe(eng::ClassBuilder<ForceAnimatorPlay>& c) {
    c.field("animation", &ForceAnimatorPlay::animation, "the state to play");
    c.field("condition", &ForceAnimatorPlay::condition, "only after 20 s of game time; default false");
}
ENG_REGISTER(ForceAnimatorPlay)

void ForceAnimatorPlay::onStart() {
    // Exactly 20 is still too early; 20.1 passes. Nothing checks again later, so a start at 5 s
    // leaves the state unplayed.
    if (condition && time().gameTime <= 20) return;
    auto* anim = object().getComponent<eng::AnimationController>();
    if (!anim) {
        log().error("No animation controller on " + object().name() + " for ForceAnimatorPlay");
        return;
    }
    anim->play(animation);
}
