#pragma once
// Shows the end-of-game object once every level's marker is showing.

#include "engine/core/Registry.h"

class IsGameFinish : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<IsGameFinish>& c);

    std::vector<eng::Ref<eng::SceneObject>>
        levelsWin;                        // level data: markers whose showing means a level is won
    eng::Ref<eng::SceneObject> target;    // level data: shown when all markers show
    eng::Ref<eng::SceneObject> toDisbale; // level data: hidden at the same time

    void onStart() override;
};
