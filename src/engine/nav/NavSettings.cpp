/*
 * Applies a JSON object of overrides to a NavSettings, key by key. A table maps each float key to
 * its member and allowed range, so one loop checks, stores and words the errors; the integer
 * maxSearchNodes is handled apart. The two heights are compared after the loop, on the final
 * values, so key order does not matter.
 */
#include "engine/nav/NavSettings.h"

#include <cstdio>
#include <map>

namespace eng {

namespace {

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A range closed at hi and, when loOpen is set, open at lo: {0, 10, true} prints as (0, 10] and
// refuses 0, which matters for the cell sizes because the builder divides by them.
struct Limit {
    float lo, hi;
    bool loOpen; // lo itself is not allowed
    std::string text() const {
        return std::string(loOpen ? "(" : "[") + number(lo) + ", " + number(hi) + "]";
    }
    bool holds(double v) const { return (loOpen ? v > lo : v >= lo) && v <= hi; }
};

struct Key {
    float NavSettings::*member;
    Limit limit;
};

// Built on the first call. The map is sorted, so knownKeys lists these names alphabetically and
// adds maxSearchNodes last.
const std::map<std::string, Key>& floatKeys() {
    static const std::map<std::string, Key> keys = {
        {"cellSize", {&NavSettings::cellSize, {0, 10, true}}},
        {"cellHeight", {&NavSettings::cellHeight, {0, 10, true}}},
        {"agentRadius", {&NavSettings::agentRadius, {0, 50, false}}},
        {"agentHeight", {&NavSettings::agentHeight, {0, 100, true}}},
        {"maxClimb", {&NavSettings::maxClimb, {0, 100, false}}},
        {"maxSlope", {&NavSettings::maxSlope, {0, 89, false}}},
        {"minRegionArea", {&NavSettings::minRegionArea, {0, 10000, false}}},
        {"maxEdgeLength", {&NavSettings::maxEdgeLength, {0, 1000, false}}},
        {"snapDistance", {&NavSettings::snapDistance, {0, 1000, true}}},
        {"maxAgentStep", {&NavSettings::maxAgentStep, {0, 1, true}}},
    };
    return keys;
}

std::string knownKeys() {
    std::string s;
    for (auto& [k, v] : floatKeys())
        s += (s.empty() ? "" : ", ") + k;
    return s + ", maxSearchNodes";
}

} // namespace

std::string applyNavSettings(const Json& j, NavSettings& out, const std::string& where) {
    const std::string pre = where.empty() ? std::string() : where + ": ";
    if (j.is_null()) return {};
    if (!j.is_object()) return pre + "expected an object of navigation settings, got " + j.dump();
    // Changes gather in a copy, so an error at a later key does not leave the earlier ones
    // applied.
    NavSettings s = out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        const std::string at = pre + "\"" + k + "\": ";
        if (k == "maxSearchNodes") {
            // The type test comes first, so 100.5 or a string is refused before the conversion to
            // an integer.
            if (!v.is_number_integer() || v.get<int64_t>() < 64 || v.get<int64_t>() > 65535)
                return at + "expected a whole number in [64, 65535], got " + v.dump();
            s.maxSearchNodes = v.get<int>();
            continue;
        }
        auto key = floatKeys().find(k);
        if (key == floatKeys().end())
            return pre + "unknown setting \"" + k + "\" (known: " + knownKeys() + ")";
        if (!v.is_number() || !key->second.limit.holds(v.get<double>()))
            return at + "expected a number in " + key->second.limit.text() + ", got " + v.dump();
        s.*(key->second.member) = v.get<float>();
    }
    // Relations between settings that make a mesh impossible.
    if (s.cellHeight > s.agentHeight)
        return pre + "\"cellHeight\" (" + number(s.cellHeight) + ") must not exceed \"agentHeight\" (" +
               number(s.agentHeight) + ")";
    out = s;
    return {};
}

} // namespace eng
