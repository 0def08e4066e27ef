/*
 * Runs a state machine on each layer of an animator asset and plays the clip of the state each
 * layer is in. layers_ and values_ run parallel to the asset's layers and parameters: an index
 * into one is an index into the other, and reset() rebuilds both whenever the asset changes. Game
 * code sets parameters or calls play(); evaluate() then advances the clips, fires transitions and
 * collects events. The scene's pass calls evaluate() from a parallel loop, so writing poses to the
 * object and sending events wait for deliver(), which runs afterwards, one component at a time.
 */
#include "engine/anim/AnimationController.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

#include <cmath>

namespace eng {

namespace {
// Wrapper types of their own, so that each can have a Codec specialisation and be registered as a
// property in describe().
struct LayerViews {
    std::vector<AnimationController::LayerView> layers;
};
struct ParameterValues {
    Json values;
};
} // namespace

// Read-only views for the dump.
template <> struct Codec<LayerViews> {
    // Both views are registered without a setter, and a value given for one is reported as a
    // failure instead of being dropped silently.
    static bool read(const Json& j, LayerViews&, ReadContext& ctx) {
        return ctx.fail("a read-only value", j);
    }
    static Json write(const LayerViews& v) {
        Json a = Json::array();
        for (auto& l : v.layers) {
            Json e = {
                {"layer", l.layer}, {"state", l.state}, {"normalizedTime", jsonFloat(l.normalizedTime)}};
            // The key is left out unless a timed transition is running, because layerViews() fills
            // in the name only then.
            if (!l.next.empty()) e["next"] = l.next;
            a.push_back(std::move(e));
        }
        return a;
    }
};
template <> struct Codec<ParameterValues> {
    static bool read(const Json& j, ParameterValues&, ReadContext& ctx) {
        return ctx.fail("a read-only value", j);
    }
    static Json write(const ParameterValues& v) { return v.values; }
};

void AnimationController::describe(ClassBuilder<AnimationController>& c) {
    // Goes through setController() rather than a plain field, because layers_ and values_ must be
    // rebuilt for the new asset before anything indexes them.
    c.property<std::shared_ptr<AnimatorController>>(
        "controller", [](const AnimationController& a) { return a.controller_; },
        [](AnimationController& a, std::shared_ptr<AnimatorController> v) { a.setController(std::move(v)); },
        true, "animator asset name (animations/NAME.json); default none");
    c.field("speed", &AnimationController::speed, "playback rate of every layer; default 1");
    c.field("cullOffScreen", &AnimationController::cullOffScreen,
            "skip writing sprites and curves while off screen (pictures only); default false");
    c.field("keepStateOnDisable", &AnimationController::keepStateOnDisable,
            "keep states and parameters while switched off; default false");
    // The emptiness test comes first because currentState() logs an error when there is no layer
    // 0, and merely reading the property should not do that.
    c.property<std::string>(
        "state", [](const AnimationController& a) { return a.layers_.empty() ? "" : a.currentState(0).name; },
        nullptr, false, "layer 0's state");
    c.property<float>(
        "normalizedTime",
        [](const AnimationController& a) {
            return a.layers_.empty() ? 0.0f : a.currentState(0).normalizedTime;
        },
        nullptr, false, "layer 0's normalised time");
    c.property<LayerViews>(
        "layers", [](const AnimationController& a) { return LayerViews{a.layerViews()}; }, nullptr, false);
    c.property<ParameterValues>(
        "parameters", [](const AnimationController& a) { return ParameterValues{a.parameterValues()}; },
        nullptr, false);
    // The two forms differ when the state is already playing: "play" gives no time and lets it
    // carry on, "playFromStart" passes 0 and restarts it.
    c.op("play", &AnimationController::playByName);
    c.op("playFromStart", &AnimationController::restartByName);
    c.op("setTrigger", &AnimationController::setTrigger);
    c.op("resetTrigger", &AnimationController::resetTrigger);
}
ENG_REGISTER(AnimationController)

void AnimationController::report(const std::string& problem) const {
    std::string line = "AnimationController on \"" + object().path() + "\"";
    if (controller_) line += " (animator \"" + controller_->name + "\")";
    line += ": " + problem;
    // insert() answers false for a line seen before, so a bad call repeated every frame logs once.
    // The line holds the object path and the animator name, so the same problem under another
    // animator is logged again.
    if (reported_.insert(line).second) object().scene().engine().log().error(line);
}

// Resets even when given the controller it already has, which puts states and parameters back to
// their defaults.
void AnimationController::setController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    reset();
}

