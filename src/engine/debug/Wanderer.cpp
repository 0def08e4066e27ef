/*
 * Moves an object along a heading that a routine redraws at random, and logs pointer and Cancel
 * input. Wanderer's onFrame reads the heading that onStart and turn() write; PointerLogger reads
 * the state that Input holds for the current frame.
 */
#include "engine/debug/Wanderer.h"

#include "engine/core/Engine.h"

#include <cstdio>

namespace eng {

void Wanderer::describe(ClassBuilder<Wanderer>& c) {
    c.field("speed", &Wanderer::speed, "units/s; default 1");
    c.field("turnEvery", &Wanderer::turnEvery, "seconds between new headings; default 1");
    c.state("heading", &Wanderer::heading);
    c.state("turns", &Wanderer::turns);
}
ENG_REGISTER(Wanderer)

void Wanderer::onStart() {
    heading = random().range(0.0f, 360.0f);
    // With turnEvery at 0 or less no routine runs and the first heading stays.
    if (turnEvery > 0) startRoutine(turn());
}

void Wanderer::onFrame() {
    // Heading 0 walks along kForward; at speed 1 a 0.02 s frame moves 0.02 units.
    Vec3 dir = quatFromEuler({0, heading, 0}) * kForward;
    object().translate(dir * speed * time().frameTime);
}

Routine Wanderer::turn() {
    while (true) {
        co_await wait::seconds(turnEvery);
        heading = random().range(0.0f, 360.0f);
        ++turns;
    }
}

void PointerLogger::describe(ClassBuilder<PointerLogger>& c) {
    c.state("presses", &PointerLogger::presses);
    c.state("releases", &PointerLogger::releases);
    c.state("cancels", &PointerLogger::cancels);
}
ENG_REGISTER(PointerLogger)

void PointerLogger::onFrame() {
    const Input& in = engine().input();
    char buf[96];
    if (in.pointerPressed()) {
        ++presses;
        std::snprintf(buf, sizeof buf, "Pointer pressed at %.0f %.0f", in.pressPosition().x,
                      in.pressPosition().y);
        log().info(buf);
    }
    // Not an else: a quick tap sets both flags in one frame, and both must be counted.
    if (in.pointerReleased()) {
        ++releases;
        std::snprintf(buf, sizeof buf, "Pointer released at %.0f %.0f", in.releasePosition().x,
                      in.releasePosition().y);
        log().info(buf);
    }
    if (in.buttonDown("Cancel")) {
        ++cancels;
        log().info("Cancel pressed");
    }
}

} // namespace eng
