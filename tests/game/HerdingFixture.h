#pragma once
// A meadow for the herding tests: a floor with a navigation mesh and painted regions, sheep and a
// shepherd built the way the templates build them (with small stand-in animation controllers), and
// frames of exactly one physics step.

#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "game/leader/Whistle.h"
#include "game/sheep/Sheep.h"
#include "support/TestEngine.h"

#include <initializer_list>

namespace herdtest {

using eng::Vec3;
using Statut = Sheep::Statut;

// One frame is one physics step.
constexpr float kStep = 0.02f;

// Navigation area masks.
constexpr int kGround = 1, kSnow = 8, kWater = 32, kMud = 64;

// A painted region of the floor: centre (x, z), size (x, z), area number.
struct Region {
    float x, z, sizeX, sizeZ;
    int area;
};

class HerdingTest : public test::EngineTest {
protected:
    HerdingTest();

    // A floor of 40 x 40 units on the layer "Floor" (solid, and walkable ground) with regions painted
    // over it, and the navigation mesh built from them.
    eng::SceneObject* meadow(std::initializer_list<Region> regions = {});
    // A sheep as the template makes one: tag and layer "Sheep", sphere collider and physics body (unless
    // `withBody` is false), visuals with an animation controller, the pasture curve of `pasture`
    // (speed 1 for 2 seconds by default), the water, mud and fire emitters.
    Sheep* sheep(const std::string& name, const Vec3& at, bool withBody = true);
    // A whistle zone (radius 1 at `at`, no body) with `places` places in a row behind it.
    Whistle* whistle(const Vec3& at, int places);
    // A main camera looking straight down at the origin from 30 units up.
    eng::Camera* camera();

    // Runs `n` frames of one physics step each.
    void step(int n = 1) { frames(n, kStep); }
    // Runs frames while `keep` holds, at most `seconds`; returns the game time it stopped at.
    double stepWhile(double seconds, const std::function<bool()>& keep);
    // A controller read from JSON (the animations/ file format).
    std::shared_ptr<eng::AnimatorController> controller(const char* json);
    // A sound clip of one second of silence.
    std::shared_ptr<eng::SoundClip> clip(const std::string& name);
    // The clips played once at a point so far, by name.
    std::vector<std::string> oneShots() const;

    eng::Scene* scene = nullptr;
    eng::Curve pasture = eng::Curve::linear(0, 1, 2, 1);
};

// The shepherd's animation controller as the tests build it: "isWalking", "direction", "speed"; the
// states "Idle", "Walk" and "Sleeping".
extern const char* const kShepherdController;

// A sheep's emitters, by the names the fixture gives them.
eng::ParticleEmitter* emitter(Sheep& s, const std::string& path);

} // namespace herdtest
