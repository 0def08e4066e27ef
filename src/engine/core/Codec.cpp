/*
 * Turns JSON into colours, curves and component references, and curves and floats back into JSON.
 * Readers return false on bad input and leave the message in the shared ReadContext, so a caller
 * can simply pass the false upwards. Number arrays, colours and curve keys all go through
 * readFloats, which checks length and range before narrowing to float.
 */
#include "engine/core/Codec.h"

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace eng {

bool ReadContext::fail(const std::string& expected, const Json& got) {
    std::string shown = got.dump();
    // Longer values are cut to 57 characters plus three dots, 60 in all.
    if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
    return failText(expected + ", got " + shown);
}

bool ReadContext::failText(const std::string& text) {
    // Only the first error is kept, so a later failure on the way out cannot hide the cause.
    if (error_.empty()) error_ = (fieldPath.empty() ? "" : "field " + quote(fieldPath) + ": ") + text;
    return false;
}

Json jsonFloat(float f) {
    // Also turns negative zero into plain zero, so a dump does not show "-0.0".
    if (f == 0) return 0.0;
    char buf[32];
    // Going through text drops the noise of widening: 0.1f is 0.10000000149... as a double, prints
    // as "0.1" and is read back as the double 0.1.
    std::snprintf(buf, sizeof buf, "%.7g", double(f));
    return std::strtod(buf, nullptr);
}

std::string jsonTypeName(const Json& j) {
    return j.type_name();
}

std::string pathOf(const SceneObject* o) {
    return o ? o->path() : std::string();
}

SceneObject* objectOf(const Behaviour* b) {
    return b ? &b->object() : nullptr;
}

// Accepts from required to n numbers. Entries of out beyond the array's length keep the caller's
// defaults, and those before a bad element are already overwritten when it fails.
bool readFloats(const Json& j, float* out, size_t n, size_t required, ReadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() < required || j.size() > n)
        return ctx.fail(std::string("expected ") + what, j);
    for (size_t i = 0; i < j.size(); ++i) {
        // Written as a negated "<=" so that NaN is refused too.
        if (!j[i].is_number() || !(std::abs(j[i].get<double>()) <= double(std::numeric_limits<float>::max())))
            return ctx.fail(std::string("expected ") + what + " (numbers within the range of a float)", j);
        out[i] = float(j[i].get<double>());
    }
    return true;
}

bool Codec<Color>::read(const Json& j, Color& out, ReadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned v = 0;
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex) return ctx.fail("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]", j);
        v = unsigned(std::strtoul(s.c_str() + 1, nullptr, 16));
        // Six digits lack alpha, so they move up one byte and get full opacity: "#FF8000" becomes
        // FF8000FF, giving 1, 0.502, 0, 1.
        if (s.size() == 7) v = (v << 8) | 0xFF;
        out = {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
               (v & 0xFF) / 255.0f};
        return true;
    }
    // Alpha stays 1 when only three values are given.
    float c[4] = {1, 1, 1, 1};
    if (!readFloats(j, c, 4, 3, ctx, "a colour [r, g, b(, a)] with values in 0..1")) return false;
    for (float x : c)
        if (x < 0 || x > 1) return ctx.fail("expected colour values in 0..1", j);
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

static bool readKeys(const Json& keys, std::vector<CurveKey>& out, bool explicitTangents, ReadContext& ctx) {
    const char* form =
        explicitTangents ? "curve keys [time, value, inTangent, outTangent]" : "curve keys [time, value]";
    if (!keys.is_array() || keys.empty())
        return ctx.fail(std::string("expected a non-empty array of ") + form, keys);
    for (const auto& k : keys) {
        float v[4] = {0, 0, 0, 0};
        if (!readFloats(k, v, 4, explicitTangents ? 4 : 2, ctx, form)) return false;
        // Equal times are allowed; only a step back in time is refused.
        if (!out.empty() && v[0] < out.back().time)
            return ctx.fail("expected curve keys in increasing time", keys);
        out.push_back({v[0], v[1], v[2], v[3]});
    }
    return true;
}

bool Codec<Curve>::read(const Json& j, Curve& out, ReadContext& ctx) {
    if (j.is_string()) {
        std::string err;
        auto p = ctx.findAsset(typeid(Curve), j.get<std::string>(), err);
        if (!p) return ctx.failText(err);
        // Copies the asset, so changing this field's curve leaves the cached one as it was.
        out = *std::static_pointer_cast<Curve>(p);
        return true;
    }
    std::vector<CurveKey> keys;
    Curve::Tangents mode = Curve::Tangents::Smooth;
    if (j.is_array()) {
        if (!readKeys(j, keys, false, ctx)) return false;
    } else if (j.is_object()) {
        // Unknown keys are errors, so a misspelt "tangents" is reported instead of silently giving
        // a smooth curve.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "keys" && it.key() != "tangents" && it.key() != "name")
                return ctx.fail("expected only \"keys\", \"tangents\" and \"name\" in a curve", j);
        if (j.contains("tangents")) {
            const Json& t = j["tangents"];
            if (t == "smooth")
                mode = Curve::Tangents::Smooth;
            else if (t == "linear")
                mode = Curve::Tangents::Linear;
            else if (t == "explicit")
                mode = Curve::Tangents::Explicit;
            else
                return ctx.fail("expected tangents \"smooth\", \"linear\" or \"explicit\"", t);
        }
        if (!j.contains("keys")) return ctx.fail("expected \"keys\" in a curve", j);
        if (!readKeys(j["keys"], keys, mode == Curve::Tangents::Explicit, ctx)) return false;
    } else {
        return ctx.fail("expected a curve: [[time, value], ...] or {\"keys\": ..., \"tangents\": ...}", j);
    }
    out = Curve(std::move(keys), mode);
    if (j.is_object() && j.contains("name") && j["name"].is_string()) out.name = j["name"].get<std::string>();
    return true;
}

Json Codec<Curve>::write(const Curve& c) {
    // A named curve is written as its name alone, the form that read resolves through findAsset.
    if (!c.name.empty()) return c.name;
    Json keys = Json::array();
    for (const auto& k : c.keys())
        keys.push_back(Json::array(
            {jsonFloat(k.time), jsonFloat(k.value), jsonFloat(k.inTangent), jsonFloat(k.outTangent)}));
    // Marked explicit so that reading it back takes the four written numbers of each key as they
    // are.
    return Json{{"keys", keys}, {"tangents", "explicit"}};
}

// A plain string means component 0 of the object at that path. Success may still leave obj null,
// when the path leads into a part made later, so callers must test it.
bool resolveComponentPath(const Json& j, ReadContext& ctx, SceneObject*& obj, int& index) {
    std::string path;
    index = 0;
    if (j.is_string())
        path = j.get<std::string>();
    else {
        if (!j.contains("path") || !j["path"].is_string())
            return ctx.fail("expected {\"path\": ..., \"index\": n}", j);
        path = j["path"].get<std::string>();
        if (j.contains("index")) {
            // Checked as 64-bit before narrowing to int. An unsigned value above the signed range
            // turns negative here and is refused as well.
            if (!j["index"].is_number_integer() || j["index"].get<int64_t>() < 0 ||
                j["index"].get<int64_t>() > std::numeric_limits<int>::max())
                return ctx.fail("expected a component index of 0 or more", j);
            index = int(j["index"].get<int64_t>());
        }
    }
    obj = ctx.resolvePath(path);
    if (!obj && !ctx.resolvesLater()) return ctx.fail("expected a path to an object of this file", j);
    return true;
}

} // namespace eng
