#pragma once
// A balloon prop that bounces off the shepherd with a squeak.
//
// Operations: Hit

#include "engine/audio/SoundSource.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsBody.h"

class BalloonHit : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<BalloonHit>& c);

    std::shared_ptr<eng::SoundClip> whenPlayerhit; // level data: the bounce sound
    eng::Ref<eng::SoundSource> audioSources;       // level data: plays it
    eng::Ref<eng::PhysicsBody> _rigidbody;         // state: the balloon's body, found at start

    void onStart() override;
    void onContactBegin(const eng::Contact& c) override;
    void onContactStay(const eng::Contact& c) override;
    // The balloon's reaction: a push along the ground unless the hit was too hard.
    void Hit(eng::Vec3 forces);
};