// Without a controller both vectors stay empty, and other methods rely on that: a valid index into
// either one implies that controller_ is set. The layers must be resized before enter(), which
// writes into them.
void AnimationController::reset() {
    layers_.clear();
    values_.clear();
    if (!controller_) return;
    for (auto& p : controller_->parameters)
        values_.push_back(p.defaultValue);
    layers_.resize(controller_->layers.size());
    for (size_t i = 0; i < layers_.size(); ++i)
        enter(i, controller_->layers[i].defaultState, 0);
}

// Cuts straight to a state, dropping a transition in progress. The time is in seconds, not
// normalised, and the state must be a valid index on that layer, since it is used here without a
// check.
void AnimationController::enter(size_t layer, int state, double time) {
    Layer& l = layers_[layer];
    l.state = state;
    l.next = -1;
    l.transitionLeft = 0;
    l.nextPlayback.clear();
    l.playback.start(controller_->layers[layer].states[size_t(state)].clip, time);
}

bool AnimationController::validLayer(int layer, const char* use) const {
    if (!controller_) {
        report(std::string("has no animator controller (") + use + ")");
        return false;
    }
    // The negative test must come before the cast, since -1 as size_t is a huge number. The upper
    // bound is the size of layers_, so a layer that passes can index both layers_ and the asset's
    // layers.
    if (layer < 0 || size_t(layer) >= layers_.size()) {
        report("no layer " + std::to_string(layer) + " (" + use + "; it has " +
               std::to_string(layers_.size()) + ")");
        return false;
    }
    return true;
}

void AnimationController::play(const std::string& state, int layer, std::optional<float> normalizedTime) {
    if (!controller_) return report("has no animator controller (play \"" + state + "\")");
    int s = -1;
    if (layer < 0) {
        // The search stops at the first layer that has the state and stores its index in layer for
        // the code below. If layer 0 lacks the state and layer 1 has it, s is -1 and then valid,
        // and layer ends up as 1.
        for (size_t i = 0; i < layers_.size() && s < 0; ++i)
            if ((s = controller_->layers[i].findState(state)) >= 0) layer = int(i);
        if (s < 0) return report("no state \"" + state + "\" to play");
    } else {
        if (!validLayer(layer, "play")) return;
        s = controller_->layers[size_t(layer)].findState(state);
        if (s < 0) return report("no state \"" + state + "\" on layer " + std::to_string(layer) + " to play");
    }
    Layer& l = layers_[size_t(layer)];
    // A state already playing is left alone only when no time was given and no transition is
    // running. During a transition the layer goes on to enter(), which cancels the transition and
    // starts the state at 0.
    if (!normalizedTime && l.state == s && l.next < 0) return;
    // A negative, infinite or NaN time counts as 0. The result is scaled to seconds for enter():
    // 0.5 on a 2 second clip starts it at 1 second.
    float nt = normalizedTime && std::isfinite(*normalizedTime) ? std::max(*normalizedTime, 0.0f) : 0.0f;
    const auto& clip = controller_->layers[size_t(layer)].states[size_t(s)].clip;
    enter(size_t(layer), s, double(nt) * double(clip->length));
}

// A state of -1 gives an empty StateInfo, which is how nextState() answers when no transition is
// running.
AnimationController::StateInfo AnimationController::infoOf(size_t layer, int state,
                                                           const ClipPlayback& p) const {
    StateInfo info;
    if (state < 0) return info;
    const AnimatorState& st = controller_->layers[layer].states[size_t(state)];
    info.name = st.name;
    info.normalizedTime = p.normalizedTime();
    info.length = st.clip->length;
    info.loop = st.clip->loop;
    return info;
}

// During a timed transition this is still the state being left; evaluate() switches it when the
// transition ends.
AnimationController::StateInfo AnimationController::currentState(int layer) const {
    if (!validLayer(layer, "currentState")) return {};
    const Layer& l = layers_[size_t(layer)];
    return infoOf(size_t(layer), l.state, l.playback);
}

