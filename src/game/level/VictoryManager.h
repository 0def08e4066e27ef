#pragma once
// The level's victory: every full pen reports here; the level is recorded as won at the first report,
// and the victory object shows once every pen of the level has reported.
//
// Operations: Finish

#include "engine/core/Registry.h"

class EnclosManager;

class VictoryManager : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<VictoryManager>& c);

    eng::Ref<eng::SceneObject> target; // level data: the victory object, inactive until the level is won
    int32_t currentLevel = 0;          // level data: this level's index in the record of wins, 0..4
    std::vector<eng::Ref<EnclosManager>> enclos; // state: every active pen, found at start
    int32_t dispo = 0;                           // state: full-pen reports received

    void onStart() override;
    // One pen has become full. Records the level as won; the last pen to report shows `target` and
    // logs "Victory in <scene>".
    void Finish();
};
