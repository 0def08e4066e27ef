#pragma once
// Demo behaviours: a wanderer that walks in random headings (shows the seeded generator), and a
// pointer logger that writes presses and releases to the log (shows the input path).

#include "engine/core/Registry.h"

namespace eng {

class Wanderer : public Behaviour {
public:
    static void describe(ClassBuilder<Wanderer>& c);

    float speed = 1;     // level data, units/s
    float turnEvery = 1; // level data, seconds between new headings
    float heading = 0;   // state, degrees about the up axis
    int turns = 0;       // state

    void onStart() override;
    void onFrame() override;

private:
    Routine turn();
};

class PointerLogger : public Behaviour {
public:
    static void describe(ClassBuilder<PointerLogger>& c);
    int presses = 0;  // state
    int releases = 0; // state
    int cancels = 0;  // state
    void onFrame() override;
};

} // namespace eng
