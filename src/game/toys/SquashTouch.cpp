/*
 * Swings an object's scale with a damped cosine after a tap. The start saves the target's scale as
 * the rest value, a tap writes it back and sets t to 0, and onFrame then samples the curve until t
 * reaches elasticity. Taps rely on the saved scale, which is 1 on each axis until the start has
 * run.
 */
#include "game/toys/SquashTouch.h"

#include "engine/core/Time.h"

#include <cmath>

ENG_ENUM(SquashTouch::MouvementType, "SquashTouch.MouvementType", {{"XY", 0}, {"OnlyX", 1}, {"OnlyY", 2}})

void SquashTouch::describe(eng::ClassBuilder<SquashTouch>& c) {
    c.base<Touchable>();
    c.field("elasticity", &SquashTouch::elasticity, "cycles per second and duration in seconds; default 2");
    c.field("amplitudeMin", &SquashTouch::amplitudeMin, "scale swung towards; default (0.8, 0.8)");
    c.state("amplitudeMax", &SquashTouch::amplitudeMax, "rest scale, the target's at start");
    c.field("typeDeMouvement", &SquashTouch::typeDeMouvement, "XY, OnlyX or OnlyY; default XY");
    c.field("Target", &SquashTouch::Target, "scaled object; default this one");
    c.state("run", &SquashTouch::run);
    c.state("t", &SquashTouch::t, "seconds");
    c.state("initialScale", &SquashTouch::initialScale);
    c.op("StartSquash", &SquashTouch::StartSquash);
    c.op("ComputeSquash", &SquashTouch::ComputeSquash);
}
ENG_REGISTER(SquashTouch)

void SquashTouch::onEnable() {
    Touchable::onEnable();
    if (!Target) Target = &object();
}

void SquashTouch::onStart() {
    eng::SceneObject* target = Target.get();
    if (!target) return;
    const eng::Vec3 s = target->localScale();
    amplitudeMax = {s.x, s.y};
    initialScale = s;
    // The swing is a - m, so both need the same sign: at scale -1, m = 0.8 would give -1.8 and
    // carry the axis through zero, while -0.8 gives -0.2.
    if (s.x < 0 && amplitudeMin.x > 0) amplitudeMin.x = -amplitudeMin.x;
    if (s.y < 0 && amplitudeMin.y > 0) amplitudeMin.y = -amplitudeMin.y;
}

void SquashTouch::StartSquash() {
    if (eng::SceneObject* target = Target.get()) target->setLocalScale(initialScale);
    run = true;
    t = 0;
}

void SquashTouch::onFrame() {
    if (!run) return;
    ComputeSquash(t);
    t += time().frameTime;
    if (t >= elasticity) {
        run = false;
        // The last sample need not be the rest scale, so the saved one is written, z included.
        if (eng::SceneObject* target = Target.get()) target->setLocalScale(initialScale);
    }
}

void SquashTouch::ComputeSquash(float tt) {
    eng::SceneObject* target = Target.get();
    if (!target) return;
    const eng::Vec2 a = amplitudeMax, m = amplitudeMin;
    const float k = std::cos(6.2831855f * elasticity * t) * std::exp(-2 * tt);
    switch (typeDeMouvement) {
    case MouvementType::XY: {
        const float x = a.x + k * (a.x - m.x);
        // Dividing the rest area by x keeps it constant: rest (1, 1), minimum 0.8 and k = 1 at t =
        // 0 give x = 1.2 and y = 0.83, so the swing opens with a stretch in x.
        target->setLocalScale({x, a.x * a.y / x, 1});
        break;
    }
    case MouvementType::OnlyX:
        target->setLocalScale({a.x + k * (a.x - m.x), a.y, 1});
        break;
    case MouvementType::OnlyY:
        target->setLocalScale({a.x, a.y + k * (a.y - m.y), 1});
        break;
    default:
        break; // an unknown value leaves the scale alone
    }
}
