#pragma once
// Activates objects one after another: each entry waits its delay, counted from the previous
// activation, then switches its object on.

#include "engine/core/Registry.h"

class DelayStartup : public eng::Behaviour {
public:
    struct DelayData {
        eng::Ref<eng::SceneObject> obj; // the object to activate
        float timeDelay = 0;            // seconds after the previous activation (or the start)
    };
    static void describe(eng::ClassBuilder<DelayStartup>& c);

    std::vector<DelayData> objs; // level data: the entries, in order
    int32_t next = 0;            // state: index of the entry being waited for

    void onStart() override;

private:
    eng::Routine DelayStart();
};

ENG_RECORD_TYPE(DelayStartup::DelayData)
