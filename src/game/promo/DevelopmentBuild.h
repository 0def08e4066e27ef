#pragma once
// Whether the game runs as a development build: every build but Release, unless a tool or a test
// says otherwise for one engine. Local promotion reply files are read only in development builds.

namespace eng {
class Engine;
}

class DevelopmentBuild {
public:
    bool on = false;

    // This engine's answer: the one set for it, else whether the build is not a Release build.
    static bool of(eng::Engine& engine);
    // Overrides the answer for one engine (tests of player builds).
    static void set(eng::Engine& engine, bool on);
};
