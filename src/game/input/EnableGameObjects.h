#pragma once
// Switches a list of objects on (or off with isreverse), when enabled if onStart, or when myAciton is
// invoked by name.
//
// Operations: myAciton

#include "engine/core/Registry.h"

class EnableGameObjects : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<EnableGameObjects>& c);

    std::vector<eng::Ref<eng::SceneObject>> myObj; // level data: the objects; empty entries are skipped
    bool isreverse = false;                        // level data: switch them off instead; default false
    bool onStart = false;                          // level data: act each time this is enabled; default false

    void onEnable() override;

private:
    void myAciton();
};
