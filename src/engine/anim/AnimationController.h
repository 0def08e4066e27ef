#pragma once
// The animation controller component: runs an animator controller asset (AnimatorController.h) on its
// object. Each layer is in one state at a time; states change by transitions on the parameters or
// when game code plays one. Sprite frames go to the object's sprite target (a sprite renderer or screen
// image, found as the asset says), curves move the object and its children, and events send by-name
// messages to the object. Time is game time, advanced by the scene's animation pass after the frame
// steps (AnimationSystem.h).
//
// Missing states and parameters never stop the game: they log one error line each, naming the object,
// the controller and the name, and the call does nothing (reads answer 0 / false).

#include "engine/anim/Animated.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/anim/SpriteTargetFinder.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace eng {

template <class T> class ClassBuilder;

class AnimationController : public Animated {
public:
    static void describe(ClassBuilder<AnimationController>& c);

    // --- level data ---
    float speed = 1;                 // playback rate of every layer; default 1
    bool keepStateOnDisable = false; // otherwise switching the object off returns every layer to its
                                     // default state and every parameter to its default; default false
    // Skip writing sprites and curves while the object is off screen (time and events go on). For
    // pictures only: nothing may depend on the pose of what the curves drive. Default false.
    bool cullOffScreen = false;

    const std::shared_ptr<AnimatorController>& controller() const { return controller_; }
    // Every layer starts in its default state, every parameter at its default.
    void setController(std::shared_ptr<AnimatorController> controller);

    // --- states ---
    struct StateInfo {
        std::string name;         // "" when there is none
        float normalizedTime = 0; // time / length, not wrapped (1.5: half way through the second loop)
        float length = 0;         // seconds
        bool loop = false;
        bool is(const std::string& n) const { return name == n; }
    };
    // Plays `state` on `layer`, or (layer -1) on the first layer that has it. With a normalised time it
    // restarts from there (0: the beginning), even when already playing; without one a state that is
    // already playing carries on. Cancels the layer's transition. Takes effect in this frame's pass.
    void play(const std::string& state, int layer = -1, std::optional<float> normalizedTime = std::nullopt);
    StateInfo currentState(int layer = 0) const;
    // The state a transition with a duration is heading for; empty otherwise.
    StateInfo nextState(int layer = 0) const;
    bool isInTransition(int layer = 0) const;
    bool hasState(const std::string& state, int layer = -1) const;
    int layerCount() const;
    int layerIndex(const std::string& layerName) const; // -1 when missing

    // --- parameters ---
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    // A trigger stays set until the first transition that tests it fires (or resetTrigger).
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool getTrigger(const std::string& name) const;
    bool hasParameter(const std::string& name) const;
    // A float parameter's index, for setting it every frame without looking up its name (-1, and the
    // error logged, when there is none); valid until the controller asset changes.
    int floatIndex(const std::string& name) const;
    void setFloat(int index, float value);

    // --- run-time ---
    void evaluate(float dt) override;
    void deliver() override;
    bool posesOnlyInView() const override { return cullOffScreen; }
    void onDisable() override;

    // For the dump: every layer's state, and the parameters.
    struct LayerView {
        std::string layer, state, next;
        float normalizedTime = 0;
    };
    std::vector<LayerView> layerViews() const;
    Json parameterValues() const;

private:
    struct Layer {
        int state = -1;
        ClipPlayback playback;
        int next = -1; // target of a transition with a duration
        ClipPlayback nextPlayback;
        float transitionLeft = 0;
    };

    void reset();
    void enter(size_t layer, int state, double time);
    bool conditionsHold(const AnimatorTransition& t, const Layer& layer) const;
    void fire(size_t layerIndex, const AnimatorTransition& t, std::vector<const AnimationEvent*>& events);
    // The parameter `name` of `type`, or -1 after reporting why not.
    int parameter(const std::string& name, ParameterType type, const char* use) const;
    StateInfo infoOf(size_t layer, int state, const ClipPlayback& p) const;
    bool validLayer(int layer, const char* use) const;
    void report(const std::string& problem) const;
    // By-name forms for level data and messages.
    void playByName(const std::string& state) { play(state); }
    void restartByName(const std::string& state) { play(state, -1, 0.0f); }

    std::shared_ptr<AnimatorController> controller_;
    std::vector<Layer> layers_;
    std::vector<float> values_;
    SpriteTargetFinder targets_;
    mutable std::set<std::string> reported_;
};

} // namespace eng
