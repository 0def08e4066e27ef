/*
 * Emits, moves and draws short-lived particles. Enabling, switching on or a burst puts the emitter
 * on the render world's list through wake; simulate then ages the live particles, drops finished
 * ones and spawns the new ones due, and paint draws what is left as billboards. Fractions of a
 * particle are carried from frame to frame in owed_, and the last position is kept so that
 * movement can emit a trail.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/core/Random.h"

#include "engine/render/BuiltinPictures.h"
#include "engine/render/FramePainter.h"
#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <cmath>

namespace eng {

void ParticleEmitter::describe(ClassBuilder<ParticleEmitter>& c) {
    c.base<Renderer>();
    // Goes through setEmitting rather than the field, so that switching on also puts the emitter
    // back on the render world's list.
    c.property<bool>(
        "emitting", [](const ParticleEmitter& e) { return e.isEmitting(); },
        [](ParticleEmitter& e, bool on) { e.setEmitting(on); }, true, "emission on; default true");
    c.field("rate", &ParticleEmitter::rate, "particles per second; default 10");
    c.field("ratePerUnit", &ParticleEmitter::ratePerUnit, "extra particles per world unit moved; default 0");
    c.field("lifetime", &ParticleEmitter::lifetime, "seconds each particle lives; default 1");
    c.field("lifetimeRandom", &ParticleEmitter::lifetimeRandom,
            "up to this fraction shorter (0..1); default 0");
    c.field("speed", &ParticleEmitter::speed, "start speed, units/s; default 1");
    c.field("spread", &ParticleEmitter::spread, "cone half-angle around the up axis, degrees; default 25");
    c.field("size", &ParticleEmitter::size, "start size, world units; default 0.25");
    c.field("endSize", &ParticleEmitter::endSize, "size at the end of life, world units; default 0.25");
    c.field("color", &ParticleEmitter::color, "tint; default white");
    c.field("fade", &ParticleEmitter::fade, "alpha falls to 0 over the lifetime; default true");
    c.field("gravity", &ParticleEmitter::gravity, "downward acceleration, units/s2; default 0");
    c.field("sprite", &ParticleEmitter::sprite, "sprite asset; default the built-in soft blob");
    c.field("maxParticles", &ParticleEmitter::maxParticles, "live particles at most; default 200");
    c.field("worldSpace", &ParticleEmitter::worldSpace, "particles stay where emitted; default true");
    c.field("seed", &ParticleEmitter::seed, "random seed, 0 = from the object's path; default 0");
    c.property<int>(
        "particleCount", [](const ParticleEmitter& e) { return e.particleCount(); }, nullptr, false);
    c.op("Play", &ParticleEmitter::play);
    c.op("Stop", &ParticleEmitter::stop);
    c.op("Emit", &ParticleEmitter::emit);
    c.op("Clear", &ParticleEmitter::clear);
}
ENG_REGISTER(ParticleEmitter)

void ParticleEmitter::onEnable() {
    Renderer::onEnable();
    seeded_ = false; // seeded at the first particle, so a seed set just after adding the component counts
    owed_ = 0;
    // Without this, a move made while disabled would count as distance travelled and emit a trail
    // across the gap.
    hasLastPosition_ = false;
    wake();
}

void ParticleEmitter::wake() {
    // A nonzero slot means already listed, so repeated calls do not add the emitter twice.
    if (worldSlot_ || !isActiveAndEnabled()) return;
    if (auto* w = RenderWorld::of(scene())) w->addEmitter(this);
}

void ParticleEmitter::setEmitting(bool on) {
    emitting_ = on;
    if (on) wake();
}

void ParticleEmitter::onDisable() {
    Renderer::onDisable();
    particles_.clear();
    if (auto* w = RenderWorld::of(scene())) w->removeEmitter(this);
}

void ParticleEmitter::spawn(const Vec3& at, float preAge) {
    if (int(particles_.size()) >= std::max(maxParticles, 0)) return;
    if (!seeded_) {
        // A negative seed is widened through uint32_t, so -1 becomes 4294967295.
        random_.setSeed(seed != 0 ? uint64_t(uint32_t(seed)) : textSeed(object().path()));
        seeded_ = true;
    }
    // A direction in the cone: uniform over the spherical cap around the up axis.
    const float cosMax = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
    // Equal steps in the cosine cover equal areas of the cap; drawing the angle evenly would crowd
    // particles around the axis. At spread 25, cosMax is about 0.906, and a draw of 0.5 gives
    // 0.953, about 17.6 degrees off the axis.
    const float cosT = 1.0f - random_.value() * (1.0f - cosMax);
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = random_.value() * 6.2831853f;
    Vec3 local{sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
    Particle p;
    p.velocity = object().rotation() * local * speed;
    // Lifetime 2 with lifetimeRandom 0.5 and a draw of 0.5 gives 1.5 seconds. The floor of 0.001
    // keeps the division by lifetime in paint away from zero.
    p.lifetime =
        std::max(0.001f, lifetime * (1.0f - std::clamp(lifetimeRandom, 0.0f, 1.0f) * random_.value()));
    // The relative form subtracts the position only and velocity is already in world axes, so
    // turning the object does not turn particles in flight.
    p.position = worldSpace ? at : at - object().position();
    // Particles born earlier in the frame have already flown for part of it.
    p.age = preAge;
    // Must use the start velocity, so gravity is taken off the velocity only afterwards.
    p.position += p.velocity * preAge + Vec3(0, -0.5f * gravity * preAge * preAge, 0);
    p.velocity.y -= gravity * preAge;
    if (p.age < p.lifetime) particles_.push_back(p);
}

void ParticleEmitter::emit(int count) {
    Vec3 here = object().position();
    for (int i = 0; i < count; ++i)
        spawn(here, 0);
    if (!particles_.empty()) wake();
}

bool ParticleEmitter::simulate(float dt) {
    // Switched off with nothing in flight: nothing to do, not even finding where the object is (a
    // flock carries thousands of such emitters). A trail switched on again starts where it stands.
    if (!emitting_ && particles_.empty()) {
        hasLastPosition_ = false;
        owed_ = 0;
        return false;
    }
    dt = std::max(dt, 0.0f);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    // Runs before the spawning below, so finished particles free their places under maxParticles
    // in the same frame.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    const Vec3 here = object().position();
    const Vec3 from = hasLastPosition_ ? lastPosition_ : here;
    lastPosition_ = here;
    hasLastPosition_ = true;
    if (!emitting_) {
        owed_ = 0;
        return true;
    }
    // At rate 10 and dt 0.25, standing still, 2.5 are owed: 2 are born and 0.5 is kept, so the
    // next such frame makes 3. Births refused by maxParticles are not owed again.
    owed_ += std::max(rate, 0.0f) * dt + std::max(ratePerUnit, 0.0f) * glm::length(here - from);
    const int n = int(std::floor(owed_));
    owed_ -= float(n);
    for (int i = 0; i < n; ++i) {
        // Spread over the frame: along the path moved, and aged by the time since their birth.
        float f = float(i + 1) / float(n);
        spawn(from + (here - from) * f, (1.0f - f) * dt);
    }
    return true;
}

void ParticleEmitter::paint(FramePainter& painter) {
    if (particles_.empty()) return;
    static const std::shared_ptr<Sprite> blob = builtinSprite("builtin/particle");
    const Sprite* s = sprite && sprite->texture ? sprite.get() : blob.get();
    if (!s || !s->texture) return;
    const Vec3 origin = worldSpace ? Vec3(0) : object().position();
    for (const Particle& p : particles_) {
        // Runs from 0 at birth to 1 at the end of life. At 0.5, fade halves the alpha, and a size
        // of 0.25 growing to 1 has reached 0.625.
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        Color c = color;
        if (fade) c.a *= 1.0f - t;
        if (c.a <= 0) continue;
        painter.billboard(*s->texture, s->rect, origin + p.position, size + (endSize - size) * t, c);
    }
}

} // namespace eng
