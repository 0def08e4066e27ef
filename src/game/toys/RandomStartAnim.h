#pragma once
// Starts its object's animation at a random phase whenever it is enabled, so that identical props and
// sheep side by side do not move in step; may fire a variation trigger on about half the enablings.
// Operations: Launch

#include "engine/core/Random.h"
#include "engine/core/Registry.h"

#include <optional>

#include <string>

class RandomStartAnim : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<RandomStartAnim>& c);

    bool expend = false;       // level data: allow the variation trigger; default false
    std::string triggerExpend; // level data: its trigger parameter; default ""

    void onEnable() override { Launch(); }
    // The controller's current state again from a normalised time in [0.1, 1], or the clip player's
    // default clip at a time in [0, its length]; then perhaps the variation trigger.
    void Launch();

private:
    std::optional<eng::Random> rng_; // this object's own stream (PropRandom.h), made at the first launch
};