AnimationController::StateInfo AnimationController::nextState(int layer) const {
    if (!validLayer(layer, "nextState")) return {};
    const Layer& l = layers_[size_t(layer)];
    return infoOf(size_t(layer), l.next, l.nextPlayback);
}

// A transition without a duration never shows here, because fire() enters its target at once and
// leaves next at -1.
bool AnimationController::isInTransition(int layer) const {
    return validLayer(layer, "isInTransition") && layers_[size_t(layer)].next >= 0;
}

// Logs nothing, so it can be used to ask before calling play(). A negative layer searches them
// all, and one out of range answers false.
bool AnimationController::hasState(const std::string& state, int layer) const {
    if (!controller_) return false;
    for (size_t i = 0; i < controller_->layers.size(); ++i)
        if ((layer < 0 || size_t(layer) == i) && controller_->layers[i].findState(state) >= 0) return true;
    return false;
}

int AnimationController::layerCount() const {
    return int(layers_.size());
}

int AnimationController::layerIndex(const std::string& layerName) const {
    return controller_ ? controller_->findLayer(layerName) : -1;
}

// --- parameters ---

namespace {
const char* parameterTypeName(ParameterType t) {
    switch (t) {
    case ParameterType::Float:
        return "float";
    case ParameterType::Int:
        return "int";
    case ParameterType::Bool:
        return "bool";
    case ParameterType::Trigger:
        return "trigger";
    }
    return "?";
}
} // namespace

// Checks the type as well as the name, so setBool() on a trigger is refused and logged. The index
// returned fits values_ too, because reset() fills it in the order of the asset's parameters.
int AnimationController::parameter(const std::string& name, ParameterType type, const char* use) const {
    if (!controller_) {
        report(std::string("has no animator controller (") + use + " \"" + name + "\")");
        return -1;
    }
    int i = controller_->findParameter(name);
    if (i < 0) {
        report("no parameter \"" + name + "\" (" + use + ")");
        return -1;
    }
    ParameterType actual = controller_->parameters[size_t(i)].type;
    if (actual != type) {
        report("parameter \"" + name + "\" is a " + parameterTypeName(actual) + ", not a " +
               parameterTypeName(type) + " (" + use + ")");
        return -1;
    }
    return i;
}

void AnimationController::setFloat(const std::string& name, float value) {
    // The name is looked up first, so a wrong one is logged whatever the value. A value that is
    // not finite is dropped and the parameter keeps its old one; a stored NaN would make every
    // Greater and Less test fail.
    if (int i = parameter(name, ParameterType::Float, "setFloat"); i >= 0 && std::isfinite(value))
        values_[size_t(i)] = value;
}
int AnimationController::floatIndex(const std::string& name) const {
    return parameter(name, ParameterType::Float, "floatIndex");
}
void AnimationController::setFloat(int index, float value) {
    // Does nothing, without logging, for a bad index, so the -1 of a failed floatIndex() can be
    // passed in every frame. The range test must stay ahead of the type test: values_ is empty
    // without a controller, which keeps controller_ from being dereferenced.
    if (index >= 0 && size_t(index) < values_.size() && std::isfinite(value) &&
        controller_->parameters[size_t(index)].type == ParameterType::Float)
        values_[size_t(index)] = value;
}
float AnimationController::getFloat(const std::string& name) const {
    int i = parameter(name, ParameterType::Float, "getFloat");
    return i >= 0 ? values_[size_t(i)] : 0.0f;
}
void AnimationController::setInteger(const std::string& name, int value) {
    // All parameter types share one float array, so an integer is kept exactly only up to 16777216
    // in magnitude.
    if (int i = parameter(name, ParameterType::Int, "setInteger"); i >= 0) values_[size_t(i)] = float(value);
}
int AnimationController::getInteger(const std::string& name) const {
    int i = parameter(name, ParameterType::Int, "getInteger");
    return i >= 0 ? int(values_[size_t(i)]) : 0;
}
void AnimationController::setBool(const std::string& name, bool value) {
    if (int i = parameter(name, ParameterType::Bool, "setBool"); i >= 0)
        values_[size_t(i)] = value ? 1.0f : 0.0f;
}
bool AnimationController::getBool(const std::string& name) const {
    int i = parameter(name, ParameterType::Bool, "getBool");
    return i >= 0 && values_[size_t(i)] != 0;
}
void AnimationController::setTrigger(const std::string& name) {
    // Stays at 1 until fire() uses it up, resetTrigger() clears it or reset() restores the
    // defaults.
    if (int i = parameter(name, ParameterType::Trigger, "setTrigger"); i >= 0) values_[size_t(i)] = 1;
}
void AnimationController::resetTrigger(const std::string& name) {
    if (int i = parameter(name, ParameterType::Trigger, "resetTrigger"); i >= 0) values_[size_t(i)] = 0;
}
bool AnimationController::getTrigger(const std::string& name) const {
    int i = parameter(name, ParameterType::Trigger, "getTrigger");
    return i >= 0 && values_[size_t(i)] != 0;
}
bool AnimationController::hasParameter(const std::string& name) const {
    return controller_ && controller_->findParameter(name) >= 0;
}

