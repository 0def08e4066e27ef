/*
 * Spends a distance budget each frame on walking towards the current waypoint, carrying what is
 * left over to the next one. Reaching the end wraps the index and counts a lap, or leaves the
 * walker standing.
 */
#include "game/camera/WaypointWalker.h"

#include "engine/core/Engine.h"

void WaypointWalker::describe(eng::ClassBuilder<WaypointWalker>& c) {
    c.field("points", &WaypointWalker::points, "the circuit, in order");
    c.field("speed", &WaypointWalker::speed, "units/s; default 2");
    c.field("loop", &WaypointWalker::loop, "start over after the last point; default true");
    c.state("next", &WaypointWalker::next);
    c.state("laps", &WaypointWalker::laps);
}
ENG_REGISTER(WaypointWalker)

void WaypointWalker::onFrame() {
    float budget = speed * time().frameTime;
    // Several points may be passed in one long frame; a circuit of coincident points ends the loop.
    for (size_t guard = 0; budget > 0 && guard <= points.size(); ++guard) {
        // Also ends a walk that does not loop: its index stays equal to the number of points.
        if (next < 0 || size_t(next) >= points.size()) return;
        eng::SceneObject* p = points[size_t(next)].get();
        if (!p) return;
        const eng::Vec3 here = object().position(), there = p->position();
        const eng::Vec3 way = there - here;
        const float left = glm::length(way);
        const eng::Vec3 flat{way.x, 0, way.z};
        // Height is dropped so the object stays upright; a purely vertical step keeps the old
        // facing.
        if (glm::length(flat) > 1e-6f) object().setRotation(eng::lookRotation(flat));
        if (left > budget) {
            // The budget is positive here, so `left` is too and the division is defined.
            object().setPosition(here + way * (budget / left));
            return;
        }
        object().setPosition(there);
        // With a budget of 0.2 and a point 0.05 away, 0.15 remains for the next leg.
        budget -= left;
        if (size_t(++next) == points.size()) {
            if (!loop) return;
            next = 0;
            ++laps;
        }
    }
}
