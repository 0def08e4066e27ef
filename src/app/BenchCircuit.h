#pragma once
// A debug behaviour that walks a tap-to-move character round a fixed circuit, as a player dragging
// along it would: when the character has less than `arrival` of path left it sends
// MoveCharacterOnClick.MoveToPosition the next corner, so the character never stops and its whistle
// stays on; while the character has no path (at the start, or after it stopped) it sends the current
// corner again. Used by `woolvale bench`; level files may use it for demos too.

#include "engine/core/Registry.h"

#include <vector>

class MoveCharacterOnClick;

namespace app {

class BenchCircuit : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<BenchCircuit>& c);

    std::vector<eng::Vec3> corners; // level data: world points walked to in order, then again; default none
    float arrival = 1.2f; // level data: units of path left at which the next corner is sent; default 1.2
    int32_t target = 0;   // state: index of the corner walked to
    int32_t laps = 0;     // state: circuits completed

    void onStart() override;
    void onFrame() override;

private:
    eng::Ref<MoveCharacterOnClick> mover_;
};

} // namespace app
