/*
 * Keeps a MoveCharacterOnClick supplied with the next corner of a closed loop. onStart finds the
 * mover on the same object; onFrame reads the agent's remaining path and either waits, advances or
 * sends the current corner again.
 */
#include "app/BenchCircuit.h"

#include "engine/core/Log.h"
#include "game/leader/MoveCharacterOnClick.h"

#include <algorithm>
#include <cmath>

ENG_REGISTER_AS(app::BenchCircuit, "BenchCircuit")

namespace app {

void BenchCircuit::describe(eng::ClassBuilder<BenchCircuit>& c) {
    c.field("corners", &BenchCircuit::corners, "world points walked to in order, round and round");
    c.field("arrival", &BenchCircuit::arrival,
            "units of path left at which the next corner is sent; default 1.2");
    c.state("target", &BenchCircuit::target);
    c.state("laps", &BenchCircuit::laps);
}

void BenchCircuit::onStart() {
    mover_ = object().getComponent<MoveCharacterOnClick>();
    if (!mover_) log().error("BenchCircuit needs a MoveCharacterOnClick on " + object().name());
}

void BenchCircuit::onFrame() {
    MoveCharacterOnClick* mover = mover_.get();
    if (!mover || corners.empty()) return;
    eng::NavAgent* agent = mover->agent.get();
    // Infinite while there is no path (never sent, off the mesh, or the agent switched itself off).
    const float left = agent && agent->isActiveAndEnabled() ? agent->remainingDistance() : INFINITY;
    // Without a finite path the index stays put and the same corner is resent below.
    if (std::isfinite(left)) {
        if (left >= arrival) return;
        if (++target >= int32_t(corners.size())) {
            target = 0;
            ++laps;
        }
    }
    // Both target and corners can be set from outside; with four corners, a target of 9 becomes 3.
    target = std::clamp(target, 0, int32_t(corners.size()) - 1);
    mover->MoveToPosition(corners[size_t(target)]);
}

} // namespace app
