/*
 * Turns JSON into animator controllers and clips, checking it as it goes and replacing names by
 * indices. The loaders registered at the end find and parse a file, then hand it to the public
 * reader for its kind. A controller is read from the top down: parameters, then layers, and in a
 * layer the states before the transitions, because later parts look up names in the earlier ones.
 * The helpers share one ReadContext, which holds the error and the path to the place being read;
 * they return false at the first problem, and the public reader turns that into text naming the
 * source.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/ReadScope.h"
#include "engine/core/Engine.h"

#include <cmath>

namespace eng {

// Also serves as the duplicate check while a layer is being read: readLayer calls it before it
// adds each state, so -1 there means the name is still free.
int AnimatorLayer::findState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

// Works on a list that is still growing: readParameters asks it about each new name before adding
// it. Conditions later keep the index it returns, so parameters must not be reordered after the
// layers are read.
int AnimatorController::findParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return int(i);
    return -1;
}

// The layer being read is not in the list yet, so a match means an earlier layer has the name.
int AnimatorController::findLayer(const std::string& n) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == n) return int(i);
    return -1;
}

namespace {

// Reading an asset file: assets come from the engine, and there are no object paths.
struct AssetFileContext : ReadContext {
    explicit AssetFileContext(Engine& e) : engine(e) {}
    Engine& engine;
    // Runs the step at once, while the field path still names the place that asked for it.
    void later(Later step) override { step(*this); }
    SceneObject* resolvePath(const std::string&) override { return nullptr; }
    // The lookup's own reason goes into a local text and is wrapped with the name of the kind
    // wanted. When the asset is found, err is left alone.
    std::shared_ptr<void> findAsset(const std::type_info& kind, const std::string& name,
                                    std::string& err) override {
        std::string e;
        auto a = engine.assets().find(kind, name, e);
        if (!a) err = "expected a known " + Assets::kindName(kind) + ": " + e;
        return a;
    }
};

// A missing key, a value that is not text and an empty text fail alike, and out then keeps its
// value. The message shows the offending value, or the whole object when the key is missing.
// Expects j to be an object.
bool readName(const Json& j, const char* key, ReadContext& ctx, std::string& out) {
    ReadScope s(ctx, key);
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
        return ctx.fail(std::string("expected a non-empty text \"") + key + "\"",
                        j.contains(key) ? j[key] : j);
    out = j[key].get<std::string>();
    return true;
}

// Opens no scope of its own, so the caller must have added the key to the path for an error to say
// where it is. On failure out keeps its default.
bool readNumber(const Json& j, ReadContext& ctx, float& out, bool nonNegative) {
    // The type test must come first, since get<double>() throws on a value that is not a number.
    if (!j.is_number() || !std::isfinite(j.get<double>()) || (nonNegative && j.get<double>() < 0))
        return ctx.fail(nonNegative ? "expected a number, 0 or more" : "expected a number", j);
    out = float(j.get<double>());
    return true;
}

// Appends to out one by one, so a repeated name is caught at its second use: with "run" at 0 and
// again at 1, the error is placed at parameters[1].
bool readParameters(const Json& list, ReadContext& ctx, AnimatorController& out) {
    if (!list.is_array()) return ctx.fail("expected an array of {\"name\", \"type\", \"default\"}", list);
    for (size_t i = 0; i < list.size(); ++i) {
        ReadScope e(ctx, "", i);
        const Json& p = list[i];
        if (!p.is_object()) return ctx.fail("expected {\"name\", \"type\", \"default\"}", p);
        if (!onlyKeys(p, ctx, {"name", "type", "default"})) return false;
        AnimatorParameter a;
        if (!readName(p, "name", ctx, a.name)) return false;
        if (out.findParameter(a.name) >= 0) return ctx.failText("a second parameter \"" + a.name + "\"");
        ReadScope t(ctx, "type");
        // A missing type becomes null, which equals none of the four names and so ends in the same
        // error as an unknown one.
        const Json type = p.value("type", Json());
        if (type == "float")
            a.type = ParameterType::Float;
        else if (type == "int")
            a.type = ParameterType::Int;
        else if (type == "bool")
            a.type = ParameterType::Bool;
        else if (type == "trigger")
            a.type = ParameterType::Trigger;
        else
            return ctx.fail("expected a type \"float\", \"int\", \"bool\" or \"trigger\"", type);
        if (p.contains("default")) {
            ReadScope d(ctx, "default");
            const Json& v = p["default"];
            if (a.type == ParameterType::Trigger) return ctx.failText("a trigger has no default");
            // All types share one float field for the default, so true is kept as 1 and false as
            // 0. Without a "default" the field stays at 0.
            if (a.type == ParameterType::Bool) {
                if (!v.is_boolean()) return ctx.fail("expected true or false", v);
                a.defaultValue = v.get<bool>() ? 1.0f : 0.0f;
            } else if (a.type == ParameterType::Int) {
                // This goes by how the number is written: 2 is accepted, while 2.0 is parsed as a
                // floating-point value and refused.
                if (!v.is_number_integer()) return ctx.fail("expected a whole number", v);
                a.defaultValue = float(v.get<int>());
            } else if (!readNumber(v, ctx, a.defaultValue, false))
                return false;
        }
        out.parameters.push_back(std::move(a));
    }
    return true;
}

// The type of the parameter decides which comparisons are allowed, so the controller's parameters
// must be complete before any condition is read.
bool readCondition(const Json& c, ReadContext& ctx, const AnimatorController& ctl, AnimatorCondition& out) {
    if (!c.is_object() || !c.contains("param")) return ctx.fail("expected {\"param\": name, ...}", c);
    if (!onlyKeys(c, ctx, {"param", "is", "greater", "less", "equals", "notEquals"})) return false;
    std::string name;
    if (!readName(c, "param", ctx, name)) return false;
    out.parameter = ctl.findParameter(name);
    if (out.parameter < 0) return ctx.failText("no parameter \"" + name + "\" in this controller");
    ParameterType type = ctl.parameters[size_t(out.parameter)].type;
    // One key is "param", which leaves room for one comparison. {"param": "speed", "greater": 1,
    // "less": 5} has three keys and is refused; such a range is written as two conditions, as all
    // conditions of a transition must hold.
    if (c.size() > 2) return ctx.fail("expected one comparison per condition", c);
    // Set for float and int only. The other two types return from within the switch, so it is
    // never null when the final error uses it.
    const char* fits = nullptr;
    switch (type) {
    case ParameterType::Trigger:
        if (c.size() != 1) return ctx.fail("a trigger condition is just {\"param\": name}", c);
        out.mode = ConditionMode::Triggered;
        return true;
    case ParameterType::Bool:
        if (!c.contains("is") || !c["is"].is_boolean())
            return ctx.fail("a bool condition is {\"param\": name, \"is\": true|false}", c);
        out.mode = c["is"].get<bool>() ? ConditionMode::IsTrue : ConditionMode::IsFalse;
        return true;
    case ParameterType::Float:
        fits = "a float condition needs \"greater\" or \"less\"";
        break;
    case ParameterType::Int:
        fits = "an int condition needs \"greater\", \"less\", \"equals\" or \"notEquals\"";
        break;
    }
    const std::pair<const char*, ConditionMode> comparisons[] = {{"greater", ConditionMode::Greater},
                                                                 {"less", ConditionMode::Less},
                                                                 {"equals", ConditionMode::Equals},
                                                                 {"notEquals", ConditionMode::NotEqual}};
    // At most one of these keys can be present here, so their order does not matter. A float with
    // "equals" leaves the loop and, like a condition with no number comparison at all, gets the
    // message chosen above.
    for (auto& [key, mode] : comparisons) {
        if (!c.contains(key)) continue;
        if (type == ParameterType::Float &&
            (mode == ConditionMode::Equals || mode == ConditionMode::NotEqual))
            break;
        ReadScope s(ctx, key);
        if (!readNumber(c[key], ctx, out.threshold, false)) return false;
        out.mode = mode;
        return true;
    }
    return ctx.fail(fits, c);
}

// Needs the layer's full list of states, since both ends are stored as indices into it. A
// transition may name a state that comes later in the file than the one it leaves.
bool readTransition(const Json& t, ReadContext& ctx, const AnimatorController& ctl,
                    const AnimatorLayer& layer, AnimatorTransition& out) {
    if (!t.is_object()) return ctx.fail("expected {\"from\", \"to\", \"conditions\", \"exitTime\"}", t);
    if (!onlyKeys(t, ctx, {"from", "to", "conditions", "exitTime", "duration", "offset", "toSelf"}))
        return false;
    std::string from, to;
    if (!readName(t, "from", ctx, from) || !readName(t, "to", ctx, to)) return false;
    // With "*" nothing is looked up and out.from keeps its initial kAnyState, by which readLayer
    // later sorts the transition.
    if (from != "*") {
        out.from = layer.findState(from);
        if (out.from < 0) {
            ReadScope s(ctx, "from");
            return ctx.failText("no state \"" + from + "\" in this layer (\"*\" is any state)");
        }
    }
    out.to = layer.findState(to);
    if (out.to < 0) {
        ReadScope s(ctx, "to");
        return ctx.failText("no state \"" + to + "\" in this layer");
    }
    if (t.contains("conditions")) {
        ReadScope s(ctx, "conditions");
        const Json& list = t["conditions"];
        if (!list.is_array()) return ctx.fail("expected an array of conditions", list);
        for (size_t i = 0; i < list.size(); ++i) {
            ReadScope e(ctx, "", i);
            AnimatorCondition c;
            if (!readCondition(list[i], ctx, ctl, c)) return false;
            out.conditions.push_back(c);
        }
    }
    // Kept as an optional so that 0 differs from no exit time: a transition with "exitTime": 0 and
    // no conditions passes the check at the end. There is no upper limit, so 2.5 is valid and
    // means half way through the third loop.
    if (t.contains("exitTime")) {
        ReadScope s(ctx, "exitTime");
        float e = 0;
        if (!readNumber(t["exitTime"], ctx, e, true)) return false;
        out.exitTime = e;
    }
    if (t.contains("duration")) {
        ReadScope s(ctx, "duration");
        if (!readNumber(t["duration"], ctx, out.duration, true)) return false;
    }
    if (t.contains("offset")) {
        ReadScope s(ctx, "offset");
        if (!readNumber(t["offset"], ctx, out.offset, true) || out.offset > 1)
            return ctx.fail("expected a normalised time in [0, 1]", t["offset"]);
    }
    if (t.contains("toSelf")) {
        ReadScope s(ctx, "toSelf");
        if (!Codec<bool>::read(t["toSelf"], out.toSelf, ctx)) return false;
    }
    // Without either, the transition would fire in every update.
    if (out.conditions.empty() && !out.exitTime)
        return ctx.failText("a transition needs conditions or an exit time");
    return true;
}

// A state has two forms. With "clip" it refers to a clip asset by name; without it, the state's
// own object is read as the content of a clip that belongs to this state alone.
bool readState(Engine& engine, const Json& s, ReadContext& ctx, const Json& defaults, AnimatorState& out) {
    if (!s.is_object()) return ctx.fail("expected a state {\"name\", ...}", s);
    if (!readName(s, "name", ctx, out.name)) return false;
    if (s.contains("speed")) {
        ReadScope sc(ctx, "speed");
        if (!readNumber(s["speed"], ctx, out.speed, true)) return false;
    }
    if (s.contains("clip")) {
        // Keys that describe a clip's content are refused beside "clip", so they cannot be
        // mistaken for overrides of the named asset.
        if (!onlyKeys(s, ctx, {"name", "speed", "clip"})) return false;
        ReadScope sc(ctx, "clip");
        if (!s["clip"].is_string()) return ctx.fail("expected the name of a clip asset", s["clip"]);
        std::string err;
        auto clip = engine.assets().get<AnimationClip>(s["clip"].get<std::string>(), &err);
        if (!clip) return ctx.failText(err);
        out.clip = clip;
        return true;
    }
    // Works on a copy, as the parsed JSON is const. Defaults fill only the keys the state lacks:
    // if the controller's sprite target is "Body" and the state says "Head", "Head" stays.
    Json content = s;
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        if (!content.contains(it.key())) content[it.key()] = it.value();
    auto clip = std::make_shared<AnimationClip>();
    clip->name = out.name;
    // The state's own keys sit in the same object as the clip's content, so they are passed as
    // extra keys for readClip to accept.
    if (!readClip(content, ctx, *clip, {"name", "speed"})) return false;
    out.clip = clip;
    return true;
}

// Reads states, then the default, then transitions, whatever their order in the file, because the
// last two refer to states by name. ctl must already have its parameters, for the conditions.
bool readLayer(Engine& engine, const Json& l, ReadContext& ctx, const AnimatorController& ctl,
               const Json& defaults, AnimatorLayer& out) {
    if (!l.is_object()) return ctx.fail("expected a layer {\"name\", \"states\", \"transitions\"}", l);
    if (!onlyKeys(l, ctx, {"name", "default", "states", "transitions"})) return false;
    if (!readName(l, "name", ctx, out.name)) return false;
    {
        // The surrounding block ends this scope before the default and the transitions are read;
        // otherwise their errors would be placed under "states".
        ReadScope s(ctx, "states");
        if (!l.contains("states") || !l["states"].is_array() || l["states"].empty())
            return ctx.failText("expected a non-empty array of states");
        const Json& list = l["states"];
        for (size_t i = 0; i < list.size(); ++i) {
            ReadScope e(ctx, "", i);
            AnimatorState st;
            if (!readState(engine, list[i], ctx, defaults, st)) return false;
            if (out.findState(st.name) >= 0)
                return ctx.failText("a second state \"" + st.name + "\" in this layer");
            out.states.push_back(std::move(st));
        }
    }
    // Without this key defaultState stays 0, the first state, which exists because an empty list
    // was refused above.
    if (l.contains("default")) {
        std::string d;
        if (!readName(l, "default", ctx, d)) return false;
        out.defaultState = out.findState(d);
        if (out.defaultState < 0) {
            ReadScope s(ctx, "default");
            return ctx.failText("no state \"" + d + "\" in this layer");
        }
    }
    // Gives every state a list, even one that no transition leaves. It must follow the last added
    // state and come before the loop, which indexes it by t.from.
    out.fromState.resize(out.states.size());
    if (l.contains("transitions")) {
        ReadScope s(ctx, "transitions");
        const Json& list = l["transitions"];
        if (!list.is_array()) return ctx.fail("expected an array of transitions", list);
        for (size_t i = 0; i < list.size(); ++i) {
            ReadScope e(ctx, "", i);
            AnimatorTransition t;
            if (!readTransition(list[i], ctx, ctl, out, t)) return false;
            // The index is taken before the transition is added, so it is the place it will get.
            // With states A and B and the transitions * to A, B to A, * to B, anyStateTransitions
            // becomes {0, 2} and fromState[1] becomes {1}; both keep the file's order.
            int index = int(out.transitions.size());
            if (t.from == AnimatorTransition::kAnyState)
                out.anyStateTransitions.push_back(index);
            else
                out.fromState[size_t(t.from)].push_back(index);
            out.transitions.push_back(std::move(t));
        }
    }
    return true;
}

// Returns an empty text when the kind matches. It runs before there is a context, so it puts the
// source into the message itself. A missing kind is reported as null.
std::string checkKind(const Json& j, const char* kind, const std::string& source) {
    if (!j.is_object()) return source + ": expected an object";
    if (j.value("kind", Json()) != kind)
        return source + ": expected \"kind\": \"" + kind + "\", got " + j.value("kind", Json()).dump();
    return {};
}

} // namespace

// Expects a fresh out: parameters and layers are appended, so names already in it would count as
// duplicates. After an error, out keeps whatever was read up to that point and should be dropped,
// as loadAnimationFile does.
std::string readAnimatorController(Engine& engine, const Json& j, const std::string& source,
                                   AnimatorController& out) {
    if (std::string e = checkKind(j, "animator", source); !e.empty()) return e;
    AssetFileContext ctx(engine);
    out.source = source;
    // Reads the context's error when called, so each use must come after a step that has reported
    // one.
    auto failed = [&] { return source + ": " + ctx.error(); };
    if (!onlyKeys(j, ctx, {"kind", "spriteTarget", "parameters", "layers"})) return failed();
    Json defaults = Json::object();
    if (j.contains("spriteTarget")) {
        ReadScope s(ctx, "spriteTarget");
        if (!j["spriteTarget"].is_string()) {
            ctx.fail("expected a text", j["spriteTarget"]);
            return failed();
        }
        // Not stored in the controller: it is handed down to readState, which copies it into
        // states that hold their own clip content. States that name a clip asset are not affected.
        defaults["spriteTarget"] = j["spriteTarget"];
    }
    // Must come before the layers, whose conditions look up these names. A controller without
    // parameters is valid, but its transitions can then only use exit times.
    if (j.contains("parameters")) {
        ReadScope s(ctx, "parameters");
        if (!readParameters(j["parameters"], ctx, out)) return failed();
    }
    ReadScope s(ctx, "layers");
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty()) {
        ctx.failText("expected a non-empty array of layers");
        return failed();
    }
    for (size_t i = 0; i < j["layers"].size(); ++i) {
        ReadScope e(ctx, "", i);
        AnimatorLayer layer;
        // Reads into a local layer, so out gains only complete layers with a name of their own,
        // while serving here as the source of parameters.
        if (!readLayer(engine, j["layers"][i], ctx, out, defaults, layer)) return failed();
        if (out.findLayer(layer.name) >= 0) {
            ctx.failText("a second layer \"" + layer.name + "\"");
            return failed();
        }
        out.layers.push_back(std::move(layer));
    }
    return {};
}

std::string readAnimationClip(Engine& engine, const Json& j, const std::string& source, AnimationClip& out) {
    if (std::string e = checkKind(j, "clip", source); !e.empty()) return e;
    AssetFileContext ctx(engine);
    if (!readClip(j, ctx, out, {"kind"})) return source + ": " + ctx.error();
    return {};
}

namespace {

// Shared by both asset kinds, which differ in T and in the reader passed in. Every way out with
// nullptr leaves a reason in error; on success error is empty, as the reader's result has
// overwritten it.
template <class T>
std::shared_ptr<void> loadAnimationFile(Engine& engine, const std::string& name, std::string& error,
                                        const char* what,
                                        std::string (*read)(Engine&, const Json&, const std::string&, T&)) {
    std::filesystem::path file = engine.assets().locate("animations/" + name + ".json");
    if (file.empty()) {
        error = std::string("unknown ") + what + " \"" + name + "\" (no animations/" + name +
                ".json in the asset folders)";
        return nullptr;
    }
    Json j;
    error = readJsonFile(file, j);
    if (!error.empty()) return nullptr;
    auto asset = std::make_shared<T>();
    asset->name = name;
    error = read(engine, j, file.lexically_normal().string(), *asset);
    if (!error.empty()) return nullptr;
    // Becomes a shared_ptr<void> here, which still destroys the object as a T when the last owner
    // lets go.
    return asset;
}

// The lambda settles T and the reader, so both kinds fit the same loader signature.
const AssetKindRegistrar animatorKind(typeid(AnimatorController), "animator",
                                      [](Engine& engine, const std::string& name, std::string& error) {
                                          return loadAnimationFile<AnimatorController>(
                                              engine, name, error, "animator", &readAnimatorController);
                                      });

// Clips are looked for in the same animations folder as animators. Asking for a clip by an
// animator's name therefore finds the file and fails in checkKind, not with "unknown animation
// clip".
const AssetKindRegistrar clipKind(typeid(AnimationClip), "animation clip",
                                  [](Engine& engine, const std::string& name, std::string& error) {
                                      return loadAnimationFile<AnimationClip>(
                                          engine, name, error, "animation clip", &readAnimationClip);
                                  });

} // namespace

} // namespace eng
