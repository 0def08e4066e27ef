/*
 * Gives a sheep a timed effect when it enters the zone, and plays a sound where it entered.
 */
#include "game/sheep/SetSheepFx.h"

#include "engine/audio/Audio.h"
#include "engine/physics/Collider.h"

void SetSheepFx::describe(eng::ClassBuilder<SetSheepFx>& c) {
    c.field("timeOfFx", &SetSheepFx::timeOfFx, "seconds; default 10");
    c.field("toPlay", &SetSheepFx::toPlay, "played at what enters");
    c.field("fx", &SetSheepFx::fx, "Fire or Wet; default Fire");
}
ENG_REGISTER(SetSheepFx)

void SetSheepFx::onTriggerEnter(eng::Collider& other) {
    eng::SceneObject& o = other.object();
    if (o.compareTag("Sheep"))
        if (Sheep* sheep = o.getComponent<Sheep>()) sheep->SetFxOn(fx, timeOfFx);
    // Outside the sheep test on purpose of the zone's rule: anything that enters is heard, sheep
    // or not, at its own position.
    if (toPlay) eng::Audio::playAt(scene(), toPlay, o.position());
}
