#include "game/sheep/BalloonHit.h"

void BalloonHit::describe(eng::ClassBuilder<BalloonHit>& c) {
    c.field("whenPlayerhit", &BalloonHit::whenPlayerhit, "sound of a bounce");
    c.field("audioSources", &BalloonHit::audioSources, "sound source that plays it");
    c.state("_rigidbody", &BalloonHit::_rigidbody);
    c.op("Hit", &BalloonHit::Hit, {"forces"});
}
ENG_REGISTER(BalloonHit)

void BalloonHit::onStart() {
    if (eng::SoundSource* a = audioSources.get()) a->setClip(whenPlayerhit);
    _rigidbody = object().getComponent<eng::PhysicsBody>();
}

void BalloonHit::onContactBegin(const eng::Contact& c) {
    // The balloon's velocity relative to the shepherd (the contact reports the other side's relative
    // to ours), so that -2 times it pushes the balloon away from the shepherd, not into it.
    if (c.other && c.other->compareTag("Player")) Hit(-c.relativeVelocity * -2.0f);
}

void BalloonHit::onContactStay(const eng::Contact& c) {
    onContactBegin(c);
}

void BalloonHit::Hit(eng::Vec3 forces) {
    if (glm::length(forces) >= 10) return;
    if (eng::SoundSource* a = audioSources.get())
        if (!a->isPlaying() || a->time() > 0.2f) a->play();
    if (eng::PhysicsBody* b = _rigidbody.get()) b->addForce({forces.x, 0, forces.z}, eng::ForceMode::Impulse);
}