// --- running ---

bool AnimationController::conditionsHold(const AnimatorTransition& t, const Layer& l) const {
    // The exit time and the conditions must all hold; a transition with neither passes at once.
    if (t.exitTime) {
        // With a looping clip and an exit time of 0.75, a time of 2.8 becomes 0.8 and passes,
        // while 2.5 becomes 0.5 and waits. An exit time of 1.5 is not wrapped, so it waits for the
        // middle of the second loop. The epsilon lets a time that rounding left just short of the
        // mark count as reached.
        double nt = l.playback.normalizedTime();
        // On a looping state an exit time below 1 comes round in every loop.
        if (l.playback.clip()->loop && *t.exitTime < 1) nt -= std::floor(nt + kClipTimeEpsilon);
        if (nt + kClipTimeEpsilon < *t.exitTime) return false;
    }
    for (const auto& c : t.conditions) {
        float v = values_[size_t(c.parameter)];
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::IsTrue:
        case ConditionMode::Triggered:
            ok = v != 0;
            break;
        case ConditionMode::IsFalse:
            ok = v == 0;
            break;
        case ConditionMode::Greater:
            ok = v > c.threshold;
            break;
        case ConditionMode::Less:
            ok = v < c.threshold;
            break;
        case ConditionMode::Equals:
            // Both sides are cut to whole numbers before comparing, so 2.7 equals a threshold of
            // 2.
            ok = int(v) == int(c.threshold);
            break;
        case ConditionMode::NotEqual:
            ok = int(v) != int(c.threshold);
            break;
        }
        if (!ok) return false;
    }
    return true;
}

void AnimationController::fire(size_t layerIndex, const AnimatorTransition& t,
                               std::vector<const AnimationEvent*>& events) {
    // Triggers are used up here, when the transition fires, and not while conditions are being
    // tested, so a transition that fails leaves them set. The values are shared by all layers, so
    // a later layer in the same pass no longer sees a trigger that an earlier one used.
    for (const auto& c : t.conditions)
        if (c.mode == ConditionMode::Triggered) values_[size_t(c.parameter)] = 0;
    const AnimatorState& to = controller_->layers[layerIndex].states[size_t(t.to)];
    // The offset is a fraction of the target clip: 0.25 of a 2 second clip starts it at 0.5
    // seconds.
    double start = double(t.offset) * double(to.clip->length);
    Layer& l = layers_[layerIndex];
    if (t.duration <= 0) {
        enter(layerIndex, t.to, start);
        l.playback.advance(0, events);
        return;
    }
    // With a duration, state and playback keep running beside next and nextPlayback until
    // evaluate() has counted transitionLeft down.
    l.next = t.to;
    l.nextPlayback.start(to.clip, start);
    l.nextPlayback.advance(0, events);
    l.transitionLeft = t.duration;
}

