#pragma once
// Shows a marker object for every won level and a celebration object for the level won last.

#include "engine/core/Registry.h"

class CheckLevelFinished : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<CheckLevelFinished>& c);

    std::vector<eng::Ref<eng::SceneObject>> _sheeps; // level data: one marker per level index, at most 5
    std::vector<eng::Ref<eng::SceneObject>> _fx;     // level data: one celebration object per level index

    void onStart() override;
};
