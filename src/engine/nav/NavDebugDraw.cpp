#include "engine/nav/NavDebugDraw.h"

#include "engine/core/DebugDraw.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavArea.h"

#include <cmath>

namespace eng {

namespace {

// DebugDraw drops a line at the end of the frame once its time is over; this keeps it for one frame.
constexpr float kThisFrame = -1e-4f;
// Outlines sit a little above the surface so they are not hidden by it.
constexpr Vec3 kLift{0, 0.05f, 0};

} // namespace

Color navAreaColor(int area, bool link) {
    if (link) return {1, 0.2f, 1, 1};
    switch (area) {
    case nav::kGroundArea:
        return {0.35f, 0.8f, 0.3f, 1};
    case nav::kSnowArea:
        return {0.95f, 0.95f, 1, 1};
    case nav::kWaterArea:
        return {0.2f, 0.5f, 1, 1};
    case nav::kMudArea:
        return {0.55f, 0.35f, 0.15f, 1};
    default: {
        // Other areas get distinct, stable hues.
        const float h = float(area * 37 % 360) / 60.0f;
        const float x = 1 - std::abs(std::fmod(h, 2.0f) - 1);
        const int i = int(h);
        const float r[] = {1, x, 0, 0, x, 1}, g[] = {x, 1, 1, x, 0, 0}, b[] = {0, 0, x, 1, 1, x};
        return {r[i % 6], g[i % 6], b[i % 6], 1};
    }
    }
}

void drawNavMesh(const std::vector<NavMesh::Edge>& outline, DebugDraw& draw, double now) {
    for (auto& e : outline)
        draw.line(e.a + kLift, e.b + kLift, navAreaColor(e.area, e.link), kThisFrame, now);
}

void drawNavPath(const NavAgent& agent, DebugDraw& draw, double now) {
    const auto& c = agent.corners();
    for (size_t i = 1; i < c.size(); ++i)
        draw.line(c[i - 1] + kLift, c[i] + kLift, colors::yellow, kThisFrame, now);
    if (!agent.hasPath()) return;
    const Vec3 end = agent.pathEndPosition() + kLift;
    draw.line(end - Vec3(0.2f, 0, 0), end + Vec3(0.2f, 0, 0), colors::red, kThisFrame, now);
    draw.line(end - Vec3(0, 0, 0.2f), end + Vec3(0, 0, 0.2f), colors::red, kThisFrame, now);
}

} // namespace eng
