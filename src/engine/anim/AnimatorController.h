#pragma once
// An animator controller: parameters shared by its layers, and per layer a state machine of states
// (each a clip) with transitions on parameter conditions and exit times. Asset kind "animator",
// animations/NAME.json with "kind": "animator". Format: docs/animation.md. The AnimationController
// component runs one on an object.

#include "engine/anim/AnimationClip.h"
#include "engine/core/Assets.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Engine;

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0; // bools and triggers: 0 or 1
};

enum class ConditionMode { IsTrue, IsFalse, Greater, Less, Equals, NotEqual, Triggered };

struct AnimatorCondition {
    int parameter = 0; // index into AnimatorController::parameters
    ConditionMode mode = ConditionMode::IsTrue;
    float threshold = 0;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;                      // state index, or any state
    int to = 0;                                // state index
    std::vector<AnimatorCondition> conditions; // all must hold
    std::optional<float> exitTime;             // normalised time of `from` from which the transition may fire
    float duration = 0;                        // seconds during which `from` still shows while `to` runs
    float offset = 0;                          // normalised time at which `to` starts
    bool toSelf = false;                       // an any-state transition may restart the state it is in
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1; // playback rate of the clip
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    int defaultState = 0;
    std::vector<AnimatorTransition> transitions; // in the file's order
    std::vector<int> anyStateTransitions;        // indices into transitions, checked first
    std::vector<std::vector<int>> fromState;     // per state: indices into transitions

    int findState(const std::string& name) const; // -1 when missing
};

struct AnimatorController : Asset {
    std::string source; // the file it came from, for messages
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int findParameter(const std::string& name) const; // -1 when missing
    int findLayer(const std::string& name) const;     // -1 when missing
};

// Reads a controller from JSON (a parsed animations/NAME.json). Sprites, sounds, curves and clips are
// found through the engine's assets. Returns "" or an error naming `source` and the place in the file.
std::string readAnimatorController(Engine& engine, const Json& j, const std::string& source,
                                   AnimatorController& out);
// The same for a clip file ("kind": "clip").
std::string readAnimationClip(Engine& engine, const Json& j, const std::string& source, AnimationClip& out);

} // namespace eng
