#pragma once
// A prop with several states (a gate open and shut, a lamp off and on): each tap moves one state on,
// and each state switches its own objects off and others on. Without looping the last state stays.
// Operations: OnTouch, OnRelease, ResolveState

#include "game/input/Touchable.h"

#include <vector>

class TouchableMultipleStateObjects : public Touchable {
public:
    // One state: what it switches off, then what it switches on.
    struct EventContainor {
        std::vector<eng::Ref<eng::SceneObject>> toEnable;
        std::vector<eng::Ref<eng::SceneObject>> toDisable;
    };
    static void describe(eng::ClassBuilder<TouchableMultipleStateObjects>& c);

    std::vector<EventContainor> events; // level data: the states, in order; default none
    bool isLooping = false;             // level data: after the last state, back to the first; default false
    bool resetOnEnable = false;         // level data: back to the first state when enabled; default false
    int32_t _currentState = 0;          // state: index of the current state

    // Registers for touch; with resetOnEnable, back to state 0.
    void onEnable() override;
    // State 0.
    void onStart() override;
    // One state on (wrapping only when looping).
    void OnTouch() override;
    // Does nothing.
    void OnRelease() override {}

private:
    // Shows the current state; an empty list of states is reported.
    void ResolveState();
};

ENG_RECORD_TYPE(TouchableMultipleStateObjects::EventContainor)