void AnimationController::evaluate(float dt) {
    if (!controller_) return;
    std::vector<const AnimationEvent*>& events = events_;
    // events_ may already hold entries, so the count before the pass tells whether this pass added
    // any.
    const size_t eventsBefore = events.size();
    const AnimatorController& keep = *controller_;
    // The state's own speed is multiplied in later: a dt of 0.02 at speed 2 in a state of speed
    // 0.5 moves the clip by 0.02 seconds.
    const double rate = double(dt) * double(speed);
    for (size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayer& layer = keep.layers[i];
        Layer& l = layers_[i];
        l.playback.advance(rate * layer.states[size_t(l.state)].speed, events);
        if (l.next >= 0) {
            l.nextPlayback.advance(rate * layer.states[size_t(l.next)].speed, events);
            // Counts plain dt, so the playback speed does not shorten a transition: 0.2 seconds
            // take ten passes of 0.02 at any speed. The small tolerance below absorbs the rounding
            // left by repeated subtraction.
            l.transitionLeft -= dt;
            if (l.transitionLeft <= 1e-6f) {
                // The target must be copied into state and playback before next and nextPlayback
                // are cleared, or it would be lost.
                l.state = l.next;
                l.playback = std::move(l.nextPlayback);
                l.nextPlayback.clear();
                l.next = -1;
            }
            // A layer in transition tests no others, not even in the pass that ends it, so a timed
            // transition is interrupted only by play() or a reset.
            continue;
        }
        // One transition per layer and pass: any-state transitions first, then the state's own.
        auto tryList = [&](const std::vector<int>& list) {
            for (int index : list) {
                const AnimatorTransition& t = layer.transitions[size_t(index)];
                // Without toSelf, an any-state transition into the current state is skipped.
                // Otherwise a condition that stays true would restart the state in every pass.
                if (t.from == AnimatorTransition::kAnyState && t.to == l.state && !t.toSelf) continue;
                if (!conditionsHold(t, l)) continue;
                // List order is priority: the first transition that holds fires and ends the
                // search. Going on would test the rest against the state just entered, since
                // fire() may change l.state.
                fire(i, t, events);
                return true;
            }
            return false;
        };
        if (!tryList(layer.anyStateTransitions)) tryList(layer.fromState[size_t(l.state)]);
    }
    // Messages may swap the controller before the events are sent; its clips must outlive them.
    if (events.size() > eventsBefore) eventsOwner_ = controller_;
    // Out of view only the pose work is skipped; times, transitions and events above have already
    // moved on.
    if (!outOfView_)
        for (auto& l : layers_)
            l.playback.sample();
}

void AnimationController::deliver() {
    // Layers are applied in index order, so a later layer writes after an earlier one. Events go
    // out even when the pose is skipped, and they go last, because a message may swap the
    // controller and with it the layers this loop walks.
    if (controller_ && !outOfView_) {
        auto reporter = [this](const std::string& problem) { report(problem); };
        for (auto& l : layers_)
            l.playback.apply(object(), targets_, reporter);
    }
    sendEvents();
}

void AnimationController::onDisable() {
    Animated::onDisable();
    // This clears pending triggers and running transitions too, so the object starts from its
    // default states when switched on again.
    if (!keepStateOnDisable) reset();
}

std::vector<AnimationController::LayerView> AnimationController::layerViews() const {
    std::vector<LayerView> out;
    for (size_t i = 0; i < layers_.size(); ++i) {
        const Layer& l = layers_[i];
        // controller_ needs no test here, because layers_ is empty without one and the loop does
        // not run.
        const AnimatorLayer& layer = controller_->layers[i];
        LayerView v;
        v.layer = layer.name;
        v.state = layer.states[size_t(l.state)].name;
        v.normalizedTime = l.playback.normalizedTime();
        if (l.next >= 0) v.next = layer.states[size_t(l.next)].name;
        out.push_back(std::move(v));
    }
    return out;
}

Json AnimationController::parameterValues() const {
    Json j = Json::object();
    if (!controller_) return j;
    for (size_t i = 0; i < values_.size(); ++i) {
        const AnimatorParameter& p = controller_->parameters[i];
        switch (p.type) {
        case ParameterType::Float:
            j[p.name] = jsonFloat(values_[i]);
            break;
        case ParameterType::Int:
            j[p.name] = int(values_[i]);
            break;
        // Bools and triggers are both stored as 0 or 1 and are shown as true or false.
        default:
            j[p.name] = values_[i] != 0;
            break;
        }
    }
    return j;
}

} // namespace eng
