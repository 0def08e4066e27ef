#pragma once
// A diagnostic behaviour for level designers: logs its moments and counts its steps, so a headless
// run shows in its log and dump that the engine called it.

#include "engine/core/Registry.h"

namespace eng {

class MomentLogger : public Behaviour {
public:
    static void describe(ClassBuilder<MomentLogger>& c);

    std::string label;          // level data: prefix of the log lines; default the object's name
    bool logEveryFrame = false; // level data: also log each frame step

    int frameSteps = 0;    // state
    int lateSteps = 0;     // state
    int physicsSteps = 0;  // state
    int triggerEvents = 0; // state

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onPhysicsStep() override { ++physicsSteps; }
    void onFrame() override;
    void onLateFrame() override { ++lateSteps; }
    void onTriggerEnter(Collider&) override;
    void onTriggerExit(Collider&) override;
    void onDisable() override;
    void onDestroy() override;
    // Callable by name: writes "<label> says <text>".
    void Say(std::string text);

private:
    std::string who() const;
};

// Turns its object around the up axis and, every `blinkEvery` seconds, flips a child's activity:
// shows the routines and the transform in a demo.
class Spinner : public Behaviour {
public:
    static void describe(ClassBuilder<Spinner>& c);

    float degreesPerSecond = 90;  // level data
    float blinkEvery = 1;         // level data, seconds; 0 never blinks
    Ref<SceneObject> blinkTarget; // level data
    int blinks = 0;               // state

    void onStart() override;
    void onFrame() override;

private:
    Routine blink();
};

} // namespace eng
