// Particle emitters: emission on and off, lifetimes, repeatable runs.

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenFrame.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderWorld.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// With a rate of 10 per second and a lifetime of 2 seconds, the count grows for two seconds and
// then levels off near 20. The tests rely on these numbers to work out how many particles should
// be alive at a given moment. The engine holds the scene, so the emitter pointer is good for the
// length of one test.
struct Emitting : ::testing::Test {
    Engine engine;
    ParticleEmitter* emitter = nullptr;

    void SetUp() override {
        Scene& s = engine.newScene("particles");
        SceneObject* o = s.createObject("Dust");
        emitter = o->addComponent<ParticleEmitter>();
        emitter->rate = 10;
        emitter->lifetime = 2;
        emitter->speed = 1;
    }
    // Advances in fixed steps of 1/60 s. Adding 0.5 rounds to the nearest frame, so a product that
    // lands just under a whole number does not lose one: 0.7 s gives 42 frames.
    void run(float seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i)
            engine.frame(1.0f / 60);
    }
};

} // namespace

TEST_F(Emitting, SwitchingEmissionOffLetsTheLiveParticlesFinish) {
    run(1);
    const int live = emitter->particleCount();
    EXPECT_NEAR(live, 10, 1);
    emitter->stop();
    int last = live;
    for (int i = 0; i < 54; ++i) { // 0.9 s: the oldest is 1.9 s old, none has finished
        run(1.0f / 60);
        // Checking after each single frame catches a new particle at once, before an expiry could
        // hide it in the total.
        EXPECT_LE(emitter->particleCount(), last) << "nothing new";
        last = emitter->particleCount();
    }
    EXPECT_EQ(emitter->particleCount(), live) << "all of them still fly";
    // The clock now stands at 2.4 s, so particles born in the first 0.4 s are gone and those born
    // between 0.4 and 1 s remain.
    run(0.5f);
    EXPECT_GT(emitter->particleCount(), 0);
    EXPECT_LT(emitter->particleCount(), live) << "the oldest have finished";
    // At 3.1 s even the youngest, born at about 1 s, is past its 2 s lifetime.
    run(0.7f);
    EXPECT_EQ(emitter->particleCount(), 0);
    run(0.5f);        // idle: the render world stops simulating it
    emitter->emit(3); // a burst while switched off still flies and finishes
    run(0.5f);
    // This must be an assert, since the next line reads element 0.
    ASSERT_EQ(emitter->particleCount(), 3);
    EXPECT_NEAR(emitter->particles()[0].age, 0.5f, 1e-3f);
    // The burst is now 2.1 s old, just over its lifetime.
    run(1.6f);
    EXPECT_EQ(emitter->particleCount(), 0);
    emitter->play();
    run(0.5f);
    EXPECT_GT(emitter->particleCount(), 0);
}

TEST_F(Emitting, ParticlesLiveTheirLifetimeAndFlyUpTheConeAtTheirSpeed) {
    // Zero spread narrows the cone to a straight line, so x stays 0 and the height is simply age
    // times speed.
    emitter->spread = 0;
    emitter->rate = 60;
    // The run is shorter than the 2 s lifetime, so nothing has expired and 60 per second for 1.5 s
    // leaves about 90.
    run(1.5f);
    for (auto& p : emitter->particles()) {
        EXPECT_LT(p.age, 2.0f);
        EXPECT_NEAR(p.position.y, p.age * 1.0f, 1e-3f);
        EXPECT_NEAR(p.position.x, 0, 1e-4f);
    }
    EXPECT_NEAR(emitter->particleCount(), 90, 1);
}

TEST_F(Emitting, DisablingTheEmitterClearsItsParticles) {
    run(0.5f);
    ASSERT_GT(emitter->particleCount(), 0);
    emitter->object().setActive(false);
    // No frame runs in between, so the particles must be cleared by the deactivation itself.
    EXPECT_EQ(emitter->particleCount(), 0);
}

TEST(ParticleRuns, RepeatExactlyAndLeaveTheSharedRandomSequenceAlone) {
    // Runs a complete engine for half a second and returns the x positions. The wide spread makes
    // x depend on the random directions, so comparing the lists compares the random sequences.
    auto positions = [](int seed) {
        Engine engine;
        engine.random().setSeed(7);
        Scene& s = engine.newScene("p");
        auto* e = s.createObject("Splash")->addComponent<ParticleEmitter>();
        e->seed = seed;
        e->spread = 60;
        e->rate = 30;
        for (int i = 0; i < 30; ++i)
            engine.frame(1.0f / 60);
        std::vector<float> xs;
        for (auto& p : e->particles())
            xs.push_back(p.position.x);
        // A new generator with the same seed gives the value the engine's generator should still
        // have next; had the emitter drawn from the shared one, the two would be out of step.
        Random fresh(7);
        EXPECT_EQ(engine.random().next32(), fresh.next32()) << "the game's draws are untouched";
        return xs;
    };
    EXPECT_EQ(positions(0), positions(0));
    EXPECT_EQ(positions(5), positions(5));
    EXPECT_NE(positions(5), positions(6));
}

TEST(ParticleFrames, ParticlesAreDrawnWhereTheyFly) {
    Engine engine;
    engine.input().screenSize = {100, 100};
    Scene& s = engine.newScene("p");
    SceneObject* cam = s.createObject("Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 0, -10});
    auto* camera = cam->addComponent<Camera>();
    camera->background = {0, 0, 0, 1};
    auto* e = s.createObject("Sparks")->addComponent<ParticleEmitter>();
    e->spread = 0;
    e->speed = 2;
    e->size = 1;
    // Equal start and end sizes and no fading keep the particle's look constant, so the pixel
    // checks depend on its position alone.
    e->endSize = 1;
    e->fade = false;
    e->color = {1, 0, 0, 1};
    // Emission is off so that the single burst below is the only particle in the picture.
    e->setEmitting(false);
    e->emit(1);
    for (int i = 0; i < 30; ++i)
        engine.frame(1.0f / 60); // half a second: 1 unit up
    OffscreenFrame frame(100, 100);
    RenderWorld::of(s)->drawInto(frame.device());
    Vec3 at = camera->worldToScreenPoint({0, 1, 0});
    EXPECT_GT(frame.pixel(int(at.x), int(at.y)).r, 0.5f);
    // This point lies 1.5 units below the particle, further than its whole size of 1, so the black
    // background must show here.
    Vec3 start = camera->worldToScreenPoint({0, -0.5f, 0});
    EXPECT_LT(frame.pixel(int(start.x), int(start.y)).r, 0.1f);
}
