#pragma once
// Forces an animation state when its object starts; with `condition`, only in scenes that start after
// the game has run for more than 20 seconds (the game clock runs on across level loads). It has no
// operations of its own.

#include "engine/core/Registry.h"

#include <string>

class ForceAnimatorPlay : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<ForceAnimatorPlay>& c);

    std::string animation;  // level data: the state to play; default ""
    bool condition = false; // level data: not before 20 seconds of game time; default false

    void onStart() override;
};
