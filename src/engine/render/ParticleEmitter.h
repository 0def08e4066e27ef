#pragma once
// ParticleEmitter: small camera-facing pictures shot out of its object in a cone around the object's
// up axis (dust, splashes, drips, flames). Switching emission off stops new particles only: the live
// ones fly on until their lifetime ends. Disabling the component or deactivating its object clears
// them. Particles advance in the draw phase by the frame time, with a random generator of the
// emitter's own, so runs repeat exactly and the game's shared random sequence is left alone.

#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <vector>

namespace eng {

class ParticleEmitter : public Renderer {
public:
    struct Particle {
        Vec3 position{0}; // world space (or relative to the emitter when worldSpace is false)
        Vec3 velocity{0};
        float age = 0;
        float lifetime = 1;
    };

    // --- level data ---
    float rate = 10;          // particles per second while emitting; default 10
    float ratePerUnit = 0;    // extra particles per world unit the emitter moves (trails); default 0
    float lifetime = 1;       // seconds each particle lives; default 1
    float lifetimeRandom = 0; // up to this fraction shorter, at random (0..1); default 0
    float speed = 1;          // start speed, world units per second; default 1
    float spread = 25;     // half-angle of the emission cone around the object's up axis, degrees; default 25
    float size = 0.25f;    // start size, world units across; default 0.25
    float endSize = 0.25f; // size at the end of life, world units; default 0.25
    Color color;           // tint; default white
    bool fade = true;      // alpha falls to 0 over the lifetime; default true
    float gravity = 0;     // downward acceleration, world units per second squared; default 0
    std::shared_ptr<Sprite> sprite; // sprite asset name; default the built-in soft blob
    int maxParticles = 200;         // live particles at most; default 200
    bool worldSpace = true; // particles stay where they were emitted when the emitter moves; default true
    int seed = 0;           // random seed; 0 derives one from the object's path; default 0

    // --- operations ---
    // Emission on ("emitting" in level files; default true).
    void play() { setEmitting(true); }
    // Stops emission; live particles finish.
    void stop() { setEmitting(false); }
    void setEmitting(bool on);
    bool isEmitting() const { return emitting_; }
    // Shoots `count` particles at once (a burst), emitting or not.
    void emit(int count);
    // Removes every live particle.
    void clear() { particles_.clear(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances by dt seconds: ages and moves particles, drops finished ones, emits new ones. Returns
    // false once it is switched off with nothing in flight (the render world then stops calling it
    // until it emits again).
    bool simulate(float dt);

    // Nothing while no particle is in flight.
    InView inView(const CameraView&) const override {
        return particles_.empty() ? InView::Nothing : InView::Maybe;
    }
    void paint(FramePainter& painter) override;
    void onEnable() override;
    void onDisable() override;

    static void describe(ClassBuilder<ParticleEmitter>& c);

private:
    void spawn(const Vec3& at, float preAge);

    // Joins the render world's list of emitters to simulate.
    void wake();

    bool emitting_ = true;
    std::vector<Particle> particles_;
    Random random_;
    float owed_ = 0; // fraction of a particle carried to the next frame
    Vec3 lastPosition_{0};
    bool hasLastPosition_ = false;
    bool seeded_ = false;
    size_t worldSlot_ = 0; // 1 + its index in the render world's list of emitters; 0: not listed
    friend class RenderWorld;
};

} // namespace eng
